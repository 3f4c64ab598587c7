// The geometry library's image descriptors, outline tracing on hand-drawn
// grids, the polygon and triangle tests, duplicate removal, Delaunay
// triangles and their rasterisation.

#include "kvarscope/geometry/TRVX_Contour.h"
#include "kvarscope/geometry/TRVX_Image.h"
#include "kvarscope/geometry/TRVX_Triangulation.h"

#include "traceCapture.h"

#include "basecore/cTracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid drawn row by row: 'X' is 1, '.' is 0.
struct Grid
{
    // The width is taken from the first row, so there must be at least one row and all rows must
    // be equally long; otherwise the pixel count no longer fits the descriptor. Pixels are stored
    // row by row, so a cell lies at y * width + x.
    explicit Grid(const std::vector<std::string>& i_rows)
    {
        height = int(i_rows.size());
        width = int(i_rows.front().size());
        for (const std::string& row : i_rows)
            for (char c : row)
                pixels.push_back(c == 'X' ? 1 : 0);
        TRVX_InitImage(&image, width, height, TRVX_U16, pixels.data());
    }

    // The image descriptor points into this vector. Resizing it, or copying the Grid and then
    // dropping the original, would leave that pointer stale.
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    TRVX_Image image;
};

using Points = std::vector<std::pair<int, int>>;

// Reads only the first count points. The storage behind a contour is usually larger, and the rest
// of it still holds filler.
Points pointsOf(const TRVX_Contour& c)
{
    Points points;
    for (uint32_t i = 0; i < c.count; ++i)
        points.emplace_back(c.points[i].x, c.points[i].y);
    return points;
}

// The contour borrows the vector's memory, so the vector must outlive it and must not grow
// meanwhile. Functions that edit the contour in place also change the vector's contents, but not
// its size.
TRVX_Contour contourOf(std::vector<TRVX_Point2>& io_storage)
{
    return TRVX_Contour{uint32_t(io_storage.size()), io_storage.data()};
}

std::vector<TRVX_Point2> pts(const Points& i_points)
{
    std::vector<TRVX_Point2> out;
    for (const auto& p : i_points)
        out.push_back(TRVX_Point2{p.first, p.second});
    return out;
}

TEST(GeometryImages, DescriptorsAndTheirPixelSizes)
{
    // The last three codes belong to no pixel type and must give a size of 0.
    const std::pair<int32_t, int> sizes[] = {{TRVX_U8, 1}, {TRVX_S8, 1}, {TRVX_U16, 2}, {TRVX_S16, 2}, {TRVX_U32, 4},
                                             {TRVX_S32, 4}, {TRVX_F32, 4}, {3, 0}, {0, 0}, {128, 0}};
    for (const auto& row : sizes)
        EXPECT_EQ(TRVX_BytesPerPixel(row.first), row.second) << row.first;

    uint16_t pixels[6] = {};
    TRVX_Image image;
    EXPECT_FALSE(TRVX_InitImage(nullptr, 3, 2, TRVX_U16, pixels));
    // 70000 does not fit into 16 bits. Cut down without a check it would become 4464 and look like
    // a valid width.
    EXPECT_FALSE(TRVX_InitImage(&image, 70000, 2, TRVX_U16, pixels));
    ASSERT_TRUE(TRVX_InitImage(&image, 3, 2, TRVX_U16, pixels));
    EXPECT_EQ(image.bytesPerPixel, 2);
    EXPECT_EQ(TRVX_PixelCount(&image), 6u);
    // With 3 pixels to a row, pixel (2, 1) is element 1 * 3 + 2 = 5, and row 1 starts at element
    // 3.
    EXPECT_EQ(TRVX_PixelAddress(&image, 2, 1), static_cast<void*>(pixels + 5));
    EXPECT_EQ(TRVX_RowAddress(&image, 1), static_cast<void*>(pixels + 3));
    TRVX_Image byAddress;
    ASSERT_TRUE(TRVX_InitImage(&byAddress, uint16_t(3), uint16_t(2), TRVX_S16, reinterpret_cast<uintptr_t>(pixels)));
    EXPECT_EQ(byAddress.data, static_cast<void*>(pixels));
    EXPECT_EQ(byAddress.type, TRVX_S16);

    // The fraction is cut off, not rounded: 513.7 becomes 513. The two bytes of 513 differ (2 and
    // 1), so a fill that repeated a single byte would be noticed.
    ASSERT_TRUE(TRVX_FillImage(&image, 513.7f));
    for (uint16_t p : pixels)
        EXPECT_EQ(p, 513);
    ASSERT_TRUE(TRVX_ClearImage(&image));
    for (uint16_t p : pixels)
        EXPECT_EQ(p, 0);
    float reals[2];
    TRVX_Image real;
    TRVX_InitImage(&real, 2, 1, TRVX_F32, reals);
    ASSERT_TRUE(TRVX_FillImage(&real, 2.5f));
    EXPECT_EQ(reals[1], 2.5f);
}

TEST(GeometryImages, ConversionWidensBySignednessAndRefusesNarrowing)
{
    struct Row
    {
        int32_t from, to;
        // Given in little-endian order: 0x02, 0x00 is the 16-bit value 2.
        std::vector<uint8_t> src; // two pixels, raw bytes
        bool ok;
        // 64 bits hold both signed and unsigned 32-bit results, so one column serves for all
        // target types.
        std::vector<int64_t> expected;
    };
    // The source type decides how a pixel is widened: byte 0xFF becomes 255 from U8 but -1 from
    // S8. Between S16 and U16 the bits stay as they are, so -1 reads as 65535. The last two rows
    // are refused, one for narrowing and one for its float target.
    const Row rows[] = {
        {TRVX_U8, TRVX_U16, {0xFF, 0x01}, true, {255, 1}},
        {TRVX_S8, TRVX_S16, {0xFF, 0x01}, true, {-1, 1}},
        {TRVX_S8, TRVX_S32, {0x80, 0x7F}, true, {-128, 127}},
        {TRVX_U16, TRVX_U32, {0xFF, 0xFF, 0x02, 0x00}, true, {65535, 2}},
        {TRVX_S16, TRVX_S32, {0xFF, 0xFF, 0x02, 0x00}, true, {-1, 2}},
        {TRVX_S16, TRVX_U16, {0xFF, 0xFF, 0x02, 0x00}, true, {65535, 2}},
        {TRVX_U16, TRVX_U8, {0x01, 0x00, 0x02, 0x00}, false, {}},
        {TRVX_U16, TRVX_F32, {0x01, 0x00, 0x02, 0x00}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        std::vector<uint8_t> src = row.src;
        // Eight bytes are room for two pixels of the widest target type used here. The 0xAA filler
        // shows that a refused conversion has written nothing.
        std::vector<uint8_t> dst(8, 0xAA);
        TRVX_Image s, d;
        TRVX_InitImage(&s, 2, 1, row.from, src.data());
        TRVX_InitImage(&d, 2, 1, row.to, dst.data());
        ASSERT_EQ(TRVX_ConvertImage(&s, &d), row.ok);
        if (!row.ok) {
            EXPECT_EQ(dst, std::vector<uint8_t>(8, 0xAA));
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Values are copied out with memcpy because the buffer is made of bytes; reading it
            // through a wider pointer would break the aliasing rules.
            int64_t v = 0;
            if (row.to == TRVX_S16) { int16_t x; std::memcpy(&x, &dst[2 * i], 2); v = x; }
            else if (row.to == TRVX_U16) { uint16_t x; std::memcpy(&x, &dst[2 * i], 2); v = x; }
            else if (row.to == TRVX_S32) { int32_t x; std::memcpy(&x, &dst[4 * i], 4); v = x; }
            else { uint32_t x; std::memcpy(&x, &dst[4 * i], 4); v = x; }
            EXPECT_EQ(v, row.expected[size_t(i)]) << i;
        }
    }
    uint16_t a[2] = {}, b[3] = {};
    TRVX_Image s, d;
    TRVX_InitImage(&s, 2, 1, TRVX_U16, a);
    TRVX_InitImage(&d, 3, 1, TRVX_U16, b);
    EXPECT_FALSE(TRVX_ConvertImage(&s, &d)) << "sizes differ";

    int16_t signedPixels[3] = {-5, 0, 7};
    TRVX_Image clamp;
    TRVX_InitImage(&clamp, 3, 1, TRVX_S16, signedPixels);
    // The refused call comes first and must leave the image signed, or the valid call after it
    // would fail. Clamping works in place: -5 becomes 0, the other pixels stay, and the
    // descriptor's type changes to U16, which is why a repeat is refused.
    EXPECT_FALSE(TRVX_ClampNegative(&clamp, TRVX_U8));
    ASSERT_TRUE(TRVX_ClampNegative(&clamp, TRVX_U16));
    EXPECT_EQ(clamp.type, TRVX_U16);
    EXPECT_EQ(std::vector<int16_t>(signedPixels, signedPixels + 3), std::vector<int16_t>({0, 0, 7}));
    EXPECT_FALSE(TRVX_ClampNegative(&clamp, TRVX_U16)) << "no longer signed";
}

// A row can expect points although found is false: an isolated pixel is still stored as a single
// point, but it does not count as a contour.
struct ContourRow
{
    const char* what;
    std::vector<std::string> grid;
    bool found;
    Points points;
};

TEST(GeometryContours, TracesHandDrawnGrids)
{
    // Points are (column, row) with rows counted downwards. The trace starts at the first set
    // pixel in reading order and runs clockwise as drawn. A closed outline ends with its start
    // point again, so a pair of pixels gives three points: there, across and back.
    const ContourRow rows[] = {
        {"a block", {".....", ".XXX.", ".XXX.", ".XXX.", "....."}, true,
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}}},
        {"an L visits its arm twice", {"X..", "X..", "XXX"}, true,
         {{0, 0}, {0, 1}, {1, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}},
        {"a pair", {"....", ".XX.", "...."}, true, {{1, 1}, {2, 1}, {1, 1}}},
        {"a diagonal", {"X..", ".X.", "..X"}, true, {{0, 0}, {1, 1}, {2, 2}, {1, 1}, {0, 0}}},
        {"the first region only", {"XX...", "XX..X", "....X"}, true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        // The walk stops after width x height steps without closing.
        {"a line the size of the image", {"XXX"}, true, {{0, 0}, {1, 0}, {2, 0}, {1, 0}}},
        {"an isolated first pixel", {"X....", "..XX.", "..XX."}, false, {{0, 0}}},
        {"nothing set", {"...", "..."}, false, {}},
    };
    for (const ContourRow& row : rows) {
        SCOPED_TRACE(row.what);
        Grid grid(row.grid);
        // The storage gets exactly the capacity the library asks for, width * height + 1. The line
        // of three pixels fills it completely: 3 * 1 + 1 = 4 points.
        std::vector<TRVX_Point2> storage(TRVX_ContourCapacity(&grid.image), TRVX_Point2{-9, -9});
        ASSERT_EQ(storage.size(), size_t(grid.width * grid.height + 1));
        TRVX_Contour contour{0, storage.data()};
        EXPECT_EQ(TRVX_FindContour(&grid.image, &contour), row.found);
        EXPECT_EQ(pointsOf(contour), row.points);
        EXPECT_LE(contour.count, storage.size());
    }
}

TEST(GeometryContours, TheTraceNeverExceedsTheGridBound)
{
    // Every 3 x 3 pattern: the trace stays within w x h + 1 points and
    // writes nothing beyond them.
    for (int bits = 1; bits < 512; ++bits) {
        std::vector<uint16_t> pixels(9);
        // Bit i of the pattern sets the pixel at column i % 3, row i / 3. Patterns 1 to 511 are
        // all the non-empty ones; the empty grid has its own row in the test above.
        for (int i = 0; i < 9; ++i)
            pixels[size_t(i)] = uint16_t((bits >> i) & 1);
        TRVX_Image image;
        TRVX_InitImage(&image, 3, 3, TRVX_U16, pixels.data());
        // Four extra points behind the real capacity act as a guard zone. A write past the tenth
        // point would replace their -9.
        std::vector<TRVX_Point2> storage(TRVX_ContourCapacity(&image) + 4, TRVX_Point2{-9, -9});
        TRVX_Contour contour{0, storage.data()};
        TRVX_FindContour(&image, &contour);
        ASSERT_LE(contour.count, 10u) << bits;
        for (size_t i = 10; i < storage.size(); ++i)
            ASSERT_EQ(storage[i].x, -9) << bits;
    }
}

TEST(GeometryContours, CollinearPointsLeaveTheOutline)
{
    struct Row
    {
        Points in, out;
    };
    // A point goes when the steps into and out of it are parallel, which means their cross product
    // is 0. In the second row (2, 0) lies between steps (2, 0) and (-1, 0), product 0, so it goes;
    // (1, 0) then lies between (1, 0) and (0, 1), product 1, and stays. With only two points there
    // is nothing in between to drop.
    const Row rows[] = {
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}},
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        // Back along the same line counts as parallel too.
        {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {{{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
    };
    for (const Row& row : rows) {
        std::vector<TRVX_Point2> storage = pts(row.in);
        TRVX_Contour contour = contourOf(storage);
        // Shortens the contour in place by lowering its count, which is why the result is read
        // through the contour and not from the vector.
        TRVX_RemoveCollinearPoints(&contour);
        EXPECT_EQ(pointsOf(contour), row.out);
    }
}

TEST(GeometryContours, OrientationAndPointInPolygon)
{
    const TRVX_Point2 a{0, 0}, b{4, 0};
    // The sign is opposite to that of the cross product (b - a) x (p - a): for (2, 3) the product
    // is 4 * 3 - 0 * 2 = 12 and the result -1. The third point lies beyond b and still gives 0, so
    // the test is about the whole line and not the segment.
    EXPECT_EQ(TRVX_Orientation(a, b, TRVX_Point2{2, 3}), -1);
    EXPECT_EQ(TRVX_Orientation(a, b, TRVX_Point2{2, -3}), 1);
    EXPECT_EQ(TRVX_Orientation(a, b, TRVX_Point2{9, 0}), 0);

    struct Row
    {
        const char* what;
        TRVX_Point2 p;
        bool inside;
    };
    // Points on an edge or a corner count as outside. The last row is level with the top edge but
    // to the right of it, where a test against the endless line alone could go wrong.
    const Row rows[] = {
        {"centre", {2, 2}, true},      {"near a corner", {1, 3}, true}, {"on an edge", {4, 2}, false},
        {"on a corner", {0, 0}, false}, {"right of it", {5, 2}, false}, {"above it", {2, -1}, false},
        {"on the edge's line beyond it", {6, 0}, false},
    };
    // Both senses of the same square, one closed with its start point.
    std::vector<std::vector<TRVX_Point2>> squares = {pts({{0, 0}, {4, 0}, {4, 4}, {0, 4}}),
                                                     pts({{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}})};
    for (auto& square : squares)
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const TRVX_Contour contour = contourOf(square);
            EXPECT_EQ(TRVX_PointInPolygon(&contour, row.p), row.inside);
        }
    // With a count of 0 the point pointer may be null, so the function has to look at the count
    // first.
    const TRVX_Contour empty{0, nullptr};
    EXPECT_FALSE(TRVX_PointInPolygon(&empty, TRVX_Point2{0, 0}));
    // A notch: the concave part is outside.
    std::vector<TRVX_Point2> notched = pts({{0, 0}, {6, 0}, {6, 6}, {3, 6}, {3, 3}, {0, 3}});
    const TRVX_Contour l = contourOf(notched);
    EXPECT_TRUE(TRVX_PointInPolygon(&l, TRVX_Point2{4, 5}));
    // (1, 5) lies within the shape's bounding box, but the outline cuts that part away for x below
    // 3 and y above 3.
    EXPECT_FALSE(TRVX_PointInPolygon(&l, TRVX_Point2{1, 5}));
}

TEST(GeometryTriangles, BarycentricWeights)
{
    const TRVX_Point2 ccw[3] = {{0, 0}, {4, 0}, {0, 4}};
    struct Row
    {
        const char* what;
        TRVX_Point2 p;
        int result;
        float wA, wB, wC;
    };
    // Each weight is the signed area opposite its corner divided by that of the whole triangle.
    // For (1, 1) the doubled areas are 8, 4 and 4 out of 16, giving 0.5, 0.25 and 0.25. Unlike the
    // polygon test, edges and corners count as inside here. The weights are written for an outside
    // point as well, where one turns negative but the sum remains 1.
    const Row rows[] = {
        {"inside", {1, 1}, 1, 0.5f, 0.25f, 0.25f},
        {"on an edge", {2, 0}, 1, 0.5f, 0.5f, 0.0f},
        {"on the long edge", {2, 2}, 1, 0.0f, 0.5f, 0.5f},
        {"a corner", {0, 4}, 1, 0.0f, 0.0f, 1.0f},
        {"outside", {3, 3}, 0, -0.5f, 0.75f, 0.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        float w[3] = {9, 9, 9};
        EXPECT_EQ(TRVX_Barycentric(ccw, row.p, w), row.result);
        EXPECT_FLOAT_EQ(w[0], row.wA);
        EXPECT_FLOAT_EQ(w[1], row.wB);
        EXPECT_FLOAT_EQ(w[2], row.wC);
    }
    float w[3];
    const TRVX_Point2 degenerate[3] = {{0, 0}, {1, 1}, {3, 3}};
    // The three corners lie on one line, so there is no area to divide by; -1 keeps this case
    // apart from the 0 for a point that is outside.
    EXPECT_EQ(TRVX_Barycentric(degenerate, TRVX_Point2{1, 1}, w), -1);
    const TRVX_Point2 clockwise[3] = {{0, 0}, {0, 4}, {4, 0}};
    EXPECT_EQ(TRVX_Barycentric(clockwise, TRVX_Point2{1, 1}, w), 0) << "only h > 0 holds points";
}

// Captures the trace output for the length of one test, so the expected lists hold whole runs of
// messages in order. The lines add up until trace.clear() is called, so a test that loops over
// cases has to clear between them.
class GeometryLog : public ::testing::Test
{
protected:
    QStringList lines() const { return trace.textsOf(cTracer::cout); }

    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};

TEST_F(GeometryLog, DuplicatesKeepTheFirstOfEachPointInOrder)
{
    const std::vector<TRVX_Point3> in = {{5, 5, 1}, {7, 2, 2}, {5, 5, 3}, {640, 0, 4}, {-1, 3, 5},
                                         {7, 2, 6}, {0, 479, 7}, {640, 0, 8}};
    using Triple = std::vector<std::vector<int>>;
    // The VGA form also drops points outside the image: x = 640 and x = -1 go, while y = 479, the
    // last row, stays. The other form removes nothing but repeats. In both, the value plays no
    // part in the comparison, so (5, 5, 3) counts as a repeat of (5, 5, 1).
    const Triple vga = {{5, 5, 1}, {7, 2, 2}, {0, 479, 7}};
    const Triple any = {{5, 5, 1}, {7, 2, 2}, {640, 0, 4}, {-1, 3, 5}, {0, 479, 7}};
    auto asTriple = [](const std::vector<TRVX_Point3>& v, uint32_t n) {
        Triple t;
        for (uint32_t i = 0; i < n; ++i)
            t.push_back({v[i].x, v[i].y, v[i].value});
        return t;
    };
    auto asPairs = [](const std::vector<TRVX_Point2>& v, uint32_t n) {
        Triple t;
        for (uint32_t i = 0; i < n; ++i)
            t.push_back({v[i].x, v[i].y});
        return t;
    };
    auto dropValues = [](const Triple& t) {
        Triple out;
        for (const auto& p : t)
            out.push_back({p[0], p[1]});
        return out;
    };
    std::vector<TRVX_Point2> in2;
    for (const TRVX_Point3& p : in)
        in2.push_back(TRVX_Point2{p.x, p.y});

    std::vector<TRVX_Point3> out3(in.size());
    std::vector<TRVX_Point2> out2(in.size());
    // Used in both directions: the room in the output on entry, the number of points written on
    // return. It has to be reset before each call; left at the 3 of the first call, it would be
    // too small for the 8 input points of the next.
    uint32_t n = uint32_t(in.size());
    ASSERT_TRUE(removeDuplicatesVGA_3s32(in.data(), n, out3.data(), &n));
    EXPECT_EQ(asTriple(out3, n), vga);
    n = uint32_t(in.size());
    ASSERT_TRUE(removeDuplicatesNonVGA_3s32(in.data(), n, out3.data(), &n));
    EXPECT_EQ(asTriple(out3, n), any);
    n = uint32_t(in.size());
    ASSERT_TRUE(removeDuplicatesVGA_2s32(in2.data(), n, out2.data(), &n));
    EXPECT_EQ(asPairs(out2, n), dropValues(vga));
    n = uint32_t(in.size());
    ASSERT_TRUE(removeDuplicatesNonVGA_2s32(in2.data(), n, out2.data(), &n));
    EXPECT_EQ(asPairs(out2, n), dropValues(any));
    EXPECT_TRUE(lines().isEmpty());

    // Room for 7 is refused with 8 points given, although only 3 of them would be kept: the room
    // is measured against the input count, not against the result.
    n = 7;
    EXPECT_FALSE(removeDuplicatesVGA_3s32(in.data(), 8, out3.data(), &n));
    EXPECT_FALSE(removeDuplicatesNonVGA_2s32(nullptr, 8, out2.data(), &n));
    EXPECT_EQ(lines(), QStringList({"LOG_ERR: removeDuplicatesVGA_3s32(): o_len1 < i_len0 (7 < 8)",
                                    "LOG_ERR: removeDuplicatesNonVGA_2s32(): input is NULL"}));
}

// Signed area, half the cross product of the two edges that leave corner 0; it is positive when
// the corners run counter-clockwise with y pointing up. For (0, 0), (4, 0), (2, 2) it is 0.5 * (4
// * 2 - 2 * 0) = 4.
double areaOf(const TRVX_Triangle3& t)
{
    const TRVX_Point3* c = t.corners;
    return 0.5 * double((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y));
}

TEST_F(GeometryLog, DelaunayTrianglesCoverTheHullCounterClockwise)
{
    // A 4 x 4 square with its centre: four triangles, one per side.
    const std::vector<TRVX_Point3> points = {{0, 0, 10}, {4, 0, 20}, {4, 4, 30}, {0, 4, 40}, {2, 2, 50}};
    std::vector<TRVX_Triangle3> triangles(8);
    // Room on entry, number of triangles on return. The check for exactly 4 is fatal because the
    // loop below relies on this number.
    uint32_t capacity = 8;
    ASSERT_TRUE(TRVX_Triangulate3(points.data(), uint32_t(points.size()), triangles.data(), &capacity));
    ASSERT_EQ(capacity, 4u);
    double area = 0;
    for (uint32_t i = 0; i < capacity; ++i) {
        EXPECT_GT(areaOf(triangles[i]), 0) << i;
        area += areaOf(triangles[i]);
        int centre = 0;
        for (const TRVX_Point3& c : triangles[i].corners) {
            // The comparison adds 0 or 1 for each corner, so a sum of 1 says that the triangle
            // touches the centre exactly once.
            centre += c.x == 2 && c.y == 2;
            // Each corner keeps its own value.
            const auto it = std::find_if(points.begin(), points.end(),
                                         [&](const TRVX_Point3& p) { return p.x == c.x && p.y == c.y; });
            ASSERT_NE(it, points.end());
            EXPECT_EQ(c.value, it->value);
        }
        EXPECT_EQ(centre, 1);
    }
    // Four triangles of area 4 make up the full 4 x 4 square. The sum means something only because
    // each area was found to be positive above, so none can cancel another.
    EXPECT_DOUBLE_EQ(area, 16.0);

    std::vector<TRVX_Triangle2> flat(8);
    const std::vector<TRVX_Point2> corners = pts({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    capacity = 8;
    ASSERT_TRUE(TRVX_Triangulate2(corners.data(), 4, flat.data(), &capacity));
    // Four corners of a square lie on one circle, so either diagonal is a valid Delaunay split.
    // That is why the number of triangles is checked and not their corners.
    EXPECT_EQ(capacity, 2u);
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(GeometryLog, TriangulationEdgeCases)
{
    struct Row
    {
        const char* what;
        std::vector<TRVX_Point3> points;
        uint32_t room;
        bool ok;
        // The capacity on return: the triangles made, or the room when
        // none were.
        uint32_t capacity;
        QStringList lines;
    };
    // Points on one line are a success with 0 triangles, but fewer than three distinct points are
    // an error; in the second row the repeat of (0, 0) leaves just two. With too little room the
    // call fails and returns the 4 triangles it needed, not the 3 it was given.
    const Row rows[] = {
        {"collinear points give no triangle", {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {5, 5, 1}}, 8, true, 0, {}},
        {"two distinct points", {{0, 0, 1}, {3, 1, 2}, {0, 0, 3}}, 8, false, 8,
         {"LOG_ERR: performTriangulation() failed."}},
        {"no points", {}, 8, false, 8, {"LOG_ERR: pointsToTriIn() failed."}},
        {"too little room", {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {2, 2, 1}}, 3, false, 4,
         {"LOG_ERR: getTriangles() failed."}},
        // 640 is outside the image: the generic removal keeps it.
        {"a point beyond the image", {{640, 0, 1}, {0, 0, 2}, {0, 10, 3}}, 8, true, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        trace.clear();
        std::vector<TRVX_Triangle3> triangles(8);
        uint32_t capacity = row.room;
        // An empty vector may hand out a null pointer. Pointing at a real object instead makes
        // sure that the count of 0 is what causes the failure.
        const TRVX_Point3 none;
        const TRVX_Point3* points = row.points.empty() ? &none : row.points.data();
        EXPECT_EQ(TRVX_Triangulate3(points, uint32_t(row.points.size()), triangles.data(), &capacity), row.ok);
        EXPECT_EQ(capacity, row.capacity);
        EXPECT_EQ(lines(), row.lines);
    }

    // The first of two equal points gives the corner its value.
    const std::vector<TRVX_Point3> doubled = {{0, 0, 7}, {6, 0, 8}, {0, 6, 9}, {0, 0, 99}};
    std::vector<TRVX_Triangle3> triangles(4);
    uint32_t capacity = 4;
    ASSERT_TRUE(TRVX_Triangulate3(doubled.data(), 4, triangles.data(), &capacity));
    ASSERT_EQ(capacity, 1u);
    for (const TRVX_Point3& c : triangles[0].corners)
        if (c.x == 0 && c.y == 0) {
            EXPECT_EQ(c.value, 7);
        }
}

TEST(GeometryTriangles, RasterisationInterpolatesAndCountsBeyondItsRoom)
{
    // Value 10 x + 20 y on the corners, so every inner point is exact.
    const TRVX_Triangle3 triangle{{{0, 0, 0}, {4, 0, 40}, {0, 4, 80}}};
    std::vector<TRVX_Point3> points(32);
    uint32_t capacity = 32;
    ASSERT_TRUE(TRVX_RasterizeTriangles(&triangle, 1, points.data(), &capacity));
    // Points on the edges are included: the rows hold 5, 4, 3, 2 and 1 points, 15 in all.
    ASSERT_EQ(capacity, 15u);
    // Keyed by position, so the check does not depend on the order in which the points are
    // produced.
    std::map<std::pair<int, int>, int> seen;
    for (uint32_t i = 0; i < capacity; ++i)
        seen[{points[i].x, points[i].y}] = points[i].value;
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x + y <= 4; ++x)
            EXPECT_EQ(seen[std::make_pair(x, y)], 10 * x + 20 * y) << x << "," << y;

    // One element more than the call is told about, kept as a guard. The call has to stop writing
    // after 4 points but go on counting, so that the caller learns the 15 it needs.
    std::vector<TRVX_Point3> small(5, TRVX_Point3{-1, -1, -1});
    capacity = 4;
    EXPECT_FALSE(TRVX_RasterizeTriangles(&triangle, 1, small.data(), &capacity));
    EXPECT_EQ(capacity, 15u);
    EXPECT_EQ(small[4].x, -1) << "written beyond the room";
}

} // namespace
