#pragma once
// Several changes of one overlay object made as one.

#include "viewcore/viewcore_export.h"

class cViscom;

// While the scope is open, the object's setters and getters called on this
// thread work under the one hold of its lock the scope took; when it closes,
// the revision steps once and the viewers showing the object are told once,
// if anything changed. Viewers never see the changes half made. Scopes of
// the same object nest; keep a scope to its own object's accessors, so that
// no two object locks are ever waited for in opposite orders.
class VIEWCORE_EXPORT cViscomUpdate
{
public:
    explicit cViscomUpdate(cViscom& io_object);
    ~cViscomUpdate();
    cViscomUpdate(const cViscomUpdate&) = delete;
    cViscomUpdate& operator=(const cViscomUpdate&) = delete;

private:
    cViscom& m_object;
};
