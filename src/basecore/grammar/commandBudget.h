#pragma once
// How many values the command that runs now may still make. The grammar
// opens a budget around each command it runs; a command that copies a
// tree asks it before the first node is made, so a document that multiplies
// itself through #copy is refused before the copy, not after.

#include <QtGlobal>

class cObj;

namespace AttributeParser {

class CommandBudget
{
public:
    // Opens the calling thread's budget of remaining values while it lives;
    // a nested read opens its own and closes it again.
    explicit CommandBudget(qint64 remaining);
    ~CommandBudget();
    CommandBudget(const CommandBudget&) = delete;
    CommandBudget& operator=(const CommandBudget&) = delete;

    // True when a copy of tree fits the open budget (always, with none
    // open); otherwise the budget is marked refused and nothing may be made.
    static bool allowsCopyOf(const cObj* tree);
    // Whether a command asked for more than the budget held.
    bool isRefused() const { return m_refused; }

private:
    qint64 m_remaining;
    bool m_refused;
    CommandBudget* m_previous;
};

// The nodes of a tree, the node itself and everything below it, counted up
// to limit + 1 at most, so that counting a huge tree against a small limit
// stops early.
qint64 countNodes(const cObj* tree, qint64 limit);

} // namespace AttributeParser
