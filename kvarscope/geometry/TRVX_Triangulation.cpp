/*
 * Builds Delaunay triangles from integer points through CGAL and fills triangles with interpolated
 * values. Triangulation first drops duplicates, by a marker table if all points fit 640 x 480 and
 * by pairwise comparison otherwise. It then inserts the survivors tagged with their index, so
 * output corners are copied from the points, value included, and not rebuilt from CGAL's
 * coordinates. Rasterising tests the bounding box of a triangle point by point with
 * TRVX_Barycentric. The in-out counts carry the room in and the result out, so callers must set
 * them before a call.
 */
#include "kvarscope/geometry/TRVX_Triangulation.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;

constexpr int kVgaWidth = 640;
constexpr int kVgaHeight = 480;
// One byte per index x << 9 | y. The largest index, for (639, 479), is 327647 and fits in these
// 524288 bytes.
constexpr size_t kMarkerBytes = 0x80000;

// These overloads let the templates compare positions for both point types; the value never takes
// part.
TRVX_Point2 xyOf(const TRVX_Point2& p) { return p; }
TRVX_Point2 xyOf(const TRVX_Point3& p) { return TRVX_Point2{p.x, p.y}; }

bool sameXy(const TRVX_Point2& a, const TRVX_Point2& b) { return a.x == b.x && a.y == b.y; }

template <typename P>
bool checkArguments(const char* name, const P* in, const P* out, const uint32_t* outCount, uint32_t count)
{
    if (!in || !out || !outCount) {
        TRVX_LogFormatted(3, "%s(): input is NULL", name);
        return false;
    }
    // Room is demanded for the whole input, because the number of duplicates is not yet known.
    // This is also what lets the removal loops write without a bounds check.
    if (*outCount < count) {
        TRVX_LogFormatted(3, "%s(): o_len1 < i_len0 (%d < %d)", name, int(*outCount), int(count));
        return false;
    }
    return true;
}

template <typename P>
bool removeVga(const char* name, const P* in, uint32_t count, P* out, uint32_t* outCount)
{
    if (!checkArguments(name, in, out, outCount, count))
        return false;
    std::vector<uint8_t> seen;
    try {
        seen.assign(kMarkerBytes, 0);
    } catch (const std::bad_alloc&) {
        TRVX_LogFormatted(3, "%s(): malloc(%d) returned NULL", name, int(kMarkerBytes));
        return false;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TRVX_Point2 p = xyOf(in[i]);
        // Must come before the table is indexed: a negative or large coordinate would address
        // outside it or share another point's marker.
        if (p.x < 0 || p.y < 0 || p.x >= kVgaWidth || p.y >= kVgaHeight)
            continue;
        // y is below 512, so it fills the low 9 bits without touching x, and distinct points get
        // distinct markers: (2, 3) is 1027.
        uint8_t& marker = seen[size_t(uint32_t(p.x) << 9 | uint32_t(p.y))];
        if (marker)
            continue;
        marker = 1;
        out[kept++] = in[i];
    }
    *outCount = kept;
    return true;
}

template <typename P>
bool removeNonVga(const char* name, const P* in, uint32_t count, P* out, uint32_t* outCount)
{
    if (!checkArguments(name, in, out, outCount, count))
        return false;
    // Compares with the points already kept, as coordinates here have no bound that a table could
    // use. The cost is quadratic: 10000 distinct points take about 50 million comparisons.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TRVX_Point2 p = xyOf(in[i]);
        bool duplicate = false;
        for (uint32_t k = 0; k < kept && !duplicate; ++k)
            duplicate = sameXy(xyOf(out[k]), p);
        if (!duplicate)
            out[kept++] = in[i];
    }
    *outCount = kept;
    return true;
}

bool removeDuplicates(const TRVX_Point2* in, uint32_t count, TRVX_Point2* out, uint32_t* outCount, bool vga)
{
    return vga ? removeDuplicatesVGA_2s32(in, count, out, outCount)
               : removeDuplicatesNonVGA_2s32(in, count, out, outCount);
}

bool removeDuplicates(const TRVX_Point3* in, uint32_t count, TRVX_Point3* out, uint32_t* outCount, bool vga)
{
    return vga ? removeDuplicatesVGA_3s32(in, count, out, outCount)
               : removeDuplicatesNonVGA_3s32(in, count, out, outCount);
}

// Works on a private, duplicate-free copy, so the caller's points stay unchanged. Failures before
// the triangle count is known leave *capacity as it was.
template <typename P, typename T>
bool triangulate(const P* points, uint32_t count, T* triangles, uint32_t* capacity)
{
    if (!capacity)
        return false;
    std::vector<P> unique;
    std::vector<std::pair<Kernel::Point_2, uint32_t>> input;
    try {
        // Never empty, so an empty input reaches its own message.
        unique.resize(std::max<uint32_t>(count, 1));
        input.reserve(count);
    } catch (const std::bad_alloc&) {
        TRVX_LogFormatted(3, "malloc(sizeof(T)*i_numVerts) failed.");
        return false;
    }
    bool vga = true;
    // The unsigned casts fold both bounds into one test, as -1 becomes 4294967295. A single point
    // outside moves the whole set to the slower form, since the VGA form would drop that point.
    // Null points skip the loop and are rejected by the duplicate removal.
    for (uint32_t i = 0; points && i < count; ++i)
        if (uint32_t(points[i].x) > uint32_t(kVgaWidth - 1) || uint32_t(points[i].y) > uint32_t(kVgaHeight - 1))
            vga = false;
    uint32_t uniqueCount = count;
    if (!removeDuplicates(points, count, unique.data(), &uniqueCount, vga)) {
        TRVX_LogFormatted(3, "removeDuplicatesVGA() failed.");
        return false;
    }
    if (uniqueCount == 0) {
        TRVX_LogFormatted(3, "pointsToTriIn() failed.");
        return false;
    }
    // Three or more collinear points pass here and end as a success with no triangle.
    if (uniqueCount < 3) {
        TRVX_LogFormatted(3, "performTriangulation() failed.");
        return false;
    }
    // The index travels as the vertex info because CGAL reorders a range while inserting it.
    // Capacity for count entries was reserved and uniqueCount cannot exceed that, so this loop
    // does not allocate.
    for (uint32_t i = 0; i < uniqueCount; ++i)
        input.emplace_back(Kernel::Point_2(unique[i].x, unique[i].y), i);
    Delaunay delaunay;
    try {
        delaunay.insert(input.begin(), input.end());
    } catch (const std::bad_alloc&) {
        TRVX_LogFormatted(3, "performTriangulation() failed.");
        return false;
    }
    const uint32_t room = *capacity;
    uint32_t n = 0;
    // Collinear points give dimension 1, which leaves n at 0.
    if (delaunay.dimension() == 2)
        n = uint32_t(delaunay.number_of_faces());
    *capacity = n;
    // *capacity already holds n, so a caller that had too little room, or passed null triangles,
    // can allocate that many and call again.
    if (n > room || (n > 0 && !triangles)) {
        TRVX_LogFormatted(3, "getTriangles() failed.");
        return false;
    }
    uint32_t at = 0;
    // Finite faces leave out those that join the hull to CGAL's infinite vertex, which has no
    // point behind it.
    if (n > 0)
        for (auto face = delaunay.finite_faces_begin(); face != delaunay.finite_faces_end(); ++face, ++at)
            for (int k = 0; k < 3; ++k)
                triangles[at].corners[k] = unique[face->vertex(k)->info()];
    return true;
}

} // namespace

bool removeDuplicatesVGA_2s32(const TRVX_Point2* in, uint32_t count, TRVX_Point2* out, uint32_t* outCount)
{
    return removeVga("removeDuplicatesVGA_2s32", in, count, out, outCount);
}

bool removeDuplicatesNonVGA_2s32(const TRVX_Point2* in, uint32_t count, TRVX_Point2* out, uint32_t* outCount)
{
    return removeNonVga("removeDuplicatesNonVGA_2s32", in, count, out, outCount);
}

bool removeDuplicatesVGA_3s32(const TRVX_Point3* in, uint32_t count, TRVX_Point3* out, uint32_t* outCount)
{
    return removeVga("removeDuplicatesVGA_3s32", in, count, out, outCount);
}

bool removeDuplicatesNonVGA_3s32(const TRVX_Point3* in, uint32_t count, TRVX_Point3* out, uint32_t* outCount)
{
    return removeNonVga("removeDuplicatesNonVGA_3s32", in, count, out, outCount);
}

bool TRVX_Triangulate2(const TRVX_Point2* points, uint32_t count, TRVX_Triangle2* triangles, uint32_t* capacity)
{
    return triangulate(points, count, triangles, capacity);
}

bool TRVX_Triangulate3(const TRVX_Point3* points, uint32_t count, TRVX_Triangle3* triangles, uint32_t* capacity)
{
    return triangulate(points, count, triangles, capacity);
}

int TRVX_Barycentric(const TRVX_Point2 triangle[3], const TRVX_Point2& point, float weights[3])
{
    const TRVX_Point2& A = triangle[0];
    const TRVX_Point2& B = triangle[1];
    const TRVX_Point2& C = triangle[2];
    // Widened before subtracting, since the difference of two int32_t can exceed 32 bits.
    const int64_t bx = int64_t(B.x) - A.x, by = int64_t(B.y) - A.y;
    const int64_t cx = int64_t(C.x) - A.x, cy = int64_t(C.y) - A.y;
    const int64_t px = int64_t(point.x) - A.x, py = int64_t(point.y) - A.y;
    // Twice the signed area. For A (0, 0), B (4, 0), C (0, 4) and point (1, 1), h is 16, kB and kC
    // are 4 and kA is 8, giving weights 0.5, 0.25 and 0.25.
    const int64_t h = cy * bx - cx * by;
    // The weights stay unwritten here, so they may be read after a result of 0 or 1 but not after
    // -1.
    if (h == 0)
        return -1;
    const int64_t kC = bx * py - px * by;
    const int64_t kB = px * cy - py * cx;
    const int64_t kA = h - kB - kC;
    weights[0] = float(kA) / float(h);
    weights[1] = float(kB) / float(h);
    weights[2] = float(kC) / float(h);
    // Decided on the integers, so a point on an edge is not lost to float rounding. The bounds
    // presuppose h > 0, the corner order that the triangulation delivers.
    const bool inside = kA >= 0 && kB >= 0 && kC >= 0 && kA <= h && kB <= h && kC <= h;
    return inside ? 1 : 0;
}

bool TRVX_RasterizeTriangles(const TRVX_Triangle3* triangles, uint32_t count, TRVX_Point3* points,
                             uint32_t* capacity)
{
    if (!capacity || (count > 0 && !triangles))
        return false;
    // Null points mean counting alone: nothing is written, but produced still grows.
    const uint64_t room = points ? *capacity : 0;
    uint64_t produced = 0;
    for (uint32_t t = 0; t < count; ++t) {
        const TRVX_Point3* c = triangles[t].corners;
        const TRVX_Point2 corners[3] = {xyOf(c[0]), xyOf(c[1]), xyOf(c[2])};
        const int32_t x0 = std::min({c[0].x, c[1].x, c[2].x}), x1 = std::max({c[0].x, c[1].x, c[2].x});
        const int32_t y0 = std::min({c[0].y, c[1].y, c[2].y}), y1 = std::max({c[0].y, c[1].y, c[2].y});
        // 64-bit counters let the loops end even when the upper bound is the largest int32_t.
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x) {
                float w[3];
                // A degenerate triangle answers -1 and adds nothing. Edges count as inside, so
                // points on an edge shared by two triangles are produced once for each.
                if (TRVX_Barycentric(corners, TRVX_Point2{int32_t(x), int32_t(y)}, w) != 1)
                    continue;
                // Counting goes on after the room is used up, so the caller learns the full size
                // needed. Corner values 100, 200 and 300 with weights 0.5, 0.25 and 0.25 give 175.
                if (produced < room)
                    points[produced] = TRVX_Point3{
                        int32_t(x), int32_t(y),
                        int32_t(float(c[0].value) * w[0] + float(c[1].value) * w[1] + float(c[2].value) * w[2])};
                ++produced;
            }
    }
    // Compared before *capacity is overwritten with the result.
    const bool fitted = produced <= *capacity;
    *capacity = uint32_t(std::min<uint64_t>(produced, UINT32_MAX));
    return fitted;
}
