// Registration of the commands that act on the registry; the registry's
// constructor runs it, so they are in the table from basecore's start-up on.

#include "registry/cRegCommands.h"

void registerRegistryCommands()
{
    static cAddonCmd s_addon;
    static cCopyCmd s_copy;
    static cFileCmd s_file;
    static cIncludeCmd s_include;
    static cLoadCmd s_load;
    static cPathCmd s_path;
    static cPluginCmd s_plugin;
    static cRuntimeCmd s_runtime;
    static cSetEnvCmd s_setEnv;
    cAttrCmd::registerAttrCmd(QStringLiteral("addon"), &s_addon);
    cAttrCmd::registerAttrCmd(QStringLiteral("copy"), &s_copy);
    cAttrCmd::registerAttrCmd(QStringLiteral("file"), &s_file);
    cAttrCmd::registerAttrCmd(QStringLiteral("include"), &s_include);
    cAttrCmd::registerAttrCmd(QStringLiteral("load"), &s_load);
    cAttrCmd::registerAttrCmd(QStringLiteral("path"), &s_path);
    cAttrCmd::registerAttrCmd(QStringLiteral("plugin"), &s_plugin);
    cAttrCmd::registerAttrCmd(QStringLiteral("runtime"), &s_runtime);
    cAttrCmd::registerAttrCmd(QStringLiteral("setEnv"), &s_setEnv);
}
