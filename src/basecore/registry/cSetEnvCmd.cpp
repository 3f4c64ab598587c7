/*
 * Sets one variable of the process environment from a text such as "NAME, value", after refusing
 * names that must not be set.
 */
#include "registry/cRegCommands.h"

#include "basecore/cTracer.h"

#include <QByteArray>

cSetEnvCmd::~cSetEnvCmd() {}

bool cSetEnvCmd::execute(cObj* argument, cObj**, cObj*)
{
    const QString text = AttrCmdHelpers::argumentText(argument);
    const QString name = text.section(QLatin1Char(','), 0, 0).trimmed();
    // Only the text between the first and the second comma is taken: "A, b, c" sets A to "b".
    // Without a comma the value is empty.
    const QString value = text.section(QLatin1Char(','), 1, 1).trimmed();
    // Loader variables would let a configuration file decide which code the
    // process runs.
    if (name.startsWith(QLatin1String("LD_"), Qt::CaseInsensitive)) {
        cTracer::cerr << "#setEnv: the loader variable " << name << " is not set.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    // An environment entry has the form name=value, so a '=' cannot be part of the name.
    if (name.isEmpty() || name.contains(QLatin1Char('='))) {
        cTracer::cerr << "#setEnv: invalid variable name \"" << name << "\".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    const bool ok = qputenv(name.toLocal8Bit().constData(), value.toLatin1());
    if (ok) {
        cTracer::cout << "#setEnv: " << name << " = " << value;
        cTracer::cout.endMessage(__FILE__, __LINE__);
    }
    return ok;
}
