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
#include "stations/logical/cAndImagesStation.h"
#include "stations/logical/cOrImagesStation.h"
#include "stations/logical/cXorImagesStation.h"
#include "stations/logical/cNotStation.h"
#include "stations/logical/cAndCStation.h"
#include "stations/logical/cOrCStation.h"
#include "stations/logical/cXorCStation.h"
#include "stations/logical/cAndCRGBStation.h"
#include "stations/logical/cOrCRGBStation.h"
#include "stations/logical/cXorCRGBStation.h"
#include "stations/logical/cLShiftCStation.h"
#include "stations/logical/cRShiftCStation.h"
#include "stations/logical/cLShiftCRGBStation.h"
#include "stations/logical/cRShiftCRGBStation.h"
#include "stations/threshold/cImgThresholdStation.h"
#include "stations/threshold/cImgThresholdRGBStation.h"
#include "stations/threshold/cCompareStation.h"
#include "stations/threshold/cCompareEqualEpsStation.h"
#include "stations/threshold/cCompareConstantStation.h"
#include "stations/threshold/cCompareEqualEpsConstantStation.h"
#include "stations/threshold/cCompareConstantRGBStation.h"
#include "stations/threshold/cHystThresholdStation.h"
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
#include "stations/edges/cCannyStation.h"
#include "stations/edges/cGradientStation.h"
#include "stations/edges/cGradientColorToGrayStation.h"
#include "stations/edges/cDistanceTransformStation.h"
#include "stations/edges/cTrueDistanceTransformStation.h"
#include "stations/edges/cHoughLinesStation.h"
#include "stations/edges/cHoughLinesPStation.h"
#include "stations/edges/cLineSuppressionStation.h"
#include "stations/edges/cFastMarchingStation.h"
#include "stations/colour/cColorKeyStation.h"
#include "stations/colour/cColorTwistStation.h"
#include "stations/regions/cFloodfillFunctorStation.h"
#include "stations/regions/cFloodfillRGBFunctorStation.h"
#include "stations/regions/cInpaintStation.h"
#include "stations/regions/InPaintTest.h"
#include "stations/regions/cLabelMarkersFunctorStation.h"
#include "stations/regions/blobMarkingStation.h"
#include "stations/regions/cBoundSegmentsFunctorStation.h"
#include "stations/colour/cConvertHSVToRGBStation.h"
#include "stations/colour/cConvertRGBToCMKYStation.h"
#include "stations/colour/cConvertRGBToHSVStation.h"
#include "stations/colour/cConvertYUVToRGBStation.h"
#include "stations/colour/cYUV422PixelToPlanarStation.h"
#include "stations/colour/cYUV422PlanarToPixelStation.h"
#include "geometry/cImgMirror.h"
#include "geometry/cImgRotate.h"
#include "geometry/cImgScaler.h"
#include "geometry/cRemap.h"
#include "stations/intensity/cLUTApplyStation.h"
#include "stations/intensity/cLUTApplyStationRGB.h"
#include "stations/intensity/cLUTApplyStationFloat.h"
#include "stations/intensity/cEqualizeHistStation.h"
#include "stations/conversion/cImgConvertStation.h"
#include "stations/intensity/cStretchStation.h"
#include "stations/colourmap/cColormapFunctorStation.h"
#include "stations/bayer/cCFAToRGBStation.h"
#include "stations/bayer/cDemosaicAHDStation.h"
#include "stations/statistics/cBlockMinMaxStation.h"
#include "stations/statistics/cCountInRangeStation.h"
#include "stations/statistics/cCountInRangeRGBStation.h"
#include "stations/statistics/cMeanStdDevStation.h"
#include "stations/statistics/cImgNormStation.h"
#include "stations/statistics/cImgNormDiffStation.h"
#include "stations/statistics/cMaxEveryStation.h"
#include "stations/statistics/cMinEveryStation.h"
#include "stations/statistics/cFindPeaks3x3Station.h"
#include "stations/transforms/cDCTFwdStation.h"
#include "stations/transforms/cDCTInvStation.h"
#include "stations/transforms/cDFTFwdStation.h"
#include "stations/transforms/cDFTInvStation.h"
#include "stations/transforms/cFFTFwdStation.h"
#include "stations/transforms/cFFTInvStation.h"
#include "stations/transforms/cMagnitudeStation.h"
#include "stations/transforms/cPhaseStation.h"
#include "stations/transforms/cPolarToCartStation.h"
#include "stations/transforms/cWTFwdStation.h"
#include "stations/transforms/cWTInvStation.h"
#include "stations/transforms/cWinBartlettStation.h"
#include "stations/transforms/cWinHammingStation.h"
#include "stations/statistics/cIntegralStation.h"
#include "stations/statistics/cSqrIntegralStation.h"
#include "stations/statistics/cRectStdDevStation.h"
#include "stations/statistics/cCrossCorrelationStation.h"
#include "stations/statistics/cSqrDistanceStation.h"
#include "stations/exchange/cBorderStation.h"
#include "stations/exchange/cImgCopyStation.h"
#include "stations/exchange/cExtractChannelStation.h"
#include "stations/exchange/cExtractHueStation.h"
#include "stations/exchange/cExtractSaturationStation.h"
#include "stations/exchange/cExtractValueStation.h"
#include "stations/exchange/cImgTransposeStation.h"
#include "stations/exchange/cImgUnionStation.h"
#include "stations/regions/cSegmentWatershedFunctorStation.h"
#include "stations/regions/cSegmentGradientFunctorStation.h"
#include "stations/features/cFastNStation.h"
#include "stations/features/cHarrisCornerStation.h"

// Runs straight through 145 calls, each tying one station class, given as template argument, to
// one path text. There is no guard against a second run: calling this again repeats all 145 calls.
// The function compares no paths and looks at no result, so a text entered twice would go
// unnoticed here. The pairing is made by hand; nothing in this function checks that a path suits
// its class.
void registerImageStations()
{
    // Five paths begin with "img/": this one, hysteresisThreshold, converter, stretch and union.
    // The other 140 begin with "ipp/image/". The path says timeStampPatcher while the class is
    // cDelayImg, so a search for one name does not lead to the other. QStringLiteral lays out the
    // string data at compile time and therefore takes a literal, not a variable.
    registerImageStation<cDelayImg>(QStringLiteral("img/timeStampPatcher"));
    // The optional "value" input of this station is sticky: if one run brings 5.0 and the next
    // brings no buffer, the second run still works with 5.0, because processInPlace() leaves the
    // constant alone without a buffer. The path is also quoted at the head of the class's header,
    // so a new spelling has to be made in both places.
    registerImageStation<cAddConstantToImageStation>(QStringLiteral("ipp/image/arithmetic/addConstant"));
    registerImageStation<cSubtractConstantFromImageStation>(QStringLiteral("ipp/image/arithmetic/subtractConstant"));
    registerImageStation<cMultiplyConstantWithImageStation>(QStringLiteral("ipp/image/arithmetic/multiplyConstant"));
    // The class name puts the image first, the path does not: the four number forms are
    // addConstant, subtractConstant, multiplyConstant and divideConstant.
    registerImageStation<cDivideImageByConstantStation>(QStringLiteral("ipp/image/arithmetic/divideConstant"));
    registerImageStation<cImageAbsStation>(QStringLiteral("ipp/image/arithmetic/abs"));
    registerImageStation<cImgExpStation>(QStringLiteral("ipp/image/arithmetic/exp"));
    registerImageStation<cImgLnStation>(QStringLiteral("ipp/image/arithmetic/ln"));
    registerImageStation<cImgSqrStation>(QStringLiteral("ipp/image/arithmetic/sqr"));
    registerImageStation<cImgSqrtStation>(QStringLiteral("ipp/image/arithmetic/sqrt"));
    registerImageStation<cInvertStation>(QStringLiteral("ipp/image/arithmetic/invert"));
    // The RGB form is a class and a path of its own, not a mode of addConstant: its "value" input
    // carries a QColor, that of addConstant a double. Add, subtract and multiply have such a line;
    // there is no divideConstantRGB.
    registerImageStation<cAddConstantToImageRGBStation>(QStringLiteral("ipp/image/arithmetic/addConstantRGB"));
    registerImageStation<cSubtractConstantFromImageRGBStation>(QStringLiteral("ipp/image/arithmetic/subtractConstantRGB"));
    registerImageStation<cMultiplyConstantWithImageRGBStation>(QStringLiteral("ipp/image/arithmetic/multiplyConstantRGB"));
    // Both operands are images here, on "img1" and "img2", whereas addConstant has one image on
    // "img" and a number on "value". Changing a path from one to the other therefore also changes
    // the port names that go with it.
    registerImageStation<cAddImagesStation>(QStringLiteral("ipp/image/arithmetic/add"));
    registerImageStation<cSubtractImagesStation>(QStringLiteral("ipp/image/arithmetic/subtract"));
    registerImageStation<cMultiplyImagesStation>(QStringLiteral("ipp/image/arithmetic/multiply"));
    registerImageStation<cDivideImagesStation>(QStringLiteral("ipp/image/arithmetic/divide"));
    // A different class from the one behind "subtract", although the two words sound alike; follow
    // the template argument, not the path, to reach the code.
    registerImageStation<cImageDifferencesStation>(QStringLiteral("ipp/image/arithmetic/difference"));
    registerImageStation<cAddProductImageStation>(QStringLiteral("ipp/image/arithmetic/addProduct"));
    // One image input where addProduct has two. The port name "img" serves for the input as well
    // as for the output, so the name alone does not tell the direction.
    registerImageStation<cAddSquareImageStation>(QStringLiteral("ipp/image/arithmetic/addSquare"));
    registerImageStation<cAndImagesStation>(QStringLiteral("ipp/image/logical/and"));
    registerImageStation<cOrImagesStation>(QStringLiteral("ipp/image/logical/or"));
    registerImageStation<cXorImagesStation>(QStringLiteral("ipp/image/logical/xor"));
    registerImageStation<cNotStation>(QStringLiteral("ipp/image/logical/not"));
    // The C that ends the operation in the class name is written out as WithConstant in the path;
    // the and, or and xor lines without it belong to other classes.
    registerImageStation<cAndCStation>(QStringLiteral("ipp/image/logical/andWithConstant"));
    registerImageStation<cOrCStation>(QStringLiteral("ipp/image/logical/orWithConstant"));
    registerImageStation<cXorCStation>(QStringLiteral("ipp/image/logical/xorWithConstant"));
    registerImageStation<cAndCRGBStation>(QStringLiteral("ipp/image/logical/andWithConstantRGB"));
    registerImageStation<cOrCRGBStation>(QStringLiteral("ipp/image/logical/orWithConstantRGB"));
    registerImageStation<cXorCRGBStation>(QStringLiteral("ipp/image/logical/xorWithConstantRGB"));
    // The shifts follow another pattern than the lines before: the C is dropped and the direction
    // moves to the end, so cLShiftCStation is "shiftLeft" and not "shiftLeftWithConstant".
    registerImageStation<cLShiftCStation>(QStringLiteral("ipp/image/logical/shiftLeft"));
    registerImageStation<cRShiftCStation>(QStringLiteral("ipp/image/logical/shiftRight"));
    registerImageStation<cLShiftCRGBStation>(QStringLiteral("ipp/image/logical/shiftLeftRGB"));
    registerImageStation<cRShiftCRGBStation>(QStringLiteral("ipp/image/logical/shiftRightRGB"));
    // The thresholdCompare group has nine paths, seven in this run and two further down among the
    // filters, thresholdAdaptiveBox and thresholdAdaptiveGauss. To see the whole group, search the
    // function for the path and do not stop at the end of the run.
    registerImageStation<cImgThresholdStation>(QStringLiteral("ipp/image/thresholdCompare/threshold"));
    registerImageStation<cImgThresholdRGBStation>(QStringLiteral("ipp/image/thresholdCompare/thresholdRGB"));
    registerImageStation<cCompareStation>(QStringLiteral("ipp/image/thresholdCompare/compare"));
    // The Eps comparisons are separate classes with separate paths. They exist for two images and
    // for a constant; the RGB line below has no Eps counterpart.
    registerImageStation<cCompareEqualEpsStation>(QStringLiteral("ipp/image/thresholdCompare/compareEqualEps"));
    registerImageStation<cCompareConstantStation>(QStringLiteral("ipp/image/thresholdCompare/compareConstant"));
    registerImageStation<cCompareEqualEpsConstantStation>(QStringLiteral("ipp/image/thresholdCompare/compareEqualEpsConstant"));
    registerImageStation<cCompareConstantRGBStation>(QStringLiteral("ipp/image/thresholdCompare/compareConstantRGB"));
    // The header lies in stations/threshold like those of the seven stations before it, but the
    // path is under "img/threshold/", where it is the single entry. Header folders and path groups
    // are independent of each other.
    registerImageStation<cHystThresholdStation>(QStringLiteral("img/threshold/hysteresisThreshold"));
    // Class and path order the words differently: cFilterMaxStation is "maxFilter", and the min
    // and box lines follow the same pattern.
    registerImageStation<cFilterMaxStation>(QStringLiteral("ipp/image/filtering/maxFilter"));
    registerImageStation<cFilterMinStation>(QStringLiteral("ipp/image/filtering/minFilter"));
    registerImageStation<cFilterBoxStation>(QStringLiteral("ipp/image/filtering/boxFilter"));
    // The path ends in plain "filter", which belongs to cSepFilterStation alone and is no common
    // entry for the filters around it.
    registerImageStation<cSepFilterStation>(QStringLiteral("ipp/image/filtering/filter"));
    // The classes of this line and the next three carry Vert, Down, Horiz and Horiz in their
    // names, the paths do not. The plain names prewitt, roberts, scharr and sobel are thereby
    // taken, so a class for a further direction would need a longer path.
    registerImageStation<cPrewittVertStation>(QStringLiteral("ipp/image/filtering/prewitt"));
    registerImageStation<cRobertsDownStation>(QStringLiteral("ipp/image/filtering/roberts"));
    registerImageStation<cScharrHorizStation>(QStringLiteral("ipp/image/filtering/scharr"));
    registerImageStation<cSobelHorizStation>(QStringLiteral("ipp/image/filtering/sobel"));
    registerImageStation<cWienerStation>(QStringLiteral("ipp/image/filtering/wiener"));
    registerImageStation<cWienerRGBStation>(QStringLiteral("ipp/image/filtering/wienerRGB"));
    registerImageStation<cLowpassStation>(QStringLiteral("ipp/image/filtering/lowpass"));
    registerImageStation<cHipassStation>(QStringLiteral("ipp/image/filtering/hipass"));
    // This line and the next have their headers in stations/filter but add to the thresholdCompare
    // group begun above.
    registerImageStation<cThresholdAdaptiveBoxStation>(QStringLiteral("ipp/image/thresholdCompare/thresholdAdaptiveBox"));
    registerImageStation<cThresholdAdaptiveGaussStation>(QStringLiteral("ipp/image/thresholdCompare/thresholdAdaptiveGauss"));
    registerImageStation<cMorphDilateStation>(QStringLiteral("ipp/image/morphology/dilate"));
    registerImageStation<cMorphErodeStation>(QStringLiteral("ipp/image/morphology/erode"));
    registerImageStation<cMorphOpenStation>(QStringLiteral("ipp/image/morphology/open"));
    registerImageStation<cMorphCloseStation>(QStringLiteral("ipp/image/morphology/close"));
    // "gradient" is also the last part of "ipp/image/segmentation/gradient" near the end. The last
    // part alone does not identify a station; the whole path does.
    registerImageStation<cMorphGradientStation>(QStringLiteral("ipp/image/morphology/gradient"));
    registerImageStation<cMorphTophatStation>(QStringLiteral("ipp/image/morphology/tophat"));
    registerImageStation<cMorphBlackhatStation>(QStringLiteral("ipp/image/morphology/blackhat"));
    registerImageStation<cMorphReconstructDilateStation>(QStringLiteral("ipp/image/morphology/reconstructDilate"));
    registerImageStation<cMorphReconstructErodeStation>(QStringLiteral("ipp/image/morphology/reconstructErode"));
    // The paths spell the group colorConversion, the header folder is stations/colour. Eight paths
    // of the group stand here, and CFAToRGB and demosaicAHD, with headers in stations/bayer,
    // follow later and bring it to ten.
    registerImageStation<cConvertRGBToHSVStation>(QStringLiteral("ipp/image/colorConversion/RGBToHSV"));
    registerImageStation<cConvertHSVToRGBStation>(QStringLiteral("ipp/image/colorConversion/HSVToRGB"));
    registerImageStation<cConvertRGBToCMKYStation>(QStringLiteral("ipp/image/colorConversion/RGBToCMYK"));
    // The path says YUV422 where the class name has only YUV.
    registerImageStation<cConvertYUVToRGBStation>(QStringLiteral("ipp/image/colorConversion/YUV422ToRGB"));
    // This line and the next name the two directions between the same layouts. Take care when
    // editing: exchanging the two path texts would give each class the path of its opposite, and
    // nothing in this function would notice.
    registerImageStation<cYUV422PixelToPlanarStation>(QStringLiteral("ipp/image/colorConversion/YUV422PixelToPlanar"));
    registerImageStation<cYUV422PlanarToPixelStation>(QStringLiteral("ipp/image/colorConversion/YUV422PlanarToPixel"));
    registerImageStation<cColorKeyStation>(QStringLiteral("ipp/image/colorConversion/colorKey"));
    registerImageStation<cColorTwistStation>(QStringLiteral("ipp/image/colorConversion/colorTwist"));
    // The headers of the geometry stations are included from geometry/ and not from stations/ like
    // the others.
    registerImageStation<cImgScalerStation>(QStringLiteral("ipp/image/geometryTransforms/scale"));
    registerImageStation<cImgRotateStation>(QStringLiteral("ipp/image/geometryTransforms/rotate"));
    registerImageStation<cImgMirrorStation>(QStringLiteral("ipp/image/geometryTransforms/mirror"));
    registerImageStation<cRemapStation>(QStringLiteral("ipp/image/geometryTransforms/remap"));
    // No include is named after this class or the two samples below; geometry/cRemap.h is the one
    // that bears their common name. They are entered exactly like the other stations, although
    // their class names end in Sample.
    registerImageStation<cRemapWirlSample>(QStringLiteral("ipp/image/geometryTransforms/remapWirl"));
    registerImageStation<cRemapExplodeSample>(QStringLiteral("ipp/image/geometryTransforms/remapExplode"));
    registerImageStation<cRemapEyeSample>(QStringLiteral("ipp/image/geometryTransforms/remapEye"));
    registerImageStation<cLUTApplyStation>(QStringLiteral("ipp/image/intensityTransform/lut"));
    registerImageStation<cLUTApplyStationRGB>(QStringLiteral("ipp/image/intensityTransform/lutRGB"));
    // The path gives the width, lutFloat32, where the class name says just Float. The plain, RGB
    // and float look-ups are three classes, so the pixel kind is settled by the choice of path.
    registerImageStation<cLUTApplyStationFloat>(QStringLiteral("ipp/image/intensityTransform/lutFloat32"));
    // Five classes are written with the namespace cipp: this one, the two Hough stations, line
    // suppression and the Harris corner station. This file opens no namespace itself, so the
    // qualifier is spelt out. This is also the single path under histograms.
    registerImageStation<cipp::cEqualizeHistStation>(QStringLiteral("ipp/image/histograms/equalizeHist"));
    // This path and "img/stretch" have two parts, the shortest here, while the longest have five.
    // Code that splits a path must not count on the usual four.
    registerImageStation<cImgConvertStation>(QStringLiteral("img/converter"));
    registerImageStation<cStretchStation>(QStringLiteral("img/stretch"));
    // Belongs to the intensityTransform group of the three look-up lines, though its header lies
    // in stations/colourmap.
    registerImageStation<cColormapFunctorStation>(QStringLiteral("ipp/image/intensityTransform/colormap"));
    registerImageStation<cCFAToRGBStation>(QStringLiteral("ipp/image/colorConversion/CFAToRGB"));
    registerImageStation<cDemosaicAHDStation>(QStringLiteral("ipp/image/colorConversion/demosaicAHD"));
    // Statistics has 14 paths: nine in this run, three from "integral" on, and two one level
    // deeper under proximityMeasures.
    registerImageStation<cBlockMinMaxStation>(QStringLiteral("ipp/image/statistics/blockMinMax"));
    registerImageStation<cCountInRangeStation>(QStringLiteral("ipp/image/statistics/countInRange"));
    registerImageStation<cCountInRangeRGBStation>(QStringLiteral("ipp/image/statistics/countInRangeRGB"));
    registerImageStation<cMeanStdDevStation>(QStringLiteral("ipp/image/statistics/meanStdDev"));
    registerImageStation<cImgNormStation>(QStringLiteral("ipp/image/statistics/norm"));
    registerImageStation<cImgNormDiffStation>(QStringLiteral("ipp/image/statistics/normDiff"));
    registerImageStation<cMaxEveryStation>(QStringLiteral("ipp/image/statistics/maxEvery"));
    registerImageStation<cMinEveryStation>(QStringLiteral("ipp/image/statistics/minEvery"));
    // Written with a small p, unlike "maxEvery" or "minEvery" with their inner capital. QString
    // compares case-sensitively by default, so "findPeaks3x3" would be a different text.
    registerImageStation<cFindPeaks3x3Station>(QStringLiteral("ipp/image/statistics/findpeaks3x3"));
    // DFT, FFT and DCT each have a forward and an inverse class, paired on neighbouring lines by
    // the endings Fwd and Inv. A path changed on one line should keep matching its partner.
    registerImageStation<cDFTFwdStation>(QStringLiteral("ipp/image/linearTransformation/dftFwd"));
    registerImageStation<cDFTInvStation>(QStringLiteral("ipp/image/linearTransformation/dftInv"));
    registerImageStation<cFFTFwdStation>(QStringLiteral("ipp/image/linearTransformation/fftFwd"));
    registerImageStation<cFFTInvStation>(QStringLiteral("ipp/image/linearTransformation/fftInv"));
    registerImageStation<cDCTFwdStation>(QStringLiteral("ipp/image/linearTransformation/dctFwd"));
    registerImageStation<cDCTInvStation>(QStringLiteral("ipp/image/linearTransformation/dctInv"));
    registerImageStation<cMagnitudeStation>(QStringLiteral("ipp/image/linearTransformation/magnitude"));
    registerImageStation<cPhaseStation>(QStringLiteral("ipp/image/linearTransformation/phase"));
    registerImageStation<cPolarToCartStation>(QStringLiteral("ipp/image/linearTransformation/polarToCart"));
    // Both window paths are all small letters in their last part, winbartlett and winhamming, and
    // have to be written that way wherever they are compared.
    registerImageStation<cWinBartlettStation>(QStringLiteral("ipp/image/linearTransformation/winbartlett"));
    registerImageStation<cWinHammingStation>(QStringLiteral("ipp/image/linearTransformation/winhamming"));
    // The wavelet pair has a group of its own and writes forward and inverse in full, where the
    // other transforms shorten them to Fwd and Inv. The headers share the folder
    // stations/transforms all the same.
    registerImageStation<cWTFwdStation>(QStringLiteral("ipp/image/wavelet/forward"));
    registerImageStation<cWTInvStation>(QStringLiteral("ipp/image/wavelet/inverse"));
    registerImageStation<cIntegralStation>(QStringLiteral("ipp/image/statistics/integral"));
    registerImageStation<cSqrIntegralStation>(QStringLiteral("ipp/image/statistics/sqrIntegral"));
    registerImageStation<cRectStdDevStation>(QStringLiteral("ipp/image/statistics/rectStdDev"));
    // One of five paths with five parts; the others are sqrDistance on the next line and the three
    // under distanceTransformation.
    registerImageStation<cCrossCorrelationStation>(QStringLiteral("ipp/image/statistics/proximityMeasures/crossCorrelation"));
    registerImageStation<cSqrDistanceStation>(QStringLiteral("ipp/image/statistics/proximityMeasures/sqrDistance"));
    registerImageStation<cBorderStation>(QStringLiteral("ipp/image/dataExchange/border"));
    registerImageStation<cImgCopyStation>(QStringLiteral("ipp/image/dataExchange/copy"));
    registerImageStation<cExtractChannelStation>(QStringLiteral("ipp/image/dataExchange/extractChannel"));
    registerImageStation<cExtractHueStation>(QStringLiteral("ipp/image/dataExchange/extractHue"));
    registerImageStation<cExtractSaturationStation>(QStringLiteral("ipp/image/dataExchange/extractSaturation"));
    registerImageStation<cExtractValueStation>(QStringLiteral("ipp/image/dataExchange/extractValue"));
    registerImageStation<cImgTransposeStation>(QStringLiteral("ipp/image/dataExchange/transpose"));
    // The header sits in stations/exchange with those of the dataExchange lines above, but the
    // path is directly under "img/".
    registerImageStation<cImgUnionStation>(QStringLiteral("img/union"));
    // The headers in stations/regions are split over two groups: flood fill and inpainting go to
    // computerVision, the marker, speckle, bounds, watershed and gradient segment stations to
    // segmentation.
    registerImageStation<cFloodfillFunctorStation>(QStringLiteral("ipp/image/computerVision/floodFill"));
    registerImageStation<cFloodfillRGBFunctorStation>(QStringLiteral("ipp/image/computerVision/floodFillRGB"));
    registerImageStation<cInpaintStation>(QStringLiteral("ipp/image/computerVision/inpainting"));
    // Class and header lack the usual c prefix and Station ending, and the path says
    // inpaintingSample, so a search by the common naming pattern passes this entry by.
    registerImageStation<InPaintTest>(QStringLiteral("ipp/image/computerVision/inpaintingSample"));
    registerImageStation<cLabelMarkersFunctorStation>(QStringLiteral("ipp/image/segmentation/labelMarkers"));
    // No include carries this class's name. Of the headers in stations/regions,
    // blobMarkingStation.h is the one that matches no registered class by name.
    registerImageStation<cMarkSpecklesFunctorStation>(QStringLiteral("ipp/image/segmentation/markSpeckles"));
    registerImageStation<cBoundSegmentsFunctorStation>(QStringLiteral("ipp/image/segmentation/boundSegments"));
    // The headers in stations/edges also register under computerVision; the group therefore mixes
    // two header folders here and a third, stations/features, in the last lines.
    registerImageStation<cCannyStation>(QStringLiteral("ipp/image/computerVision/canny"));
    registerImageStation<cGradientStation>(QStringLiteral("ipp/image/computerVision/imageGradient"));
    registerImageStation<cGradientColorToGrayStation>(QStringLiteral("ipp/image/computerVision/gradientColorToGray"));
    registerImageStation<cDistanceTransformStation>(QStringLiteral("ipp/image/computerVision/distanceTransformation/distanceTransform"));
    // Only the line length splits this call; it is one registration, which is why 146 lines hold
    // 145 of them.
    registerImageStation<cTrueDistanceTransformStation>(
        QStringLiteral("ipp/image/computerVision/distanceTransformation/trueDistanceTransform"));
    registerImageStation<cipp::cHoughLinesStation>(QStringLiteral("ipp/image/computerVision/houghLine"));
    registerImageStation<cipp::cHoughLinesPStation>(QStringLiteral("ipp/image/computerVision/houghLineP"));
    registerImageStation<cipp::cLineSuppressionStation>(QStringLiteral("ipp/image/computerVision/lineSuppression"));
    // The third path of distanceTransformation, apart from the other two because the line stations
    // stand in between.
    registerImageStation<cFastMarchingStation>(QStringLiteral("ipp/image/computerVision/distanceTransformation/fastMarching"));
    registerImageStation<cSegmentWatershedFunctorStation>(QStringLiteral("ipp/image/segmentation/watershed"));
    // Not to be confused with "ipp/image/computerVision/imageGradient" or the morphology path that
    // also ends in "gradient"; three different classes stand behind them.
    registerImageStation<cSegmentGradientFunctorStation>(QStringLiteral("ipp/image/segmentation/gradient"));
    registerImageStation<cipp::cHarrisCornerStation>(QStringLiteral("ipp/image/computerVision/harrisCorner"));
    // A new station takes two edits in this file: its include above and a call in this function,
    // with a path not yet among the 145. A call whose class is not declared by an include fails to
    // compile, but an include without a call compiles and leaves the station unregistered.
    registerImageStation<cFastNStation>(QStringLiteral("ipp/image/computerVision/fastN"));
}
