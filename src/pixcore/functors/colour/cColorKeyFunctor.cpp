/*
 * Replaces the pixels of one image that equal a key colour with the pixels at the same places in a
 * second image. refreshParams ties the gray and RGB keys to named parameters; operator () checks
 * both images, makes a result shaped like the first and picks the kit call for its pixel type. The
 * gray key serves the one-channel types, the RGB key the colour types. Each branch leaves its
 * status in one variable, which is examined once after the branches.
 */
#include "pixcore/cColorKeyFunctor.h"

#include "pixcore/cImg.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

#include <ipp/ippcc.h>

#include <limits>

namespace {

const char* const kWhere = "cColorKeyFunctor::operator ()";

template <typename T>
const T* firstOf(const cImg& i_image)
{
    return i_image.getConstPixel<T>(0, 0);
}

// The kit takes row steps as int byte counts, also for 16-bit pixels.
int stepOf(const cImg& i_image) { return int(i_image.getYPitch()); }

} // namespace

cColorKeyFunctor::cColorKeyFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
    addSupportedInput(cImgType::RGB24, 3);
    addSupportedInput(cImgType::RGB32, 4);
}

cColorKeyFunctor::~cColorKeyFunctor() = default;

void cColorKeyFunctor::refreshParams(cObj* params)
{
    filterSupport::bindValue(params, colorKeyRGB, QStringLiteral("colorKeyRGB"));
    filterSupport::bindValue(params, colorKeyGray, QStringLiteral("colorKeyGray"));
}

cImg cColorKeyFunctor::operator()(const cImg& img1, const cImg& img2) const
{
    functorChecks::checkImages(*this, img1, img2, kWhere);
    const cImgType::ImageTypes type = img1.getImgType()->getTypeId();
    cImg result = filterSupport::newLike(img1);
    const IppiSize roi = functorChecks::roiOf(result);
    Ipp8u* out = result.getPixel<Ipp8u>(0, 0);
    const int outStep = stepOf(result);
    // The largest gray key a pixel can hold: 255 for UInt8, 65535 for UInt16. For colour input the
    // value goes unused, since the test below looks at the type first.
    const unsigned grayLimit = type == cImgType::UInt8 ? std::numeric_limits<Ipp8u>::max() : std::numeric_limits<Ipp16u>::max();
    IppStatus status;
    // A key of 300 cast to Ipp8u would become 44. No UInt8 pixel equals 300, so nothing is
    // replaced and img1 is copied as bytes: 100 UInt16 pixels make a row of 200.
    if ((type == cImgType::UInt8 || type == cImgType::UInt16) && colorKeyGray > grayLimit) {
        // Narrowed, the key would match pixels of another value.
        status = ippiCopy_8u_C1R(firstOf<Ipp8u>(img1), stepOf(img1), out, outStep,
                                 IppiSize{roi.width * int(img1.getXPitch()), roi.height});
    } else if (type == cImgType::UInt8) {
        status = ippiCompColorKey_8u_C1R(firstOf<Ipp8u>(img1), stepOf(img1), firstOf<Ipp8u>(img2), stepOf(img2), out,
                                         outStep, roi, Ipp8u(colorKeyGray));
    } else if (type == cImgType::UInt16) {
        status = ippiCompColorKey_16u_C1R(firstOf<Ipp16u>(img1), stepOf(img1), firstOf<Ipp16u>(img2), stepOf(img2),
                                          reinterpret_cast<Ipp16u*>(out), outStep, roi, Ipp16u(colorKeyGray));
    } else if (type == cImgType::RGB24) {
        const Ipp8u key[3] = {Ipp8u(colorKeyRGB.red()), Ipp8u(colorKeyRGB.green()), Ipp8u(colorKeyRGB.blue())};
        status = ippiCompColorKey_8u_C3R(firstOf<Ipp8u>(img1), stepOf(img1), firstOf<Ipp8u>(img2), stepOf(img2), out,
                                         outStep, roi, key);
    } else {
        // The kit compares four channels here, so a pixel that differs from the key in alpha alone
        // is kept.
        const Ipp8u key[4] = {Ipp8u(colorKeyRGB.red()), Ipp8u(colorKeyRGB.green()), Ipp8u(colorKeyRGB.blue()),
                              Ipp8u(colorKeyRGB.alpha())};
        status = ippiCompColorKey_8u_C4R(firstOf<Ipp8u>(img1), stepOf(img1), firstOf<Ipp8u>(img2), stepOf(img2), out,
                                         outStep, roi, key);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}
