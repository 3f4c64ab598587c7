#pragma once
// Conversion rules between matrices and one-channel images. A matrix of R
// rows and C columns is an image of width C and height R: element (r, c) is
// pixel (c, r), and both store their values row after row, so the data
// moves in blocks. int matrices pair with SInt32, float with Float32 and
// double with Float64 images.

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/pixcore_export.h"

#include "basecore/cMatrix.h"
#include "basecore/cTypeConverter.h"

#include <type_traits>

namespace matrixConversion {

template <typename M>
constexpr bool isElement = std::is_same<M, int>::value || std::is_same<M, float>::value
                           || std::is_same<M, double>::value;

template <typename M>
constexpr cImgType::ImageTypes imageTypeOf()
{
    if constexpr (std::is_same<M, int>::value)
        return cImgType::SInt32;
    else if constexpr (std::is_same<M, float>::value)
        return cImgType::Float32;
    else
        return cImgType::Float64;
}

// A new one-channel image with the matrix's values.
template <typename M>
PIXCORE_EXPORT cImg toImage(const cMatrix<M>& i_matrix);

// The matrix becomes height x width with the values of the image's first
// channel; pixel types other than the matrix's own are carried over
// numerically (clamped to the source's range, not rescaled). A failed
// conversion leaves zeros; an image with more pixels than a matrix holds
// gives an empty matrix. A matrix of the right shape keeps its storage.
template <typename M>
PIXCORE_EXPORT void toMatrix(const cImg& i_image, cMatrix<M>& o_matrix);

extern template cImg toImage<int>(const cMatrix<int>&);
extern template cImg toImage<float>(const cMatrix<float>&);
extern template cImg toImage<double>(const cMatrix<double>&);
extern template void toMatrix<int>(const cImg&, cMatrix<int>&);
extern template void toMatrix<float>(const cImg&, cMatrix<float>&);
extern template void toMatrix<double>(const cImg&, cMatrix<double>&);

} // namespace matrixConversion

// The element rules for the converter registry; the list forms follow from
// the sequence rule, which converts element by element through these.
template <typename M>
struct cTypeConversion<cMatrix<M>, cImg, typename std::enable_if<matrixConversion::isElement<M>>::type>
{
    static void apply(cImg& o_to, const cMatrix<M>& i_from) { o_to = matrixConversion::toImage(i_from); }
};

template <typename M>
struct cTypeConversion<cImg, cMatrix<M>, typename std::enable_if<matrixConversion::isElement<M>>::type>
{
    static void apply(cMatrix<M>& o_to, const cImg& i_from) { matrixConversion::toMatrix(i_from, o_to); }
};
