// The image library's station list. The order carries no meaning; each
// station's issue adds its line here.
#include "stations/registerImageStations.h"

#include "stations/arithmetic/cAddConstantToImageStation.h"
#include "stations/arithmetic/cDivideImageByConstantStation.h"
#include "stations/arithmetic/cImageAbsStation.h"
#include "stations/arithmetic/cImgExpStation.h"
#include "stations/arithmetic/cImgLnStation.h"
#include "stations/arithmetic/cImgSqrStation.h"
#include "stations/arithmetic/cImgSqrtStation.h"
#include "stations/arithmetic/cInvertStation.h"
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
    registerImageStation<cImageAbsStation>(QStringLiteral("ipp/image/arithmetic/abs"));
    registerImageStation<cImgExpStation>(QStringLiteral("ipp/image/arithmetic/exp"));
    registerImageStation<cImgLnStation>(QStringLiteral("ipp/image/arithmetic/ln"));
    registerImageStation<cImgSqrStation>(QStringLiteral("ipp/image/arithmetic/sqr"));
    registerImageStation<cImgSqrtStation>(QStringLiteral("ipp/image/arithmetic/sqrt"));
    registerImageStation<cInvertStation>(QStringLiteral("ipp/image/arithmetic/invert"));
}
