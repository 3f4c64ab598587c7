/*
 * Keeps the list of accepted pixel types and channel counts, which derived functors fill, and uses
 * it to test images and to configure input ports.
 */
#include "pixcore/cImgFunctor.h"

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

cImgFunctor::cImgFunctor() = default;

cImgFunctor::~cImgFunctor() = default;

void cImgFunctor::refreshParams(cObj*)
{
}

void cImgFunctor::addSupportedInput(cImgType::ImageTypes type, unsigned int channels)
{
    supportedInputs.append(qMakePair(type, channels));
}

bool cImgFunctor::isSupported(const cImg& image) const
{
    // An empty list accepts everything, even an invalid image, because this test comes first. A
    // listed channel count of 0 matches any count.
    if (supportedInputs.isEmpty())
        return true;
    if (!image.isValid())
        return false;
    const cImgType::ImageTypes id = image.getImgType()->getTypeId();
    for (const auto& pair : supportedInputs)
        if (pair.first == id && (pair.second == 0 || pair.second == image.getNumChannels()))
            return true;
    return false;
}

void cImgFunctor::initSupportedTypes(cIPort<cImg>& port) const
{
    for (const auto& pair : supportedInputs)
        port.addImageType(pair.first, pair.second);
}
