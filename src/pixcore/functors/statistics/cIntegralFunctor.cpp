/*
 * Builds the integral image of a one-channel image, one pixel wider and higher than the input.
 * UInt8 and Float32 input go to IPP primitives, SInt32 input to the loop in integrateInt32. The
 * result is SInt32 unless floatMode is set or the input is Float32.
 */
#include "pixcore/cIntegralFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "integralSupport.h"

#include <QVarLengthArray>

#include <limits>

using namespace filterSupport;
using namespace integralSupport;

namespace {

const char* const kWhere = "cIntegralFunctor::operator ()";

// SInt32 pixels summed as themselves in 64 bits: the integral of the rows
// above in one line of sums, each pixel the offset plus that sum,
// saturated into SInt32 or as Float32.
template <typename D>
void integrateInt32(const cImg& i_input, cImg& io_result, qint64 i_offset, double i_floatOffset)
{
    const unsigned w = i_input.getWidth();
    // Entry x + 1 holds the sum of columns 0 to x over the rows read so far, and entry 0 stays
    // zero. Widths up to 1023 need no heap allocation.
    QVarLengthArray<qint64, 1024> above(int(w) + 1);
    std::fill(above.begin(), above.end(), qint64(0));
    auto store = [&](D* row, unsigned x, qint64 sum) {
        if constexpr (std::is_same<D, float>::value) {
            row[x] = float(double(sum) + i_floatOffset);
        } else {
            // Added in 64 bits so that the clamp sees the true value: a sum of 2147483600 with
            // offset 100 gives 2147483700 and is stored as 2147483647.
            const qint64 v = sum + i_offset;
            row[x] = v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                     : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                           : int(v);
        }
    };
    // The first row and column hold the offset alone, so a rectangle at the image's edge needs no
    // special case when corners are subtracted.
    D* first = io_result.getLine<D>(0);
    for (unsigned x = 0; x <= w; ++x)
        store(first, x, 0);
    for (unsigned y = 0; y < i_input.getHeight(); ++y) {
        const int* in = i_input.getConstLine<int>(y);
        D* out = io_result.getLine<D>(y + 1);
        store(out, 0, 0);
        qint64 row = 0;
        for (unsigned x = 0; x < w; ++x) {
            // For rows {1, 2} and {3, 4} the first leaves above at 0, 1, 3; in the second, row
            // runs through 3 and 7, which makes it 0, 4, 10.
            row += in[x];
            above[int(x) + 1] += row;
            store(out, x + 1, above[int(x) + 1]);
        }
    }
}

} // namespace

cIntegralFunctor::cIntegralFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::SInt32, 1);
    addSupportedInput(cImgType::Float32, 1);
}

cIntegralFunctor::~cIntegralFunctor() = default;

void cIntegralFunctor::refreshParams(cObj* params)
{
    bindValue(params, offset, QStringLiteral("offset"));
    bindValue(params, floatMode, QStringLiteral("floatMode"));
}

cImg cIntegralFunctor::operator()(const cImg& input) const
{
    functorChecks::checkImage(*this, input, kWhere);
    const cImgType::ImageTypes type = input.getImgType()->getTypeId();
    const bool toFloat = floatMode || type == cImgType::Float32;
    cImg result = grownFrom(input, toFloat ? cImgType::Float32 : cImgType::SInt32);
    IppStatus status = ippStsNoErr;
    if (type == cImgType::Float32) {
        status = ippiIntegral_32f_C1R(firstOf<Ipp32f>(input), stepOf(input), firstOf<Ipp32f>(result), stepOf(result), roiOf(input));
    } else if (type == cImgType::SInt32) {
        // Each output type reads just one of the two offset parameters, so the other is passed as
        // zero. For integer output the fraction is cut off: 2.7 counts as 2.
        if (toFloat)
            integrateInt32<float>(input, result, 0, double(offset));
        else
            integrateInt32<int>(input, result, qint64(std::trunc(double(offset))), 0.0);
    } else if (toFloat) {
        status = ippiIntegral_8u32f_C1R(firstOf<Ipp8u>(input), stepOf(input), firstOf<Ipp32f>(result), stepOf(result), roiOf(input), offset);
    } else {
        status = ippiIntegral_8u32s_C1R(firstOf<Ipp8u>(input), stepOf(input), firstOf<Ipp32s>(result), stepOf(result), roiOf(input),
                                        integerOffset(offset));
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
