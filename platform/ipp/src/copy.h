#ifndef IPP_SRC_COPY_H
#define IPP_SRC_COPY_H

// Copy family: whole pixels, channel selections, duplication, channel set
// and channel order. Images without padding are copied as one block; views
// row by row; copies past the last-level cache with streamed stores (hand-
// written, copyStreamed). The loop that must vectorise (marked; checked by the
// ipp_vectorised test) is the duplication into four channels. With AVX-512
// VBMI the duplications and the four-to-three copy run as byte moves
// (bytemoves.h) instead.
#include "bytemoves.h"
#include "cpu.h"
#include "image.h"
#include "wide.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace ippkit {

// ---- whole pixels ----
// A copy that moves more bytes than three quarters of the last-level cache
// holds streams its stores: the C library streams only past a threshold it takes from the
// processor's own cache figure, which on some processors is the whole
// package's (many times what one core can use), so it writes such copies
// through the cache and reads every destination line first. At half the
// cache a plain copy measured as fast or faster (the destination's lines are
// often still cached from an earlier pass).
inline bool copyStreams(std::size_t bytes)
{
    return 8 * bytes > 3 * lastLevelCacheBytes() && widestIsa() != Isa::Baseline;
}

#ifdef __x86_64__
// bytes from s to d (not overlapping) with streamed stores of whole 64-byte
// lines of d; the bytes before d's first line and after its last one are
// copied plainly. The caller fences once after its last streamed copy.
__attribute__((target("avx2"))) inline void copyStreamed(const unsigned char* s, unsigned char* d, std::size_t bytes)
{
    std::size_t head = (64 - (reinterpret_cast<std::uintptr_t>(d) & 63u)) & 63u;
    if (head > bytes)
        head = bytes;
    std::memcpy(d, s, head);
    std::size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 64), c);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 96), e);
    }
    for (; i + 64 <= bytes; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
    }
    std::memcpy(d + i, s + i, bytes - i);
}
#endif

inline bool bytesOverlap(const void* a, const void* b, std::size_t bytes)
{
    const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x < y + bytes && y < x + bytes;
}

template <typename T, int Channels>
IppStatus copy(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi)
{
    constexpr int pixel = Channels * int(sizeof(T));
    const std::size_t total = roi.width > 0 && roi.height > 0 ? std::size_t(roi.width) * std::size_t(roi.height) * pixel : 0;
#ifdef __x86_64__
    if (copyStreams(total)) {
        bool streamed = false;
        const IppStatus st = forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [&streamed](const T* s, T* d, int pixels) {
            const std::size_t bytes = static_cast<std::size_t>(pixels) * pixel;
            if (bytesOverlap(s, d, bytes)) {
                if (s != d)
                    std::memmove(d, s, bytes);
                return;
            }
            copyStreamed(reinterpret_cast<const unsigned char*>(s), reinterpret_cast<unsigned char*>(d), bytes);
            streamed = true;
        });
        if (streamed)
            _mm_sfence();
        return st;
    }
#endif
    (void)total;
    return forRuns(src, srcStep, pixel, dst, dstStep, pixel, roi, [](const T* s, T* d, int pixels) {
        if (s != d)
            std::memmove(d, s, static_cast<std::size_t>(pixels) * pixel);
    });
}

// ---- the colour channels between three- and four-channel pixels ----
// Four pixels a time by one byte shuffle; the vector loads and stores stay
// inside the row (a 16-byte store of 12 bytes is overwritten by the next
// one), the rest of the row goes byte by byte.

#ifdef __x86_64__
__attribute__((target("avx2"))) inline int c3ToAc4Avx2(const Ipp8u* s, Ipp8u* d, int width)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        const __m128i colour = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x)), order);
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x)), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(colour, kept));
    }
    return x;
}

// Eight pixels a step first: each half's twelve colour bytes packed by the
// shuffle, the two halves joined by a permute; the store's last eight bytes
// are rewritten by the next step (or the tail), so it stays inside the row.
__attribute__((target("avx2"))) inline int ac4ToC3Avx2(const Ipp8u* s, Ipp8u* d, int width)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i order2 = _mm256_broadcastsi128_si256(order);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    int x = 0;
    for (; 3 * x + 32 <= 3 * width; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 3 * x),
                            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, order2), join));
    }
    for (; 3 * x + 16 <= 3 * width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)), order));
    return x;
}
#endif

// The image through the byte move L where the processor has it (rows without
// padding as one run; streamed stores, for an image too large for the
// cache, fenced before the call returns);
// otherwise plain(), the family's other form, does the whole call.
template <bytemoves::Layout L, typename Plain>
IppStatus byteMove(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, Plain plain)
{
#ifdef __x86_64__
    if (bytemoves::canRun()) {
        const std::size_t bytes = roi.width > 0 && roi.height > 0
                                      ? std::size_t(roi.width) * std::size_t(roi.height) * (bytemoves::inBytes(L) + bytemoves::outBytes(L))
                                      : 0;
        const bool stream = streamsPastCache(bytes);
        const IppStatus st = forRuns(src, srcStep, bytemoves::inBytes(L), dst, dstStep, bytemoves::outBytes(L), roi,
                                     [stream](const Ipp8u* s, Ipp8u* d, int pixels) {
                                         bytemoves::moveRow<L>(s, d, pixels, stream);
                                     });
        if (stream)
            bytemoves::fenceStreams();
        return st;
    }
#endif
    return plain();
}

// The colour channels of a three-channel pixel into a four-channel one, its
// fourth channel kept.
inline IppStatus copyC3AC4(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    const int width = roi.width;
    return forRows(src, srcStep, 3, dst, dstStep, 4, roi, [width](const Ipp8u* s, Ipp8u* d) {
        int x = 0;
#ifdef __x86_64__
        if (widestIsa() != Isa::Baseline)
            x = c3ToAc4Avx2(s, d, width);
#endif
        for (; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                d[4 * x + c] = s[3 * x + c];
    });
}

inline IppStatus copyAC4C3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return byteMove<bytemoves::Layout::FourToThree>(src, srcStep, dst, dstStep, roi, [&] {
        const int width = roi.width;
        return forRows(src, srcStep, 4, dst, dstStep, 3, roi, [width](const Ipp8u* s, Ipp8u* d) {
            int x = 0;
#ifdef __x86_64__
            if (widestIsa() != Isa::Baseline)
                x = ac4ToC3Avx2(s, d, width);
#endif
            for (; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    d[3 * x + c] = s[4 * x + c];
        });
    });
}

// One byte into all three channels: OpenCV's grey to RGB is exactly this.
inline IppStatus dup3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return byteMove<bytemoves::Layout::GreyToThree>(src, srcStep, dst, dstStep, roi, [&] {
        if (IppStatus st = checkImage(roi, src, dst))
            return st;
        if (!stepHolds(srcStep, roi, 1) || !stepHolds(dstStep, roi, 3))
            return ippStsStepErr;
        const cv::Mat s(roi.height, roi.width, CV_8UC1, const_cast<Ipp8u*>(src), static_cast<std::size_t>(srcStep));
        cv::Mat d(roi.height, roi.width, CV_8UC3, dst, static_cast<std::size_t>(dstStep));
        cv::cvtColor(s, d, cv::COLOR_GRAY2RGB);
        return ippStsNoErr;
    });
}

// One byte into all four channels of a pixel: shifts of a widened value,
// which vectorise (cv::mixChannels takes a slower general path for this).
inline IppStatus dup4(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)
{
    return byteMove<bytemoves::Layout::GreyToFour>(src, srcStep, dst, dstStep, roi, [&] {
        return forRuns(src, srcStep, 1, dst, dstStep, 4, roi, [](const Ipp8u* s, Ipp8u* d, int pixels) {
#pragma omp simd
            for (std::ptrdiff_t x = 0; x < pixels; ++x) { // must vectorise
                const unsigned v = s[x];
                const unsigned quad = v | (v << 8) | (v << 16) | (v << 24);
                std::memcpy(d + 4 * x, &quad, 4);
            }
        });
    });
}

// One channel of interest of a Channels-channel pixel; dst points at it.
template <int Channels>
IppStatus setChannel(Ipp8u value, Ipp8u* dst, int dstStep, IppiSize roi)
{
    if (IppStatus st = checkImage(roi, dst))
        return st;
    // The pointer may sit on the last channel: the row ends Channels - 1 bytes early.
    if (dstStep <= 0 || static_cast<long long>(dstStep) < static_cast<long long>(roi.width) * Channels - (Channels - 1))
        return ippStsStepErr;
    // The row's bytes from dst on: the last pixel's channel is its last one.
    const int bytes = (roi.width - 1) * Channels + 1;
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* d = rowAt(dst, dstStep, y);
        int x = 0;
#ifdef __x86_64__
        if (Channels == 4) {
            // Sixteen bytes a time, every fourth one set; the others are
            // written back as they were.
            const __m128i mask = _mm_set1_epi32(0xff), set = _mm_set1_epi32(value);
            for (; 4 * x + 16 <= bytes; x += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_or_si128(_mm_andnot_si128(mask, v), set));
            }
        }
#endif
        for (; x < roi.width; ++x)
            d[x * Channels] = value;
    }
    return ippStsNoErr;
}

inline IppStatus swapChannels4(Ipp8u* data, int step, IppiSize roi, const int order[4])
{
    if (IppStatus st = checkImage(roi, data, order))
        return st;
    for (int i = 0; i < 4; ++i)
        if (order[i] < 0 || order[i] > 3)
            return ippStsChannelOrderErr;
    if (!stepHolds(step, roi, 4))
        return ippStsStepErr;
    // A pixel as one little-endian 32-bit word: channel k is byte k, so the
    // new word is assembled from shifts by loop-invariant counts (vectorises).
    const unsigned s0 = 8u * unsigned(order[0]), s1 = 8u * unsigned(order[1]), s2 = 8u * unsigned(order[2]),
                   s3 = 8u * unsigned(order[3]);
    const int width = roi.width;
    for (int y = 0; y < roi.height; ++y) {
        Ipp8u* p = rowAt(data, step, y);
#pragma omp simd
        for (int x = 0; x < width; ++x) {
            unsigned w;
            std::memcpy(&w, p + 4 * x, 4);
            const unsigned v = ((w >> s0) & 0xffu) | (((w >> s1) & 0xffu) << 8) | (((w >> s2) & 0xffu) << 16)
                | (((w >> s3) & 0xffu) << 24);
            std::memcpy(p + 4 * x, &v, 4);
        }
    }
    return ippStsNoErr;
}

} // namespace ippkit

#endif
