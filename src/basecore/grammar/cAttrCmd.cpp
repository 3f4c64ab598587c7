/*
 * Keeps the '#' commands by name and decides which of them the current thread may run. Each
 * PolicyScope saves the thread's policy and restores it when destroyed. find checks no policy, so
 * callers must also ask isAllowed.
 */
#include "basecore/cAttrCmd.h"

namespace {

struct PolicyState
{
    cAttrCmd::EPolicy policy = cAttrCmd::eRestrictedCommands;
    // Tells the restricted default from a restriction set by a scope; only the latter keeps a new
    // scope from widening to eAllCommands.
    bool open = false;
};

PolicyState& policyState()
{
    thread_local PolicyState s_state;
    return s_state;
}

} // namespace

cAttrCmd::~cAttrCmd() {}

QHash<QString, cAttrCmd*>& cAttrCmd::attrCmds()
{
    // Built on first use, so static objects elsewhere can register during start-up.
    static QHash<QString, cAttrCmd*> s_table;
    return s_table;
}

cAttrCmd* cAttrCmd::find(const QString& name)
{
    return attrCmds().value(name, nullptr);
}

bool cAttrCmd::registerAttrCmd(const QString& name, cAttrCmd* cmd)
{
    attrCmds().insert(name, cmd);
    return true;
}

cAttrCmd::PolicyScope::PolicyScope(EPolicy policy)
{
    PolicyState& state = policyState();
    m_previous = state.policy;
    m_previousOpen = state.open;
    // A scope inside a restricted read cannot widen it: the outer document
    // would otherwise reach every command through a nested read.
    if (state.open && state.policy == eRestrictedCommands)
        policy = eRestrictedCommands;
    state.policy = policy;
    state.open = true;
}

cAttrCmd::PolicyScope::~PolicyScope()
{
    // Scopes must end in reverse order, on the thread that opened them.
    PolicyState& state = policyState();
    state.policy = m_previous;
    state.open = m_previousOpen;
}

cAttrCmd::EPolicy cAttrCmd::getPolicy()
{
    const PolicyState& state = policyState();
    return state.open ? state.policy : eRestrictedCommands;
}

bool cAttrCmd::isAllowed(const QString& name)
{
    if (getPolicy() == eAllCommands)
        return true;
    return name == QLatin1String("copy") || name == QLatin1String("print")
        || name == QLatin1String("include") || name == QLatin1String("file");
}
