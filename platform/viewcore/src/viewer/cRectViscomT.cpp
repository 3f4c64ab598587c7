/*
 * Writes the held rectangle into a snapshot as left, top, width and height in doubles.
 */
#include "viewcore/cRectViscomT.h"

#include "viscomGeometry.h"

using viscom::rectOf;

template <typename T>
void cRectViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.rect = rectOf(this->heldShape());
}

template class cRectViscomT<int>;
template class cRectViscomT<double>;
