/*
 * Writes the held rectangle into a snapshot, together with both corner radii and the mode that
 * tells drawRoundedRect how to read them.
 */
#include "viewcore/cRoundRectViscomT.h"

#include "viscomGeometry.h"

using viscom::rectOf;

template <typename T>
void cRoundRectViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.rect = rectOf(this->heldShape());
    io_snapshot.xRadius = m_xRadius;
    io_snapshot.yRadius = m_yRadius;
    io_snapshot.sizeMode = m_mode;
}

template class cRoundRectViscomT<int>;
template class cRoundRectViscomT<double>;
