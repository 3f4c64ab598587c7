/*
 * Walks around the shape that holds the first non-zero pixel of a 16-bit image, thins the
 * resulting points and tests whether a point lies inside them. The caller owns the point buffer
 * and must give it room for TRVX_ContourCapacity points before tracing. A closed trace repeats its
 * start point at the end, which does not disturb the inside test, as an edge of length zero adds
 * no winding.
 */
#include "kvarscope/geometry/TRVX_Contour.h"

#include <algorithm>

namespace {

// x, y offsets; y grows downward.
constexpr int kDx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// Direction 0 is left and each higher index turns 45 degrees clockwise on screen: 2 is up, 4
// right, 6 down.
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Pixels outside the image count as empty, so a shape touching the border needs no special
// handling.
bool isSet(const TRVX_Image* image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height)
        return false;
    return static_cast<const uint16_t*>(image->data)[size_t(y) * image->width + size_t(x)] != 0;
}

} // namespace

size_t TRVX_ContourCapacity(const TRVX_Image* image)
{
    // One start point plus at most one point for each of the trace's steps, which are limited to
    // the pixel count.
    return TRVX_PixelCount(image) + 1;
}

bool TRVX_FindContour(const TRVX_Image* image, TRVX_Contour* contour)
{
    if (!image || !contour || !contour->points || !image->data || image->bytesPerPixel != 2)
        return false;
    contour->count = 0;
    const int w = image->width;
    const int h = image->height;
    const auto* pixels = static_cast<const uint16_t*>(image->data);
    const size_t total = size_t(w) * size_t(h);
    size_t first = 0;
    while (first < total && pixels[first] == 0)
        ++first;
    if (first == total)
        return false;
    const TRVX_Point2 start{int32_t(first % size_t(w)), int32_t(first / size_t(w))};
    TRVX_Point2* out = contour->points;
    out[0] = start;
    uint32_t count = 1;
    TRVX_Point2 at = start;
    // The pixels to the left and in the row above come earlier in the scan and are empty, so the
    // walk starts as if moving right.
    int d = 4;
    for (size_t step = 0; step < total; ++step) {
        int found = -1;
        // Starts 90 degrees anticlockwise of the last move and turns clockwise; k = 4 is the way
        // back, which lets a line one pixel wide be walked in both directions. Adding 8 keeps the
        // index from going negative: d = 0 and k = -2 give 6.
        for (int k = -2; k <= 4; ++k) {
            const int dir = (d + k + 8) % 8;
            if (isSet(image, at.x + kDx[dir], at.y + kDy[dir])) {
                found = dir;
                break;
            }
        }
        // Happens only for a lone pixel, since after a move the way back is set; the contour then
        // holds that one point.
        if (found < 0) {
            contour->count = count;
            return false;
        }
        at.x += kDx[found];
        at.y += kDy[found];
        out[count++] = at;
        d = found;
        if (at.x == start.x && at.y == start.y)
            break;
    }
    contour->count = count;
    return true;
}

void TRVX_RemoveCollinearPoints(TRVX_Contour* contour)
{
    if (!contour || !contour->points || contour->count < 3)
        return;
    TRVX_Point2* p = contour->points;
    const uint32_t n = contour->count;
    uint32_t kept = 1;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        const int64_t inX = int64_t(p[i].x) - p[kept - 1].x;
        const int64_t inY = int64_t(p[i].y) - p[kept - 1].y;
        const int64_t outX = int64_t(p[i + 1].x) - p[i].x;
        const int64_t outY = int64_t(p[i + 1].y) - p[i].y;
        // A zero cross product means no turn. From (0,0), (1,0), (2,0), (2,1) only (1,0) is
        // dropped. Writing in place works because kept never passes i.
        if (inX * outY == inY * outX)
            continue;
        p[kept++] = p[i];
    }
    p[kept++] = p[n - 1];
    contour->count = kept;
}

int TRVX_Orientation(const TRVX_Point2& a, const TRVX_Point2& b, const TRVX_Point2& c)
{
    // With y downward, a clockwise turn on screen gives -1: (0,0), (1,0), (1,1) yields 0 * 0 - 1 *
    // 1.
    const int64_t v = (int64_t(c.x) - b.x) * (int64_t(b.y) - a.y) - (int64_t(c.y) - b.y) * (int64_t(b.x) - a.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool TRVX_PointInPolygon(const TRVX_Contour* contour, const TRVX_Point2& point)
{
    if (!contour || !contour->points || contour->count == 0)
        return false;
    const TRVX_Point2* v = contour->points;
    const uint32_t n = contour->count;
    int winding = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const TRVX_Point2& a = v[i];
        const TRVX_Point2& b = v[(i + 1) % n];
        const int side = TRVX_Orientation(a, b, point);
        // A point on an edge or corner counts as outside.
        if (side == 0 && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x)
            && point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y))
            return false;
        // Each edge includes its smaller y but not its larger one, so a corner shared by two edges
        // is not counted twice.
        if (a.y <= point.y) {
            if (b.y > point.y && side < 0)
                ++winding;
        } else if (b.y <= point.y && side > 0) {
            --winding;
        }
    }
    return winding != 0;
}
