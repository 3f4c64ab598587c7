// Registers the grammar's own '#' command when basecore is loaded; the
// registry registers the others when it starts.

#include "grammar/cAttrCmds.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"

namespace AttrCmdHelpers {

QString argumentText(cObj* argument)
{
    QString text;
    if (argument)
        argument->getValue<QString>(text);
    return text;
}

} // namespace AttrCmdHelpers

namespace {

struct AttrCmdRegistration
{
    AttrCmdRegistration()
    {
        static cPrintCmd s_print;
        cAttrCmd::registerAttrCmd(QStringLiteral("print"), &s_print);
    }
};

const AttrCmdRegistration s_registration;

} // namespace
