// Morphology with a structuring element of bytes. The state carries the
// element; OpenCV computes the operations with the anchor passed explicitly
// and the same border, which gives the rule of the kit byte for byte.
#include "image.h"
#include "neighbourhood.h"
#include "offgrid.h"

#include <ipp/ippi.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

using namespace ippkit;

// Runs dilation, erosion and the operations built from them on image regions, using a structuring
// element saved earlier in a caller-owned state. The caller first gets the state's size, then has
// init write a header and the mask bytes into it, then passes it to the image operations. Those
// meet in run, which checks the arguments, compares the header with the entry's own type, channels
// and kind, wraps the memory as cv::Mat and calls the OpenCV function it was given. The state is
// only read after init, so one state serves many calls.
struct IppiMorphStateTag
{
};
// A type of its own lets the compiler keep plain and advanced states apart; the kind in the header
// catches a mix-up made through a cast at run time.
struct IppiMorphAdvStateTag
{
};

namespace {

// Written first into each state, and compared by run to recognise memory that init has filled.
constexpr unsigned kMagic = 0x4d6f7270u;
// The few bytes the operations want besides the state; OpenCV keeps its own.
constexpr int kBufferBytes = 64;

// Tells which family a state was made for: Plain for dilate and erode, Adv for the compound
// operations. A state of the other kind is refused with ippStsContextMatchErr.
enum EKind
{
    Plain = 1,
    Adv = 2
};

// The state's layout: this header, then the mask's bytes.
struct Header
{
    unsigned magic;
    int kind;
    int depth;
    int channels;
    // The largest region the state may be used with; smaller ones are accepted.
    IppiSize roi;
    // Also gives the number of mask bytes behind the header, width * height with no padding
    // between rows.
    IppiSize mask;
};

// Every type but Ipp32f maps to CV_8U, so this must be extended before entries for another element
// type are added.
template <typename T>
constexpr int depthOf()
{
    return std::is_same<T, Ipp32f>::value ? CV_32F : CV_8U;
}

// Serves both families, since their states have the same layout. The outputs are written only when
// all the checks have passed.
IppStatus getSize(IppiSize roi, IppiSize mask, int* pSpecSize, int* pBufferSize)
{
    if (!pSpecSize || !pBufferSize)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!nbh::maskValid(mask))
        return ippStsMaskSizeErr;
    // Summed in long long so that a huge mask cannot overflow int before the test below: 50000 x
    // 50000 is already 2500000000, above INT_MAX. With 4-byte ints the header takes 32 bytes, so a
    // 3 x 3 mask gives 41.
    const long long bytes = static_cast<long long>(sizeof(Header)) + static_cast<long long>(mask.width) * mask.height;
    if (bytes > INT_MAX)
        return ippStsMaskSizeErr;
    *pSpecSize = static_cast<int>(bytes);
    *pBufferSize = kBufferBytes;
    return ippStsNoErr;
}

// Fills memory of at least the size that getSize reported for the same mask. The mask is copied,
// so the caller may release pMask afterwards.
template <typename T, int Channels>
IppStatus init(int kind, IppiSize roi, const Ipp8u* pMask, IppiSize mask, void* pSpec)
{
    if (!pMask || !pSpec)
        return ippStsNullPtrErr;
    if (checkRoi(roi))
        return ippStsSizeErr;
    if (!nbh::maskValid(mask))
        return ippStsMaskSizeErr;
    const std::size_t n = static_cast<std::size_t>(mask.width) * mask.height;
    // At least one byte must be nonzero, as an element without members would leave no pixels to
    // take a maximum or minimum over.
    if (std::all_of(pMask, pMask + n, [](Ipp8u b) { return b == 0; }))
        return ippStsZeroMaskValuesErr;
    Header h{kMagic, kind, depthOf<T>(), Channels, roi, mask};
    unsigned char* spec = static_cast<unsigned char*>(pSpec);
    // Copied as bytes, so the caller's memory needs no particular alignment for Header.
    std::memcpy(spec, &h, sizeof h);
    std::memcpy(spec + sizeof h, pMask, n);
    return ippStsNoErr;
}

// cv::Scalar has four doubles that start at zero, so Channels may be at most 4 and unused places
// stay 0. Both Ipp8u and Ipp32f values fit a double exactly.
template <typename T, int Channels>
cv::Scalar scalarOf(const T* value)
{
    cv::Scalar s;
    for (int c = 0; c < Channels; ++c)
        s[c] = value[c];
    return s;
}

// The checks in order (pointers, ROI, steps, state, border), then op with
// the source, destination, element, anchor, border and value as OpenCV
// takes them.
template <typename T, int Channels, typename Op>
IppStatus run(int kind, const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int border, const T* value,
              const void* pSpec, const Ipp8u* pBuffer, Op op)
{
    // value is required even with a replicated border, where it has no effect. Single-channel
    // entries always pass the address of a parameter, so this can fail only for the C3 and C4
    // ones.
    if (!pSpec || !pBuffer || !value)
        return ippStsNullPtrErr;
    const int pixel = static_cast<int>(sizeof(T)) * Channels;
    if (IppStatus st = checkPair(src, srcStep, pixel, dst, dstStep, pixel, roi))
        return st;
    Header h;
    std::memcpy(&h, pSpec, sizeof h);
    // The state must match the entry in kind, depth and channels; an 8u_C3R state given to an
    // 8u_C4R entry stops here.
    if (h.magic != kMagic || h.kind != kind || h.depth != depthOf<T>() || h.channels != Channels)
        return ippStsContextMatchErr;
    // A state made for 640 x 480 accepts 320 x 480 but not 641 x 480.
    if (roi.width > h.roi.width || roi.height > h.roi.height)
        return ippStsSizeErr;
    if (border != ippBorderRepl && border != ippBorderConst)
        return ippStsBorderErr;
    // OpenCV takes steps of whole elements only (it throws on others) and
    // loads them as their type: a region with rows off the element grid
    // goes through aligned copies.
    if (!rowsOnGrid(src, srcStep) || !rowsOnGrid(dst, dstStep))
        return onAlignedCopies(src, srcStep, Channels, dst, dstStep, Channels, roi, Around{0, 0, 0, 0},
                               [=](const T* s, int ss, T* d, int ds) {
                                   // Calls run again with the copies' pointers and steps, which
                                   // pass the grid test and so reach the OpenCV part. The border
                                   // still comes from the region's own edge, as Around adds no
                                   // extra pixels.
                                   return run<T, Channels>(kind, s, ss, d, ds, roi, border, value, pSpec, pBuffer, op);
                               });
    const int type = CV_MAKETYPE(depthOf<T>(), Channels);
    const cv::Mat s(roi.height, roi.width, type, const_cast<T*>(src), static_cast<std::size_t>(srcStep));
    // Size and type already match what OpenCV wants for its output, so its create call keeps this
    // memory and the result lands in the caller's image. With a different type OpenCV would
    // allocate a new buffer and dst would stay unwritten.
    cv::Mat d(roi.height, roi.width, type, dst, static_cast<std::size_t>(dstStep));
    // The mask starts right behind the header, where init put it. The const_cast is there because
    // cv::Mat takes a plain pointer; the element is only read.
    unsigned char* maskBytes = static_cast<unsigned char*>(const_cast<void*>(pSpec)) + sizeof h;
    const cv::Mat element(h.mask.height, h.mask.width, CV_8U, maskBytes);
    // For even sizes this is the left or upper of the two middle cells: width 3 gives 1 and width
    // 4 also gives 1, whereas OpenCV's default anchor would be 2 for width 4.
    const cv::Point anchor((h.mask.width - 1) / 2, (h.mask.height - 1) / 2);
    const int cvBorder = border == ippBorderRepl ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT;
    op(s, d, element, anchor, cvBorder, scalarOf<T, Channels>(value));
    return ippStsNoErr;
}

// Takes the maximum over the element's nonzero cells. With a full mask of width 3 and a replicated
// border, the row 5 9 2 becomes 9 9 9.
template <typename T, int Channels>
IppStatus dilate(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int border, const T* value,
                 const IppiMorphState* pSpec, Ipp8u* pBuffer)
{
    return run<T, Channels>(Plain, src, srcStep, dst, dstStep, roi, border, value, pSpec, pBuffer,
                            [](const cv::Mat& s, cv::Mat& d, const cv::Mat& e, cv::Point a, int b, const cv::Scalar& v) {
                                cv::dilate(s, d, e, a, 1, b, v);
                            });
}

// Takes the minimum in the same way: 5 9 2 becomes 5 2 2 with a replicated border, and 0 2 0 with
// a constant border of 0.
template <typename T, int Channels>
IppStatus erode(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int border, const T* value,
                const IppiMorphState* pSpec, Ipp8u* pBuffer)
{
    return run<T, Channels>(Plain, src, srcStep, dst, dstStep, roi, border, value, pSpec, pBuffer,
                            [](const cv::Mat& s, cv::Mat& d, const cv::Mat& e, cv::Point a, int b, const cv::Scalar& v) {
                                cv::erode(s, d, e, a, 1, b, v);
                            });
}

// operation is a cv::MORPH_ code, captured by value for morphologyEx. The same element, anchor and
// border serve each pass that OpenCV makes inside.
template <typename T, int Channels>
IppStatus advanced(int operation, const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, int border,
                   const T* value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer)
{
    return run<T, Channels>(Adv, src, srcStep, dst, dstStep, roi, border, value, pSpec, pBuffer,
                            [operation](const cv::Mat& s, cv::Mat& d, const cv::Mat& e, cv::Point a, int b,
                                        const cv::Scalar& v) { cv::morphologyEx(s, d, operation, e, a, 1, b, v); });
}

// Lets the macro pass its constant uniformly as a pointer. The address is that of the entry's own
// parameter, which lives until the entry returns.
template <typename T>
const T* valueOf(const T& v)
{
    return &v;
}
// For the multi-channel entries the value is a pointer already. Overload resolution prefers this
// non-template function, where the template would give a pointer to the pointer.
inline const Ipp8u* valueOf(const Ipp8u* v) { return v; }

} // namespace

// Defines the eleven entries of one format. V is how the border constant arrives: T itself for one
// channel, const Ipp8u* for several. The Init entries leave their buffer argument unnamed, as init
// needs no work space.
#define MORPH_ENTRIES(sfx, T, V, C)                                                                                                        \
    IppStatus ippiMorphologyBorderGetSize_##sfx(IppiSize roi, IppiSize mask, int* pSpecSize, int* pBufferSize) { return getSize(roi, mask, pSpecSize, pBufferSize); } \
    IppStatus ippiMorphologyBorderInit_##sfx(IppiSize roi, const Ipp8u* pMask, IppiSize mask, IppiMorphState* pSpec, Ipp8u*) { return init<T, C>(Plain, roi, pMask, mask, pSpec); } \
    IppStatus ippiDilateBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphState* pSpec, Ipp8u* pBuffer) { return dilate<T, C>(pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiErodeBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphState* pSpec, Ipp8u* pBuffer) { return erode<T, C>(pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiMorphAdvGetSize_##sfx(IppiSize roi, IppiSize mask, int* pSpecSize, int* pBufferSize) { return getSize(roi, mask, pSpecSize, pBufferSize); } \
    IppStatus ippiMorphAdvInit_##sfx(IppiSize roi, const Ipp8u* pMask, IppiSize mask, IppiMorphAdvState* pSpec, Ipp8u*) { return init<T, C>(Adv, roi, pMask, mask, pSpec); } \
    IppStatus ippiMorphOpenBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer) { return advanced<T, C>(cv::MORPH_OPEN, pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiMorphCloseBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer) { return advanced<T, C>(cv::MORPH_CLOSE, pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiMorphGradientBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer) { return advanced<T, C>(cv::MORPH_GRADIENT, pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiMorphTophatBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer) { return advanced<T, C>(cv::MORPH_TOPHAT, pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); } \
    IppStatus ippiMorphBlackhatBorder_##sfx(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, IppiBorderType border, V value, const IppiMorphAdvState* pSpec, Ipp8u* pBuffer) { return advanced<T, C>(cv::MORPH_BLACKHAT, pSrc, srcStep, pDst, dstStep, roi, border, valueOf(value), pSpec, pBuffer); }
MORPH_ENTRIES(8u_C1R, Ipp8u, Ipp8u, 1)
MORPH_ENTRIES(32f_C1R, Ipp32f, Ipp32f, 1)
MORPH_ENTRIES(8u_C3R, Ipp8u, const Ipp8u*, 3)
MORPH_ENTRIES(8u_C4R, Ipp8u, const Ipp8u*, 4)
#undef MORPH_ENTRIES
