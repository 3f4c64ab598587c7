// Views off the element grid across the kit's 16-bit and float families: a
// start or a step that is no whole number of elements is legal for callers,
// and such a view must give the same elements as the same pixels on the
// grid, its pads and leads untouched.

#include "kitPlane.h"

#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitplane::Plane;

constexpr int kHeight = 3;

// Where an image lies in its buffer: lead bytes before the first row, pad
// bytes after each row.
struct Layout
{
    int lead, pad;
};
const Layout kOnGrid{0, 8};
// Off the grid for 16-bit and float elements: by the start, the step, or both.
const Layout kOffGrid[] = {{1, 4}, {0, 1}, {3, 1}, {2, 3}, {1, 2}};

// What an entry point gave: its status, the bytes of every result element
// and reduced value, and whether every pad and lead is as it was.
struct Outcome
{
    IppStatus status = ippStsNoErr;
    std::vector<unsigned char> bytes;
    bool padsIntact = true;
};

template <typename T>
T sample(int x, int y, int seed)
{
    const int k = (x * 37 + y * 101 + seed * 13) % 97;
    if (std::is_floating_point<T>::value)
        return T((k - 48) * 0.375);
    if (std::is_signed<T>::value)
        return T((k - 48) * 613);
    return T(k * 677 + (x & 1));
}

template <typename T>
void fill(Plane<T>& p, int seed)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.set(x, y, 0, sample<T>(x, y, seed));
}

template <typename T>
void collect(const Plane<T>& p, Outcome& o)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const T v = p.get(x, y, 0);
            const auto* b = reinterpret_cast<const unsigned char*>(&v);
            o.bytes.insert(o.bytes.end(), b, b + sizeof v);
        }
    o.padsIntact = o.padsIntact && p.padIntact();
}

template <typename T>
void collectValue(T v, Outcome& o)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    o.bytes.insert(o.bytes.end(), b, b + sizeof v);
}

// One entry point, run on images of `width` pixels laid out as a, b (the
// second source or the destination) and d.
using Run = std::function<Outcome(int width, Layout a, Layout b, Layout d)>;
struct Case
{
    const char* name;
    Run run;
};

template <typename S, typename D>
Case unary(const char* name, std::function<IppStatus(const S*, int, D*, int, IppiSize)> f)
{
    return {name, [f](int w, Layout a, Layout, Layout d) {
                Plane<S> s(w, kHeight, 1, a.pad, a.lead);
                Plane<D> o(w, kHeight, 1, d.pad, d.lead);
                fill(s, 1);
                Outcome r;
                r.status = f(s.data(), s.step, o.data(), o.step, s.roi());
                collect(o, r);
                collect(s, r);
                return r;
            }};
}

template <typename T>
Case binary(const char* name, std::function<IppStatus(const T*, int, const T*, int, T*, int, IppiSize)> f)
{
    return {name, [f](int w, Layout a, Layout b, Layout d) {
                Plane<T> s1(w, kHeight, 1, a.pad, a.lead), s2(w, kHeight, 1, b.pad, b.lead);
                Plane<T> o(w, kHeight, 1, d.pad, d.lead);
                fill(s1, 1);
                fill(s2, 2);
                Outcome r;
                r.status = f(s1.data(), s1.step, s2.data(), s2.step, o.data(), o.step, s1.roi());
                collect(o, r);
                return r;
            }};
}

// In place: the source laid out as a, the image it changes as d.
template <typename T>
Case inPlace(const char* name, std::function<IppStatus(const T*, int, T*, int, IppiSize)> f)
{
    return {name, [f](int w, Layout a, Layout, Layout d) {
                Plane<T> s(w, kHeight, 1, a.pad, a.lead), o(w, kHeight, 1, d.pad, d.lead);
                fill(s, 1);
                fill(o, 2);
                Outcome r;
                r.status = f(s.data(), s.step, o.data(), o.step, s.roi());
                collect(o, r);
                return r;
            }};
}

template <typename T>
Case onItself(const char* name, std::function<IppStatus(T*, int, IppiSize)> f)
{
    return {name, [f](int w, Layout, Layout, Layout d) {
                Plane<T> o(w, kHeight, 1, d.pad, d.lead);
                fill(o, 3);
                Outcome r;
                r.status = f(o.data(), o.step, o.roi());
                collect(o, r);
                return r;
            }};
}

template <typename T>
Case transpose(const char* name, IppStatus (*f)(const T*, int, T*, int, IppiSize))
{
    return {name, [f](int w, Layout a, Layout, Layout d) {
                Plane<T> s(w, kHeight, 1, a.pad, a.lead), o(kHeight, w, 1, d.pad, d.lead);
                fill(s, 1);
                Outcome r;
                r.status = f(s.data(), s.step, o.data(), o.step, s.roi());
                collect(o, r);
                return r;
            }};
}

// A reduction: its values, from a source laid out as a.
template <typename T, typename V>
Case reduce(const char* name, std::function<IppStatus(const T*, int, IppiSize, V*, V*)> f)
{
    return {name, [f](int w, Layout a, Layout, Layout) {
                Plane<T> s(w, kHeight, 1, a.pad, a.lead);
                fill(s, 1);
                V lo{}, hi{};
                Outcome r;
                r.status = f(s.data(), s.step, s.roi(), &lo, &hi);
                collectValue(lo, r);
                collectValue(hi, r);
                collect(s, r);
                return r;
            }};
}

#define UNARY(S, D, call) unary<S, D>(#call, [](const S* s, int ss, D* d, int ds, IppiSize r) { return call; })
#define BINARY(T, call)                                                                                                \
    binary<T>(#call, [](const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize r) { return call; })
#define INPLACE(T, call) inPlace<T>(#call, [](const T* s, int ss, T* d, int ds, IppiSize r) { return call; })
#define ONITSELF(T, call) onItself<T>(#call, [](T* d, int ds, IppiSize r) { return call; })

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        // Constants, 16-bit with a scale factor and float.
        UNARY(Ipp16u, Ipp16u, ippiAddC_16u_C1RSfs(s, ss, 4099, d, ds, r, 1)),
        UNARY(Ipp16u, Ipp16u, ippiSubC_16u_C1RSfs(s, ss, 3001, d, ds, r, 1)),
        UNARY(Ipp16u, Ipp16u, ippiMulC_16u_C1RSfs(s, ss, 7, d, ds, r, 2)),
        UNARY(Ipp16u, Ipp16u, ippiDivC_16u_C1RSfs(s, ss, 3, d, ds, r, 1)),
        UNARY(Ipp16s, Ipp16s, ippiAddC_16s_C1RSfs(s, ss, -4099, d, ds, r, 1)),
        UNARY(Ipp16s, Ipp16s, ippiSubC_16s_C1RSfs(s, ss, 3001, d, ds, r, 1)),
        UNARY(Ipp16s, Ipp16s, ippiMulC_16s_C1RSfs(s, ss, -7, d, ds, r, 2)),
        UNARY(Ipp16s, Ipp16s, ippiDivC_16s_C1RSfs(s, ss, -3, d, ds, r, 1)),
        UNARY(Ipp32f, Ipp32f, ippiAddC_32f_C1R(s, ss, 1.25f, d, ds, r)),
        UNARY(Ipp32f, Ipp32f, ippiMulC_32f_C1R(s, ss, -2.5f, d, ds, r)),
        UNARY(Ipp32f, Ipp32f, ippiDivC_32f_C1R(s, ss, 3.0f, d, ds, r)),
        ONITSELF(Ipp16u, ippiAddC_16u_C1IRSfs(4099, d, ds, r, 1)),
        ONITSELF(Ipp16s, ippiMulC_16s_C1IRSfs(-7, d, ds, r, 2)),
        ONITSELF(Ipp32f, ippiAddC_32f_C1IR(1.25f, d, ds, r)),
        ONITSELF(Ipp32f, ippiDivC_32f_C1IR(3.0f, d, ds, r)),
        // Two images.
        BINARY(Ipp16u, ippiAdd_16u_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp16u, ippiSub_16u_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp16u, ippiMul_16u_C1RSfs(a, as, b, bs, d, ds, r, 9)),
        BINARY(Ipp16u, ippiDiv_16u_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp16s, ippiAdd_16s_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp16s, ippiSub_16s_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp16s, ippiMul_16s_C1RSfs(a, as, b, bs, d, ds, r, 9)),
        BINARY(Ipp16s, ippiDiv_16s_C1RSfs(a, as, b, bs, d, ds, r, 1)),
        BINARY(Ipp32f, ippiAdd_32f_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp32f, ippiSub_32f_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp32f, ippiMul_32f_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp32f, ippiDiv_32f_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp16u, ippiAbsDiff_16u_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp32f, ippiAbsDiff_32f_C1R(a, as, b, bs, d, ds, r)),
        INPLACE(Ipp16u, ippiAdd_16u_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp16s, ippiSub_16s_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp16u, ippiMul_16u_C1IRSfs(s, ss, d, ds, r, 9)),
        INPLACE(Ipp16s, ippiDiv_16s_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp32f, ippiAdd_32f_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp32f, ippiMul_32f_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp32f, ippiDiv_32f_C1IR(s, ss, d, ds, r)),
        // One image's own functions.
        UNARY(Ipp16s, Ipp16s, ippiAbs_16s_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32f, Ipp32f, ippiAbs_32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16u, Ipp16u, ippiSqr_16u_C1RSfs(s, ss, d, ds, r, 8)),
        UNARY(Ipp16s, Ipp16s, ippiSqr_16s_C1RSfs(s, ss, d, ds, r, 8)),
        UNARY(Ipp32f, Ipp32f, ippiSqr_32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16u, Ipp16u, ippiSqrt_16u_C1RSfs(s, ss, d, ds, r, -2)),
        UNARY(Ipp16s, Ipp16s, ippiSqrt_16s_C1RSfs(s, ss, d, ds, r, -2)),
        UNARY(Ipp32f, Ipp32f, ippiSqrt_32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16u, Ipp16u, ippiExp_16u_C1RSfs(s, ss, d, ds, r, 12)),
        UNARY(Ipp16s, Ipp16s, ippiExp_16s_C1RSfs(s, ss, d, ds, r, 12)),
        UNARY(Ipp32f, Ipp32f, ippiExp_32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16u, Ipp16u, ippiLn_16u_C1RSfs(s, ss, d, ds, r, -8)),
        UNARY(Ipp16s, Ipp16s, ippiLn_16s_C1RSfs(s, ss, d, ds, r, -8)),
        UNARY(Ipp32f, Ipp32f, ippiLn_32f_C1R(s, ss, d, ds, r)),
        ONITSELF(Ipp32f, ippiLn_32f_C1IR(d, ds, r)),
        // Set and copy.
        ONITSELF(Ipp16u, ippiSet_16u_C1R(40961, d, ds, r)),
        ONITSELF(Ipp16s, ippiSet_16s_C1R(-12345, d, ds, r)),
        ONITSELF(Ipp32f, ippiSet_32f_C1R(-0.1f, d, ds, r)),
        UNARY(Ipp16u, Ipp16u, ippiCopy_16u_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16s, Ipp16s, ippiCopy_16s_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32f, Ipp32f, ippiCopy_32f_C1R(s, ss, d, ds, r)),
        // Conversions.
        UNARY(Ipp16u, Ipp32f, ippiConvert_16u32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp16u, Ipp8u, ippiConvert_16u8u_C1R(s, ss, d, ds, r)),
        UNARY(Ipp8u, Ipp16u, ippiConvert_8u16u_C1R(s, ss, d, ds, r)),
        UNARY(Ipp8u, Ipp32f, ippiConvert_8u32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32f, Ipp16u, ippiConvert_32f16u_C1R(s, ss, d, ds, r, ippRndNear)),
        UNARY(Ipp32f, Ipp16s, ippiConvert_32f16s_C1R(s, ss, d, ds, r, ippRndZero)),
        UNARY(Ipp32f, Ipp8u, ippiConvert_32f8u_C1R(s, ss, d, ds, r, ippRndNear)),
        UNARY(Ipp32f, Ipp8s, ippiConvert_32f8s_C1R(s, ss, d, ds, r, ippRndFinancial)),
        // Mirrors and transposes.
        UNARY(Ipp16u, Ipp16u, ippiMirror_16u_C1R(s, ss, d, ds, r, ippAxsHorizontal)),
        UNARY(Ipp16u, Ipp16u, ippiMirror_16u_C1R(s, ss, d, ds, r, ippAxsVertical)),
        UNARY(Ipp16s, Ipp16s, ippiMirror_16s_C1R(s, ss, d, ds, r, ippAxsBoth)),
        UNARY(Ipp32f, Ipp32f, ippiMirror_32f_C1R(s, ss, d, ds, r, ippAxsVertical)),
        UNARY(Ipp32f, Ipp32f, ippiMirror_32f_C1R(s, ss, d, ds, r, ippAxsBoth)),
        ONITSELF(Ipp16u, ippiMirror_16u_C1IR(d, ds, r, ippAxsVertical)),
        ONITSELF(Ipp16s, ippiMirror_16s_C1IR(d, ds, r, ippAxsBoth)),
        ONITSELF(Ipp32f, ippiMirror_32f_C1IR(d, ds, r, ippAxsHorizontal)),
        transpose<Ipp16u>("ippiTranspose_16u_C1R", ippiTranspose_16u_C1R),
        transpose<Ipp16s>("ippiTranspose_16s_C1R", ippiTranspose_16s_C1R),
        transpose<Ipp32f>("ippiTranspose_32f_C1R", ippiTranspose_32f_C1R),
        // Reductions.
        reduce<Ipp16u, Ipp64f>("ippiMean_StdDev_16u_C1R", ippiMean_StdDev_16u_C1R),
        reduce<Ipp32f, Ipp64f>("ippiMean_StdDev_32f_C1R", ippiMean_StdDev_32f_C1R),
    };
    return all;
}

#undef UNARY
#undef BINARY
#undef INPLACE
#undef ONITSELF

std::string describe(Layout l)
{
    return "lead " + std::to_string(l.lead) + " pad " + std::to_string(l.pad);
}

class IppiOffGridViews : public ::testing::TestWithParam<size_t>
{
};

TEST_P(IppiOffGridViews, GiveTheElementsOfTheSamePixelsOnTheGrid)
{
    const Case& c = cases()[GetParam()];
    const int nOff = int(sizeof kOffGrid / sizeof kOffGrid[0]);
    for (int width : {1, 7, 33, 67}) {
        const Outcome want = c.run(width, kOnGrid, kOnGrid, kOnGrid);
        // A warning (a square root of a negative value, say) must come
        // back off the grid as well; an error would test nothing.
        ASSERT_GE(want.status, ippStsNoErr) << c.name << " width " << width;
        ASSERT_TRUE(want.padsIntact) << c.name << " width " << width;
        for (int i = 0; i < nOff; ++i) {
            // Each operand off the grid in turn, then all of them at once in
            // different ways.
            const Layout a = kOffGrid[i], b = kOffGrid[(i + 1) % nOff], d = kOffGrid[(i + 2) % nOff];
            const Layout layouts[][3] = {{a, kOnGrid, kOnGrid}, {kOnGrid, a, kOnGrid}, {kOnGrid, kOnGrid, a}, {a, b, d}};
            for (const auto& l : layouts) {
                SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + ": " + describe(l[0]) + "; "
                             + describe(l[1]) + "; " + describe(l[2]));
                const Outcome got = c.run(width, l[0], l[1], l[2]);
                EXPECT_EQ(got.status, want.status);
                EXPECT_TRUE(got.padsIntact);
                EXPECT_TRUE(got.bytes == want.bytes);
            }
        }
    }
}

// One test per entry point, named after it: the call up to its arguments,
// and its place in the table (a function may be there with other arguments).
std::string caseName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name = cases()[info.param].name;
    name = name.substr(0, name.find('('));
    if (name.compare(0, 4, "ippi") == 0)
        name = name.substr(4);
    return name + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, IppiOffGridViews, ::testing::Range(size_t(0), cases().size()), caseName);

} // namespace
