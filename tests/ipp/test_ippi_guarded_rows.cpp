// Vector rows that load whole blocks must stop at the caller's buffers:
// every buffer here sits against a page that faults, its last byte just
// before one or its first byte just after one, so that a load past a row's
// end or before its start ends the program. Padded planes cannot show it:
// reads into their pads go unnoticed.
#include <ipp/ippcc.h>
#include <ipp/ippi.h>
#include "colorkey.h"
#include "colortwist.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// `bytes` of readable, writable memory between two pages that fault.
class GuardedBlock
{
public:
    GuardedBlock(std::size_t i_bytes, bool i_atEnd)
    {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t span = (i_bytes + page - 1) / page * page;
        m_length = span + 2 * page;
        void* map = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) {
            map = nullptr;
            return;
        }
        m_map = static_cast<unsigned char*>(map);
        if (mprotect(m_map, page, PROT_NONE) != 0 || mprotect(m_map + page + span, page, PROT_NONE) != 0)
            return;
        m_data = i_atEnd ? m_map + page + span - i_bytes : m_map + page;
    }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;
    ~GuardedBlock()
    {
        if (m_map)
            munmap(m_map, m_length);
    }
    template <typename T>
    T* as() const
    {
        return reinterpret_cast<T*>(m_data);
    }

private:
    unsigned char* m_map = nullptr;
    unsigned char* m_data = nullptr;
    std::size_t m_length = 0;
};

template <typename T>
using Demosaic = IppStatus (*)(const T*, IppiRect, IppiSize, int, T*, int, IppiBayerGrid, T*, int);

// Whole mosaics, a region inside and the last row alone, in every grid;
// rows without padding, so that only the last one ends at the guard (or
// only the first starts after it).
template <typename T>
void demosaicInsideGuards(Demosaic<T> i_f, int i_width, int i_height, bool i_atEnd)
{
    const int srcStep = i_width * int(sizeof(T)), dstStep = 3 * srcStep, tmpStep = (i_width + 6) * int(sizeof(T));
    GuardedBlock src(std::size_t(srcStep) * std::size_t(i_height), i_atEnd);
    GuardedBlock dst(std::size_t(dstStep) * std::size_t(i_height), i_atEnd);
    GuardedBlock tmp(std::size_t(tmpStep) * 30, i_atEnd);
    ASSERT_NE(src.as<T>(), nullptr);
    ASSERT_NE(dst.as<T>(), nullptr);
    ASSERT_NE(tmp.as<T>(), nullptr);
    std::mt19937 gen{std::uint32_t(i_width * 31 + i_height)};
    for (int i = 0; i < i_width * i_height; ++i)
        src.as<T>()[i] = T(gen());
    const IppiSize size{i_width, i_height};
    const auto dstRow = [&](int i_y) { return reinterpret_cast<T*>(dst.as<unsigned char>() + std::size_t(dstStep) * std::size_t(i_y)); };
    for (int g = 0; g < 4; ++g) {
        const IppiBayerGrid grid = IppiBayerGrid(g);
        EXPECT_EQ(i_f(src.as<T>(), {0, 0, i_width, i_height}, size, srcStep, dst.as<T>(), dstStep, grid, tmp.as<T>(), tmpStep),
                  ippStsNoErr);
        if (i_height > 2) {
            EXPECT_EQ(i_f(src.as<T>(), {0, 1, i_width, i_height - 2}, size, srcStep, dstRow(1), dstStep, grid, tmp.as<T>(), tmpStep),
                      ippStsNoErr);
        }
        EXPECT_EQ(i_f(src.as<T>(), {0, i_height - 1, i_width, 1}, size, srcStep, dstRow(i_height - 1), dstStep, grid, tmp.as<T>(),
                      tmpStep),
                  ippStsNoErr);
    }
}

} // namespace

// Widths on both sides of every vector length, and past a strip of the
// rows with a last strip of one column and of a few.
TEST(IppiDemosaicAHD, RowsReadAndWriteOnlyInsideTheCallersBuffers)
{
    std::vector<int> widths;
    for (int width = 1; width <= 40; ++width)
        widths.push_back(width);
    for (int width : {47, 63, 65, 4097, 4111, 8210})
        widths.push_back(width);
    for (const bool atEnd : {true, false})
        for (const int width : widths)
            for (const int height : {1, 2, 5}) {
                SCOPED_TRACE(testing::Message() << width << " x " << height << (atEnd ? ", at the end" : ", at the start"));
                demosaicInsideGuards<Ipp8u>(ippiDemosaicAHD_8u_C1C3R, width, height, atEnd);
                demosaicInsideGuards<Ipp16u>(ippiDemosaicAHD_16u_C1C3R, width, height, atEnd);
            }
}

namespace {

// A 16-bit type's entry points.
template <typename T>
struct Lut16
{
    IppDataType type;
    IppStatus (*init)(IppiInterpolationType, IppChannels, IppiSize, const Ipp32s*[], const Ipp32s*[], int[], IppiLUT_Spec*);
    IppStatus (*run)(const T*, int, T*, int, IppiSize, IppiLUT_Spec*);
    IppStatus (*runInPlace)(T*, int, IppiSize, IppiLUT_Spec*);
};
const Lut16<Ipp16u> kLut16u{ipp16u, ippiLUT_Init_16u, ippiLUT_16u_C1R, ippiLUT_16u_C1IR};
const Lut16<Ipp16s> kLut16s{ipp16s, ippiLUT_Init_16s, ippiLUT_16s_C1R, ippiLUT_16s_C1IR};

// One 16-bit table of levels every `step` values (a grid of one: the whole
// table; of 16 or more: lines or equal blocks), its specification and the
// rows against guards. Level k's value is i_value(k) from the lowest, or
// by default one at random in a band inside the type.
template <typename T>
void lut16InsideGuards(const Lut16<T>& i_lut, IppiInterpolationType i_mode, int i_step, int i_width, bool i_atEnd,
                       long long (*i_value)(long long) = nullptr)
{
    const long long lowest = std::numeric_limits<T>::lowest();
    std::vector<Ipp32s> levels, values;
    for (long long v = lowest; v <= lowest + 65536 - (i_step == 1); v += i_step) {
        levels.push_back(Ipp32s(v));
        const long long k = static_cast<long long>(levels.size());
        values.push_back(Ipp32s(lowest + (i_value ? i_value(k - 1) : 100 + (k * 37) % 20000)));
    }
    int count = int(levels.size());
    const int height = 3;
    const IppiSize roi{i_width, height};
    int size = 0;
    ASSERT_EQ(ippiLUT_GetSize(i_mode, i_lut.type, ippC1, roi, &count, &size), ippStsNoErr);
    GuardedBlock spec(std::size_t(size), i_atEnd);
    const Ipp32s* valueRows[1] = {values.data()};
    const Ipp32s* levelRows[1] = {levels.data()};
    ASSERT_EQ(i_lut.init(i_mode, ippC1, roi, valueRows, levelRows, &count, spec.as<IppiLUT_Spec>()), ippStsNoErr);
    const int step = i_width * int(sizeof(T));
    GuardedBlock src(std::size_t(step) * height, i_atEnd), dst(std::size_t(step) * height, i_atEnd);
    std::mt19937 gen{std::uint32_t(i_width)};
    for (int i = 0; i < i_width * height; ++i)
        src.as<T>()[i] = T(gen());
    EXPECT_EQ(i_lut.run(src.as<T>(), step, dst.as<T>(), step, roi, spec.as<IppiLUT_Spec>()), ippStsNoErr);
    EXPECT_EQ(i_lut.runInPlace(src.as<T>(), step, roi, spec.as<IppiLUT_Spec>()), ippStsNoErr);
}

void lut32fInsideGuards(IppiInterpolationType i_mode, int i_levels, int i_width, bool i_atEnd)
{
    std::vector<Ipp32f> levels, values;
    for (int i = 0; i < i_levels; ++i) {
        levels.push_back(float(i) * float(i) * 0.01f);
        values.push_back(float(i % 7));
    }
    const int height = 3;
    const IppiSize roi{i_width, height};
    int size = 0;
    ASSERT_EQ(ippiLUT_GetSize(i_mode, ipp32f, ippC1, roi, &i_levels, &size), ippStsNoErr);
    GuardedBlock spec(std::size_t(size), i_atEnd);
    const Ipp32f* valueRows[1] = {values.data()};
    const Ipp32f* levelRows[1] = {levels.data()};
    ASSERT_EQ(ippiLUT_Init_32f(i_mode, ippC1, roi, valueRows, levelRows, &i_levels, spec.as<IppiLUT_Spec>()), ippStsNoErr);
    const int step = i_width * 4;
    GuardedBlock src(std::size_t(step) * height, i_atEnd), dst(std::size_t(step) * height, i_atEnd);
    std::mt19937 gen{std::uint32_t(i_width)};
    // Samples inside and outside the levels.
    for (int i = 0; i < i_width * height; ++i)
        src.as<Ipp32f>()[i] = float(gen() % 200000) * 0.01f * (i % 11 == 0 ? -1.0f : 1.0f);
    EXPECT_EQ(ippiLUT_32f_C1R(src.as<Ipp32f>(), step, dst.as<Ipp32f>(), step, roi, spec.as<IppiLUT_Spec>()), ippStsNoErr);
    EXPECT_EQ(ippiLUT_32f_C1IR(src.as<Ipp32f>(), step, roi, spec.as<IppiLUT_Spec>()), ippStsNoErr);
}

} // namespace

// Widths past two blocks of the widest row, rows without padding, new and
// in place, specifications against guards too.
TEST(LutKit, RowsReadAndWriteOnlyInsideTheCallersBuffers)
{
    struct Row
    {
        const char* name;
        IppiInterpolationType mode;
        int step;
        long long (*value)(long long) = nullptr;
    };
    const Row rows16[] = {
        {"whole table", ippLinear, 1},
        {"nodes on a grid of 16", ippLinear, 16},
        // Rising to the top: the last node would lie past the type's values.
        {"packed lines on a grid of 16", ippLinear, 16, [](long long k) { return 16 * k + k % 2; }},
        {"lines on a grid of 4096", ippLinear, 4096},
        {"equal blocks", ippNearest, 256},
    };
    for (const bool atEnd : {true, false})
        for (int width = 1; width <= 70; ++width) {
            SCOPED_TRACE(testing::Message() << "width " << width << (atEnd ? ", at the end" : ", at the start"));
            for (const Row& r : rows16) {
                SCOPED_TRACE(r.name);
                lut16InsideGuards(kLut16u, r.mode, r.step, width, atEnd, r.value);
                lut16InsideGuards(kLut16s, r.mode, r.step, width, atEnd, r.value);
            }
            // Searched levels (up to 256) and levels by bucket past them.
            for (const int levels : {2, 17, 256, 257, 1000})
                for (const IppiInterpolationType mode : {ippNearest, ippLinear}) {
                    SCOPED_TRACE(testing::Message() << levels << " float levels");
                    lut32fInsideGuards(mode, levels, width, atEnd);
                }
        }
    // Frames large enough for the float rows of up to 512 levels to make
    // their tables.
    for (const bool atEnd : {true, false})
        for (const int width : {21846, 21867})
            for (const int levels : {300, 1000})
                for (const IppiInterpolationType mode : {ippNearest, ippLinear}) {
                    SCOPED_TRACE(testing::Message() << "width " << width << ", " << levels << " float levels"
                                                    << (atEnd ? ", at the end" : ", at the start"));
                    lut32fInsideGuards(mode, levels, width, atEnd);
                }
}

// The one-channel pixel-wise rows (thresholds, clamps, shifts, bitwise
// operations, comparisons with a constant): two rows without padding, new
// and in place where the entry point has that form, every width past two
// 64-byte steps, each buffer against a guard at its end or its start.
TEST(KitPixelRows, RowsReadAndWriteOnlyInsideTheCallersBuffers)
{
    const int height = 2;
    for (const bool atEnd : {true, false})
        for (int width = 1; width <= 140; ++width) {
            SCOPED_TRACE(testing::Message() << "width " << width << (atEnd ? ", at the end" : ", at the start"));
            const IppiSize roi{width, height};
            const std::size_t n = std::size_t(width) * height;
            GuardedBlock s8(n, atEnd), d8(n, atEnd), s16(2 * n, atEnd), d16(2 * n, atEnd), s32(4 * n, atEnd), d32(4 * n, atEnd);
            ASSERT_NE(s8.as<Ipp8u>(), nullptr);
            ASSERT_NE(s32.as<Ipp8u>(), nullptr);
            for (std::size_t i = 0; i < n; ++i) {
                s8.as<Ipp8u>()[i] = Ipp8u(i * 37);
                s16.as<Ipp16u>()[i] = Ipp16u(i * 4099);
                s32.as<Ipp32f>()[i] = float(i) - 50.0f;
            }
            EXPECT_EQ(ippiThreshold_32f_C1R(s32.as<Ipp32f>(), 4 * width, d32.as<Ipp32f>(), 4 * width, roi, 10.f, ippCmpGreater), ippStsNoErr);
            EXPECT_EQ(ippiThreshold_Val_16s_C1R(s16.as<Ipp16s>(), 2 * width, d16.as<Ipp16s>(), 2 * width, roi, 10, 3, ippCmpLess), ippStsNoErr);
            EXPECT_EQ(ippiThreshold_LTValGTVal_8u_C1R(s8.as<Ipp8u>(), width, d8.as<Ipp8u>(), width, roi, 10, 0, 200, 255), ippStsNoErr);
            EXPECT_EQ(ippiRShiftC_32s_C1R(s32.as<Ipp32s>(), 4 * width, 3, d32.as<Ipp32s>(), 4 * width, roi), ippStsNoErr);
            EXPECT_EQ(ippiLShiftC_8u_C1IR(2, d8.as<Ipp8u>(), width, roi), ippStsNoErr);
            EXPECT_EQ(ippiOrC_16u_C1R(s16.as<Ipp16u>(), 2 * width, 0x0f0f, d16.as<Ipp16u>(), 2 * width, roi), ippStsNoErr);
            EXPECT_EQ(ippiXorC_32s_C1IR(0x5a5a5a5a, d32.as<Ipp32s>(), 4 * width, roi), ippStsNoErr);
            EXPECT_EQ(ippiAnd_8u_C1R(s8.as<Ipp8u>(), width, d8.as<Ipp8u>(), width, d8.as<Ipp8u>(), width, roi), ippStsNoErr);
            EXPECT_EQ(ippiCompareC_32f_C1R(s32.as<Ipp32f>(), 4 * width, 0.f, d8.as<Ipp8u>(), width, roi, ippCmpLessEq), ippStsNoErr);
            EXPECT_EQ(ippiCompareC_16u_C1R(s16.as<Ipp16u>(), 2 * width, 30000, d8.as<Ipp8u>(), width, roi, ippCmpGreater), ippStsNoErr);
            EXPECT_EQ(ippiCompareC_8u_C1R(s8.as<Ipp8u>(), width, 100, d8.as<Ipp8u>(), width, roi, ippCmpEq), ippStsNoErr);
        }
}

namespace {

// body(width, height, atEnd) at every width past two blocks of 64 pixels,
// the buffers against a guard at their end, then at their start: one row
// for a vector row on its own, two for an entry point.
template <typename Body>
void overGuardedWidths(const char* i_name, bool i_row, Body i_body)
{
    const int height = i_row ? 1 : 2;
    for (const bool atEnd : {true, false})
        for (int width = 1; width <= 140; ++width) {
            SCOPED_TRACE(testing::Message() << i_name << " width " << width << (atEnd ? ", at the end" : ", at the start"));
            i_body(width, height, atEnd);
        }
}

} // namespace

// The colour twist's rows end each row under masks: each vector row on its
// own and the entry point over two rows without padding, at every width
// past two blocks of 64 pixels, each buffer against a guard at its end or
// its start, the pixels done the rule's.
TEST(KitColorTwist, RowsReadAndWriteOnlyInsideTheCallersBuffers)
{
    const Ipp32f twist[3][4] = {{0.299f, 0.587f, 0.114f, 0.5f}, {-0.5f, 1.25f, 0.0f, 12.0f}, {2.0f, -1.0f, 0.75f, -40.0f}};
    using Row = std::ptrdiff_t (*)(const Ipp8u*, Ipp8u*, std::ptrdiff_t, const float[3][4]);
    struct Path
    {
        const char* name;
        bool present;
        Row row; // null: the entry point
    };
    const Path paths[] = {{"entry point", true, nullptr},
                          {"AVX-512", ippkit::hasAvx512bw(), ippkit::colorTwist3Avx512},
                          {"AVX-512 VBMI", ippkit::hasAvx512bw() && ippkit::hasAvx512vbmi(), ippkit::colorTwist3Vbmi}};
    for (const Path& path : paths) {
        if (!path.present)
            continue;
        overGuardedWidths(path.name, path.row != nullptr, [&](int width, int height, bool atEnd) {
            const std::size_t n = 3 * std::size_t(width) * height;
            GuardedBlock src(n, atEnd), dst(n, atEnd);
            ASSERT_NE(src.as<Ipp8u>(), nullptr);
            ASSERT_NE(dst.as<Ipp8u>(), nullptr);
            const Ipp8u* s = src.as<Ipp8u>();
            for (std::size_t i = 0; i < n; ++i)
                src.as<Ipp8u>()[i] = Ipp8u(i * 37 + i / 7);
            std::ptrdiff_t done = width;
            if (path.row)
                done = path.row(s, dst.as<Ipp8u>(), width, twist);
            else
                ASSERT_EQ(ippiColorTwist32f_8u_C3R(s, 3 * width, dst.as<Ipp8u>(), 3 * width, {width, height}, twist), ippStsNoErr);
            ASSERT_EQ(done, width);
            for (std::size_t p = 0; p < n / 3; ++p)
                for (int i = 0; i < 3; ++i) {
                    const float v = ((twist[i][0] * s[3 * p] + twist[i][1] * s[3 * p + 1]) + twist[i][2] * s[3 * p + 2]) + twist[i][3];
                    const int want = !(v > 0.0f) ? 0 : int(std::nearbyint(std::min(v, 255.0f)));
                    ASSERT_EQ(int(dst.as<Ipp8u>()[3 * p + std::size_t(i)]), want) << p << ", " << i;
                }
        });
    }
}

// The colour key's AVX-512 row, plain and streamed, and the entry point
// over two rows without padding: each of the three buffers against a guard
// at its end or its start, at every width past two blocks of 64 pixels;
// the pixels keyed where source 1 equals the key in every channel.
TEST(KitColorKey, RowsReadAndWriteOnlyInsideTheCallersBuffers)
{
    using Row = std::ptrdiff_t (*)(const Ipp8u*, const Ipp8u*, Ipp8u*, std::ptrdiff_t, const Ipp8u[3]);
    struct Path
    {
        const char* name;
        bool present;
        Row row; // null: the entry point
    };
    const Path paths[] = {{"entry point", true, nullptr},
                          {"AVX-512", ippkit::hasAvx512bw(),
                           [](const Ipp8u* a, const Ipp8u* b, Ipp8u* d, std::ptrdiff_t w, const Ipp8u k[3]) {
                               return ippkit::colorKey3Avx512(a, b, d, w, k, false);
                           }},
                          {"AVX-512 streamed", ippkit::hasAvx512bw(), [](const Ipp8u* a, const Ipp8u* b, Ipp8u* d, std::ptrdiff_t w, const Ipp8u k[3]) {
                               const std::ptrdiff_t done = ippkit::colorKey3Avx512(a, b, d, w, k, true);
                               _mm_sfence();
                               return done;
                           }}};
    const Ipp8u key[3] = {0, 0, 0};
    for (const Path& path : paths) {
        if (!path.present)
            continue;
        overGuardedWidths(path.name, path.row != nullptr, [&](int width, int height, bool atEnd) {
            const std::size_t n = 3 * std::size_t(width) * height;
            GuardedBlock first(n, atEnd), second(n, atEnd), dst(n, atEnd);
            ASSERT_NE(first.as<Ipp8u>(), nullptr);
            ASSERT_NE(second.as<Ipp8u>(), nullptr);
            ASSERT_NE(dst.as<Ipp8u>(), nullptr);
            const Ipp8u* a = first.as<Ipp8u>();
            const Ipp8u* b = second.as<Ipp8u>();
            // Zeros (the key) in most pixels, so that the zeros a masked
            // load gives past the row would be keyed too.
            for (std::size_t i = 0; i < n; ++i) {
                first.as<Ipp8u>()[i] = (i / 3) % 4 == 3 ? Ipp8u(i % 5) : 0;
                second.as<Ipp8u>()[i] = Ipp8u(i * 37 + i / 7);
            }
            std::ptrdiff_t done = width;
            if (path.row)
                done = path.row(a, b, dst.as<Ipp8u>(), width, key);
            else
                ASSERT_EQ(ippiCompColorKey_8u_C3R(a, 3 * width, b, 3 * width, dst.as<Ipp8u>(), 3 * width, {width, height}, key), ippStsNoErr);
            ASSERT_EQ(done, width);
            for (std::size_t p = 0; p < n / 3; ++p) {
                const bool keyed = a[3 * p] == 0 && a[3 * p + 1] == 0 && a[3 * p + 2] == 0;
                for (std::size_t c = 0; c < 3; ++c)
                    ASSERT_EQ(int(dst.as<Ipp8u>()[3 * p + c]), int(keyed ? b[3 * p + c] : a[3 * p + c])) << p << ", " << c;
            }
        });
    }
}
