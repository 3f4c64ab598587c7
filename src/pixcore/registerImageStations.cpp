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
#include "stations/filter/cFilterBoxStation.h"
#include "stations/filter/cFilterMaxStation.h"
#include "stations/filter/cFilterMinStation.h"
#include "stations/filter/cHipassStation.h"
#include "stations/filter/cLowpassStation.h"
#include "stations/filter/cPrewittVertStation.h"
#include "stations/filter/cRobertsDownStation.h"
#include "stations/filter/cScharrHorizStation.h"
#include "stations/filter/cSepFilterStation.h"
#include "stations/filter/cSobelHorizStation.h"
#include "stations/filter/cThresholdAdaptiveBoxStation.h"
#include "stations/filter/cThresholdAdaptiveGaussStation.h"
#include "stations/filter/cWienerRGBStation.h"
#include "stations/filter/cWienerStation.h"
#include "stations/morphology/cMorphDilateStation.h"
#include "stations/morphology/cMorphErodeStation.h"
#include "stations/morphology/cMorphOpenStation.h"
#include "stations/morphology/cMorphCloseStation.h"
#include "stations/morphology/cMorphGradientStation.h"
#include "stations/morphology/cMorphTophatStation.h"
#include "stations/morphology/cMorphBlackhatStation.h"
#include "stations/morphology/cMorphReconstructDilateStation.h"
#include "stations/morphology/cMorphReconstructErodeStation.h"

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
    registerImageStation<cFilterMaxStation>(QStringLiteral("ipp/image/filtering/maxFilter"));
    registerImageStation<cFilterMinStation>(QStringLiteral("ipp/image/filtering/minFilter"));
    registerImageStation<cFilterBoxStation>(QStringLiteral("ipp/image/filtering/boxFilter"));
    registerImageStation<cSepFilterStation>(QStringLiteral("ipp/image/filtering/filter"));
    registerImageStation<cPrewittVertStation>(QStringLiteral("ipp/image/filtering/prewitt"));
    registerImageStation<cRobertsDownStation>(QStringLiteral("ipp/image/filtering/roberts"));
    registerImageStation<cScharrHorizStation>(QStringLiteral("ipp/image/filtering/scharr"));
    registerImageStation<cSobelHorizStation>(QStringLiteral("ipp/image/filtering/sobel"));
    registerImageStation<cWienerStation>(QStringLiteral("ipp/image/filtering/wiener"));
    registerImageStation<cWienerRGBStation>(QStringLiteral("ipp/image/filtering/wienerRGB"));
    registerImageStation<cLowpassStation>(QStringLiteral("ipp/image/filtering/lowpass"));
    registerImageStation<cHipassStation>(QStringLiteral("ipp/image/filtering/hipass"));
    registerImageStation<cThresholdAdaptiveBoxStation>(QStringLiteral("ipp/image/thresholdCompare/thresholdAdaptiveBox"));
    registerImageStation<cThresholdAdaptiveGaussStation>(QStringLiteral("ipp/image/thresholdCompare/thresholdAdaptiveGauss"));
    registerImageStation<cMorphDilateStation>(QStringLiteral("ipp/image/morphology/dilate"));
    registerImageStation<cMorphErodeStation>(QStringLiteral("ipp/image/morphology/erode"));
    registerImageStation<cMorphOpenStation>(QStringLiteral("ipp/image/morphology/open"));
    registerImageStation<cMorphCloseStation>(QStringLiteral("ipp/image/morphology/close"));
    registerImageStation<cMorphGradientStation>(QStringLiteral("ipp/image/morphology/gradient"));
    registerImageStation<cMorphTophatStation>(QStringLiteral("ipp/image/morphology/tophat"));
    registerImageStation<cMorphBlackhatStation>(QStringLiteral("ipp/image/morphology/blackhat"));
    registerImageStation<cMorphReconstructDilateStation>(QStringLiteral("ipp/image/morphology/reconstructDilate"));
    registerImageStation<cMorphReconstructErodeStation>(QStringLiteral("ipp/image/morphology/reconstructErode"));
}
