/*
 * Appends the held polyline's points to a snapshot in list order, for int and double coordinates.
 */
#include "viewcore/cPolylineViscomT.h"

#include "viscomGeometry.h"

using viscom::appendPoints;

template <typename T>
void cPolylineViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    appendPoints(this->heldShape(), io_snapshot.points);
}

template class cPolylineViscomT<int>;
template class cPolylineViscomT<double>;
