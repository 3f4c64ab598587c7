#pragma once
// The delivery loop every typed input port shares: history and audit per
// buffer, conversion, the port's own acceptance check, then either the
// direct callback per buffer, the list callback once per delivery, or, for
// a sender's finish, the port group's callback once with the list and the
// stamp the finish passes on.

#include "flowcore/cBuffer.h"
#include "flowcore/cBufferConverterBase.h"
#include "flowcore/GraphHistoryEntry.h"
#include "flowcore/briefLock.h"
#include "flowcore/cIPortBase.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

namespace flowcorePorts {

// The typed list of one delivery, per thread and per nesting depth (a
// callback may finish further ports on the same thread), so that it keeps
// its capacity from one delivery to the next. One list per level on the
// heap, so that a nested delivery that adds a level leaves the outer list in
// place.
template <typename L>
struct DeliveryScratch
{
    std::vector<std::unique_ptr<L>> lists;
    size_t depth = 0;

    static DeliveryScratch& perThread()
    {
        static thread_local DeliveryScratch scratch;
        return scratch;
    }
    // The list of the next level down; the level is taken while the Level lives.
    L& next()
    {
        if (lists.size() <= depth)
            lists.push_back(std::make_unique<L>());
        return *lists[depth];
    }
    struct Level
    {
        explicit Level(DeliveryScratch& io_scratch) : s(io_scratch) { ++s.depth; }
        ~Level() { --s.depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        DeliveryScratch& s;
    };
};

// Empties the list without giving up its storage, unless a callback kept a
// copy that shares it.
template <typename B>
void emptyList(QList<B*>& io_list)
{
    if (io_list.isDetached())
        io_list.erase(io_list.begin(), io_list.end());
    else
        io_list = QList<B*>();
}

} // namespace flowcorePorts

template <typename B, typename Accept>
inline B* cIPortBase::typedOf(cBuffer* i_buffer, cBufferConverterBase* i_converter, bool i_audit, bool i_history,
                       Accept& i_accept)
{
    if (i_history)
        updateHistory(i_buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
    // The line shows the buffer as sent, before any conversion.
    if (i_audit)
        i_buffer->audit(this, i_buffer->getStamp(), i_buffer->toString());
    cBuffer* typed = i_converter ? i_converter->convert(i_buffer) : i_buffer;
    if (!typed)
        return nullptr;
    B* buffer = static_cast<B*>(typed);
    if (!i_accept(*buffer)) {
        typed->releaseAndUnrefBufferAtPort();
        return nullptr;
    }
    return buffer;
}

template <typename B, typename Accept, typename Use>
void cIPortBase::withTypedList(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                               Accept& i_accept, Use&& i_use)
{
    const bool audit = i_audit && isAudit();
    const bool history = collectHistory();
    using Scratch = flowcorePorts::DeliveryScratch<QList<B*>>;
    Scratch& own = Scratch::perThread();
    QList<B*>& list = own.next();
    flowcorePorts::emptyList(list);
    list.reserve(i_buffers.size());
    for (cBuffer* buffer : i_buffers) {
        if (B* typed = typedOf<B>(buffer, i_converter, audit, history, i_accept))
            list.append(typed);
    }
    const typename Scratch::Level level(own);
    i_use(list);
    flowcorePorts::emptyList(list);
}

template <typename B, typename Accept>
void cIPortBase::deliver(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                         const std::function<void(B*)>& i_direct,
                         const std::function<void(const QList<B*>&)>& i_list, Accept&& i_accept)
{
    if (i_direct) {
        const bool audit = i_audit && isAudit();
        const bool history = collectHistory();
        for (cBuffer* buffer : i_buffers) {
            if (B* typed = typedOf<B>(buffer, i_converter, audit, history, i_accept)) {
                i_direct(typed);
                typed->releaseAndUnrefBufferAtPort();
            }
        }
        return;
    }

    if (!i_list) {
        // Nobody takes the buffers: the sender's reference goes at once, so
        // its pool does not drain.
        const bool history = collectHistory();
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            buffer->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    withTypedList<B>(i_buffers, i_converter, i_audit, i_accept, [&](const QList<B*>& i_typed) {
        if (!i_typed.isEmpty())
            i_list(i_typed);
    });
}

template <typename F>
inline void cIPortBase::passStamp(const cBufferStamp& i_stamp, const cOPortBase* i_sender, F&& i_pass)
{
    if (m_activeCount == 1) {
        if (collectHistory())
            updateHistory(i_stamp.getStamp(), GraphHistoryEntry::ReceiveFinish);
        i_pass(&i_stamp);
        return;
    }
    cBriefLock lock(m_stampMutex);
    cBufferStamp passed;
    i_pass(mergeStampLocked(i_stamp, i_sender, passed) ? &passed : nullptr);
}

template <typename B, typename Accept>
void cIPortBase::deliverFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                               const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async,
                               const std::function<void(B*)>& i_direct,
                               const std::function<void(B* const*, int, const cBufferStamp*, bool)>& i_group,
                               Accept&& i_accept)
{
    if (!i_group || i_direct) {
        cIPortBase::receiveFinish(i_buffers, i_converter, i_audit, i_stamp, i_sender, i_async);
        return;
    }
    const auto hand = [&](B* const* i_typed, int i_count) __attribute__((always_inline)) {
        passStamp(i_stamp, i_sender, [&](const cBufferStamp* i_passed) {
            if (i_passed || i_count > 0)
                i_group(i_typed, i_count, i_passed, i_async);
        });
    };
    // A finish carries a few buffers: they are typed on the stack, more in
    // the thread's scratch list.
    constexpr int OnStack = 16;
    const bool audit = i_audit && isAudit();
    const bool history = collectHistory();
    if (i_buffers.size() > OnStack) {
        using Scratch = flowcorePorts::DeliveryScratch<std::vector<B*>>;
        Scratch& own = Scratch::perThread();
        std::vector<B*>& typed = own.next();
        typed.clear();
        for (cBuffer* buffer : i_buffers)
            if (B* checked = typedOf<B>(buffer, i_converter, audit, history, i_accept))
                typed.push_back(checked);
        const typename Scratch::Level level(own);
        hand(typed.data(), int(typed.size()));
        return;
    }
    B* typed[OnStack];
    int count = 0;
    for (cBuffer* buffer : i_buffers)
        if (B* checked = typedOf<B>(buffer, i_converter, audit, history, i_accept))
            typed[count++] = checked;
    hand(typed, count);
}
