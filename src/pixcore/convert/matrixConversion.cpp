#include "convert/matrixConversion.h"

#include "pixcore/cImageTypeFactory.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cRange.h"
#include "basecore/cTracer.h"

#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace matrixConversion {

template <typename M>
cImg toImage(const cMatrix<M>& i_matrix)
{
    const unsigned rows = i_matrix.getRowCount();
    const unsigned columns = i_matrix.getColumnCount();
    // An empty matrix has no pixels to hold: the invalid image, without
    // asking the pool for an empty buffer.
    if (rows == 0 || columns == 0)
        return cImg();
    cImg image;
    try {
        image = cImg(imageTypeOf<M>(), columns, rows, 1);
    } catch (const std::exception&) {
        // The image has traced why it could not be made.
        return cImg();
    }
    const size_t rowBytes = size_t(columns) * sizeof(M);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(i_matrix.data());
    unsigned char* to = image.getPixelPrivate(0, 0);
    if (image.getYPitch() == rowBytes) {
        std::memcpy(to, from, rowBytes * rows);
    } else {
        for (unsigned y = 0; y < rows; ++y)
            std::memcpy(image.getPixelPrivate(0, y), from + rowBytes * y, rowBytes);
    }
    return image;
}

template <typename M>
void toMatrix(const cImg& i_image, cMatrix<M>& o_matrix)
{
    const unsigned width = i_image.getWidth();
    const unsigned height = i_image.getHeight();
    const quint64 elements = quint64(width) * height;
    if (elements > quint64(std::numeric_limits<int>::max())) {
        cTracer::cerr << "Image to matrix: the image has " << elements
                      << " pixels, more than a matrix holds; the matrix stays empty.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        o_matrix = cMatrix<M>();
        return;
    }
    // Every element is written below, or zeroed on failure.
    o_matrix.resize(height, width);
    if (elements == 0)
        return;

    const cImgType* sourceType = i_image.getImgType();
    cImg source(i_image);
    if (!sourceType || sourceType->getTypeId() != imageTypeOf<M>()) {
        // The output range is the input range: values are carried over as
        // numbers, not stretched onto the target's range.
        cRange<double> range = sourceType ? sourceType->getRange() : cRange<double>();
        cMapObj params;
        params["outputRange"].setRefData(range, cObj::ObjFlagNone);
        std::unique_ptr<cImgType> target(cImageTypeFactory::create(imageTypeOf<M>(), 1));
        cImg converted;
        const cImgType* madeType = nullptr;
        if (sourceType && target && sourceType->convertTo(i_image, *target, converted, &params))
            madeType = converted.getImgType();
        if (!madeType || madeType->getTypeId() != imageTypeOf<M>() || converted.getWidth() != width
            || converted.getHeight() != height) {
            o_matrix.set2Value(M(0));
            return;
        }
        source = converted;
    }

    // Only the first channel fits into the matrix; rows are read in place,
    // so a view needs no compact copy first.
    const quint64 pixelBytes = source.getXPitch();
    const size_t rowBytes = size_t(width) * sizeof(M);
    unsigned char* to = reinterpret_cast<unsigned char*>(o_matrix.data());
    for (unsigned y = 0; y < height; ++y) {
        const unsigned char* line = source.getConstPixelPrivate(0, y);
        unsigned char* out = to + rowBytes * y;
        if (pixelBytes == sizeof(M)) {
            std::memcpy(out, line, rowBytes);
        } else {
            for (unsigned x = 0; x < width; ++x)
                std::memcpy(out + size_t(x) * sizeof(M), line + pixelBytes * x, sizeof(M));
        }
    }
}

template cImg toImage<int>(const cMatrix<int>&);
template cImg toImage<float>(const cMatrix<float>&);
template cImg toImage<double>(const cMatrix<double>&);
template void toMatrix<int>(const cImg&, cMatrix<int>&);
template void toMatrix<float>(const cImg&, cMatrix<float>&);
template void toMatrix<double>(const cImg&, cMatrix<double>&);

} // namespace matrixConversion
