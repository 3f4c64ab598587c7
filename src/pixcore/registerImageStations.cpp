// The image library's station list. The order carries no meaning; each
// station's issue adds its line here.
#include "stations/registerImageStations.h"

#include "stations/arithmetic/cAddConstantToImageStation.h"
#include "stations/arithmetic/cDivideImageByConstantStation.h"
#include "stations/arithmetic/cMultiplyConstantWithImageStation.h"
#include "stations/arithmetic/cSubtractConstantFromImageStation.h"
#include "stations/cDelayImg.h"

void registerImageStations()
{
    registerImageStation<cDelayImg>(QStringLiteral("img/timeStampPatcher"));
    registerImageStation<cAddConstantToImageStation>(QStringLiteral("ipp/image/arithmetic/addConstant"));
    registerImageStation<cSubtractConstantFromImageStation>(QStringLiteral("ipp/image/arithmetic/subtractConstant"));
    registerImageStation<cMultiplyConstantWithImageStation>(QStringLiteral("ipp/image/arithmetic/multiplyConstant"));
    registerImageStation<cDivideImageByConstantStation>(QStringLiteral("ipp/image/arithmetic/divideConstant"));
}
