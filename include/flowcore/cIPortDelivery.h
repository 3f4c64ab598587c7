#pragma once
// The delivery loop every typed input port shares: history and audit per
// buffer, conversion, the port's own acceptance check, then either the
// direct callback per buffer or the list callback once per delivery.

#include "flowcore/cBuffer.h"
#include "flowcore/cBufferConverterBase.h"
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
template <typename B>
struct DeliveryScratch
{
    std::vector<std::unique_ptr<QList<B*>>> lists;
    size_t depth = 0;

    static DeliveryScratch& perThread()
    {
        static thread_local DeliveryScratch scratch;
        return scratch;
    }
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
void cIPortBase::deliver(const QList<cBuffer*>& i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                         const std::function<void(B*)>& i_direct,
                         const std::function<void(const QList<B*>&)>& i_list, Accept&& i_accept)
{
    const bool audit = i_audit && isAudit();
    const bool history = collectHistory();
    // Typed, checked, or null when conversion failed or the port refused it
    // (a refused buffer is released here).
    auto take = [&](cBuffer* i_buffer) -> B* {
        if (history)
            updateHistory(i_buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
        // The line shows the buffer as sent, before any conversion.
        if (audit)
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
    };

    if (i_direct) {
        for (cBuffer* buffer : i_buffers) {
            if (B* typed = take(buffer)) {
                i_direct(typed);
                typed->releaseAndUnrefBufferAtPort();
            }
        }
        return;
    }

    if (!i_list) {
        // Nobody takes the buffers: the sender's reference goes at once, so
        // its pool does not drain.
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            buffer->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    using Scratch = flowcorePorts::DeliveryScratch<B>;
    Scratch& own = Scratch::perThread();
    if (own.lists.size() <= own.depth)
        own.lists.push_back(std::make_unique<QList<B*>>());
    QList<B*>& list = *own.lists[own.depth];
    flowcorePorts::emptyList(list);
    list.reserve(i_buffers.size());
    for (cBuffer* buffer : i_buffers) {
        if (B* typed = take(buffer))
            list.append(typed);
    }
    if (list.isEmpty())
        return;
    ++own.depth;
    struct Level
    {
        Scratch& s;
        ~Level() { --s.depth; }
    } level{own};
    i_list(list);
    flowcorePorts::emptyList(list);
}
