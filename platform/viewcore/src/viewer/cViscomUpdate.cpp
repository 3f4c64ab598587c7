/*
 * Keeps an object's update open for exactly its own lifetime, exceptions included.
 */
#include "viewcore/cViscomUpdate.h"

#include "viewcore/cViscom.h"

cViscomUpdate::cViscomUpdate(cViscom& io_object) : m_object(io_object)
{
    m_object.beginUpdate();
}

cViscomUpdate::~cViscomUpdate()
{
    m_object.endUpdate();
}
