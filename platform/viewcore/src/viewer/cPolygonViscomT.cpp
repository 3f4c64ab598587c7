/*
 * Appends the held polygon's points, converted to doubles, to a snapshot, for int and double
 * coordinates.
 */
#include "viewcore/cPolygonViscomT.h"

#include "viscomGeometry.h"

using viscom::appendPoints;

template <typename T>
void cPolygonViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    appendPoints(this->heldShape(), io_snapshot.points);
}

template class cPolygonViscomT<int>;
template class cPolygonViscomT<double>;
