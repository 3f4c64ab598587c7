#pragma once
// A text parameter that holds a key of one of F's enumerations, with the
// keys as its "choice" metadata.

#include "pixcore/cImgTypeUtils.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

#include <QString>
#include <QStringList>

template <typename F>
void addEnumParameter(cObj* io_params, QString& io_member, const QString& i_name, const QString& i_enumName)
{
    io_params->setSubObject(new cDataRefObj<QString>(io_member, cObj::ObjFlagNone), i_name, true);
    if (cObj* stored = io_params->getSubObject(i_name))
        stored->setEnumeration(new cDataValObj<QStringList>(enumKeys<F>(i_enumName), cObj::ObjFlagNone));
}
