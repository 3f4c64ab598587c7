#pragma once
// The ten '#' commands of the attribute language. Each is a stateless
// object registered once under its name (see cAttrCmdRegistry.cpp).

#include "basecore/cAttrCmd.h"

#include <QString>

class cObj;

namespace AttrCmdHelpers {
// The text of a command's argument leaf; empty for a node without text.
QString argumentText(cObj* argument);
// Traces that a command cannot run because the registry does not serve it yet.
bool reportNotAvailable(const char* name, const char* file, int line);
}

#define ORV_DECLARE_ATTR_CMD(Class)                                        \
    class Class : public cAttrCmd                                          \
    {                                                                      \
    public:                                                                \
        ~Class() override;                                                 \
        bool execute(cObj* argument, cObj** value, cObj* container) override; \
    };

ORV_DECLARE_ATTR_CMD(cAddonCmd)
ORV_DECLARE_ATTR_CMD(cCopyCmd)
ORV_DECLARE_ATTR_CMD(cFileCmd)
ORV_DECLARE_ATTR_CMD(cIncludeCmd)
ORV_DECLARE_ATTR_CMD(cLoadCmd)
ORV_DECLARE_ATTR_CMD(cPathCmd)
ORV_DECLARE_ATTR_CMD(cPluginCmd)
ORV_DECLARE_ATTR_CMD(cPrintCmd)
ORV_DECLARE_ATTR_CMD(cRuntimeCmd)
ORV_DECLARE_ATTR_CMD(cSetEnvCmd)

#undef ORV_DECLARE_ATTR_CMD
