/*
 * Finds the smallest and largest sample of an image. One operator fills arrays of doubles, one
 * entry per channel; the other takes a single-channel image and returns variants in the image's
 * own element type. Kit primitives do the work where they are called for a type, and the templates
 * scan the remaining types row by row. Both operators check the image first.
 */
#include "pixcore/cMinMaxFunctor.h"

#include "pixcore/cImg.h"

#include "functorChecks.h"

#include "basecore/cMathOP.h"

#include <ipp/ippi.h>

#include <QString>

#include <limits>

namespace {

const char* const kWhere = "cMinMaxFunctor::operator ()";

// Never returns, which lets the switches below end in it without a result.
[[noreturn]] void failUnsupported(const cImg& image)
{
    const cImgType* type = image.getImgType();
    functorChecks::fail(QStringLiteral("%1: Unsupported image format (%2) or channel count (%3).")
                            .arg(QLatin1String(kWhere), type ? type->getName() : QString())
                            .arg(image.getNumChannels()));
}

using functorChecks::roiOf;

int stepOf(const cImg& image)
{
    return int(image.getYPitch());
}

// Every sample of every row (the image's own pitch and view offset), channel
// by channel.
template <typename T>
void scanChannels(const cImg& image, double* minima, double* maxima)
{
    // Only narrows the bounds it is given, so the caller must set the starting values first. A NaN
    // sample fails both comparisons and is skipped.
    const unsigned int channels = image.getNumChannels();
    const unsigned int width = image.getWidth();
    for (unsigned int y = 0; y < image.getHeight(); ++y) {
        const T* row = image.getConstLine<T>(y);
        for (unsigned int x = 0; x < width; ++x)
            for (unsigned int c = 0; c < channels; ++c) {
                // A double represents every value of the sample types used here exactly, 32-bit
                // integers included.
                const double v = static_cast<double>(row[static_cast<std::size_t>(x) * channels + c]);
                if (v < minima[c])
                    minima[c] = v;
                if (v > maxima[c])
                    maxima[c] = v;
            }
    }
}

// Rows one at a time: reading width x height values from the first pixel
// would take in the row padding and miss the last rows of a view.
template <typename T>
void rowsMinMax(const cImg& image, T& mn, T& mx)
{
    const unsigned int width = image.getWidth();
    for (unsigned int y = 0; y < image.getHeight(); ++y) {
        T a = 0;
        T b = 0;
        cMathOP::cStatistic::minMax<T>(image.getConstLine<T>(y), width, a, b, nullptr, nullptr);
        // The first row is taken unconditionally, so the values passed in do not matter. Rows with
        // the ranges 5 to 9 and 2 to 7 combine to 2 and 9.
        if (y == 0 || a < mn)
            mn = a;
        if (y == 0 || b > mx)
            mx = b;
    }
}

} // namespace

cMinMaxFunctor::cMinMaxFunctor()
{
    // A count of 0 admits any number of channels; the variant operator narrows this to one by
    // itself.
    addSupportedInput(cImgType::UInt8, 0);
    addSupportedInput(cImgType::UInt16, 0);
    addSupportedInput(cImgType::SInt16, 0);
    addSupportedInput(cImgType::SInt32, 0);
    addSupportedInput(cImgType::Float32, 0);
    addSupportedInput(cImgType::Float64, 0);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cMinMaxFunctor::~cMinMaxFunctor() = default;

// The caller provides both arrays with room for at least getNumChannels() entries, since no size
// is passed.
void cMinMaxFunctor::operator()(const cImg& image, double* minima, double* maxima) const
{
    functorChecks::checkImage(*this, image, kWhere);
    const unsigned int channels = image.getNumChannels();
    for (unsigned int c = 0; c < channels; ++c) {
        // Starting from the opposite extremes lets the first ordinary sample replace both. The
        // negated max() is needed because min() of a double is the smallest positive normal value,
        // not the lowest one. A channel holding only NaN keeps these starting values.
        minima[c] = std::numeric_limits<double>::max();
        maxima[c] = -std::numeric_limits<double>::max();
    }
    switch (image.getImgType()->getTypeId()) {
    case cImgType::RGB24: {
        Ipp8u mn[3] = {0, 0, 0};
        Ipp8u mx[3] = {0, 0, 0};
        ippiMinMax_8u_C3R(image.getConstLine<Ipp8u>(0), stepOf(image), roiOf(image), mn, mx);
        for (int c = 0; c < 3; ++c) {
            minima[c] = mn[c];
            maxima[c] = mx[c];
        }
        break;
    }
    case cImgType::RGB32: {
        Ipp8u mn[4] = {0, 0, 0, 0};
        Ipp8u mx[4] = {0, 0, 0, 0};
        ippiMinMax_8u_C4R(image.getConstLine<Ipp8u>(0), stepOf(image), roiOf(image), mn, mx);
        // Four channels are measured but three handed over; minima[3] and maxima[3] keep the
        // starting values set above, so the minimum there exceeds the maximum.
        for (int c = 0; c < 3; ++c) {
            minima[c] = mn[c];
            maxima[c] = mx[c];
        }
        break;
    }
    case cImgType::UInt8: scanChannels<unsigned char>(image, minima, maxima); break;
    case cImgType::UInt16: scanChannels<unsigned short>(image, minima, maxima); break;
    case cImgType::SInt16: scanChannels<short>(image, minima, maxima); break;
    case cImgType::SInt32: scanChannels<int>(image, minima, maxima); break;
    case cImgType::Float32: scanChannels<float>(image, minima, maxima); break;
    case cImgType::Float64: scanChannels<double>(image, minima, maxima); break;
    default: failUnsupported(image);
    }
}

void cMinMaxFunctor::operator()(const cImg& image, QVariant& minimum, QVariant& maximum) const
{
    functorChecks::checkImage(*this, image, kWhere);
    // The supported list lets multi-channel images through, so they have to be refused here.
    if (image.getNumChannels() != 1)
        failUnsupported(image);
    const IppiSize roi = roiOf(image);
    const int step = stepOf(image);
    switch (image.getImgType()->getTypeId()) {
    case cImgType::UInt8: {
        Ipp8u a = 0, b = 0;
        ippiMinMax_8u_C1R(image.getConstLine<Ipp8u>(0), step, roi, &a, &b);
        // The type given to setValue becomes the variant's type, so each case stores the element
        // type of the image and not a common wider one.
        minimum.setValue(static_cast<unsigned char>(a));
        maximum.setValue(static_cast<unsigned char>(b));
        break;
    }
    case cImgType::UInt16: {
        Ipp16u a = 0, b = 0;
        ippiMinMax_16u_C1R(image.getConstLine<Ipp16u>(0), step, roi, &a, &b);
        minimum.setValue(static_cast<unsigned short>(a));
        maximum.setValue(static_cast<unsigned short>(b));
        break;
    }
    case cImgType::SInt16: {
        Ipp16s a = 0, b = 0;
        ippiMinMax_16s_C1R(image.getConstLine<Ipp16s>(0), step, roi, &a, &b);
        minimum.setValue(static_cast<short>(a));
        maximum.setValue(static_cast<short>(b));
        break;
    }
    case cImgType::SInt32: {
        int a = 0, b = 0;
        // This type and Float64 go through the row helper and end up in the same variant form as
        // the kit cases.
        rowsMinMax<int>(image, a, b);
        minimum.setValue(a);
        maximum.setValue(b);
        break;
    }
    case cImgType::Float32: {
        Ipp32f a = 0, b = 0;
        ippiMinMax_32f_C1R(image.getConstLine<Ipp32f>(0), step, roi, &a, &b);
        minimum.setValue(static_cast<float>(a));
        maximum.setValue(static_cast<float>(b));
        break;
    }
    case cImgType::Float64: {
        double a = 0, b = 0;
        rowsMinMax<double>(image, a, b);
        minimum.setValue(a);
        maximum.setValue(b);
        break;
    }
    default: failUnsupported(image);
    }
}
