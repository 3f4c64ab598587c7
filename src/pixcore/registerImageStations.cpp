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
#include "stations/arithmetic/cAddConstantToImageRGBStation.h"
#include "stations/arithmetic/cSubtractConstantFromImageRGBStation.h"
#include "stations/arithmetic/cMultiplyConstantWithImageRGBStation.h"
#include "stations/arithmetic/cAddImagesStation.h"
#include "stations/arithmetic/cSubtractImagesStation.h"
#include "stations/arithmetic/cMultiplyImagesStation.h"
#include "stations/arithmetic/cDivideImagesStation.h"
#include "stations/arithmetic/cImageDifferencesStation.h"
#include "stations/arithmetic/cAddProductImageStation.h"
#include "stations/arithmetic/cAddSquareImageStation.h"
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
    registerImageStation<cAddConstantToImageRGBStation>(QStringLiteral("ipp/image/arithmetic/addConstantRGB"));
    registerImageStation<cSubtractConstantFromImageRGBStation>(QStringLiteral("ipp/image/arithmetic/subtractConstantRGB"));
    registerImageStation<cMultiplyConstantWithImageRGBStation>(QStringLiteral("ipp/image/arithmetic/multiplyConstantRGB"));
    registerImageStation<cAddImagesStation>(QStringLiteral("ipp/image/arithmetic/add"));
    registerImageStation<cSubtractImagesStation>(QStringLiteral("ipp/image/arithmetic/subtract"));
    registerImageStation<cMultiplyImagesStation>(QStringLiteral("ipp/image/arithmetic/multiply"));
    registerImageStation<cDivideImagesStation>(QStringLiteral("ipp/image/arithmetic/divide"));
    registerImageStation<cImageDifferencesStation>(QStringLiteral("ipp/image/arithmetic/difference"));
    registerImageStation<cAddProductImageStation>(QStringLiteral("ipp/image/arithmetic/addProduct"));
    registerImageStation<cAddSquareImageStation>(QStringLiteral("ipp/image/arithmetic/addSquare"));
}
