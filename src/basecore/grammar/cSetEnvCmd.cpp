#include "grammar/cAttrCmds.h"

#include <QByteArray>
#include <QStringList>

cSetEnvCmd::~cSetEnvCmd() {}

bool cSetEnvCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString text = AttrCmdHelpers::argumentText(argument);
    const QStringList parts = text.split(QLatin1Char(','));
    const QByteArray name = parts.value(0).trimmed().toLocal8Bit();
    const QByteArray value = parts.value(1).trimmed().toLatin1();
    return qputenv(name.constData(), value);
}
