#pragma once
// Several changes of one overlay object made as one.

#include "viewcore/viewcore_export.h"

class cViscom;

// While the scope is open, the setters and getters called on this thread of
// the object and of every object sharing its lock (cViscom::shareLockOf)
// work under the one hold of that lock the scope took; when it closes, each
// object changed inside steps its revision once and is told once to the
// viewers showing it. Viewers never see the changes half made. Scopes on
// objects of one lock nest; keep a scope to the accessors of those objects,
// so that no two object locks are ever waited for in opposite orders.
class VIEWCORE_EXPORT cViscomUpdate
{
public:
    explicit cViscomUpdate(cViscom& io_object);
    ~cViscomUpdate();
    cViscomUpdate(const cViscomUpdate&) = delete;
    cViscomUpdate& operator=(const cViscomUpdate&) = delete;

    // The object whose lock the scope holds.
    cViscom& getObject() const { return m_object; }

private:
    cViscom& m_object;
};
