// Instantiates every geometry template over each element type it exists for,
// so that a member that does not compile for one of them is caught here and
// not in the first library that happens to use it.

#include "basecore/c2DLine.h"
#include "basecore/c2DPoint.h"
#include "basecore/c3DLine.h"
#include "basecore/c3DPoint.h"
#include "basecore/cCircle.h"
#include "basecore/cComplex.h"
#include "basecore/cEllipse.h"
#include "basecore/cPlane.h"
#include "basecore/cPolygon.h"
#include "basecore/cRange.h"
#include "basecore/cRect.h"
#include "basecore/cRotatedRect.h"
#include "basecore/cVector.h"

#include <gtest/gtest.h>

#include <type_traits>

template class c2DPoint<int>;
template class c2DPoint<float>;
template class c2DPoint<double>;
template class c3DPoint<int>;
template class c3DPoint<float>;
template class c3DPoint<double>;
template class c2DLine<int>;
template class c2DLine<float>;
template class c2DLine<double>;
template class c3DLine<int>;
template class c3DLine<float>;
template class c3DLine<double>;
template class cCircle<int>;
template class cCircle<float>;
template class cCircle<double>;
template class cEllipse<int>;
template class cEllipse<float>;
template class cEllipse<double>;
template class cComplex<float>;
template class cComplex<double>;
template class cVector<int>;
template class cVector<float>;
template class cVector<double>;
template class cRect<float>;
template class cRect<double>;
template class cRotatedRect<float>;
template class cRotatedRect<double>;
template class cPolygon<int>;
template class cPolygon<float>;
template class cPolygon<double>;
template class cPlane<float>;
template class cPlane<double>;
template class cRange<int>;
template class cRange<float>;
template class cRange<double>;
template class cRange<qint64>;

// Other subsystems hand these values around as plain memory: complex pixels
// as pairs of T, polygons as QVectors of points.
TEST(GeoLayout, ComplexIsTwoAdjacentParts)
{
    static_assert(sizeof(cComplex<float>) == 2 * sizeof(float), "complex must be two floats");
    static_assert(sizeof(cComplex<double>) == 2 * sizeof(double), "complex must be two doubles");
    static_assert(std::is_standard_layout<cComplex<double>>::value, "complex must be standard layout");
    const cComplex<double> values[2] = {cComplex<double>(1, 2), cComplex<double>(3, 4)};
    const double* raw = reinterpret_cast<const double*>(values);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[1], 2);
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(raw[3], 4);
}

TEST(GeoLayout, PolygonIsAVectorOfPoints)
{
    static_assert(std::is_base_of<QVector<c2DPoint<int>>, cPolygon<int>>::value, "polygon must be a QVector");
    static_assert(sizeof(cPolygon<double>) == sizeof(QVector<c2DPoint<double>>), "polygon adds no fields");
    cPolygon<double> poly;
    QVector<c2DPoint<double>>& asVector = poly;
    asVector.append(c2DPoint<double>(1, 2));
    EXPECT_EQ(poly.size(), 1);
}
