#include "displayPaths.h"
#include "displayKernels.h"

#include "../convert/fetchAhead.h"

#include <ipp/ippi.h>

#include <algorithm>

namespace pixdisplay {

namespace {

IppiSize roiOf(const cImg& img)
{
    return IppiSize{int(img.getWidth()), int(img.getHeight())};
}

int stepOf(const cImg& img)
{
    return int(img.getYPitch());
}

// Whether the display of img streams its rows past the cache: the image's
// values and the bytes shown together are too large for it.
template <typename T>
bool displayStreams(const cImg& img)
{
    return pixrows::streamsFrame(std::size_t(img.getWidth()) * img.getHeight() * (sizeof(T) * img.getNumChannels() + 1));
}

// Runs the rows of a display, streamed or not, and fences what streamed. A
// one-channel image whose rows and shown rows both lie end to end is one run.
template <typename T, typename Row>
void displayRows(const cImg& img, unsigned int channel, QImage& out, Row row)
{
    const bool stream = displayStreams<T>(img);
    const std::size_t width = img.getWidth(), values = width * img.getHeight();
    if (img.getNumChannels() == 1 && img.getHeight() > 1 && std::size_t(img.getYPitch()) == width * sizeof(T) &&
        std::size_t(out.bytesPerLine()) == width && values < (std::size_t(1) << 30)) {
        row(img.getConstLine<T>(0), out.scanLine(0), int(values), stream);
    } else {
        byRows<T>(img, channel, out, [&](const T* s, uchar* d, int n) { row(s, d, n, stream); });
    }
    if (stream)
        pixrows::fenceStreams();
}

// The range a thread planned last: the frames of a stream keep theirs.
template <typename T>
struct PlannedRange
{
    bool known = false;
    T lo = 0, hi = 0;
    double mn = 0, div = 0;
    bool round = false;

    bool is(T l, T h, double m, double d, bool r) const
    {
        return known && lo == l && hi == h && mn == m && div == d && round == r;
    }
    void set(T l, T h, double m, double d, bool r)
    {
        known = true;
        lo = l;
        hi = h;
        mn = m;
        div = d;
        round = r;
    }
};

// The plan of the 32-bit rows for a range: the first value of each of the
// 255 steps of the per-pixel rule found by bisection (the rule never
// falls as the value rises), then the form that meets them.
template <typename T>
bool mapInt32Rows(const cImg& img, unsigned int channel, QImage& out, T lo, T hi, double mn, double div, bool round)
{
    if (static_cast<long long>(hi) - static_cast<long long>(lo) < 2)
        return false;
    thread_local struct
    {
        PlannedRange<T> range;
        bool holds = false;
        Int32Rows plan;
    } last;
    if (!last.range.is(lo, hi, mn, div, round)) {
        long long first[255];
        for (int b = 1; b <= 255; ++b) {
            long long a = static_cast<long long>(lo) + 1, z = hi;
            while (a < z) {
                const long long mid = a + (z - a) / 2;
                if (perPixelValue<T>(static_cast<T>(mid), lo, hi, mn, div, round) >= b)
                    z = mid;
                else
                    a = mid + 1;
            }
            first[b - 1] = a;
        }
        last.holds = planInt32(first, lo, hi, mn, div, round, std::is_signed<T>::value, last.plan);
        last.range.set(lo, hi, mn, div, round);
    }
    if (!last.holds)
        return false;
    const Int32Rows& plan = last.plan;
    displayRows<T>(img, channel, out,
                   [&](const T* src, uchar* dst, int count, bool stream) { rowInt32(plan, src, dst, count, stream); });
    return true;
}

} // namespace

bool mapInt32Planned(const cImg& img, unsigned int channel, QImage& out, int lo, int hi, double mn, double div,
                     bool round)
{
    return mapInt32Rows<int>(img, channel, out, lo, hi, mn, div, round);
}

bool mapInt32Planned(const cImg& img, unsigned int channel, QImage& out, unsigned int lo, unsigned int hi, double mn,
                     double div, bool round)
{
    return mapInt32Rows<unsigned int>(img, channel, out, lo, hi, mn, div, round);
}

int quantileIndex(const unsigned int* bins, int count, double threshold)
{
    unsigned long long running = 0;
    for (int k = 0; k < count; ++k) {
        running += bins[k];
        if (static_cast<double>(running) > threshold)
            return k;
    }
    return count - 1;
}

void unsignedMultiplier(double s, unsigned int threshold, unsigned int top, unsigned int& m, int& k)
{
    k = 0;
    if (!(s > 0.0) || !std::isfinite(s) || s >= double(top)) {
        m = top;
        return;
    }
    double c = 1.0;
    if (s < double(threshold)) {
        // s > 0 is at least 255 / 2^64 here, so the loop ends long before
        // k reaches the shifts the kit takes.
        while (c * s < double(threshold) && k < 31) {
            c *= 2.0;
            ++k;
        }
    }
    const double p = std::trunc(c * s);
    m = p >= double(top) ? top : unsigned(p);
}

bool mapSInt16Planned(const cImg& img, unsigned int channel, QImage& out, short lo, short hi, double mn, double div,
                      bool round)
{
    if (hi - lo < 2)
        return false;
    // The last range planned on this thread: the frames of a stream keep
    // theirs, and a plan of the whole scale checks 65536 values. A span of
    // at most 256 values looks its bytes up in lanes where it can (exact by
    // construction); a wider one takes the checked approximation.
    thread_local struct
    {
        PlannedRange<short> range;
        bool holds = false, tabled = false;
        SInt16Rows plan;
        unsigned char bytes[256] = {};
    } last;
    if (!last.range.is(lo, hi, mn, div, round)) {
        std::vector<uchar> table(std::size_t(hi - lo) + 1);
        for (int v = lo + 1; v < hi; ++v)
            table[std::size_t(v - lo)] = perPixelValue<short>(short(v), lo, hi, mn, div, round);
        last.tabled = hi - lo <= 255 && hasSInt16TableRows();
        if (last.tabled) {
            // lo shows 0 and hi 255, as every value beyond them.
            std::copy(table.begin(), table.end(), last.bytes);
            last.bytes[0] = 0;
            last.bytes[hi - lo] = 255;
            last.holds = true;
        } else {
            last.holds = planSInt16(table.data(), lo, hi, mn, div, round, last.plan);
        }
        last.range.set(lo, hi, mn, div, round);
    }
    if (!last.holds)
        return false;
    if (last.tabled) {
        const unsigned char* bytes = last.bytes;
        displayRows<short>(img, channel, out, [&](const short* src, uchar* dst, int count, bool stream) {
            rowSInt16Table(bytes, lo, hi, src, dst, count, stream);
        });
        return true;
    }
    const SInt16Rows& plan = last.plan;
    displayRows<short>(img, channel, out,
                       [&](const short* src, uchar* dst, int count, bool stream) { rowSInt16(plan, src, dst, count, stream); });
    return true;
}

void mapSInt8(const cImg& img, unsigned int channel, signed char lo, signed char hi, double mn, double div, bool round,
              QImage& out)
{
    // Indexed by the values' bits; every value takes the rule itself, so
    // those beyond the bounds show 0 and 255 as the rule says.
    unsigned char table[256];
    for (int v = -128; v < 128; ++v)
        table[static_cast<unsigned char>(v)] = perPixelValue<signed char>(static_cast<signed char>(v), lo, hi, mn, div, round);
    displayRows<signed char>(img, channel, out, [&](const signed char* src, uchar* dst, int count, bool stream) {
        rowSInt8Table(table, src, dst, count, stream);
    });
}

void mapPerPixel64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    const double mn = range.getMin();
    const double mx = range.getMax();
    const double div = (mx - mn) / 255.0;
    const unsigned int channels = img.getNumChannels();
    const unsigned int width = img.getWidth();
    for (unsigned int y = 0; y < img.getHeight(); ++y) {
        const qlonglong* row = img.getConstLine<qlonglong>(y) + channel;
        uchar* dst = out.scanLine(int(y));
        for (unsigned int x = 0; x < width; ++x) {
            const double v = static_cast<double>(row[static_cast<std::size_t>(x) * channels]);
            if (!(v > mn)) {
                dst[x] = 0;
            } else if (v >= mx) {
                dst[x] = 255;
            } else {
                const double q = (v - mn) / div;
                dst[x] = uchar(q > 0.0 ? (q < 255.0 ? int(q) : 255) : 0);
            }
        }
    }
}

void mapUnsigned8(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    unsigned int m = 0;
    int k = 0;
    unsignedMultiplier(255.0 / (range.getMax() - range.getMin()), 128, 255, m, k);
    const unsigned int lower = truncTo<unsigned char>(range.getMin());
    byRows<unsigned char>(img, channel, out, [&](const unsigned char* s, uchar* d, int n) {
        displayRowUInt8(s, d, n, lower, m, k);
    });
}

void mapUnsigned16(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    unsigned int m = 0;
    int k = 0;
    unsignedMultiplier(255.0 / (range.getMax() - range.getMin()), 32768, 65535, m, k);
    const unsigned int lower = truncTo<unsigned short>(range.getMin());
    displayRows<unsigned short>(img, channel, out, [&](const unsigned short* s, uchar* d, int n, bool stream) {
        displayRowUInt16(s, d, n, lower, m, k, stream);
    });
}

void mapFloat32(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    const float lower = static_cast<float>(range.getMin());
    // In double, applied in single: a zero span gives an infinite factor,
    // so values above the bound saturate to 255 and the bound itself (0
    // times infinity, NaN) converts to 0.
    const float factor = static_cast<float>(255.0 / (range.getMax() - range.getMin()));
    displayRows<float>(img, channel, out,
                       [&](const float* s, uchar* d, int n, bool stream) { displayRowFloat32(s, d, n, lower, factor, stream); });
}

void mapFloat64(const cImg& img, unsigned int channel, const cRange<double>& range, QImage& out)
{
    const double mn = range.getMin();
    const double mx = range.getMax();
    // A span beyond the largest double is taken in halves; the factor 1
    // leaves every other span exactly as it is.
    const double a = std::isfinite(mx - mn) ? 1.0 : 0.5;
    const double base = mn * a;
    const double s = 255.0 / (mx * a - base);
    // A zero span (or a bound a file made NaN) has no finite scale: the
    // bound and below show 0, above it 255, without qRound(NaN).
    const bool finite = std::isfinite(s) && std::isfinite(base);
    if (!finite) {
        const unsigned int channels = img.getNumChannels();
        const unsigned int width = img.getWidth();
        for (unsigned int y = 0; y < img.getHeight(); ++y) {
            const double* row = img.getConstLine<double>(y) + channel;
            uchar* dst = out.scanLine(int(y));
            for (unsigned int x = 0; x < width; ++x)
                dst[x] = row[static_cast<std::size_t>(x) * channels] > mn ? 255 : 0;
        }
        return;
    }
    displayRows<double>(img, channel, out, [&](const double* src, uchar* dst, int n, bool stream) {
        displayRowFloat64(src, dst, n, mn, mx, a, base, s, stream);
    });
}

void fillUInt8(cImg& img, unsigned char v)
{
    if (img.getNumChannels() != 1) {
        fillImage<unsigned char>(img, v);
        return;
    }
    img.detach();
    ippiSet_8u_C1R(v, img.getLine<Ipp8u>(0), stepOf(img), roiOf(img));
}

void fillUInt16(cImg& img, unsigned short v)
{
    if (img.getNumChannels() != 1) {
        fillImage<unsigned short>(img, v);
        return;
    }
    img.detach();
    ippiSet_16u_C1R(v, img.getLine<Ipp16u>(0), stepOf(img), roiOf(img));
}

void fillSInt16(cImg& img, short v)
{
    if (img.getNumChannels() != 1) {
        fillImage<short>(img, v);
        return;
    }
    img.detach();
    ippiSet_16s_C1R(v, img.getLine<Ipp16s>(0), stepOf(img), roiOf(img));
}

void fillFloat32(cImg& img, float v)
{
    if (img.getNumChannels() != 1) {
        fillImage<float>(img, v);
        return;
    }
    img.detach();
    ippiSet_32f_C1R(v, img.getLine<Ipp32f>(0), stepOf(img), roiOf(img));
}

} // namespace pixdisplay
