/*
 * A viewer object made from a name alone, with no pen, no brush and zero flags.
 */
#include "viewcore/cDeleteViscom.h"

cDeleteViscom::cDeleteViscom(const QString& i_name) : cViscom(i_name, QPen(Qt::NoPen), QBrush(Qt::NoBrush), 0) {}

cDeleteViscom::cDeleteViscom(const cDeleteViscom& i_other) : cViscom(i_other) {}

cDeleteViscom::~cDeleteViscom() = default;

cViscom* cDeleteViscom::clone() const
{
    return new cDeleteViscom(*this);
}
