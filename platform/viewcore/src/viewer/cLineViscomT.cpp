/*
 * Copies the held line's start and end, in that order, into the snapshot's points, for int and
 * double coordinates.
 */
#include "viewcore/cLineViscomT.h"

#include "viscomGeometry.h"

using viscom::pointOf;

template <typename T>
void cLineViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.points.clear();
    io_snapshot.points << pointOf(this->heldShape().getStartPoint()) << pointOf(this->heldShape().getEndPoint());
}

template class cLineViscomT<int>;
template class cLineViscomT<double>;
