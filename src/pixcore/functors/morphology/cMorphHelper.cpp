/*
 * Builds the byte masks that serve as structuring elements for the morphology functors. One
 * function draws a named shape from two parameters, the other converts a matrix given by the user.
 * Both return the mask row by row with its size, and 0 by 0 for unusable input.
 */
#include "pixcore/cMorphHelper.h"

#include "../checkIPPStatus.h"

#include <climits>
#include <cstdlib>

namespace {

// Sizes whose bytes fit an int, else none.
bool fits(long long i_width, long long i_height)
{
    // The sides are bounded first, so their product cannot overflow a long long. A square of 46340
    // passes, one of 46341 does not.
    return i_width >= 0 && i_height >= 0 && i_width <= INT_MAX && i_height <= INT_MAX && i_width * i_height <= INT_MAX;
}

} // namespace

// On entry width and height hold the shape parameters, on return the mask's size. A disk with 2
// and 1 comes back as 5 by 3.
void createShapeMask(int shape, int& width, int& height, QVarLengthArray<Ipp8u, 256>& mask)
{
    const long long p1 = width, p2 = height;
    long long w = 0, h = 0;
    bool uses2 = true;
    switch (shape) {
    case cMorphHelper::RectangleShape: w = p1; h = p2; break;
    case cMorphHelper::SquareShape: w = h = p1; uses2 = false; break;
    case cMorphHelper::CrossShape: w = h = 2 * p1 + 1; uses2 = false; break;
    default: w = 2 * p1 + 1; h = 2 * p2 + 1; break;
    }
    // A negative second parameter matters just for shapes that use it; square and cross ignore it.
    if (p1 < 0 || (uses2 && p2 < 0) || !fits(w, h))
        w = h = 0;
    width = int(w);
    height = int(h);
    mask.resize(width * height);
    const bool full = shape == cMorphHelper::RectangleShape || shape == cMorphHelper::SquareShape;
    std::fill(mask.begin(), mask.end(), Ipp8u(full ? 1 : 0));
    if (mask.isEmpty() || full)
        return;
    switch (shape) {
    case cMorphHelper::DiamondShape:
        // With both parameters 1 the direct neighbours score 1/3 and are set, while the corners
        // score 2/3 and stay clear.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mask[y * width + x] = std::abs(float(x) - float(p1)) / float(width) + std::abs(float(y) - float(p2)) / float(height) < 0.5f;
        break;
    case cMorphHelper::DiskShape: {
        // The added half keeps a zero radius from dividing by zero and widens the disk: radius 1
        // fills the whole 3 by 3 mask, radius 2 loses its four corners.
        const float rx = float(p1) + 0.5f, ry = float(p2) + 0.5f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = (float(x) - float(p1)) / rx, dy = (float(y) - float(p2)) / ry;
                mask[y * width + x] = dx * dx + dy * dy <= 1.0f;
            }
        break;
    }
    case cMorphHelper::PairShape:
        // Both sides are odd, so this index is the centre; in a 3 by 3 mask the pair is 4 and 8.
        mask[(width * height - 1) / 2] = 1;
        mask[width * height - 1] = 1;
        break;
    case cMorphHelper::CrossShape:
        // The two diagonals are set, which draws an X and not a plus.
        for (int k = 0; k < width; ++k) {
            mask[k * width + k] = 1;
            mask[k * width + width - 1 - k] = 1;
        }
        break;
    default: break;
    }
}

void createUserMask(const cMatrix<int>& matrix, IppiSize& size, QVarLengthArray<Ipp8u, 256>& mask)
{
    const int rows = int(matrix.getRowCount()), columns = int(matrix.getColumnCount());
    if (rows <= 0 || columns <= 0) {
        size = IppiSize{0, 0};
        mask.resize(0);
        return;
    }
    size = IppiSize{columns, rows};
    mask.resize(rows * columns);
    // The conversion saturates, so 300 becomes 255 and a negative entry becomes 0 and drops out of
    // the element.
    checkIPPStatus(ippiConvert_32s8u_C1R(matrix.data(), columns * int(sizeof(int)), mask.data(), columns, size));
}
