#pragma once
// Base of the '#' commands of the attribute language and their table.
//
// A command runs while the text is parsed, in document order. What a
// document may run is limited by the command policy of the read: a read
// inherits the policy of the innermost open cAttrCmd::PolicyScope of its
// thread; with no scope open the policy is eRestrictedCommands. Only the
// registry's reading of configuration files at start-up opens an
// eAllCommands scope; graph files, recording headers, parameter texts and
// every plain cObj::readString/readFile/readStream get the restricted set
// ("copy", "print", "include", "file"). A scope nested in a restricted one
// stays restricted, so a document can never widen what it may run.
//
// The table and the policy belong to the grammar; the registry registers
// the commands that act on it (addon, copy, file, include, load, path,
// plugin, runtime, setEnv) when it starts, so the
// grammar never reaches into the registry.

#include "basecore/basecore_export.h"

#include <QHash>
#include <QString>

class cObj;

class BASECORE_EXPORT cAttrCmd
{
public:
    enum EPolicy {
        eRestrictedCommands = 0, // only commands that read values: copy, print, include, file
        eAllCommands = 1         // configuration files at start-up
    };

    // Sets the command policy of the reads of this thread while it lives.
    class PolicyScope
    {
    public:
        explicit PolicyScope(EPolicy policy);
        ~PolicyScope();
        PolicyScope(const PolicyScope&) = delete;
        PolicyScope& operator=(const PolicyScope&) = delete;

    private:
        EPolicy m_previous;
        bool m_previousOpen;
    };

    cAttrCmd() {}
    virtual ~cAttrCmd() = 0;

    // argument: a leaf holding the text between the quotes (owned by the
    // caller); value: the caller's value slot (copy and file store a new node
    // there, owned by the caller); container: the innermost open container.
    virtual bool execute(cObj* argument, cObj** value, cObj* container) = 0;

    // Exact, case-sensitive look-up; null for an unknown name.
    static cAttrCmd* find(const QString& name);
    // Stores cmd under name, replacing an earlier one; always true.
    static bool registerAttrCmd(const QString& name, cAttrCmd* cmd);

    // The policy in force for reads on the calling thread.
    static EPolicy getPolicy();
    // Whether the command of that name may run under the current policy.
    static bool isAllowed(const QString& name);

private:
    static QHash<QString, cAttrCmd*>& attrCmds();
};
