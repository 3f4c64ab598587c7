/*
 * Keeps the open budgets of a thread as a stack linked through m_previous, with t_open at the
 * innermost, which alone is asked and charged. Budgets must therefore be destroyed in reverse
 * order of their creation, on the thread that made them.
 */
#include "grammar/commandBudget.h"

#include "basecore/cObj.h"
#include "basecore/cObjIter.h"

namespace AttributeParser {

namespace {

thread_local CommandBudget* t_open = nullptr;

qint64 countBelow(const cObj* node, qint64 limit, qint64 counted)
{
    // Null and the void object count as nothing. Passing limit by one ends the recursion at every
    // level.
    if (!node || node == cObj::voidObject() || counted > limit)
        return counted;
    ++counted;
    if (node->isContainer()) {
        for (cObjIter it(node); it && counted <= limit; ++it)
            counted = countBelow(it.getObject(), limit, counted);
    }
    return counted;
}

} // namespace

CommandBudget::CommandBudget(qint64 remaining) : m_remaining(remaining), m_refused(false), m_previous(t_open)
{
    t_open = this;
}

CommandBudget::~CommandBudget()
{
    t_open = m_previous;
}

bool CommandBudget::allowsCopyOf(const cObj* tree)
{
    CommandBudget* budget = t_open;
    if (!budget)
        return true;
    const qint64 count = countNodes(tree, budget->m_remaining);
    // With 10 remaining, a tree of 7 leaves 3; a second one is refused once the count reaches 4,
    // and the 3 stay.
    if (count > budget->m_remaining) {
        budget->m_refused = true;
        return false;
    }
    budget->m_remaining -= count;
    return true;
}

qint64 countNodes(const cObj* tree, qint64 limit)
{
    return countBelow(tree, limit, 0);
}

} // namespace AttributeParser
