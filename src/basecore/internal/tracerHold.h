#pragma once

#include "basecore/cTracer.h"
#include "basecore/internal/internalExport.h"

#include <memory>

// Holds back every message the calling thread ends while it lives, on
// any channel: release() hands them on in their order (to the enclosing
// hold, if there is one); otherwise they are dropped with it. For work
// that may be tried twice, so that the second try alone is heard.
class BASECORE_INTERNAL_EXPORT cTracer::HoldScope
{
public:
    HoldScope();
    ~HoldScope();
    HoldScope(const HoldScope&) = delete;
    HoldScope& operator=(const HoldScope&) = delete;

    void release();

private:
    friend class cTracer;
    struct Held;
    struct Message;
    void hold(Message message);
    std::unique_ptr<Held> m_held;
    HoldScope* m_outer;
    bool m_active;
};
