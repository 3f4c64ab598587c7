// Views off the element grid across the kit's 16-bit and float families: a
// start or a step that is no whole number of elements is legal for callers,
// and such a view must give the same elements as the same pixels on the
// grid, its pads and leads untouched.

#include "kitPlane.h"

#include <ipp/ippcc.h>
#include <ipp/ippi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kitplane::Plane;

// Three rows let an odd step put each row at a different offset: with a step one byte past a
// multiple of 4, rows 0, 1 and 2 start 0, 1 and 2 bytes off a float boundary. The kernel in
// kernelFiltered is also three rows high.
constexpr int kHeight = 3;

// Where an image lies in its buffer: lead bytes before the first row, pad
// bytes after each row.
struct Layout
{
    // Both are in bytes. Plane takes the pad before the lead, the reverse of the order here, so
    // the runners name the two fields when they build an image.
    int lead, pad;
};
// Eight bytes are a whole number of elements for every type used here, up to the 8-byte doubles
// and complex floats, so every row begins on an element boundary.
const Layout kOnGrid{0, 8};
// Off the grid for 16-bit and float elements: by the start, the step, or both.
const Layout kOffGrid[] = {{1, 4}, {0, 1}, {3, 1}, {2, 3}, {1, 2}};

// What an entry point gave: its status, the bytes of every result element
// and reduced value, and whether every pad and lead is as it was.
struct Outcome
{
    // Each runner overwrites this with what the entry point returned. Warnings are kept too and
    // must be the same on and off the grid.
    IppStatus status = ippStsNoErr;
    // Raw bytes compare a NaN as equal to the same NaN, which a comparison of floats would not,
    // and they tell -0 from +0. Elements are stored without pads or leads, so two layouts of the
    // same pixels give vectors of the same length.
    std::vector<unsigned char> bytes;
    // Each collect adds its image's result by a logical and, so one damaged pad anywhere leaves
    // this false for the whole run.
    bool padsIntact = true;
};

// A fixed pattern that depends on position and seed only, never on the layout. This is what makes
// the runs of one case comparable.
template <typename T>
T sample(int x, int y, int seed)
{
    // k lies in 0 to 96. A seed one higher shifts the pattern by 13 steps, so the two sources of a
    // call, filled with seeds 1 and 2, differ at every pixel.
    const int k = (x * 37 + y * 101 + seed * 13) % 97;
    // From -18 to 18 in steps of 0.375, all exact in a float. k = 48 gives 0, so divisions,
    // logarithms and roots also meet zero and negative input.
    if (std::is_floating_point<T>::value)
        return T((k - 48) * 0.375);
    // From -29424 to 29424, inside the signed 16-bit range. The 32-bit integers take this branch
    // too.
    if (std::is_signed<T>::value)
        return T((k - 48) * 613);
    // At most 96 * 677 + 1 = 64993, inside the unsigned 16-bit range. For bytes the value wraps
    // modulo 256, so k = 1 at an even x gives 677 - 512 = 165.
    return T(k * 677 + (x & 1));
}

// The complex type is a struct, which the general form can not build from one number. Its two
// parts come from different columns and seeds, so swapped parts would change the result.
template <>
Ipp32fc sample<Ipp32fc>(int x, int y, int seed)
{
    return {sample<Ipp32f>(x, y, seed), sample<Ipp32f>(x + 3, y, seed + 5)};
}

// Column and channel are folded into one running index, so the channels of a pixel hold different
// values and a mix-up between them shows.
template <typename T>
void fill(Plane<T>& p, int seed)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c)
                p.set(x, y, c, sample<T>(x * p.channels + c, y, seed));
}

// Appends the elements in row, pixel and channel order and folds in the pad check. Runs of one
// case must collect the same images in the same order, or equal results would compare as
// different.
template <typename T>
void collect(const Plane<T>& p, Outcome& o)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < p.channels; ++c) {
                // The element is copied into a local first, so its bytes are read from an ordinary
                // variable wherever the element lies in the plane.
                const T v = p.get(x, y, c);
                const auto* b = reinterpret_cast<const unsigned char*>(&v);
                o.bytes.insert(o.bytes.end(), b, b + sizeof v);
            }
    o.padsIntact = o.padsIntact && p.padIntact();
}

// For results that come back through a pointer and not in an image. The bytes are taken as they
// lie, so it suits plain numbers and not structs with padding inside.
template <typename T>
void collectValue(T v, Outcome& o)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    o.bytes.insert(o.bytes.end(), b, b + sizeof v);
}

// One entry point, run on images of `width` pixels laid out as a, b (the
// second source or the destination) and d.
using Run = std::function<Outcome(int width, Layout a, Layout b, Layout d)>;
// A row of the table. The name is a bare pointer, so it must be a string literal; entryOf reads
// the name of the entry point out of its text.
struct Case
{
    const char* name;
    Run run;
};

// The layout for the second operand is ignored: with one source, moving only that operand repeats
// the run on the grid. A call has to be wrapped so that it matches f, with constants, scale
// factors and modes already bound.
template <typename S, typename D>
Case unary(const char* name, std::function<IppStatus(const S*, int, D*, int, IppiSize)> f, int channels = 1)
{
    return {name, [f, channels](int w, Layout a, Layout, Layout d) {
                Plane<S> s(w, kHeight, channels, a.pad, a.lead);
                Plane<D> o(w, kHeight, channels, d.pad, d.lead);
                fill(s, 1);
                Outcome r;
                r.status = f(s.data(), s.step, o.data(), o.step, s.roi());
                collect(o, r);
                // The source joins the outcome after the result, so its pads are checked and a
                // source changed in only one of the runs shows as a difference.
                collect(s, r);
                return r;
            }};
}

// Here all three layouts count, so the test can put each source and the destination off the grid
// separately. An implementation that checks only one of the pointers or steps is caught by the
// others.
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
    // Both images are filled, because the second is an operand as well as the result. Only the
    // changed image is collected.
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

// There is one image, laid out as d. The layouts that move only a or b leave it on the grid; the
// others start it or step its rows off the grid.
template <typename T>
Case onItself(const char* name, std::function<IppStatus(T*, int, IppiSize)> f, int channels = 1)
{
    return {name, [f, channels](int w, Layout, Layout, Layout d) {
                Plane<T> o(w, kHeight, channels, d.pad, d.lead);
                // The fill counts even for calls that only write: an element they miss keeps its
                // pattern and not the value set.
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
                // The destination has width and height exchanged, kHeight wide and w high, while
                // the region passed to the call remains the source's.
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
    // The two values are whatever pair the function gives, the mean and deviation as well as the
    // minimum and maximum. They enter the outcome in the order of its last two parameters.
    return {name, [f](int w, Layout a, Layout, Layout) {
                Plane<T> s(w, kHeight, 1, a.pad, a.lead);
                fill(s, 1);
                // Both begin at zero, so a call that failed to store one gives a defined value and
                // not stray memory.
                V lo{}, hi{};
                Outcome r;
                r.status = f(s.data(), s.step, s.roi(), &lo, &hi);
                collectValue(lo, r);
                collectValue(hi, r);
                collect(s, r);
                return r;
            }};
}

// Any call over sources a and b and a destination d (filled beforehand,
// for in-place forms), dw by dh pixels larger than the sources; the call
// may add reduced values to o. Both sources must come back unchanged.
template <typename S, typename D>
using AnyCall = std::function<IppStatus(const S*, int, const S*, int, D*, int, IppiSize, Outcome&)>;

// A family that reads around its region without a border of its own gets
// sources with `border` pixels on every side of the region.
template <typename S, typename D>
Case any(const char* name, AnyCall<S, D> f, int dw = 0, int dh = 0, int border = 0)
{
    return {name, [f, dw, dh, border](int w, Layout a, Layout b, Layout d) {
                // The extra pixels for both sides of a dimension. With border 2 and width 1 the
                // source plane is 5 wide and 7 high, and the region's single column lies in its
                // middle.
                const int e = 2 * border;
                Plane<S> s1(w + e, kHeight + e, 1, a.pad, a.lead), s2(w + e, kHeight + e, 1, b.pad, b.lead);
                Plane<D> o(w + dw, kHeight + dh, 1, d.pad, d.lead);
                fill(s1, 1);
                fill(s2, 2);
                // The destination is filled for calls that write only part of it, such as the
                // masked copies: what they leave alone is then known data, the same in each
                // layout.
                fill(o, 3);
                // The call gets the address of the region's first pixel inside the larger plane,
                // with the plane's own step. Reading up to `border` pixels left of or above that
                // address stays inside the plane, and the lead is already part of the offset.
                const auto* p1 = reinterpret_cast<const S*>(s1.bytes.data() + s1.offset(border, border, 0));
                const auto* p2 = reinterpret_cast<const S*>(s2.bytes.data() + s2.offset(border, border, 0));
                Outcome r;
                // The region is w by kHeight whatever the planes' sizes; a call with a larger
                // destination works out its size from this with grown or by its own rule. The call
                // may append to r, so its reduced values stand before the image elements.
                r.status = f(p1, s1.step, p2, s2.step, o.data(), o.step, {w, kHeight}, r);
                collect(o, r);
                // The whole source planes are collected, borders around the region included.
                collect(s1, r);
                collect(s2, r);
                return r;
            }};
}

// The gradient vector from a source of `channels` laid out as a (with two
// pixels on every side, for borders read from memory) into its four
// outputs: the derivatives and the magnitude laid out as d, the second
// derivative and the angle as b.
template <typename S, typename D>
using GradientCall = std::function<IppStatus(const S*, int, D*, int, D*, int, D*, int, Ipp32f*, int, IppiSize)>;

template <typename S, typename D>
Case gradient(const char* name, GradientCall<S, D> f, int channels = 1)
{
    // The sizes are fixed: a source two pixels larger on every side and outputs of exactly the
    // region. Cases whose border is not read from memory leave the outer pixels unused.
    return {name, [=](int w, Layout a, Layout b, Layout d) {
                Plane<S> s(w + 4, kHeight + 4, channels, a.pad, a.lead);
                // The outputs use two layouts, so within one call neighbouring outputs can lie
                // differently: one on the grid while the next is off it.
                Plane<D> gx(w, kHeight, 1, d.pad, d.lead), gy(w, kHeight, 1, b.pad, b.lead), mag(w, kHeight, 1, d.pad, d.lead);
                Plane<Ipp32f> angle(w, kHeight, 1, b.pad, b.lead);
                fill(s, 1);
                // Points at the region's first pixel, two columns and two rows into the plane.
                const auto* p = reinterpret_cast<const S*>(s.bytes.data() + s.offset(2, 2, 0));
                Outcome r;
                r.status = f(p, s.step, gx.data(), gx.step, gy.data(), gy.step, mag.data(), mag.step, angle.data(), angle.step,
                             {w, kHeight});
                // The outputs are collected in the order of the call's parameters, then the source
                // with its surrounding pixels.
                collect(gx, r);
                collect(gy, r);
                collect(mag, r);
                collect(angle, r);
                collect(s, r);
                return r;
            }};
}

// Scratch for the calls that take a work buffer, larger than any of them asks for here.
Ipp8u* scratch()
{
    // One buffer of 1 MiB shared by all cases. It keeps what the last call left there, and two
    // users at once would overwrite each other, so a call may take it as one work buffer only and
    // must be done with it before the next begins.
    static std::vector<Ipp8u> buffer(1 << 20);
    return buffer.data();
}

// For entry points that take the border value by address. The object is static, so the pointer
// stays valid after the return.
template <typename T>
const T* zero()
{
    static const T value{};
    return &value;
}

// The same numbers must be given to the destination plane and to the call. If they differ, the
// call writes to a region that is not the plane's size.
IppiSize grown(IppiSize r, int dw, int dh)
{
    return {r.width + dw, r.height + dh};
}

// A mask of the source's size, on the grid (bytes), every third pixel out.
const Ipp8u* mask(IppiSize r)
{
    // The bytes are held in a static vector which the next call rebuilds, so a returned pointer is
    // good only until then, and one expression must not need two masks of different sizes.
    static std::vector<Ipp8u> m;
    m.assign(static_cast<size_t>(r.width) * r.height, 0);
    // The sequence runs on across rows: 1, 2, 0, 4, 5, 0 and so on. Non-zero values other than 1
    // count as set as well. Even at width 1 the three rows give 1, 2, 0, so some pixels are in and
    // some are out.
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = i % 3 == 2 ? 0 : Ipp8u(1 + i % 5);
    // Rows follow each other with no gap, so the step to pass with this pointer is the region's
    // width.
    return m.data();
}

// Families that take a specification or lay out their results their own way.
template <typename T>
using ResizeFn = IppStatus (*)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, IppiBorderType, const T*,
                               const IppiResizeSpec_32f*, Ipp8u*);

// Resizes of the source to dw by dh pixels more (or fewer), each method's
// specification made by init.
using ResizeInit = IppStatus (*)(IppiSize, IppiSize, IppiResizeSpec_32f*, Ipp8u*);

// The library function is a template argument, so each instance is an ordinary function of type
// ResizeInit and can be passed as a plain pointer. The buffer is accepted and ignored, since these
// initialisers take none.
template <IppStatus (*F)(IppiSize, IppiSize, IppiResizeSpec_32f*)>
IppStatus plainInit(IppiSize from, IppiSize to, IppiResizeSpec_32f* spec, Ipp8u*)
{
    return F(from, to, spec);
}
// The two numbers are the cubic's B and C parameters, fixed here for every cubic case.
template <IppStatus (*F)(IppiSize, IppiSize, Ipp32f, Ipp32f, IppiResizeSpec_32f*, Ipp8u*)>
IppStatus cubicInit(IppiSize from, IppiSize to, IppiResizeSpec_32f* spec, Ipp8u* buffer)
{
    return F(from, to, 0.0f, 0.5f, spec, buffer);
}
// The 3 is the number of lobes of the Lanczos window.
template <IppStatus (*F)(IppiSize, IppiSize, Ipp32u, IppiResizeSpec_32f*, Ipp8u*)>
IppStatus lanczosInit(IppiSize from, IppiSize to, IppiResizeSpec_32f* spec, Ipp8u* buffer)
{
    return F(from, to, 3, spec, buffer);
}

// Asks for the sizes, allocates, initialises and then runs the call, which receives the target
// size and the finished specification. The source and destination pointers stay with the caller's
// lambda, so only the images are ever off the grid.
template <typename Call>
IppStatus resizedBy(ResizeInit init, IppiInterpolationType how, Ipp32u antialiasing, IppiSize r, int dw, int dh, Call call)
{
    const IppiSize to = grown(r, dw, dh);
    int specSize = 0, initSize = 0;
    // Any status other than 0 ends the run here, a warning included, and reaches the test as the
    // case's own status.
    if (IppStatus st = ippiResizeGetSize_32f(r, to, how, antialiasing, &specSize, &initSize))
        return st;
    // Doubles give the specification 8-byte alignment. The size is rounded up by the added
    // element: 20 bytes give 20 / 8 + 1 = 3 doubles, or 24 bytes.
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<IppiResizeSpec_32f*>(spec.data());
    // The spare bytes also keep the pointer non-null when the query asks for no buffer, as it may
    // for methods whose initialiser takes none.
    std::vector<Ipp8u> initBuffer(static_cast<size_t>(initSize) + 64);
    if (IppStatus st = init(r, to, sp, initBuffer.data()))
        return st;
    // The specification lives in this frame, so the call must use it at once and not keep the
    // pointer.
    return call(to, sp);
}

// For the methods that take a border. The resize writes the whole target from offset (0, 0), and
// dw and dh must be those given to ANY_GROWN on the same row, since the destination plane gets its
// size there.
template <typename T>
IppStatus resized(ResizeInit init, ResizeFn<T> resize, IppiInterpolationType how, Ipp32u antialiasing, const T* a, int as,
                  T* d, int ds, IppiSize r, int dw, int dh)
{
    return resizedBy(init, how, antialiasing, r, dw, dh, [&](IppiSize to, const IppiResizeSpec_32f* sp) {
        return resize(a, as, d, ds, {0, 0}, to, ippBorderRepl, nullptr, sp, scratch());
    });
}

// For methods whose entry points have no border parameters, the nearest and super ones. They are
// sized without antialiasing.
template <typename T>
IppStatus resizedPlain(ResizeInit init,
                       IppStatus (*resize)(const T*, Ipp32s, T*, Ipp32s, IppiPoint, IppiSize, const IppiResizeSpec_32f*, Ipp8u*),
                       IppiInterpolationType how, const T* a, int as, T* d, int ds, IppiSize r, int dw, int dh)
{
    return resizedBy(init, how, 0, r, dw, dh, [&](IppiSize to, const IppiResizeSpec_32f* sp) {
        // The offset and the size together name the whole target, so every destination element is
        // written by one call.
        return resize(a, as, d, ds, {0, 0}, to, sp, scratch());
    });
}

// A forward transform over the whole source, with a specification sized by
// the family's query.
template <typename Spec, typename Query, typename Init, typename Transform>
IppStatus transformed(Query query, Init init, Transform transform)
{
    // The query fills three sizes: the specification, the buffer needed only while it is
    // initialised, and the work buffer of the transform. Spec can not be deduced from the
    // arguments and is named by each caller.
    int specSize = 0, initSize = 0, bufferSize = 0;
    if (IppStatus st = query(&specSize, &initSize, &bufferSize))
        return st;
    // As for resizes, doubles provide the alignment and one extra element covers the rounding of
    // the division.
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    std::vector<Ipp8u> initBuffer(static_cast<size_t>(initSize) + 64), work(static_cast<size_t>(bufferSize) + 64);
    auto* sp = reinterpret_cast<Spec*>(spec.data());
    // The initialisation has to come before the transform, which only reads the specification.
    // Both buffers and the specification end with this function.
    if (IppStatus st = init(sp, initBuffer.data()))
        return st;
    return transform(sp, work.data());
}

// The forward and the inverse transform have the same signature, so either can be passed as f. The
// inverse takes the filled pattern as if it were a packed spectrum; the test needs only the same
// input in every layout.
IppStatus dft(decltype(&ippiDFTFwd_RToPack_32f_C1R) f, const Ipp32f* a, int as, Ipp32f* d, int ds, IppiSize r)
{
    // The query and the initialisation must be given the same size, flag and hint, or the
    // allocated sizes may not fit the specification that is built.
    return transformed<IppiDFTSpec_R_32f>(
        [r](int* s, int* i, int* b) { return ippiDFTGetSize_R_32f(r, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, s, i, b); },
        [r](IppiDFTSpec_R_32f* s, Ipp8u* i) { return ippiDFTInit_R_32f(r, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, s, i); },
        [&](const IppiDFTSpec_R_32f* s, Ipp8u* b) { return f(a, as, d, ds, s, b); });
}

// Two overloads share this name. Forward and inverse specifications are different types, so the
// type of the function passed as f picks the overload with the matching query and initialiser.
IppStatus dct(decltype(&ippiDCTFwd_32f_C1R) f, const Ipp32f* a, int as, Ipp32f* d, int ds, IppiSize r)
{
    return transformed<IppiDCTFwdSpec_32f>([r](int* s, int* i, int* b) { return ippiDCTFwdGetSize_32f(r, s, i, b); },
                                           [r](IppiDCTFwdSpec_32f* s, Ipp8u* i) { return ippiDCTFwdInit_32f(s, r, i); },
                                           [&](const IppiDCTFwdSpec_32f* s, Ipp8u* b) { return f(a, as, d, ds, s, b); });
}

// The inverse counterpart, with the inverse specification throughout.
IppStatus dct(decltype(&ippiDCTInv_32f_C1R) f, const Ipp32f* a, int as, Ipp32f* d, int ds, IppiSize r)
{
    return transformed<IppiDCTInvSpec_32f>([r](int* s, int* i, int* b) { return ippiDCTInvGetSize_32f(r, s, i, b); },
                                           [r](IppiDCTInvSpec_32f* s, Ipp8u* i) { return ippiDCTInvInit_32f(s, r, i); },
                                           [&](const IppiDCTInvSpec_32f* s, Ipp8u* b) { return f(a, as, d, ds, s, b); });
}

// The FFT over the largest block of powers of two inside the source.
IppStatus fft(decltype(&ippiFFTFwd_RToPack_32f_C1R) f, const Ipp32f* a, int as, Ipp32f* d, int ds, IppiSize r)
{
    // ox and oy are the exponents of two. Width 7 stops at ox = 2, since 2 << 2 = 8 is too large,
    // for a block of 4; widths 33 and 67 give 32 and 64, and width 1 gives 1. The height of 3
    // gives 2 rows.
    int ox = 0, oy = 0;
    while ((2 << ox) <= r.width)
        ++ox;
    while ((2 << oy) <= r.height)
        ++oy;
    // When the image is larger than the block, the rest of the destination is still collected. It
    // holds the pattern that any filled in beforehand, so it compares equal unless one of the runs
    // writes there.
    return transformed<IppiFFTSpec_R_32f>(
        [=](int* s, int* i, int* b) { return ippiFFTGetSize_R_32f(ox, oy, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, s, i, b); },
        [=](IppiFFTSpec_R_32f* s, Ipp8u* i) { return ippiFFTInit_R_32f(ox, oy, IPP_FFT_DIV_INV_BY_N, ippAlgHintNone, s, i); },
        [&](const IppiFFTSpec_R_32f* s, Ipp8u* b) { return f(a, as, d, ds, s, b); });
}

// An affine warp (a slight turn and shift) of the source onto a target of its size.
template <typename T>
IppStatus warped(IppStatus (*f)(const T*, int, T*, int, IppiPoint, IppiSize, const IppiWarpSpec*, Ipp8u*), IppDataType type,
                 IppiInterpolationType how, const T* a, int as, T* d, int ds, IppiSize r)
{
    // Forward, the source point (10, 2) goes to x = 0.9 * 10 + 0.1 * 2 + 0.5 = 9.7 and y = -0.05 *
    // 10 + 1.1 * 2 + 0.25 = 1.95. The fractions make the linear and cubic forms blend neighbours.
    const double c[2][3] = {{0.9, 0.1, 0.5}, {-0.05, 1.1, 0.25}};
    // The constant for target pixels whose source lies outside the image, with the same value in
    // every slot.
    const Ipp64f border[4] = {3, 3, 3, 3};
    int specSize = 0, initSize = 0;
    // The region serves as source and target size alike, so source and destination planes are
    // equally large.
    if (IppStatus st = ippiWarpAffineGetSize(r, r, type, c, how, ippWarpForward, ippBorderConst, &specSize, &initSize))
        return st;
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<IppiWarpSpec*>(spec.data());
    // Each interpolation has an initialiser of its own, and anything but nearest and linear goes
    // to the cubic one. how and the warp function f must therefore name the same method; the
    // compiler does not check this, as the specification type is common to all.
    IppStatus st = ippStsNoErr;
    if (how == ippNearest)
        st = ippiWarpAffineNearestInit(r, r, type, c, ippWarpForward, 1, ippBorderConst, border, 0, sp);
    else if (how == ippLinear)
        st = ippiWarpAffineLinearInit(r, r, type, c, ippWarpForward, 1, ippBorderConst, border, 0, sp);
    else
        st = ippiWarpAffineCubicInit(r, r, type, c, ippWarpForward, 1, 0.0, 0.5, ippBorderConst, border, 0, sp, scratch());
    if (st != ippStsNoErr)
        return st;
    // The shared buffer may have served the cubic initialisation just before. That call has
    // returned, so it is free again for the warp.
    return f(a, as, d, ds, {0, 0}, r, sp, scratch());
}

// A remap through maps of the target's size: a slight stretch, or the maps given.
template <typename T, typename M>
IppStatus remapped(IppStatus (*f)(const T*, IppiSize, int, IppiRect, const M*, int, const M*, int, T*, int, IppiSize, int),
                   int how, const T* a, int as, T* d, int ds, IppiSize r, const M* xm = nullptr, const M* ym = nullptr,
                   int ms = 0)
{
    // These hold the maps only when none are given. They live to the end of the function, so the
    // pointers taken from them are valid during the remap.
    std::vector<M> x, y;
    // For column 10 of row 2 the maps say x = 10 * 0.93 + 0.3 = 9.6 and y = 2 * 0.81 + 0.2 + 10 *
    // 0.01 = 1.92. Maps built here are on the grid; maps passed in keep the caller's layout and
    // step, which is how the maps themselves are tested off it.
    if (!xm) {
        for (int j = 0; j < r.height; ++j)
            for (int i = 0; i < r.width; ++i) {
                x.push_back(M(i * 0.93 + 0.3));
                y.push_back(M(j * 0.81 + 0.2 + i * 0.01));
            }
        // Taken only after the loops, because push_back may move the data while the vectors grow.
        xm = x.data();
        ym = y.data();
        // The step of maps stored without gaps. It applies to both, and so does a step given by
        // the caller.
        ms = r.width * int(sizeof(M));
    }
    // The source rectangle is the whole region, and the target has the same size.
    return f(a, r, as, {0, 0, r.width, r.height}, xm, ms, ym, ms, d, ds, r, how);
}

// A linear look-up over four levels, its specification handed to call.
template <typename V, typename Call>
IppStatus withLookUp(IppStatus (*init)(IppiInterpolationType, IppChannels, IppiSize, const V**, const V**, int*, IppiLUT_Spec*),
                     IppDataType type, const V (&levels)[4], const V (&values)[4], IppiSize r, Call call)
{
    // One entry per channel, here the four levels of the only channel. The array parameters fix
    // that number at compile time, so a table of another length is refused.
    int n[1] = {4};
    int specSize = 0;
    if (IppStatus st = ippiLUT_GetSize(ippLinear, type, ippC1, r, n, &specSize))
        return st;
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<IppiLUT_Spec*>(spec.data());
    // The library wants an array of pointers, one per channel, for the values and for the levels.
    const V* pv[1] = {values};
    const V* pl[1] = {levels};
    // Values go before levels here, the reverse of this function's own parameters. Where both are
    // of the same type, a swap compiles without complaint.
    if (IppStatus st = init(ippLinear, ippC1, r, pv, pl, n, sp))
        return st;
    // The specification ends with this function, so the look-up has to run inside call.
    return call(sp);
}

// T is the pixel type and V the type of the table: 32-bit integers for 16-bit pixels, floats for
// floats. init, f and type must belong to the same pixel type.
template <typename T, typename V>
IppStatus lookUp(IppStatus (*init)(IppiInterpolationType, IppChannels, IppiSize, const V**, const V**, int*, IppiLUT_Spec*),
                 IppStatus (*f)(const T*, int, T*, int, IppiSize, IppiLUT_Spec*), IppDataType type, const V (&levels)[4],
                 const V (&values)[4], const T* a, int as, T* d, int ds, IppiSize r)
{
    return withLookUp(init, type, levels, values, r, [&](IppiLUT_Spec* sp) { return f(a, as, d, ds, r, sp); });
}

// The same for look-ups that change their image, with no source to pass.
template <typename T, typename V>
IppStatus lookUpInPlace(IppStatus (*init)(IppiInterpolationType, IppChannels, IppiSize, const V**, const V**, int*, IppiLUT_Spec*),
                        IppStatus (*f)(T*, int, IppiSize, IppiLUT_Spec*), IppDataType type, const V (&levels)[4],
                        const V (&values)[4], T* d, int ds, IppiSize r)
{
    return withLookUp(init, type, levels, values, r, [&](IppiLUT_Spec* sp) { return f(d, ds, r, sp); });
}

// The general kernel filter with a kernel of its own, three rows high and
// up to three columns wide (no wider than the image).
template <typename T>
IppStatus kernelFiltered(IppStatus (*f)(const T*, int, T*, int, IppiSize, IppiBorderType, const T*, const IppiFilterBorderSpec*, Ipp8u*),
                         IppDataType type, IppiBorderType border, const T* a, int as, T* d, int ds, IppiSize r)
{
    // For the image one pixel wide the kernel becomes 1 x 3, and then only the first three
    // weights, 0.5, -1.25 and 0.75, are used.
    const IppiSize k{std::min(3, r.width), 3};
    // No two weights are alike and some are negative, so pixels taken from a wrong place rarely
    // cancel out. Each is an exact binary fraction.
    const Ipp32f weights[9] = {0.5f, -1.25f, 0.75f, 2.0f, 0.125f, -0.5f, 1.5f, 0.25f, -0.75f};
    int specSize = 0, bufferSize = 0;
    // Two types are given, one for the image and one for the kernel, and the kernel here is always
    // of floats.
    if (IppStatus st = ippiFilterBorderGetSize(k, r, type, ipp32f, 1, &specSize, &bufferSize))
        return st;
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<IppiFilterBorderSpec*>(spec.data());
    // The rounding mode is fixed in the specification, so it is the same for the integer images in
    // every layout.
    if (IppStatus st = ippiFilterBorderInit_32f(weights, k, type, 1, ippRndNear, sp))
        return st;
    // The border kind is given with the filter call and not at initialisation. The value passed
    // for it is zero.
    return f(a, as, d, ds, r, border, zero<T>(), sp, scratch());
}

// Morphology of floats with a 3 x 3 cross, its state made for the region.
template <typename State>
IppStatus morphed(IppStatus (*f)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiBorderType, Ipp32f, const State*, Ipp8u*),
                  IppiBorderType border, const Ipp32f* a, int as, Ipp32f* d, int ds, IppiSize r)
{
    // The five set cells are the middle one and its direct neighbours. The border is therefore
    // read on all four sides, but never diagonally.
    static const Ipp8u cross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    // State is deduced from f, so the function passed in decides which kind of state is sized and
    // initialised. The two size queries have the same type and an ordinary choice will do; the
    // initialisers take different state types, so that branch must be resolved at compile time.
    constexpr bool advanced = std::is_same<State, IppiMorphAdvState>::value;
    int specSize = 0, bufferSize = 0;
    if (IppStatus st = (advanced ? ippiMorphAdvGetSize_32f_C1R : ippiMorphologyBorderGetSize_32f_C1R)(r, {3, 3}, &specSize, &bufferSize))
        return st;
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<State*>(spec.data());
    IppStatus st = ippStsNoErr;
    if constexpr (advanced)
        st = ippiMorphAdvInit_32f_C1R(r, cross, {3, 3}, sp, scratch());
    else
        st = ippiMorphologyBorderInit_32f_C1R(r, cross, {3, 3}, sp, scratch());
    if (st != ippStsNoErr)
        return st;
    // The value 1.5 is the constant border's; the replicated cases receive it as well.
    return f(a, as, d, ds, r, border, 1.5f, sp, scratch());
}

// The squared integral beside the integral, each one row and one column
// larger than the source (laid out as a), the integral laid out as d, the
// squares as b.
template <typename D>
Case squaredIntegral(const char* name, IppStatus (*f)(const Ipp8u*, int, D*, int, Ipp64f*, int, IppiSize, D, Ipp64f))
{
    // The one-byte source can not itself be off a grid, but its start and step still vary; the two
    // larger outputs are moved separately through d and b.
    return {name, [f](int w, Layout a, Layout b, Layout d) {
                Plane<Ipp8u> s(w, kHeight, 1, a.pad, a.lead);
                Plane<D> o(w + 1, kHeight + 1, 1, d.pad, d.lead);
                Plane<Ipp64f> q(w + 1, kHeight + 1, 1, b.pad, b.lead);
                fill(s, 1);
                // Both outputs are filled with known data, so an element that the call leaves
                // unwritten is the same in each run.
                fill(o, 3);
                fill(q, 2);
                Outcome r;
                // The region is the source's, not that of the larger outputs. The last two
                // arguments are the starting values of the integral and of the squared one.
                r.status = f(s.data(), s.step, o.data(), o.step, q.data(), q.step, s.roi(), D(1), 2.0);
                collect(o, r);
                collect(q, r);
                collect(s, r);
                return r;
            }};
}

// The standard deviation under a 2 x 2 rectangle from an integral (laid
// out as a) and made-up squares (as b), each a row and a column larger
// than the destination (as d).
template <typename T>
Case rectStdDev(const char* name, IppStatus (*f)(const T*, int, const Ipp64f*, int, Ipp32f*, int, IppiSize, IppiRect))
{
    return {name, [f](int w, Layout a, Layout b, Layout d) {
                Plane<T> s(w + 1, kHeight + 1, 1, a.pad, a.lead);
                Plane<Ipp64f> q(w + 1, kHeight + 1, 1, b.pad, b.lead);
                Plane<Ipp32f> o(w, kHeight, 1, d.pad, d.lead);
                fill(s, 1);
                fill(o, 3);
                // Products of this form make the four-corner difference over any unit square the
                // same: 3.5 * ((x + 2) - (x + 1)) * ((y + 3) - (y + 2)) = 3.5. The squares are
                // thus steady while the integral holds the usual pattern.
                for (int y = 0; y < q.height; ++y)
                    for (int x = 0; x < q.width; ++x)
                        q.set(x, y, 0, (x + 1) * (y + 2) * 3.5);
                Outcome r;
                // The region is the destination's. The rectangle is given as x, y, width and
                // height, so the last column and row need corners one further, which the larger
                // planes provide.
                r.status = f(s.data(), s.step, q.data(), q.step, o.data(), o.step, o.roi(), {0, 0, 1, 1});
                collect(o, r);
                collect(s, r);
                collect(q, r);
                return r;
            }};
}

// Packed RGB bytes from a palette of 2^16 entries.
IppStatus palette(decltype(&ippiLUTPalette_16u24u_C1R) f, const Ipp16u* a, int as, Ipp8u* d, int ds, IppiSize r)
{
    // Built at the first call and kept: 65536 entries of three bytes, one for every possible
    // 16-bit index. The bytes differ within an entry, so a wrong colour order would show.
    static std::vector<Ipp8u> table;
    if (table.empty())
        for (int i = 0; i < 3 * 65536; ++i)
            table.push_back(Ipp8u(i * 7 + i / 3));
    // Each pixel gives three bytes, but the destination is a one-channel byte plane. Its row of w
    // + 200 bytes has room for 3 * w up to w = 100, and the widest case needs 201 of 267; a wider
    // image needs a larger growth in the table.
    return f(a, as, d, ds, r, table.data(), 16);
}

// The histogram of the source over eight bins.
template <typename T>
IppStatus histogram(IppStatus (*f)(const T*, int, IppiSize, Ipp32u*, const IppiHistogramSpec*, Ipp8u*),
                    IppDataType type, float lower, float upper, const T* a, int as, IppiSize r, Outcome& o)
{
    // Nine levels bound eight bins, so this number and the size of bins must change together.
    int levels[1] = {9};
    int specSize = 0, bufferSize = 0;
    if (IppStatus st = ippiHistogramGetBufferSize(type, r, levels, 1, 1, &specSize, &bufferSize))
        return st;
    std::vector<Ipp64f> spec(static_cast<size_t>(specSize) / 8 + 1);
    auto* sp = reinterpret_cast<IppiHistogramSpec*>(spec.data());
    Ipp32f lo[1] = {lower}, hi[1] = {upper};
    // The bounds are divided evenly: 0 to 65536 gives bins of 8192 values each for unsigned 16-bit
    // pixels.
    if (IppStatus st = ippiHistogramUniformInit(type, lo, hi, levels, 1, sp))
        return st;
    Ipp32u bins[8] = {};
    const IppStatus st = f(a, as, r, bins, sp, scratch());
    // The counts are added even when the call fails, so the outcome has the same length in each
    // run.
    for (Ipp32u b : bins)
        collectValue(b, o);
    return st;
}

// Minima and maxima of 4 x 2 blocks, and of the whole source.
template <typename T>
IppStatus blockExtremes(IppStatus (*f)(const T*, int, IppiSize, T*, int, T*, int, IppiSize, T*, T*), const T* a,
                        int as, IppiSize r, Outcome& o)
{
    // Partial blocks count, so both divisions round up: width 7 gives 2 blocks, 33 gives 9 and 67
    // gives 17. The three rows give 2 rows of blocks.
    const int bw = (r.width + 3) / 4, bh = (r.height + 1) / 2;
    std::vector<T> mn(static_cast<size_t>(bw) * bh), mx(mn.size());
    T lo{}, hi{};
    // The block images are stored without gaps and are always on the grid; only the source moves
    // here.
    const int blockStep = bw * int(sizeof(T));
    const IppStatus st = f(a, as, r, mn.data(), blockStep, mx.data(), blockStep, {4, 2}, &lo, &hi);
    // Minimum and maximum alternate, one pair per block, and the two values of the whole source
    // follow at the end.
    for (size_t i = 0; i < mn.size(); ++i) {
        collectValue(mn[i], o);
        collectValue(mx[i], o);
    }
    collectValue(lo, o);
    collectValue(hi, o);
    return st;
}

// The peaks above a threshold, where they are.
template <typename T>
IppStatus peaks(IppStatus (*f)(const T*, int, IppiSize, T, IppiPoint*, int, int*, IppiNorm, int, Ipp8u*), T threshold,
                const T* a, int as, IppiSize r, Outcome& o)
{
    // Room for 64 peaks, which is also the limit passed to the call.
    IppiPoint found[64] = {};
    int count = 0;
    const IppStatus st = f(a, as, r, threshold, found, 64, &count, ippiNormL1, 1, scratch());
    // The count goes in first, so a different number of peaks shows even when the positions that
    // follow agree.
    collectValue(count, o);
    // The second condition keeps the loop inside the array whatever count the call reports.
    for (int i = 0; i < count && i < 64; ++i) {
        collectValue(found[i].x, o);
        collectValue(found[i].y, o);
    }
    return st;
}

template <typename T>
Case maskedMeanStdDev(const char* name, IppStatus (*f)(const T*, int, const Ipp8u*, int, IppiSize, Ipp64f*, Ipp64f*))
{
    // Uses any for its source handling only; the byte destination is not passed to the function
    // and comes back as it was filled. The mask is on the grid and has the region's width as its
    // step.
    return any<T, Ipp8u>(name, [f](const T* a, int as, const T*, int, Ipp8u*, int, IppiSize r, Outcome& o) {
        Ipp64f mean = 0, sd = 0;
        const IppStatus st = f(a, as, mask(r), r.width, r, &mean, &sd);
        collectValue(mean, o);
        collectValue(sd, o);
        return st;
    });
}

// The macros turn a call into its own name and into a lambda whose parameters are the short names
// used in the table. A row must spell its arguments with those names: s, ss, d, ds and r here. The
// explicit types let the lambda convert to the std::function that the maker expects.
#define UNARY(S, D, call) unary<S, D>(#call, [](const S* s, int ss, D* d, int ds, IppiSize r) { return call; })
// a and b are the sources with steps as and bs, in the order of the layouts the case receives.
#define BINARY(T, call)                                                                                                \
    binary<T>(#call, [](const T* a, int as, const T* b, int bs, T* d, int ds, IppiSize r) { return call; })
#define INPLACE(T, call) inPlace<T>(#call, [](const T* s, int ss, T* d, int ds, IppiSize r) { return call; })
// A row has only the image d, its step and the region, so constants and scale factors are written
// straight into the call.
#define ONITSELF(T, call) onItself<T>(#call, [](T* d, int ds, IppiSize r) { return call; })
// The outputs are x, y, m and t, each followed by its step, in the order in which gradient passes
// them.
#define GRADIENT(S, D, n, call)                                                                                        \
    gradient<S, D>(                                                                                                    \
        #call,                                                                                                         \
        [](const S* s, int ss, D* x, int xs, D* y, int ys, D* m, int ms, Ipp32f* t, int ts, IppiSize r) { return call; }, n)
// Variadic because a call such as remapped<Ipp16u, Ipp32f>(...) has a comma outside all
// parentheses, which the preprocessor takes as the end of an argument. The casts to void keep
// parameters that a row does not use from raising warnings; o is there for calls that collect
// values.
#define ANY_AROUND(S, D, dw, dh, border, ...)                                                                          \
    any<S, D>(                                                                                                         \
        #__VA_ARGS__,                                                                                                  \
        [](const S* a, int as, const S* b, int bs, D* d, int ds, IppiSize r, Outcome& o) {                             \
            (void)a, (void)as, (void)b, (void)bs, (void)d, (void)ds, (void)r, (void)o;                                 \
            return __VA_ARGS__;                                                                                        \
        },                                                                                                             \
        dw, dh, border)
// The sizes precede the call and must match the growth that the call itself uses, as nothing
// compares the two.
#define ANY_GROWN(S, D, dw, dh, ...) ANY_AROUND(S, D, dw, dh, 0, __VA_ARGS__)
#define ANY(S, D, ...) ANY_GROWN(S, D, 0, 0, __VA_ARGS__)
// The same with a sources' reduced value v of type V.
#define ANY_VALUE(S, V, call)                                                                                          \
    any<S, Ipp8u>(#call, [](const S* a, int as, const S* b, int bs, Ipp8u*, int, IppiSize r, Outcome& o) {            \
        (void)a, (void)as, (void)b, (void)bs;                                                                          \
        V v{};                                                                                                         \
        const IppStatus st = call;                                                                                     \
        collectValue(v, o);                                                                                            \
        return st;                                                                                                     \
    })
// The same on pixels of several channels.
#define UNARY_N(S, D, n, call) unary<S, D>(#call, [](const S* s, int ss, D* d, int ds, IppiSize r) { return call; }, n)
// The channel count is passed separately and must be that of the entry point, since the plane is
// built from it.
#define ONITSELF_N(T, n, call) onItself<T>(#call, [](T* d, int ds, IppiSize r) { return call; }, n)

// One divisor per channel, all different, so a divisor used for the wrong channel shows.
const Ipp16u kDivisors16u[3] = {3, 7, 1};
// Border values of the three-channel gradient, one per channel.
const Ipp8u kValues8u[3] = {3, 200, 77};
// The or of the flags is an integer and needs the cast. Rows above and below the region come from
// memory while the left and right sides are still replicated, so a case using this must have real
// rows around its region, through ANY_AROUND or gradient.
const IppiBorderType kReplInMem = IppiBorderType(ippBorderRepl | ippBorderInMemTop | ippBorderInMemBottom);
// The costs of a straight and of a diagonal step.
const Ipp32f kMetrics32f[2] = {1.0f, 1.5f};
// As above, with a third cost for the longer step of the 5 x 5 form.
const Ipp32s kMetrics32s[3] = {2, 3, 5};

// The levels rise and span the whole unsigned range, so each sample falls between two of them; the
// signed set does the same for its range.
const Ipp32s kLevels16u[4] = {0, 9000, 30000, 65535};
const Ipp32s kLevels16s[4] = {-32768, -9000, 3000, 32767};
// These bounds enclose the float samples, which run from -18 to 18.
const Ipp32f kLevels32f[4] = {-20.0f, -1.5f, 4.0f, 20.0f};
// The values rise and fall, so a sample looked up in the wrong interval gives a clearly different
// result. The last one, 60000, is beyond the signed 16-bit maximum of 32767, so the signed tables
// also meet results that do not fit.
const Ipp32s kValues32s[4] = {5, 20000, 700, 60000};
const Ipp32f kValues32f[4] = {1.0f, -3.0f, 9.5f, 0.25f};

// Gives the table's lambdas, which capture nothing, an address for the number of labels. The
// number is not added to the outcome; the labelled image is.
int& labels()
{
    static int count;
    return count;
}

// The level is set again on each call, because the filters receive a pointer through which they
// could change it. No run then depends on the one before.
Ipp32f* noise()
{
    static Ipp32f level[1];
    level[0] = 0.25f;
    return level;
}

// The table is built once, on first use, and then shared. A test's parameter is an index into it
// and the index is part of the test's name, so a row put in the middle renumbers the tests after
// it.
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
        UNARY(Ipp32f, Ipp32f, ippiSubC_32f_C1R(s, ss, 0.75f, d, ds, r)),
        ONITSELF_N(Ipp16u, 3, ippiDivC_16u_C3IRSfs(kDivisors16u, d, ds, r, 1)),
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
        UNARY_N(Ipp16u, Ipp8u, 3, ippiConvert_16u8u_C3R(s, ss, d, ds, r)),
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
        reduce<Ipp16u, Ipp16u>("ippiMinMax_16u_C1R", ippiMinMax_16u_C1R),
        reduce<Ipp16s, Ipp16s>("ippiMinMax_16s_C1R", ippiMinMax_16s_C1R),
        reduce<Ipp32f, Ipp32f>("ippiMinMax_32f_C1R", ippiMinMax_32f_C1R),
        // Accumulation into a float image.
        ANY(Ipp8u, Ipp32f, ippiAddSquare_8u32f_C1IR(a, as, d, ds, r)),
        ANY(Ipp16u, Ipp32f, ippiAddSquare_16u32f_C1IR(a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, ippiAddSquare_32f_C1IR(a, as, d, ds, r)),
        ANY(Ipp8u, Ipp32f, ippiAddProduct_8u32f_C1IR(a, as, b, bs, d, ds, r)),
        ANY(Ipp16u, Ipp32f, ippiAddProduct_16u32f_C1IR(a, as, b, bs, d, ds, r)),
        ANY(Ipp32f, Ipp32f, ippiAddProduct_32f_C1IR(a, as, b, bs, d, ds, r)),
        // Bitwise, two images and constants in place.
        BINARY(Ipp16u, ippiAnd_16u_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp16u, ippiOr_16u_C1R(a, as, b, bs, d, ds, r)),
        BINARY(Ipp16u, ippiXor_16u_C1R(a, as, b, bs, d, ds, r)),
        INPLACE(Ipp16u, ippiAnd_16u_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp16u, ippiOr_16u_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp16u, ippiXor_16u_C1IR(s, ss, d, ds, r)),
        ONITSELF(Ipp16u, ippiAndC_16u_C1IR(0x0FF0, d, ds, r)),
        ONITSELF(Ipp32s, ippiOrC_32s_C1IR(0x01010101, d, ds, r)),
        ONITSELF(Ipp16u, ippiXorC_16u_C1IR(0x5A3C, d, ds, r)),
        ONITSELF(Ipp32s, ippiXorC_32s_C1IR(0x5A3C0F01, d, ds, r)),
        ONITSELF(Ipp16u, ippiLShiftC_16u_C1IR(3, d, ds, r)),
        ONITSELF(Ipp32s, ippiRShiftC_32s_C1IR(5, d, ds, r)),
        // Pixel-wise extremes in place.
        INPLACE(Ipp16u, ippiMaxEvery_16u_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp16s, ippiMaxEvery_16s_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp32f, ippiMaxEvery_32f_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp16u, ippiMinEvery_16u_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp16s, ippiMinEvery_16s_C1IR(s, ss, d, ds, r)),
        INPLACE(Ipp32f, ippiMinEvery_32f_C1IR(s, ss, d, ds, r)),
        // 32-bit integer copies and moves, masked copies.
        UNARY(Ipp32s, Ipp32s, ippiCopy_32s_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32s, Ipp32s, ippiMirror_32s_C1R(s, ss, d, ds, r, ippAxsBoth)),
        ONITSELF(Ipp32s, ippiMirror_32s_C1IR(d, ds, r, ippAxsVertical)),
        transpose<Ipp32s>("ippiTranspose_32s_C1R", ippiTranspose_32s_C1R),
        UNARY(Ipp32s, Ipp8u, ippiConvert_32s8u_C1R(s, ss, d, ds, r)),
        ANY(Ipp16u, Ipp16u, ippiCopy_16u_C1MR(a, as, d, ds, r, mask(r), r.width)),
        ANY(Ipp16s, Ipp16s, ippiCopy_16s_C1MR(a, as, d, ds, r, mask(r), r.width)),
        ANY(Ipp32f, Ipp32f, ippiCopy_32f_C1MR(a, as, d, ds, r, mask(r), r.width)),
        ANY(Ipp32s, Ipp32s, ippiCopy_32s_C1MR(a, as, d, ds, r, mask(r), r.width)),
        ANY_GROWN(Ipp16u, Ipp16u, 3, 2, ippiCopyReplicateBorder_16u_C1R(a, as, r, d, ds, grown(r, 3, 2), 1, 2)),
        ANY_GROWN(Ipp32s, Ipp32s, 3, 2, ippiCopyReplicateBorder_32s_C1R(a, as, r, d, ds, grown(r, 3, 2), 1, 2)),
        // Norms and other reductions.
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_Inf_16u_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNorm_Inf_16s_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_Inf_32f_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_L1_16u_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNorm_L1_16s_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_L1_32f_C1R(a, as, r, &v, ippAlgHintAccurate)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_L2_16u_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNorm_L2_16s_C1R(a, as, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_L2_32f_C1R(a, as, r, &v, ippAlgHintAccurate)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNormDiff_Inf_16u_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNormDiff_Inf_16s_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNormDiff_Inf_32f_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNormDiff_L1_16u_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNormDiff_L1_16s_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNormDiff_L1_32f_C1R(a, as, b, bs, r, &v, ippAlgHintAccurate)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNormDiff_L2_16u_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp16s, Ipp64f, ippiNormDiff_L2_16s_C1R(a, as, b, bs, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNormDiff_L2_32f_C1R(a, as, b, bs, r, &v, ippAlgHintAccurate)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_Inf_16u_C1MR(a, as, mask(r), r.width, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_Inf_32f_C1MR(a, as, mask(r), r.width, r, &v)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_L1_16u_C1MR(a, as, mask(r), r.width, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_L1_32f_C1MR(a, as, mask(r), r.width, r, &v)),
        ANY_VALUE(Ipp16u, Ipp64f, ippiNorm_L2_16u_C1MR(a, as, mask(r), r.width, r, &v)),
        ANY_VALUE(Ipp32f, Ipp64f, ippiNorm_L2_32f_C1MR(a, as, mask(r), r.width, r, &v)),
        maskedMeanStdDev<Ipp16u>("ippiMean_StdDev_16u_C1MR", ippiMean_StdDev_16u_C1MR),
        maskedMeanStdDev<Ipp32f>("ippiMean_StdDev_32f_C1MR", ippiMean_StdDev_32f_C1MR),
        ANY_VALUE(Ipp32f, int, ippiCountInRange_32f_C1R(a, as, r, &v, -3.0f, 5.5f)),
        // Filters, the border replicated.
        ANY(Ipp16u, Ipp16u, ippiFilterBoxBorder_16u_C1R(a, as, d, ds, r, {3, 3}, ippBorderRepl, zero<Ipp16u>(), scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterBoxBorder_16s_C1R(a, as, d, ds, r, {5, 3}, ippBorderRepl, zero<Ipp16s>(), scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterBoxBorder_32f_C1R(a, as, d, ds, r, {3, 5}, ippBorderRepl, zero<Ipp32f>(), scratch())),
        ANY(Ipp16u, Ipp16u, ippiFilterMaxBorder_16u_C1R(a, as, d, ds, r, {3, 3}, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterMaxBorder_16s_C1R(a, as, d, ds, r, {5, 3}, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterMaxBorder_32f_C1R(a, as, d, ds, r, {3, 3}, ippBorderRepl, 0, scratch())),
        ANY(Ipp16u, Ipp16u, ippiFilterMinBorder_16u_C1R(a, as, d, ds, r, {3, 3}, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterMinBorder_16s_C1R(a, as, d, ds, r, {3, 5}, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterMinBorder_32f_C1R(a, as, d, ds, r, {3, 3}, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterSobelHorizBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterSobelVertBorder_32f_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderRepl, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterSobelVertBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterPrewittVertBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterPrewittHorizBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterScharrHorizMaskBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterScharrVertMaskBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterRobertsDownBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterRobertsUpBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterSobelCrossBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterSobelCrossBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterLowpassBorder_32f_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterHipassBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterHipassBorder_32f_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderRepl, 0, scratch())),
        // The edge filters' other forms: bytes to words through their own
        // rows, words and floats.
        ANY(Ipp8u, Ipp16s, ippiFilterPrewittHorizBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterPrewittHorizBorder_16s_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderMirror, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterPrewittVertBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterPrewittVertBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderConst, 2.5f, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterRobertsDownBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterRobertsDownBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterRobertsUpBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderMirrorR, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterRobertsUpBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterScharrHorizMaskBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterScharrHorizMaskBorder_16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderConst, -700, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterScharrVertMaskBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterScharrVertMaskBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderRepl, 0, scratch())),
        ANY(Ipp8u, Ipp16s, ippiFilterSobelHorizBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderRepl, 0, scratch())),
        ANY(Ipp32f, Ipp32f, ippiFilterSobelHorizBorder_32f_C1R(a, as, d, ds, r, ippMskSize3x3, ippBorderMirror, 0, scratch())),
        ANY(Ipp16s, Ipp16s, ippiFilterSobelVertBorder_16s_C1R(a, as, d, ds, r, ippMskSize5x5, ippBorderRepl, 0, scratch())),
        // The general kernel filter.
        ANY(Ipp16u, Ipp16u, kernelFiltered<Ipp16u>(ippiFilterBorder_16u_C1R, ipp16u, ippBorderRepl, a, as, d, ds, r)),
        ANY(Ipp16s, Ipp16s, kernelFiltered<Ipp16s>(ippiFilterBorder_16s_C1R, ipp16s, ippBorderMirror, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, kernelFiltered<Ipp32f>(ippiFilterBorder_32f_C1R, ipp32f, ippBorderRepl, a, as, d, ds, r)),
        // Rows above and below the region read from memory: the copies off
        // the grid must take them along, and only them.
        ANY_AROUND(Ipp16u, Ipp16u, 0, 0, 2,
                   ippiFilterBoxBorder_16u_C1R(a, as, d, ds, r, {3, 5}, kReplInMem, zero<Ipp16u>(), scratch())),
        ANY_AROUND(Ipp32f, Ipp32f, 0, 0, 2, ippiFilterMaxBorder_32f_C1R(a, as, d, ds, r, {5, 5}, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp32f, Ipp32f, 0, 0, 2,
                   ippiFilterSobelVertBorder_32f_C1R(a, as, d, ds, r, ippMskSize5x5, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp16s, Ipp16s, 0, 0, 2,
                   ippiFilterSobelHorizBorder_16s_C1R(a, as, d, ds, r, ippMskSize5x5, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp8u, Ipp16s, 0, 0, 2,
                   ippiFilterSobelHorizBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize5x5, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp8u, Ipp16s, 0, 0, 2,
                   ippiFilterRobertsUpBorder_8u16s_C1R(a, as, d, ds, r, ippMskSize5x5, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp16s, Ipp16s, 0, 0, 2,
                   ippiFilterHipassBorder_16s_C1R(a, as, d, ds, r, ippMskSize5x5, kReplInMem, 0, scratch())),
        ANY_AROUND(Ipp32f, Ipp32f, 0, 0, 2,
                   kernelFiltered<Ipp32f>(ippiFilterBorder_32f_C1R, ipp32f, kReplInMem, a, as, d, ds, r)),
        // Integral images, one row and one column larger.
        ANY_GROWN(Ipp32f, Ipp32f, 1, 1, ippiIntegral_32f_C1R(a, as, d, ds, r)),
        ANY_GROWN(Ipp8u, Ipp32f, 1, 1, ippiIntegral_8u32f_C1R(a, as, d, ds, r, 0.5f)),
        ANY_GROWN(Ipp8u, Ipp32s, 1, 1, ippiIntegral_8u32s_C1R(a, as, d, ds, r, 3)),
        // Look-ups, colour keys, palettes and labels.
        ANY(Ipp16u, Ipp16u, lookUp<Ipp16u, Ipp32s>(ippiLUT_Init_16u, ippiLUT_16u_C1R, ipp16u, kLevels16u, kValues32s, a, as, d, ds, r)),
        ANY(Ipp16s, Ipp16s, lookUp<Ipp16s, Ipp32s>(ippiLUT_Init_16s, ippiLUT_16s_C1R, ipp16s, kLevels16s, kValues32s, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, lookUp<Ipp32f, Ipp32f>(ippiLUT_Init_32f, ippiLUT_32f_C1R, ipp32f, kLevels32f, kValues32f, a, as, d, ds, r)),
        ONITSELF(Ipp16u, lookUpInPlace(ippiLUT_Init_16u, ippiLUT_16u_C1IR, ipp16u, kLevels16u, kValues32s, d, ds, r)),
        ONITSELF(Ipp16s, lookUpInPlace(ippiLUT_Init_16s, ippiLUT_16s_C1IR, ipp16s, kLevels16s, kValues32s, d, ds, r)),
        ONITSELF(Ipp32f, lookUpInPlace(ippiLUT_Init_32f, ippiLUT_32f_C1IR, ipp32f, kLevels32f, kValues32f, d, ds, r)),
        BINARY(Ipp16u, ippiCompColorKey_16u_C1R(a, as, b, bs, d, ds, r, 677)),
        ANY_GROWN(Ipp16u, Ipp8u, 200, 0, palette(ippiLUTPalette_16u24u_C1R, a, as, d, ds, r)),
        ONITSELF(Ipp16u, ippiLabelMarkers_16u_C1IR(d, ds, r, 1, 60000, ippiNormL1, &labels(), scratch())),
        // Squared integrals and deviations under a rectangle.
        squaredIntegral<Ipp32f>("ippiSqrIntegral_8u32f64f_C1R", ippiSqrIntegral_8u32f64f_C1R),
        rectStdDev<Ipp32f>("ippiRectStdDev_32f_C1R", ippiRectStdDev_32f_C1R),
        // Specifications, blocks and lists of their own.
        ANY_GROWN(Ipp16u, Ipp16u, 3, 2,
                  resized<Ipp16u>(plainInit<ippiResizeLinearInit_16u>, ippiResizeLinear_16u_C1R, ippLinear, 0, a, as, d, ds, r, 3, 2)),
        ANY_GROWN(Ipp16s, Ipp16s, 2, 1,
                  resized<Ipp16s>(plainInit<ippiResizeLinearInit_16s>, ippiResizeLinear_16s_C1R, ippLinear, 0, a, as, d, ds, r, 2, 1)),
        ANY_GROWN(Ipp32f, Ipp32f, 5, 3,
                  resized<Ipp32f>(plainInit<ippiResizeLinearInit_32f>, ippiResizeLinear_32f_C1R, ippLinear, 0, a, as, d, ds, r, 5, 3)),
        ANY_GROWN(Ipp16u, Ipp16u, 4, 1,
                  resized<Ipp16u>(cubicInit<ippiResizeCubicInit_16u>, ippiResizeCubic_16u_C1R, ippCubic, 0, a, as, d, ds, r, 4, 1)),
        ANY_GROWN(Ipp16s, Ipp16s, 1, 3,
                  resized<Ipp16s>(lanczosInit<ippiResizeLanczosInit_16s>, ippiResizeLanczos_16s_C1R, ippLanczos, 0, a, as, d, ds, r, 1, 3)),
        ANY_GROWN(Ipp32f, Ipp32f, 3, 2,
                  resized<Ipp32f>(cubicInit<ippiResizeCubicInit_32f>, ippiResizeCubic_32f_C1R, ippCubic, 0, a, as, d, ds, r, 3, 2)),
        ANY_GROWN(Ipp32f, Ipp32f, 2, 2,
                  resized<Ipp32f>(lanczosInit<ippiResizeLanczosInit_32f>, ippiResizeLanczos_32f_C1R, ippLanczos, 0, a, as, d, ds, r, 2, 2)),
        ANY_GROWN(Ipp16u, Ipp16u, 3, 0,
                  resized<Ipp16u>(ippiResizeAntialiasingLinearInit, ippiResizeAntialiasing_16u_C1R, ippLinear, 1, a, as, d, ds, r, 3, 0)),
        ANY_GROWN(Ipp32f, Ipp32f, 1, 1,
                  resized<Ipp32f>(ippiResizeAntialiasingLinearInit, ippiResizeAntialiasing_32f_C1R, ippLinear, 1, a, as, d, ds, r, 1, 1)),
        ANY_GROWN(Ipp16u, Ipp16u, 5, 1,
                  resizedPlain<Ipp16u>(plainInit<ippiResizeNearestInit_16u>, ippiResizeNearest_16u_C1R, ippNearest, a, as, d, ds, r, 5, 1)),
        ANY_GROWN(Ipp16s, Ipp16s, 2, 4,
                  resizedPlain<Ipp16s>(plainInit<ippiResizeNearestInit_16s>, ippiResizeNearest_16s_C1R, ippNearest, a, as, d, ds, r, 2, 4)),
        ANY_GROWN(Ipp32f, Ipp32f, 0, 0,
                  resizedPlain<Ipp32f>(plainInit<ippiResizeSuperInit_32f>, ippiResizeSuper_32f_C1R, ippSuper, a, as, d, ds, r, 0, 0)),
        ANY_GROWN(Ipp16u, Ipp16u, 0, 0,
                  resizedPlain<Ipp16u>(plainInit<ippiResizeSuperInit_16u>, ippiResizeSuper_16u_C1R, ippSuper, a, as, d, ds, r, 0, 0)),
        // Transforms and complex images.
        ANY(Ipp32f, Ipp32f, dft(ippiDFTFwd_RToPack_32f_C1R, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, dft(ippiDFTInv_PackToR_32f_C1R, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, dct(ippiDCTFwd_32f_C1R, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, fft(ippiFFTFwd_RToPack_32f_C1R, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, fft(ippiFFTInv_PackToR_32f_C1R, a, as, d, ds, r)),
        UNARY(Ipp32fc, Ipp32f, ippiMagnitude_32fc32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32fc, Ipp32f, ippiPhase_32fc32f_C1R(s, ss, d, ds, r)),
        UNARY(Ipp32fc, Ipp32f, ippiCplxExtendToPack_32fc32f_C1R(s, ss, r, d, ds)),
        UNARY(Ipp32f, Ipp32fc, ippiPackToCplxExtend_32f32fc_C1R(s, r, ss, d, ds)),
        // In place, the forms not above.
        ONITSELF(Ipp16s, ippiAddC_16s_C1IRSfs(-4099, d, ds, r, 1)),
        ONITSELF(Ipp16u, ippiSubC_16u_C1IRSfs(3001, d, ds, r, 1)),
        ONITSELF(Ipp16s, ippiSubC_16s_C1IRSfs(3001, d, ds, r, 2)),
        ONITSELF(Ipp16u, ippiMulC_16u_C1IRSfs(7, d, ds, r, 2)),
        ONITSELF(Ipp16u, ippiDivC_16u_C1IRSfs(3, d, ds, r, 1)),
        ONITSELF(Ipp16s, ippiDivC_16s_C1IRSfs(-3, d, ds, r, 1)),
        ONITSELF(Ipp32f, ippiSubC_32f_C1IR(0.75f, d, ds, r)),
        ONITSELF(Ipp32f, ippiMulC_32f_C1IR(-2.5f, d, ds, r)),
        INPLACE(Ipp16s, ippiAdd_16s_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp16u, ippiSub_16u_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp16s, ippiMul_16s_C1IRSfs(s, ss, d, ds, r, 9)),
        INPLACE(Ipp16u, ippiDiv_16u_C1IRSfs(s, ss, d, ds, r, 1)),
        INPLACE(Ipp32f, ippiSub_32f_C1IR(s, ss, d, ds, r)),
        ANY(Ipp16u, Ipp16u, warped<Ipp16u>(ippiWarpAffineNearest_16u_C1R, ipp16u, ippNearest, a, as, d, ds, r)),
        ANY(Ipp16u, Ipp16u, warped<Ipp16u>(ippiWarpAffineLinear_16u_C1R, ipp16u, ippLinear, a, as, d, ds, r)),
        ANY(Ipp16u, Ipp16u, warped<Ipp16u>(ippiWarpAffineCubic_16u_C1R, ipp16u, ippCubic, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, warped<Ipp32f>(ippiWarpAffineNearest_32f_C1R, ipp32f, ippNearest, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, warped<Ipp32f>(ippiWarpAffineLinear_32f_C1R, ipp32f, ippLinear, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, warped<Ipp32f>(ippiWarpAffineCubic_32f_C1R, ipp32f, ippCubic, a, as, d, ds, r)),
        ANY(Ipp16u, Ipp16u, remapped<Ipp16u, Ipp32f>(ippiRemap_16u_C1R, IPPI_INTER_LINEAR, a, as, d, ds, r)),
        ANY(Ipp16s, Ipp16s, remapped<Ipp16s, Ipp32f>(ippiRemap_16s_C1R, IPPI_INTER_NN, a, as, d, ds, r)),
        ANY(Ipp64f, Ipp64f, remapped<Ipp64f, Ipp64f>(ippiRemap_64f_C1R, IPPI_INTER_CUBIC2P_CATMULLROM, a, as, d, ds, r)),
        // The source's second image serves as both maps.
        ANY(Ipp32f, Ipp32f, remapped<Ipp32f, Ipp32f>(ippiRemap_32f_C1R, IPPI_INTER_LINEAR, a, as, d, ds, r, b, b, bs)),
        ANY(Ipp32f, Ipp32f, remapped<Ipp32f, Ipp32f>(ippiRemap_32f_C1R, IPPI_INTER_LANCZOS, a, as, d, ds, r, b, b, bs)),
        ANY(Ipp16u, Ipp8u, histogram<Ipp16u>(ippiHistogram_16u_C1R, ipp16u, 0.0f, 65536.0f, a, as, r, o)),
        ANY(Ipp16s, Ipp8u, histogram<Ipp16s>(ippiHistogram_16s_C1R, ipp16s, -30000.0f, 30000.0f, a, as, r, o)),
        ANY(Ipp32f, Ipp8u, histogram<Ipp32f>(ippiHistogram_32f_C1R, ipp32f, -20.0f, 20.0f, a, as, r, o)),
        ANY(Ipp16u, Ipp8u, blockExtremes<Ipp16u>(ippiBlockMinMax_16u_C1R, a, as, r, o)),
        ANY(Ipp16s, Ipp8u, blockExtremes<Ipp16s>(ippiBlockMinMax_16s_C1R, a, as, r, o)),
        ANY(Ipp32f, Ipp8u, blockExtremes<Ipp32f>(ippiBlockMinMax_32f_C1R, a, as, r, o)),
        ANY(Ipp32f, Ipp8u, peaks<Ipp32f>(ippiFindPeaks3x3_32f_C1R, 1.0f, a, as, r, o)),
        ANY(Ipp32s, Ipp8u, peaks<Ipp32s>(ippiFindPeaks3x3_32s_C1R, 1000, a, as, r, o)),
        // Morphology and segmentation in place.
        ANY(Ipp16u, Ipp16u, ippiMorphReconstructDilate_16u_C1IR(a, as, d, ds, r, scratch(), ippiNormL1)),
        ANY(Ipp16u, Ipp16u, ippiMorphReconstructErode_16u_C1IR(a, as, d, ds, r, scratch(), ippiNormInf)),
        ANY(Ipp32f, Ipp32f, ippiMorphReconstructDilate_32f_C1IR(a, as, d, ds, r, reinterpret_cast<Ipp32f*>(scratch()), ippiNormInf)),
        ANY(Ipp32f, Ipp32f, ippiMorphReconstructErode_32f_C1IR(a, as, d, ds, r, reinterpret_cast<Ipp32f*>(scratch()), ippiNormL1)),
        ONITSELF(Ipp16u, ippiMarkSpeckles_16u_C1IR(d, ds, r, 7, 4, 700, ippiNormL1, scratch())),
        ONITSELF(Ipp16s, ippiMarkSpeckles_16s_C1IR(d, ds, r, 7, 4, 700, ippiNormInf, scratch())),
        ONITSELF(Ipp32f, ippiMarkSpeckles_32f_C1IR(d, ds, r, 7.0f, 4, 0.5f, ippiNormL1, scratch())),
        ONITSELF(Ipp16u, ippiBoundSegments_16u_C1IR(d, ds, r, 9, ippiNormL1)),
        ANY(Ipp8u, Ipp16u, ippiSegmentWatershed_8u16u_C1IR(a, as, d, ds, r, ippiNormL1, 0, scratch())),
        // Gradient vectors into words and floats.
        GRADIENT(Ipp8u, Ipp16s, 1,
                 ippiGradientVectorSobel_8u16s_C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize3x3, ippNormL1, ippBorderRepl, 3,
                                                   scratch())),
        GRADIENT(Ipp8u, Ipp16s, 3,
                 ippiGradientVectorScharr_8u16s_C3C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize3x3, ippNormL2, kReplInMem,
                                                      kValues8u, scratch())),
        GRADIENT(Ipp16u, Ipp32f, 1,
                 ippiGradientVectorScharr_16u32f_C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize3x3, ippNormL2, kReplInMem, 3,
                                                     scratch())),
        GRADIENT(Ipp16s, Ipp32f, 1,
                 ippiGradientVectorPrewitt_16s32f_C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize3x3, ippNormL1, ippBorderConst,
                                                      3, scratch())),
        GRADIENT(Ipp32f, Ipp32f, 1,
                 ippiGradientVectorSobel_32f_C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize5x5, ippNormL2, ippBorderRepl, 3,
                                                 scratch())),
        GRADIENT(Ipp32f, Ipp32f, 1,
                 ippiGradientVectorScharr_32f_C1R(s, ss, x, xs, y, ys, m, ms, t, ts, r, ippMskSize3x3, ippNormL1, kReplInMem, 3,
                                                  scratch())),
        // Morphology of floats.
        ANY(Ipp32f, Ipp32f, morphed(ippiDilateBorder_32f_C1R, ippBorderRepl, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiErodeBorder_32f_C1R, ippBorderConst, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiMorphOpenBorder_32f_C1R, ippBorderRepl, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiMorphCloseBorder_32f_C1R, ippBorderConst, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiMorphGradientBorder_32f_C1R, ippBorderRepl, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiMorphTophatBorder_32f_C1R, ippBorderRepl, a, as, d, ds, r)),
        ANY(Ipp32f, Ipp32f, morphed(ippiMorphBlackhatBorder_32f_C1R, ippBorderRepl, a, as, d, ds, r)),
        // Distances from an 8-bit source into 16- and 32-bit images.
        ANY(Ipp8u, Ipp32f, ippiTrueDistanceTransform_8u32f_C1R(a, as, d, ds, r, scratch())),
        ANY(Ipp8u, Ipp32f, ippiFastMarching_8u32f_C1R(a, as, d, ds, r, 2.0f, scratch())),
        ANY(Ipp8u, Ipp32f, ippiDistanceTransform_3x3_8u32f_C1R(a, as, d, ds, r, kMetrics32f)),
        ANY(Ipp8u, Ipp16u, ippiDistanceTransform_5x5_8u16u_C1R(a, as, d, ds, r, kMetrics32s)),
        // The remaining filters and reductions of bits.
        ANY_AROUND(Ipp16s, Ipp16s, 0, 0, 2, ippiFilterWiener_16s_C1R(a, as, d, ds, r, {3, 3}, {1, 1}, noise(), scratch())),
        ANY_AROUND(Ipp32f, Ipp32f, 0, 0, 2, ippiFilterWiener_32f_C1R(a, as, d, ds, r, {5, 3}, {3, 1}, noise(), scratch())),
        ANY(Ipp32f, Ipp32f,
            ippiHarrisCorner_32f_C1R(a, as, d, ds, r, ippFilterSobel, ippMskSize3x3, 3, 0.04f, 1.0f, ippBorderRepl, 0,
                                     scratch())),
        ANY(Ipp8u, Ipp32f,
            ippiHarrisCorner_8u32f_C1R(a, as, d, ds, r, ippFilterSobel, ippMskSize3x3, 3, 0.04f, 1.0f, ippBorderRepl, 0,
                                       scratch())),
        ANY(Ipp32f, Ipp8u, ippiReduceBits_32f8u_C1R(a, as, d, ds, r, 0, ippDitherNone, 4, nullptr)),
        // Bitwise with a constant into a destination.
        UNARY(Ipp16u, Ipp16u, ippiXorC_16u_C1R(s, ss, 0x5A3C, d, ds, r)),
        UNARY(Ipp32s, Ipp32s, ippiXorC_32s_C1R(s, ss, 0x5A3C0F01, d, ds, r)),
        // The remaining forms of the transforms, integrals and deviations.
        ANY(Ipp32f, Ipp32f, dct(ippiDCTInv_32f_C1R, a, as, d, ds, r)),
        squaredIntegral<Ipp32s>("ippiSqrIntegral_8u32s64f_C1R", ippiSqrIntegral_8u32s64f_C1R),
        rectStdDev<Ipp32s>("ippiRectStdDev_32s32f_C1R", ippiRectStdDev_32s32f_C1R),
    };
    // The reference is to a static object, so tests may hold references to its rows.
    return all;
}

#undef UNARY
#undef BINARY
#undef INPLACE
#undef ONITSELF
#undef GRADIENT
#undef UNARY_N
#undef ANY
#undef ANY_GROWN
#undef ANY_AROUND
#undef ANY_VALUE
#undef ONITSELF_N

std::string describe(Layout l)
{
    return "lead " + std::to_string(l.lead) + " pad " + std::to_string(l.pad);
}

// The parameter is the row number and not the row itself, so it stays a plain number that can be
// copied, printed and put into a name.
class IppiOffGridViews : public ::testing::TestWithParam<size_t>
{
};

// Declared early because the check below uses it, while its definition stands with the naming code
// after the test.
std::string entryOf(size_t row);

#if defined(__SANITIZE_ADDRESS__)
// Families that still load their elements as typed values off the grid:
// their values are right on this processor, which allows such loads, but
// the undefined-behaviour checker stops the run at them.
bool stillLoadsTyped(const std::string& entry)
{
    // None is left; a family that can not yet take such views goes here.
    static const std::vector<const char*> kFamilies;
    // Matches by prefix, so one name covers all forms that begin with it. Entries are compared as
    // entryOf gives them, without the leading ippi, and names in the list have to be written the
    // same way.
    for (const char* f : kFamilies)
        if (entry.compare(0, std::strlen(f), f) == 0)
            return true;
    return false;
}
#endif

TEST_P(IppiOffGridViews, GiveTheElementsOfTheSamePixelsOnTheGrid)
{
    // The whole test is relative: it takes the results on the grid as right and asks only that
    // other layouts give the same.
    const Case& c = cases()[GetParam()];
#if defined(__SANITIZE_ADDRESS__)
    // This is asked before the first call, since the checker would stop the whole run and not just
    // fail the test.
    if (stillLoadsTyped(entryOf(GetParam())))
        GTEST_SKIP() << c.name << " still loads elements off the grid as typed values";
#endif
    const int nOff = int(sizeof kOffGrid / sizeof kOffGrid[0]);
    // Width 1 leaves nothing but single elements; the others are odd and larger than powers of two
    // or just below one, so a row handled in blocks usually leaves a remainder.
    for (int width : {1, 7, 33, 67}) {
        // One run on the grid per width serves as the reference for all twenty runs off it: five
        // layouts in four arrangements.
        const Outcome want = c.run(width, kOnGrid, kOnGrid, kOnGrid);
        // A warning (a square root of a negative value, say) must come
        // back off the grid as well; an error would test nothing.
        ASSERT_GE(want.status, ippStsNoErr) << c.name << " width " << width;
        // The reference has to leave its own pads alone as well, otherwise the pad checks below
        // would blame the layout.
        ASSERT_TRUE(want.padsIntact) << c.name << " width " << width;
        for (int i = 0; i < nOff; ++i) {
            // Each operand off the grid in turn, then all of them at once in
            // different ways.
            const Layout a = kOffGrid[i], b = kOffGrid[(i + 1) % nOff], d = kOffGrid[(i + 2) % nOff];
            // The columns are the layouts a, b and d of Run. Moving one operand at a time finds
            // code that decides from a single pointer or step, and the last row finds code that
            // assumes all operands share one offset.
            const Layout layouts[][3] = {{a, kOnGrid, kOnGrid}, {kOnGrid, a, kOnGrid}, {kOnGrid, kOnGrid, a}, {a, b, d}};
            for (const auto& l : layouts) {
                SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width) + ": " + describe(l[0]) + "; "
                             + describe(l[1]) + "; " + describe(l[2]));
                const Outcome got = c.run(width, l[0], l[1], l[2]);
                // Only non-fatal checks here, so one failing layout does not hide the results of
                // the others.
                EXPECT_EQ(got.status, want.status);
                EXPECT_TRUE(got.padsIntact);
                // Compared as a plain condition, so a failure names the layout from the trace
                // without printing two long byte vectors.
                EXPECT_TRUE(got.bytes == want.bytes);
            }
        }
    }
}

// One test per entry point, named after it and its place in the table (a
// function may be there with other arguments).
std::string caseName(const ::testing::TestParamInfo<size_t>& info)
{
    // Test names may hold only letters, digits and underscores and must be unique. entryOf returns
    // such characters only, and the row number separates rows that call the same function.
    return entryOf(info.param) + "_" + std::to_string(info.param);
}

// The entry point a row calls: the one named with a channel layout (the
// first one named when none has).
std::string entryOf(size_t row)
{
    const std::string text = cases()[row].name;
    // first is the fallback and entry the wanted word; the search ends as soon as entry is set.
    std::string first, entry;
    // Finds each word containing ippi in the text of the call. The match is case-sensitive, so
    // type names such as IppiSize are passed over.
    for (size_t at = text.find("ippi"); at != std::string::npos && entry.empty(); at = text.find("ippi", at + 1)) {
        // The word runs to the first character that can not be part of an identifier. The cast is
        // needed because isalnum is undefined for negative values, which a plain char can have.
        size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // The four letters ippi are left out, at the front and in the length.
        const std::string word = text.substr(at + 4, end - at - 4);
        if (first.empty())
            first = word;
        // A resize row names its initialiser first: ResizeLinearInit_16u has no channel layout and
        // only becomes first, then ResizeLinear_16u_C1R has one and is returned.
        if (word.find("_C") != std::string::npos)
            entry = word;
    }
    return entry.empty() ? first : entry;
}

// The range leaves out its end, so the last index is the last row. Its start is a size_t to match
// the parameter type of the suite.
INSTANTIATE_TEST_SUITE_P(EntryPoints, IppiOffGridViews, ::testing::Range(size_t(0), cases().size()), caseName);

} // namespace
