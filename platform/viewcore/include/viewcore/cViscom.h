#pragma once
// Overlay objects that stations send on "viscom" and image viewers draw over
// their frames, in image pixels. An object is shared by reference count
// between its sender and every viewer that shows it; a sender may change it
// afterwards from its worker thread. The drawable state sits under one small
// lock per object: a mutator locks, changes, unlocks and then tells the
// viewers showing the object (through weak links, one pending repaint per
// viewer at most), and a viewer paints from a snapshot taken under the lock.
// An update scope (cViscomUpdate) makes several changes one; objects that
// always change together (the parts of one drawn thing) may share one lock,
// so that one scope changes them all as one.

#include "viewcore/cViscomSnapshot.h"
#include "viewcore/cViscomUpdate.h"
#include "viewcore/viewcore_export.h"

#include <QBrush>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QPen>
#include <QSharedData>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class cViscomViewerLink;

class VIEWCORE_EXPORT cViscom : public QSharedData
{
public:
    typedef cViscomSnapshot::EKind EKind;

    cViscom(const QString& i_name, const QPen& i_pen, const QBrush& i_brush, int i_flags);
    cViscom(const cViscom& i_other);
    virtual ~cViscom();
    cViscom& operator=(const cViscom&) = delete;

    // A copy of the same kind: detaching a shared pointer never slices.
    virtual cViscom* clone() const;
    virtual EKind getKind() const { return cViscomSnapshot::Base; }

    const QString& getName() const { return m_name; }
    int getFlags() const { return m_flags; }

    QPen getPen() const;
    void setPen(const QPen& i_pen);
    // A copy: change it and give it back with setBrush.
    QBrush getBrush() const;
    void setBrush(const QBrush& i_brush);
    bool isAntialiasing() const;
    void setAntialiasing(bool i_on);
    qreal getZValue() const;
    void setZValue(qreal i_z);
    bool isVisible() const;
    void setVisible(bool i_on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Counts every change of the drawable state.
    quint64 getRevision() const { return m_revision.load(std::memory_order_acquire); }
    cViscomSnapshot snapshot() const;
    // An audit line: kind, name and the state that decides the drawing.
    QString toString() const;

    // Viewers register while they show the object.
    void attachViewer(const std::shared_ptr<cViscomViewerLink>& i_link);
    void detachViewer(const cViscomViewerLink* i_link);

    // From now on this object's state sits under the holder's lock (the one
    // the holder itself uses), which keeps the holder alive: an update scope
    // on any of the objects sharing it then changes all of them as one, and
    // each changed object is told to its viewers once when it closes. Call it
    // before the object is sent or shown anywhere, and only for an object
    // whose own lock nobody shares yet.
    void shareLockOf(cViscom& i_holder);
    bool sharesLockWith(const cViscom& i_other) const { return m_lock == i_other.m_lock; }
    // Whether any other object shares this object's lock.
    bool isLockShared() const { return m_lock->shared.load(std::memory_order_acquire); }

protected:
    typedef std::vector<std::shared_ptr<cViscomViewerLink>> ViewerLinks;

    // Derived kinds add their own state to a snapshot; called under the lock.
    virtual void fillSnapshot(cViscomSnapshot& io_snapshot) const;
    // Runs a change of derived state under the lock, then notifies; inside
    // this thread's update scope only marks the scope changed.
    template <typename F>
    void change(F&& i_change)
    {
        if (isUpdatingHere()) {
            i_change();
            markChanged();
            return;
        }
        ViewerLinks links;
        {
            std::lock_guard<std::mutex> lock(m_lock->mutex);
            i_change();
            stepRevision();
            if (!m_viewers.empty())
                links = heldViewers();
        }
        notify(links);
    }
    // The same inside this thread's open scope i_scope: an object of the
    // scope's lock only marks the change, without asking which thread holds
    // the lock; any other object changes as above.
    // Inlined into every setter, as a list moves hundreds of items per
    // scope; the other objects' way stays out of line.
    template <typename F>
    Q_ALWAYS_INLINE void changeIn(const cViscomUpdate& i_scope, F&& i_change)
    {
        if (Q_UNLIKELY(m_lock != i_scope.getObject().m_lock)) {
            changeOutsideScope(std::forward<F>(i_change));
            return;
        }
        Q_ASSERT(isUpdatingHere());
        i_change();
        markChanged();
    }
    template <typename F>
    Q_NEVER_INLINE void changeOutsideScope(F&& i_change)
    {
        change(std::forward<F>(i_change));
    }
    // The object's lock; an empty one where this thread's update scope
    // holds it already.
    std::unique_lock<std::mutex> stateLock() const;

private:
    friend class cViscomUpdate;

    // The lock an object's drawable state sits under, with the state of the
    // update scope that holds it: the thread, its nesting depth and the
    // objects changed inside, in the order they changed; the last three
    // under the lock. The closing scope walks the objects from the array
    // rather than from one object to the next, so their loads overlap; the
    // array keeps its room from scope to scope.
    struct LockState
    {
        std::mutex mutex;
        std::atomic<std::thread::id> updateThread{};
        int updateDepth = 0;
        // Set once a second object takes the lock; never cleared.
        std::atomic<bool> shared{false};
        // The changed objects: an array that only grows, so that an append
        // inside a setter is a compare and a store.
        std::unique_ptr<cViscom*[]> changed;
        int changedCount = 0;
        int changedRoom = 0;
    };

    // Only the thread that stored its id reads it back as its own.
    bool isUpdatingHere() const
    {
        return m_lock->updateThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    // Inside the scope: the object joins the scope's changed list once. In
    // every scoped setter, whole: the list keeps its room from scope to
    // scope, so the append is a store.
    Q_ALWAYS_INLINE void markChanged()
    {
        if (m_updateChanged)
            return;
        m_updateChanged = true;
        LockState& state = *m_lock;
        if (Q_UNLIKELY(state.changedCount == state.changedRoom))
            growChanged(state);
        state.changed[state.changedCount++] = this;
    }
    // Doubles the room of the changed objects, keeping them.
    static void growChanged(LockState& io_state);
    void beginUpdate();
    void endUpdate();
    // Under the lock, the only place that writes the revision.
    void stepRevision() { m_revision.store(m_revision.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // Called under the lock; the links are asked after it is released: a
    // viewer's request takes its own lock and must never wait on a sender.
    void appendHeldViewers(ViewerLinks& io_links) const;
    ViewerLinks heldViewers() const;
    static void notify(const ViewerLinks& i_links);

    const QString m_name;
    const int m_flags;
    QPen m_pen;
    QBrush m_brush;
    qreal m_z = 0.0;
    bool m_visible = true;
    bool m_antialiasing = false;
    // Its own lock, or the one of the object it shares with (m_lockHolder,
    // referenced); m_lock never changes once the object is shared.
    mutable LockState m_ownLock;
    // What a change inside an update scope and its closing touch, last, so
    // that they share cache lines with a derived kind's geometry.
    std::vector<std::weak_ptr<cViscomViewerLink>> m_viewers;
    LockState* m_lock = &m_ownLock;
    const cViscom* m_lockHolder = nullptr;
    std::atomic<quint64> m_revision{0};
    // Whether the open scope changed it; under the lock.
    bool m_updateChanged = false;
};

typedef QExplicitlySharedDataPointer<cViscom> cViscomPtr;

template <>
inline cViscom* QExplicitlySharedDataPointer<cViscom>::clone()
{
    return d->clone();
}

Q_DECLARE_METATYPE(QExplicitlySharedDataPointer<cViscom>)
