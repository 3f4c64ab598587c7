// Dense maps from sparse floor measurements: the depth map of a measured
// area with a notch, its result codes, hole filling, the average over a
// series of frames, the floor-height map and the small lookups beside them.

#include "kvarscope/geometry/StereoCalibration_flt.h"
#include "kvarscope/geometry/TRVX_DepthMap.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int W = 640;
constexpr int H = 480;

// The default record: identity pose, focal 270, principal point (320, 240),
// 128 x 128 cells of 32 mm centred under the camera, origin (-2048, -2048).
TRVX_CameraModel defaultModel()
{
    TRVX_CameraModel model;
    const StereoCalibration_flt record;
    EXPECT_TRUE(record.toCameraModel(model));
    return model;
}

struct Map16
{
    Map16(int i_w, int i_h, uint16_t i_fill = 0)
        : pixels(size_t(i_w) * size_t(i_h), i_fill)
    {
        TRVX_InitImage(&image, i_w, i_h, TRVX_U16, pixels.data());
    }
    uint16_t& at(int x, int y) { return pixels[size_t(y) * image.width + size_t(x)]; }

    std::vector<uint16_t> pixels;
    TRVX_Image image;
};

// The image pixel of grid cell (cx, cy) with world z = value, worked out
// here for the identity pose.
std::pair<int, int> pixelOfCell(int cx, int cy, int value)
{
    const float x = 32.0f * float(cx) - 2048.0f;
    const float y = 32.0f * float(cy) - 2048.0f;
    return {int(270.0f * x / float(value) + 320.0f + 0.5f), int(270.0f * y / float(value) + 240.0f + 0.5f)};
}

// Cells 54..73 in both directions without the quadrant x, y >= 64: an L
// whose notch the triangles must not bridge. Values rise along both axes.
bool inL(int x, int y)
{
    return x >= 54 && x <= 73 && y >= 54 && y <= 73 && !(x >= 64 && y >= 64);
}

int valueOfCell(int x, int y)
{
    return 3000 + 5 * (x - 54) + 3 * (y - 54);
}

Map16 lShapedGrid()
{
    Map16 grid(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (inL(x, y))
                grid.at(x, y) = uint16_t(valueOfCell(x, y));
    return grid;
}

TEST(DepthMap, MeasuredCellsLandOnTheirPixelsAndTheNotchStaysEmpty)
{
    const TRVX_CameraModel model = defaultModel();
    Map16 grid = lShapedGrid();
    Map16 out(W, H);
    std::vector<int32_t> corners(6 * 2000);
    TRVX_TriangleList triangles{corners.data(), 2000};
    ASSERT_EQ(TRVX_CreateDepthMap(&grid.image, &model, &out.image, &triangles), 0);

    std::set<std::pair<int, int>> vertexPixels;
    int checked = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            if (!inL(x, y))
                continue;
            const auto p = pixelOfCell(x, y, valueOfCell(x, y));
            vertexPixels.insert(p);
            // Cells away from the outline sit inside kept triangles.
            bool interior = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    interior = interior && inL(x + dx, y + dy);
            if (!interior)
                continue;
            ASSERT_EQ(out.at(p.first, p.second), valueOfCell(x, y)) << "cell " << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 200);
    // Between the cells the values stay within the measured range.
    int filled = 0;
    for (uint16_t v : out.pixels)
        if (v != 0) {
            ++filled;
            ASSERT_GE(v, 2999);
            ASSERT_LE(v, valueOfCell(73, 63) > valueOfCell(63, 73) ? valueOfCell(73, 63) : valueOfCell(63, 73));
        }
    EXPECT_GT(filled, 2000);
    // A pixel of the notch inside the hull of the measured cells, and a far
    // corner of the image.
    const auto notch = pixelOfCell(66, 66, 3100);
    EXPECT_EQ(out.at(notch.first, notch.second), 0);
    EXPECT_EQ(out.at(100, 100), 0);

    ASSERT_GT(triangles.count, 0u);
    ASSERT_LE(triangles.count, 2000u);
    for (uint32_t i = 0; i < triangles.count; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(vertexPixels.count({corners[6 * i + 2 * k], corners[6 * i + 2 * k + 1]})) << i;
}

TEST(DepthMap, ResultCodes)
{
    const TRVX_CameraModel model = defaultModel();
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, int>> cells;
        int code;
        bool cleared;
    };
    std::vector<std::pair<int, int>> blockAfterIsolated = {{10, 10}};
    for (int y = 20; y < 24; ++y)
        for (int x = 20; x < 24; ++x)
            blockAfterIsolated.emplace_back(x, y);
    // One cell wide: the trace walks the row out and back, longer than one
    // point per cell, and the projected points are collinear.
    std::vector<std::pair<int, int>> row;
    for (int x = 40; x < 60; ++x)
        row.emplace_back(x, 64);
    const Row rows[] = {
        {"no cell", {}, 0, true},
        {"one cell", {{64, 64}}, 0, true},
        {"two cells", {{64, 64}, {65, 64}}, 0, true},
        {"an isolated first cell", blockAfterIsolated, 6, false},
        {"a row of cells", row, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Map16 grid(128, 128);
        for (const auto& c : r.cells)
            grid.at(c.first, c.second) = 3000;
        Map16 out(W, H, 7);
        EXPECT_EQ(TRVX_CreateDepthMap(&grid.image, &model, &out.image, nullptr), r.code);
        EXPECT_EQ(out.pixels, std::vector<uint16_t>(size_t(W) * H, r.cleared ? 0 : 7));
    }

    Map16 grid = lShapedGrid();
    Map16 small(320, 240);
    EXPECT_EQ(TRVX_CreateDepthMap(&grid.image, &model, &small.image, nullptr), 2);
    Map16 out(W, H);
    std::vector<uint8_t> bytes(128 * 128, 1);
    TRVX_Image bytesImage;
    TRVX_InitImage(&bytesImage, 128, 128, TRVX_U8, bytes.data());
    EXPECT_EQ(TRVX_CreateDepthMap(&bytesImage, &model, &out.image, nullptr), 2);
    EXPECT_EQ(TRVX_CreateDepthMap(&grid.image, nullptr, &out.image, nullptr), 1);
    EXPECT_EQ(TRVX_CreateDepthMap(&grid.image, &model, nullptr, nullptr), 1);

    // A list too short for the triangles gets only their number.
    std::vector<int32_t> corners(6, -1);
    TRVX_TriangleList list{corners.data(), 1};
    ASSERT_EQ(TRVX_CreateDepthMap(&grid.image, &model, &out.image, &list), 0);
    EXPECT_GT(list.count, 1u);
    EXPECT_EQ(corners, std::vector<int32_t>(6, -1));
}

TEST(DepthMap, TheDenseMapIsTheDepthMapWithItsHolesFilled)
{
    const TRVX_CameraModel model = defaultModel();
    Map16 grid = lShapedGrid();
    Map16 sparseResult(W, H);
    ASSERT_EQ(TRVX_CreateDepthMap(&grid.image, &model, &sparseResult.image, nullptr), 0);
    Map16 dense(W, H);
    ASSERT_EQ(TRVX_CreateDenseDepthMap(&grid.image, &model, &dense.image, nullptr), 0);
    Map16 filled(W, H);
    ASSERT_TRUE(TRVX_FillHoles(&sparseResult.image, &filled.image));
    EXPECT_EQ(dense.pixels, filled.pixels);
    // Measured pixels keep their values; the notch and the border of the
    // measured area are filled with values of the measured range.
    for (size_t i = 0; i < dense.pixels.size(); ++i)
        if (sparseResult.pixels[i] != 0) {
            ASSERT_EQ(dense.pixels[i], sparseResult.pixels[i]) << i;
        }
    const auto notch = pixelOfCell(66, 66, 3100);
    EXPECT_GE(dense.at(notch.first, notch.second), 2999);
    EXPECT_LE(dense.at(notch.first, notch.second), 3122);
    for (int y = 200; y < 280; ++y)
        for (int x = 280; x < 360; ++x)
            ASSERT_NE(dense.at(x, y), 0) << x << "," << y;
    Map16 small(320, 240);
    EXPECT_EQ(TRVX_CreateDenseDepthMap(&grid.image, &model, &small.image, nullptr), 7);
    EXPECT_EQ(TRVX_CreateDenseDepthMap(nullptr, &model, &dense.image, nullptr), 1);
    Map16 isolated(128, 128);
    isolated.at(3, 3) = 3000;
    isolated.at(50, 50) = isolated.at(51, 50) = isolated.at(50, 51) = 3000;
    EXPECT_EQ(TRVX_CreateDenseDepthMap(&isolated.image, &model, &dense.image, nullptr), 6);
}

struct FillRow
{
    const char* what;
    int w, h;
    std::vector<uint16_t> src, expected;
};

TEST(FillHoles, ZerosTakeTheMeanOfTheCoarserLevel)
{
    const FillRow rows[] = {
        {"4 x 4: the coarsest mean fills the empty quarter",
         4,
         4,
         {10, 0, 0, 0, /**/ 0, 0, 0, 20, /**/ 0, 0, 0, 0, /**/ 31, 0, 0, 0},
         {10, 10, 20, 20, /**/ 10, 10, 20, 20, /**/ 31, 31, 20, 20, /**/ 31, 31, 20, 20}},
        {"means round to the nearest", 2, 2, {10, 11, 0, 0}, {10, 11, 11, 11}},
        // The odd last column reads the last pixel of the coarser row.
        {"5 x 4", 5, 4, {8, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 0, /**/ 0, 0, 0, 0, 4},
         {8, 8, 8, 8, 8, /**/ 8, 8, 8, 8, 8, /**/ 8, 8, 8, 8, 8, /**/ 8, 8, 8, 8, 4}},
        {"nothing to fill from", 3, 2, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"one row has no coarser level", 3, 1, {0, 5, 0}, {0, 5, 0}},
    };
    for (const FillRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint16_t> src = row.src;
        std::vector<uint16_t> dst(src.size(), 99);
        TRVX_Image s, d;
        TRVX_InitImage(&s, row.w, row.h, TRVX_U16, src.data());
        TRVX_InitImage(&d, row.w, row.h, TRVX_U16, dst.data());
        ASSERT_TRUE(TRVX_FillHoles(&s, &d));
        EXPECT_EQ(dst, row.expected);
        EXPECT_EQ(src, row.src);
    }
    std::vector<uint16_t> a(16), b(12);
    TRVX_Image s, d;
    TRVX_InitImage(&s, 4, 4, TRVX_U16, a.data());
    TRVX_InitImage(&d, 4, 3, TRVX_U16, b.data());
    EXPECT_FALSE(TRVX_FillHoles(&s, &d));
    TRVX_InitImage(&d, 4, 4, TRVX_S16, a.data());
    EXPECT_FALSE(TRVX_FillHoles(&s, &d));
}

class AverageDepthMaps : public ::testing::Test
{
protected:
    AverageDepthMaps() { TRVX_ReleaseAverageBuffers(); }
    ~AverageDepthMaps() override { TRVX_ReleaseAverageBuffers(); }
};

TEST_F(AverageDepthMaps, TwentyFramesGiveTheMeanOfPixelsValidInMostOfThem)
{
    Map16 frame(2, 2);
    EXPECT_EQ(TRVX_AverageDepthMaps(&frame.image, false), nullptr) << "no series running";
    const TRVX_Image* result = nullptr;
    for (int i = 0; i < 20; ++i) {
        frame.at(0, 0) = uint16_t(100 + i); // every frame: mean 2190 / 20
        frame.at(1, 0) = i < 11 ? 50 : 0;   // 11 of 20: kept
        frame.at(0, 1) = i < 10 ? 70 : 0;   // 10 of 20: not more than half
        frame.at(1, 1) = 0;
        result = TRVX_AverageDepthMaps(&frame.image, i == 0);
        if (i < 19) {
            ASSERT_EQ(result, nullptr) << i;
        }
    }
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->width, 2);
    ASSERT_EQ(result->height, 2);
    const auto* p = static_cast<const uint16_t*>(result->data);
    // The two dropped pixels take the mean of 109 and 50.
    EXPECT_EQ(std::vector<uint16_t>(p, p + 4), std::vector<uint16_t>({109, 50, 80, 80}));

    // The series has ended: its released sums are never touched again.
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(TRVX_AverageDepthMaps(&frame.image, false), nullptr) << i;

    // A new series, of another size.
    Map16 wide(3, 1, 40);
    for (int i = 0; i < 19; ++i) {
        ASSERT_EQ(TRVX_AverageDepthMaps(&wide.image, i == 0), nullptr);
        EXPECT_EQ(TRVX_AverageDepthMaps(&frame.image, false), nullptr) << "another size";
    }
    result = TRVX_AverageDepthMaps(&wide.image, false);
    ASSERT_NE(result, nullptr);
    p = static_cast<const uint16_t*>(result->data);
    EXPECT_EQ(std::vector<uint16_t>(p, p + 3), std::vector<uint16_t>({40, 40, 40}));
}

TEST(FloorMap, HeightsAreInterpolatedBetweenTheMeasuredCells)
{
    const TRVX_CameraModel model = defaultModel();
    // Each point seen at the pixel where its height puts it over the cell.
    struct Measure
    {
        int cx, cy;
        float height;
    };
    const Measure measures[] = {{54, 54, 1000}, {74, 54, 2000}, {54, 74, 3000}};
    std::vector<TRVX_FloorPoint> points;
    for (const Measure& m : measures) {
        TRVX_FloorPoint p;
        p.pixel.x = 320.0f + (32.0f * float(m.cx) - 2048.0f) * 270.0f / m.height;
        p.pixel.y = 240.0f + (32.0f * float(m.cy) - 2048.0f) * 270.0f / m.height;
        p.height = m.height;
        points.push_back(p);
    }
    TRVX_FloorPointList list{1, uint32_t(points.size()), points.data()};
    Map16 out(128, 128, 5);
    ASSERT_TRUE(TRVX_CreateFloorMap(&list, &model, &out.image));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int a = x - 54, b = y - 54;
            if (a >= 0 && b >= 0 && a + b <= 20) {
                const int expected = 1000 + 50 * a + 100 * b;
                ASSERT_GE(out.at(x, y), expected - 1) << x << "," << y;
                ASSERT_LE(out.at(x, y), expected) << x << "," << y;
            } else {
                ASSERT_EQ(out.at(x, y), 0) << x << "," << y;
            }
        }

    TRVX_FloorPointList none{0, 0, nullptr};
    ASSERT_TRUE(TRVX_CreateFloorMap(&none, &model, &out.image));
    EXPECT_EQ(out.pixels, std::vector<uint16_t>(128 * 128, 3000));
    Map16 wrong(64, 128);
    EXPECT_FALSE(TRVX_CreateFloorMap(&none, &model, &wrong.image));
}

TEST(GeometryLookups, GridCellsValuesAndDepths)
{
    const TRVX_CameraModel model = defaultModel();
    TRVX_Point2 cell;
    ASSERT_TRUE(TRVX_PixelToGridCell(model, TRVX_Point2{320, 240}, 3000, cell));
    EXPECT_EQ(cell.x, 64);
    EXPECT_EQ(cell.y, 64);
    // 27 px to the right at 3000 mm is 300 mm, 9.375 cells: rounded to 9.
    ASSERT_TRUE(TRVX_PixelToGridCell(model, TRVX_Point2{347, 240}, 3000, cell));
    EXPECT_EQ(cell.x, 73);

    const TRVX_Point2 listed[] = {{1, 2}, {3, 4}, {1, 2}};
    const float values[] = {10, 20, 30};
    EXPECT_EQ(TRVX_ValueAtPoint(TRVX_Point2{1, 2}, listed, values, 3), 10.0f);
    EXPECT_EQ(TRVX_ValueAtPoint(TRVX_Point2{3, 4}, listed, values, 3), 20.0f);
    EXPECT_EQ(TRVX_ValueAtPoint(TRVX_Point2{5, 5}, listed, values, 3), 0.0f);

    Map16 disparity(W, H);
    disparity.at(320, 240) = 27 * 16;
    struct Row
    {
        float u, v, z;
    };
    // focal 270 x base 180 / disparity 27 = 1800 mm.
    for (const Row& row : {Row{320, 240, 1800}, Row{319.6f, 240.4f, 1800}, Row{321, 240, 0}, Row{700, 10, 0},
                           Row{-3, 240, 0}}) {
        SCOPED_TRACE(row.u);
        EXPECT_NEAR(TRVX_DepthAtPixel(TRVX_Vec2{row.u, row.v}, &disparity.image, model.intrinsics, model.pose), row.z,
                    0.01f);
    }
}

} // namespace
