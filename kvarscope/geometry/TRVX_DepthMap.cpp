/*
 * Turns a sparse floor grid into image-sized maps in two stages that can also be used apart.
 * depthMap projects the measured cells into the image, joins them into triangles, drops those
 * outside the measured outline and writes the rasterised values. TRVX_FillHoles then spreads
 * neighbouring values over the pixels left at zero, since zero means no value in these maps.
 * TRVX_CreateDenseDepthMap chains both through a work map, and TRVX_AverageDepthMaps sends its
 * mean through the same filling. Only the averaging keeps state between calls: one series at a
 * time, behind a mutex.
 */
#include "kvarscope/geometry/TRVX_DepthMap.h"

#include "kvarscope/geometry/TRVX_CameraModel.h"
#include "kvarscope/geometry/TRVX_Projection.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr int kImageWidth = 640;
constexpr int kImageHeight = 480;
// Twice 640 x 480, which leaves room for two raster points per pixel.
constexpr uint32_t kRasterRoom = 614400;
// Counts the levels below the full one. It suffices while the shorter side is under 4096, because
// 4095 halves to 1 in 11 steps.
constexpr int kMaxPyramidLevels = 11;
constexpr int kAverageFrames = 20;
constexpr uint32_t kFloorTriangles = 80;

// pixelsOf casts without a check, so the public functions run this first; a null image fails here
// too.
bool isU16(const TRVX_Image* image)
{
    return image && image->data && image->type == TRVX_U16 && image->bytesPerPixel == 2;
}

bool isVgaU16(const TRVX_Image* image)
{
    return isU16(image) && image->width == kImageWidth && image->height == kImageHeight;
}

const uint16_t* pixelsOf(const TRVX_Image* image)
{
    return static_cast<const uint16_t*>(image->data);
}

uint16_t* pixelsOf(TRVX_Image* image)
{
    return static_cast<uint16_t*>(image->data);
}

// Adding 0.5 and cutting toward zero.
TRVX_Point2 roundedPoint(const TRVX_Vec2& v)
{
    // 2.5 gives 3, but the cut goes toward zero for negative sums as well: -1.4 becomes -0.9 and
    // then 0.
    return TRVX_Point2{int32_t(v.x + 0.5f), int32_t(v.y + 0.5f)};
}

// The cell's value serves as its world height, so the same cell lands on another pixel when its
// value changes. Nothing here keeps the result inside the image; users of the pixel must check its
// range.
TRVX_Point2 pixelOfCell(const TRVX_CameraModel& model, int x, int y, uint16_t value)
{
    TRVX_Vec3 w;
    TRVX_ModelGridToWorld(model, TRVX_Vec2{float(x), float(y)}, float(value), w);
    TRVX_Vec2 pixel;
    TRVX_ModelProjectToPixel(model, w, pixel);
    return roundedPoint(pixel);
}

// Expects arguments already checked by TRVX_CreateDepthMap. Apart from the clearing for too few
// cells, out is first written after triangulation and rasterising have succeeded, so an error code
// leaves it as it was.
int depthMap(const TRVX_Image* sparse, const TRVX_CameraModel& model, TRVX_Image* out,
             TRVX_TriangleList* triangleList)
{
    const uint16_t* cells = pixelsOf(sparse);
    const size_t cellCount = TRVX_PixelCount(sparse);
    uint32_t n = 0;
    for (size_t i = 0; i < cellCount; ++i)
        if (cells[i] != 0)
            ++n;
    // A triangle needs three points; with fewer, an empty map is a valid answer and not an error.
    if (n <= 2) {
        TRVX_ClearImage(out);
        return TRVX_DepthMapOk;
    }

    // The trace may visit a cell more than once: it gets the whole grid's
    // room, not one point per measured cell.
    std::vector<TRVX_Point2> gridContour, imageContour;
    std::vector<TRVX_Point3> points;
    std::vector<TRVX_Triangle3> triangles;
    std::vector<TRVX_Point3> raster;
    try {
        gridContour.resize(TRVX_ContourCapacity(sparse));
        imageContour.resize(gridContour.size());
    } catch (const std::bad_alloc&) {
        return TRVX_DepthMapNoMemory;
    }
    TRVX_Contour grid{0, gridContour.data()};
    if (!TRVX_FindContour(sparse, &grid))
        return TRVX_DepthMapNoContour;
    TRVX_Contour outline{grid.count, imageContour.data()};
    // Keeps the order of the trace, so the projected points still form a closed outline.
    for (uint32_t i = 0; i < grid.count; ++i) {
        const TRVX_Point2& c = gridContour[i];
        imageContour[i] = pixelOfCell(model, c.x, c.y, cells[size_t(c.y) * sparse->width + size_t(c.x)]);
    }
    // Done after the projection: cells in line on the grid need not be in line in the image, as
    // their heights differ.
    if (outline.count > 2)
        TRVX_RemoveCollinearPoints(&outline);

    try {
        // n is the exact number of points added below, so push_back never allocates outside this
        // try block.
        points.reserve(n);
    } catch (const std::bad_alloc&) {
        return TRVX_DepthMapNoMemory;
    }
    for (int y = 0; y < sparse->height; ++y)
        for (int x = 0; x < sparse->width; ++x) {
            const uint16_t value = cells[size_t(y) * sparse->width + size_t(x)];
            if (value == 0)
                continue;
            if (points.size() >= n)
                return TRVX_DepthMapTooManyPoints;
            const TRVX_Point2 p = pixelOfCell(model, x, y, value);
            points.push_back(TRVX_Point3{p.x, p.y, int32_t(value)});
        }

    try {
        // A planar triangulation of n points has at most 2n - 5 triangles, so 2n is room enough.
        triangles.resize(size_t(2) * n);
    } catch (const std::bad_alloc&) {
        return TRVX_DepthMapNoMemory;
    }
    uint32_t triangleCount = uint32_t(triangles.size());
    if (!TRVX_Triangulate3(points.data(), uint32_t(points.size()), triangles.data(), &triangleCount))
        return TRVX_DepthMapTriangulationFailed;

    // Triangles whose centre lies outside the outline bridge a gap of the
    // measured area.
    for (uint32_t i = 0; i < triangleCount;) {
        const TRVX_Point3* c = triangles[i].corners;
        // Mean of the corners to the nearest for non-negative sums: 10, 20 and 32 give (62 + 1) /
        // 3 = 21. The 64-bit sum cannot overflow.
        const TRVX_Point2 centre{int32_t((int64_t(c[0].x) + c[1].x + c[2].x + 1) / 3),
                                 int32_t((int64_t(c[0].y) + c[1].y + c[2].y + 1) / 3)};
        if (TRVX_PointInPolygon(&outline, centre)) {
            ++i;
            continue;
        }
        // The last triangle takes the free place and i stays, so the moved one is tested next.
        // This changes the order of the list.
        triangles[i] = triangles[triangleCount - 1];
        --triangleCount;
    }

    try {
        raster.resize(kRasterRoom);
    } catch (const std::bad_alloc&) {
        return TRVX_DepthMapNoMemory;
    }
    uint32_t rasterCount = kRasterRoom;
    if (!TRVX_RasterizeTriangles(triangles.data(), triangleCount, raster.data(), &rasterCount))
        return TRVX_DepthMapRasterFailed;
    uint16_t* dst = pixelsOf(out);
    for (uint32_t i = 0; i < rasterCount; ++i) {
        const TRVX_Point3& p = raster[i];
        // Corners may project outside the image, so each raster point is checked before it becomes
        // an index. Where points repeat a pixel, the last one wins.
        if (p.x >= 0 && p.x < kImageWidth && p.y >= 0 && p.y < kImageHeight && p.value > 0)
            dst[size_t(p.y) * kImageWidth + size_t(p.x)] = uint16_t(p.value);
    }

    if (triangleList) {
        // With too little room no corner is written, yet count still reports the number needed and
        // the map counts as a success. Corner 1 of triangle 2 goes to the indices 14 and 15.
        if (triangleList->corners && triangleCount <= triangleList->count)
            for (uint32_t i = 0; i < triangleCount; ++i)
                for (int k = 0; k < 3; ++k) {
                    triangleList->corners[6 * i + 2 * k] = triangles[i].corners[k].x;
                    triangleList->corners[6 * i + 2 * k + 1] = triangles[i].corners[k].y;
                }
        triangleList->count = triangleCount;
    }
    return TRVX_DepthMapOk;
}

// A view without ownership: the full level lies in the caller's dst, the coarser ones one after
// another in the work buffer of TRVX_FillHoles.
struct Level
{
    uint16_t* pixels;
    int width;
    int height;
};

// The mean of the non-zero pixels of each 2 x 2 block, to the nearest.
void buildLevel(const Level& finer, const Level& coarser)
{
    // Sides are halved downward, so the last column or row of an odd-sized level enters no mean.
    for (int y = 0; y < coarser.height; ++y)
        for (int x = 0; x < coarser.width; ++x) {
            uint32_t sum = 0, count = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint16_t v = finer.pixels[size_t(2 * y + dy) * finer.width + size_t(2 * x + dx)];
                    if (v != 0) {
                        sum += v;
                        ++count;
                    }
                }
            // Half the count is added before the division: 10 and 11 with two zeros give (1 + 21)
            // / 2 = 11. A block without values stays zero and is filled from a coarser level
            // later.
            coarser.pixels[size_t(y) * coarser.width + size_t(x)] =
                count ? uint16_t((count / 2 + sum) / count) : uint16_t(0);
        }
}

void fillFrom(const Level& coarser, const Level& finer)
{
    for (int y = 0; y < finer.height; ++y) {
        // The clamp serves odd sizes: row 14 of 15 would ask for row 7 of a level that has only
        // rows 0 to 6.
        const uint16_t* from = coarser.pixels + size_t(std::min(y / 2, coarser.height - 1)) * coarser.width;
        uint16_t* row = finer.pixels + size_t(y) * finer.width;
        for (int x = 0; x < finer.width; ++x)
            if (row[x] == 0)
                row[x] = from[std::min(x / 2, coarser.width - 1)];
    }
}

// Lives for the whole process; the mutex must be held for any access to the other members.
struct AverageState
{
    std::mutex mutex;
    // 32 bits hold 20 frames of 65535, which add up to 1310700.
    std::vector<uint32_t> sum;
    std::vector<uint16_t> count;
    std::vector<uint16_t> result;
    // Holds the pixels that finalImage points at, which is why release() leaves it alone.
    std::vector<uint16_t> final;
    TRVX_Image finalImage;
    int width = 0;
    int height = 0;
    int frames = 0;
    int minSharePercent = 50;
    uint16_t invalid = 0;
    bool running = false;

    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    void release()
    {
        for (auto* v : {&count, &result})
            std::vector<uint16_t>().swap(*v);
        std::vector<uint32_t>().swap(sum);
    }
};

AverageState& averageState()
{
    static AverageState state;
    return state;
}

} // namespace

int TRVX_CreateDepthMap(const TRVX_Image* sparse, const TRVX_CameraModel* model, TRVX_Image* out,
                        TRVX_TriangleList* triangles)
{
    if (!model || !out || !sparse)
        return TRVX_DepthMapNullArgument;
    if (!isU16(sparse) || !isVgaU16(out))
        return TRVX_DepthMapWrongImage;
    return depthMap(sparse, *model, out, triangles);
}

int TRVX_CreateDenseDepthMap(const TRVX_Image* sparse, const TRVX_CameraModel* model, TRVX_Image* out,
                             TRVX_TriangleList* triangles)
{
    // out is tested before sparse, so a bad out decides the code when both are wrong.
    if (!isVgaU16(out))
        return TRVX_DepthMapTooManyPoints;
    std::vector<uint16_t> work;
    try {
        work.assign(size_t(kImageWidth) * kImageHeight, 0);
    } catch (const std::bad_alloc&) {
        return TRVX_DepthMapTooManyPoints;
    }
    if (!sparse)
        return TRVX_DepthMapNullArgument;
    // Working in a separate map leaves out untouched when TRVX_CreateDepthMap fails.
    TRVX_Image workImage;
    TRVX_InitImage(&workImage, kImageWidth, kImageHeight, TRVX_U16, work.data());
    const int code = TRVX_CreateDepthMap(sparse, model, &workImage, triangles);
    if (code != TRVX_DepthMapOk)
        return code;
    return TRVX_FillHoles(&workImage, out) ? TRVX_DepthMapOk : TRVX_DepthMapTooManyPoints;
}

bool TRVX_FillHoles(const TRVX_Image* src, TRVX_Image* dst)
{
    if (!isU16(src) || !isU16(dst) || src->width != dst->width || src->height != dst->height)
        return false;
    const size_t pixels = TRVX_PixelCount(src);
    // width x height x 4 bytes: room for every level below the full one.
    std::vector<uint16_t> work;
    try {
        work.resize(2 * pixels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // memmove allows src and dst to share their pixels. From here on dst is the finest level and
    // is filled in place.
    std::memmove(dst->data, src->data, pixels * 2);
    std::vector<Level> levels{{pixelsOf(dst), dst->width, dst->height}};
    size_t used = 0;
    // Stops once either side is 1: 640 x 480 goes down through 10 x 7 and 5 x 3 to 2 x 1. An image
    // one pixel wide or high is only copied.
    while (levels.back().width > 1 && levels.back().height > 1) {
        if (int(levels.size()) > kMaxPyramidLevels)
            return false;
        // Refers into levels, so it must not be used after the push_back below, which may move the
        // elements.
        const Level& finer = levels.back();
        const Level next{work.data() + used, finer.width / 2, finer.height / 2};
        used += size_t(next.width) * next.height;
        if (used > work.size())
            return false;
        buildLevel(finer, next);
        levels.push_back(next);
    }
    // Runs from coarse to fine, so a level has been filled itself before it serves as the source
    // for the next. Measured pixels keep their values, and a map of zeros stays zero.
    for (size_t i = levels.size() - 1; i > 0; --i)
        fillFrom(levels[i], levels[i - 1]);
    return true;
}

const TRVX_Image* TRVX_AverageDepthMaps(const TRVX_Image* image, bool first)
{
    AverageState& s = averageState();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A rejected image, here or by its size below, is not counted as a frame and does not end a
    // running series.
    if (!isU16(image))
        return nullptr;
    const size_t pixels = TRVX_PixelCount(image);
    if (first) {
        // Cleared before the allocations, so a failed one leaves no half-built series behind.
        s.running = false;
        try {
            s.sum.assign(pixels, 0);
            s.count.assign(pixels, 0);
            s.result.assign(pixels, 0);
            s.final.assign(pixels, 0);
        } catch (const std::bad_alloc&) {
            s.release();
            return nullptr;
        }
        s.width = image->width;
        s.height = image->height;
        s.frames = 0;
        s.minSharePercent = 50;
        s.invalid = 0;
        s.running = true;
    }
    if (!s.running || image->width != s.width || image->height != s.height)
        return nullptr;
    const uint16_t* in = pixelsOf(image);
    for (size_t i = 0; i < pixels; ++i)
        if (in[i] != s.invalid) {
            s.sum[i] += in[i];
            ++s.count[i];
        }
    if (++s.frames < kAverageFrames)
        return nullptr;
    // 20 x 50 / 100 = 10, and the test below is strict, so a pixel needs a value in at least 11
    // frames. Its mean is cut, not rounded.
    const uint32_t needed = uint32_t(s.frames * s.minSharePercent / 100);
    for (size_t i = 0; i < pixels; ++i)
        s.result[i] = needed < s.count[i] ? uint16_t(s.sum[i] / s.count[i]) : uint16_t(0);
    TRVX_Image result;
    TRVX_InitImage(&result, s.width, s.height, TRVX_U16, s.result.data());
    TRVX_InitImage(&s.finalImage, s.width, s.height, TRVX_U16, s.final.data());
    const bool filled = TRVX_FillHoles(&result, &s.finalImage);
    // Must follow the filling, which still reads s.result.
    s.release();
    s.running = false;
    return filled ? &s.finalImage : nullptr;
}

// Also frees the pixels of the map returned last, so that map must no longer be in use. A running
// series is dropped.
void TRVX_ReleaseAverageBuffers()
{
    AverageState& s = averageState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.release();
    std::vector<uint16_t>().swap(s.final);
    s.finalImage = TRVX_Image();
    s.running = false;
}

// cell keeps its old value on failure. The result is not checked against the grid's size.
bool TRVX_PixelToGridCell(const TRVX_CameraModel& model, const TRVX_Point2& pixel, float height, TRVX_Point2& cell)
{
    TRVX_Vec2 c;
    if (!TRVX_ModelPixelHeightToGrid(model, TRVX_Vec2{float(pixel.x), float(pixel.y)}, height, c))
        return false;
    cell = roundedPoint(c);
    return true;
}

float TRVX_ValueAtPoint(const TRVX_Point2& point, const TRVX_Point2* points, const float* values, uint32_t count)
{
    if (!points || !values)
        return 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        if (points[i].x == point.x && points[i].y == point.y)
            return values[i];
    return 0.0f;
}

bool TRVX_CreateFloorMap(const TRVX_FloorPointList* points, const TRVX_CameraModel* model, TRVX_Image* out)
{
    if (!points || !model || !isU16(out) || out->width != model->grid.columns || out->height != model->grid.rows)
        return false;
    // Comes before the null test of the list, so a list without a measurement needs no points.
    if (points->valid == 0)
        return TRVX_FillImage(out, model->mounting.mountingHeight);
    TRVX_ClearImage(out);
    if (!points->points)
        return false;
    std::vector<TRVX_Point2> cells;
    std::vector<float> heights;
    for (uint32_t i = 0; i < points->count; ++i) {
        TRVX_Vec2 c;
        // Points the model cannot map are left out; cells and heights grow together and share
        // their indices.
        if (!TRVX_ModelPixelHeightToGrid(*model, points->points[i].pixel, points->points[i].height, c))
            continue;
        cells.push_back(roundedPoint(c));
        heights.push_back(points->points[i].height);
    }
    TRVX_Triangle2 triangles[kFloorTriangles];
    uint32_t count = kFloorTriangles;
    if (!TRVX_Triangulate2(cells.data(), uint32_t(cells.size()), triangles, &count))
        return false;
    if (count == 0)
        return true;
    // The box around all triangles, clipped to the grid, limits the scan. If it lies wholly
    // outside, the clipped ranges are empty and the loops do nothing.
    int x0 = out->width, y0 = out->height, x1 = -1, y1 = -1;
    for (uint32_t t = 0; t < count; ++t)
        for (const TRVX_Point2& c : triangles[t].corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, out->width - 1);
    y1 = std::min(y1, out->height - 1);
    // Triangles carry only cell positions, so heights are found again by position, once per corner
    // and not per cell. Of several points rounded to one cell, the first gives the height.
    float cornerHeights[kFloorTriangles][3];
    for (uint32_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            cornerHeights[t][k] =
                TRVX_ValueAtPoint(triangles[t].corners[k], cells.data(), heights.data(), uint32_t(cells.size()));
    uint16_t* dst = pixelsOf(out);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (uint32_t t = 0; t < count; ++t) {
                float w[3];
                if (TRVX_Barycentric(triangles[t].corners, TRVX_Point2{x, y}, w) != 1)
                    continue;
                // Weights 0.5, 0.25 and 0.25 on heights 100, 200 and 40 give 110. The first
                // triangle that holds the cell decides; cells in none stay zero.
                const float h = w[0] * cornerHeights[t][0] + w[1] * cornerHeights[t][1] + w[2] * cornerHeights[t][2];
                dst[size_t(y) * out->width + size_t(x)] = uint16_t(int32_t(h));
                break;
            }
    return true;
}

float TRVX_DepthAtPixel(const TRVX_Vec2& pixel, const TRVX_Image* disparity, const TRVX_Intrinsics& intrinsics,
                        const TRVX_Pose& pose)
{
    if (!isU16(disparity))
        return 0.0f;
    const TRVX_Point2 at = roundedPoint(pixel);
    if (at.x < 0 || at.y < 0 || at.x >= disparity->width || at.y >= disparity->height)
        return 0.0f;
    const float value = float(pixelsOf(disparity)[size_t(at.y) * disparity->width + size_t(at.x)]);
    if (!(value > TRVX_Epsilon))
        return 0.0f;
    TRVX_Vec3 w;
    // The stored value counts sixteenths, so 808 stands for 50.5. The disparity comes from the
    // rounded pixel, but the ray uses the exact position.
    if (!TRVX_PixelDisparityToWorld(pixel, value / 16.0f, w, pose, intrinsics))
        return 0.0f;
    return w.z;
}
