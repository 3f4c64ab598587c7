// Registers the '#' commands when basecore is loaded, in their fixed order.

#include "grammar/cAttrCmds.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"

namespace AttrCmdHelpers {

QString argumentText(cObj* argument)
{
    QString text;
    if (argument)
        argument->getValue<QString>(text);
    return text;
}

bool reportNotAvailable(const char* name, const char* file, int line)
{
    cTracer::cerr << "Command not available: " << name;
    cTracer::cerr.endMessage(file, line);
    return false;
}

} // namespace AttrCmdHelpers

namespace {

struct AttrCmdRegistration
{
    AttrCmdRegistration()
    {
        static cAddonCmd s_addon;
        static cCopyCmd s_copy;
        static cFileCmd s_file;
        static cIncludeCmd s_include;
        static cLoadCmd s_load;
        static cPathCmd s_path;
        static cPluginCmd s_plugin;
        static cPrintCmd s_print;
        static cRuntimeCmd s_runtime;
        static cSetEnvCmd s_setEnv;
        cAttrCmd::registerAttrCmd(QStringLiteral("addon"), &s_addon);
        cAttrCmd::registerAttrCmd(QStringLiteral("copy"), &s_copy);
        cAttrCmd::registerAttrCmd(QStringLiteral("file"), &s_file);
        cAttrCmd::registerAttrCmd(QStringLiteral("include"), &s_include);
        cAttrCmd::registerAttrCmd(QStringLiteral("load"), &s_load);
        cAttrCmd::registerAttrCmd(QStringLiteral("path"), &s_path);
        cAttrCmd::registerAttrCmd(QStringLiteral("plugin"), &s_plugin);
        cAttrCmd::registerAttrCmd(QStringLiteral("print"), &s_print);
        cAttrCmd::registerAttrCmd(QStringLiteral("runtime"), &s_runtime);
        cAttrCmd::registerAttrCmd(QStringLiteral("setEnv"), &s_setEnv);
    }
};

const AttrCmdRegistration s_registration;

} // namespace
