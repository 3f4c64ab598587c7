#ifndef IPP_IPPCC_H
#define IPP_IPPCC_H

#include <ipp/ippi.h>

/* Colour conversions; the ROI and step rules of ippi.h apply.
   Grey is (4899 R + 9617 G + 1868 B + 8192) >> 14, the weights 0.299,
   0.587 and 0.114 in 14-bit fixed point; byte 0 of a pixel is red. */
IPPAPI(IppStatus, ippiRGBToGray_8u_C3C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRGBToGray_8u_AC4C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* RGB and HSV, 8 bits a channel, hue over the full byte (0..255 for the
   circle): OpenCV's COLOR_RGB2HSV_FULL and COLOR_HSV2RGB_FULL. AC4 forms
   read and write the first three channels and leave alpha. */
IPPAPI(IppStatus, ippiRGBToHSV_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiRGBToHSV_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiHSVToRGB_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiHSVToRGB_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* Planar YUV to packed RGB: R = Y + 1.140 V', G = Y - 0.394 U' - 0.581 V',
   B = Y + 2.032 U' (U' = U - 128, V' = V - 128), rounded to nearest (halves
   up) and saturated. One chroma sample serves a 2 x 2 block (4:2:0) or a
   2 x 1 pair (4:2:2); the chroma planes are (width + 1) / 2 wide, and an odd
   last column or row uses its pair's chroma. */
IPPAPI(IppStatus, ippiYUV420ToRGB_8u_P3C3R, (const Ipp8u* const pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiYUV422ToRGB_8u_P3C3R, (const Ipp8u* const pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))
/* pixel channel i becomes old channel dstOrder[i]; an entry outside 0..2
   gives ippStsChannelOrderErr */
IPPAPI(IppStatus, ippiSwapChannels_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const int dstOrder[3]))

/* Packed YUV 4:2:2, bytes Y0 U Y1 V per pixel pair (2 bytes a pixel). To
   RGB: the coefficients above in single precision, rounded to nearest with
   ties to even and saturated. The planes: Y width wide, U and V width / 2.
   An odd width's last pixel has its own Y and U and V = 128; the split drops
   that U and the packing writes 128 for it. */
IPPAPI(IppStatus, ippiYUV422ToRGB_8u_C2C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize))
IPPAPI(IppStatus, ippiYCbCr422_8u_C2P3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst[3], int dstStep[3], IppiSize roiSize))
IPPAPI(IppStatus, ippiYCbCr422_8u_P3C2R, (const Ipp8u* pSrc[3], int srcStep[3], Ipp8u* pDst, int dstStep, IppiSize roiSize))

/* Colour keying: a source 1 pixel equal to colorKey in every channel becomes
   source 2's pixel; other pixels are source 1's. */
IPPAPI(IppStatus, ippiCompColorKey_8u_C1R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u colorKey))
IPPAPI(IppStatus, ippiCompColorKey_8u_C3R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u colorKey[3]))
IPPAPI(IppStatus, ippiCompColorKey_8u_C4R, (const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u colorKey[4]))
IPPAPI(IppStatus, ippiCompColorKey_16u_C1R, (const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u colorKey))

/* Colour twist: channel i = twist[i][0] R + twist[i][1] G + twist[i][2] B +
   twist[i][3], summed in that order in single precision, rounded to nearest
   with ties to even, saturated, NaN as 0. AC4 leaves the fourth byte. */
IPPAPI(IppStatus, ippiColorTwist32f_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]))
IPPAPI(IppStatus, ippiColorTwist32f_8u_AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]))

#endif
