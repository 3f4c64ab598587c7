/*
 * Describes a circle by the square around it; further element types need an instantiation here.
 */
#include "viewcore/cCircleViscomT.h"

template <typename T>
void cCircleViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    const cCircle<T>& circle = this->heldShape();
    const double r = double(circle.getRadius());
    // Centre (10, 20), radius 5: left 5, top 15, side 10.
    io_snapshot.rect = QRectF(double(circle.getX()) - r, double(circle.getY()) - r, 2 * r, 2 * r);
}

template class cCircleViscomT<int>;
template class cCircleViscomT<double>;
