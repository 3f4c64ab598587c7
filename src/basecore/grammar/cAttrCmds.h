#pragma once
// Shared by the '#' command classes of the grammar and of the registry:
// each is a stateless object registered once under its name. The grammar
// registers the command that needs nothing but the tree being read (print);
// the registry registers the commands whose bodies need it.

#include "basecore/cAttrCmd.h"

#include <QString>

class cObj;

namespace AttrCmdHelpers {
// The text of a command's argument leaf; empty for a node without text.
QString argumentText(cObj* argument);
}

#define ORV_DECLARE_ATTR_CMD(Class)                                        \
    class Class : public cAttrCmd                                          \
    {                                                                      \
    public:                                                                \
        ~Class() override;                                                 \
        bool execute(cObj* argument, cObj** value, cObj* container) override; \
    };

ORV_DECLARE_ATTR_CMD(cPrintCmd)
