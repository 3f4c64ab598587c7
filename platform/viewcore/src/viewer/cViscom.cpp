/*
 * Holds the state shared by the overlay objects, guards it with a lock and asks viewers to repaint
 * after a change. Writers work between beginUpdate and endUpdate; the outermost endUpdate steps
 * the revisions, gathers the viewers, unlocks and then notifies them. Readers go through stateLock
 * or take a snapshot, which is painted without touching the object again. Several objects can use
 * one lock through shareLockOf, so that one update covers them together.
 */
#include "viewcore/cViscom.h"
#include "viewcore/cViscomViewerLink.h"

#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

const char* kindName(cViscomSnapshot::EKind i_kind)
{
    switch (i_kind) {
    case cViscomSnapshot::Text: return "text";
    case cViscomSnapshot::Image: return "image";
    case cViscomSnapshot::Delete: return "delete";
    case cViscomSnapshot::Circle: return "circle";
    case cViscomSnapshot::Line: return "line";
    case cViscomSnapshot::Polyline: return "polyline";
    case cViscomSnapshot::Polygon: return "polygon";
    case cViscomSnapshot::Rect: return "rect";
    case cViscomSnapshot::RoundRect: return "roundrect";
    case cViscomSnapshot::Base: break;
    }
    return "viscom";
}

} // namespace

// Works on the snapshot's own copies alone, so it needs no lock on the object it was taken from.
void cViscomSnapshot::paint(QPainter& io_painter) const
{
    if (!visible || kind == Delete || kind == Base)
        return;
    // No save and restore: every object sets all the painter state it uses.
    io_painter.setRenderHint(QPainter::Antialiasing, antialiasing);
    io_painter.setRenderHint(QPainter::TextAntialiasing, antialiasing);
    io_painter.setPen(pen);
    io_painter.setBrush(brush);
    switch (kind) {
    case Text:
        // For text the brush is the colour of the box behind it; with Qt::NoBrush, which
        // cTextViscom starts with, no box is filled.
        if (brush.style() != Qt::NoBrush)
            io_painter.fillRect(backgroundRect, brush);
        io_painter.setFont(font);
        // Never clipped: a zero-width rectangle anchors the text at its edge.
        io_painter.drawText(rect, alignment | Qt::TextDontClip, text);
        break;
    case Image:
        if (!image.isNull())
            io_painter.drawImage(rect, image);
        break;
    case Circle:
        io_painter.drawEllipse(rect);
        break;
    case Line:
        // Reading two points from a shorter list would be out of range; points after the second
        // are ignored.
        if (points.size() >= 2)
            io_painter.drawLine(points.at(0), points.at(1));
        break;
    case Polyline:
        if (points.size() >= 2)
            io_painter.drawPolyline(points);
        break;
    case Polygon:
        if (points.size() >= 2)
            io_painter.drawPolygon(points);
        break;
    case Rect:
        io_painter.drawRect(rect);
        break;
    case RoundRect:
        io_painter.drawRoundedRect(rect, xRadius, yRadius, sizeMode);
        break;
    case Delete:
    case Base:
        break;
    }
}

cViscomViewerLink::~cViscomViewerLink() = default;

cViscom::cViscom(const QString& i_name, const QPen& i_pen, const QBrush& i_brush, int i_flags)
    : m_name(i_name), m_flags(i_flags), m_pen(i_pen), m_brush(i_brush)
{
}

// The viewers, the shared lock and the revision are not taken over from the source: the copy
// starts with none of its links and has to be attached to viewers itself.
cViscom::cViscom(const cViscom& i_other) : QSharedData(), m_name(i_other.m_name), m_flags(i_other.m_flags)
{
    const std::unique_lock<std::mutex> lock = i_other.stateLock();
    m_pen = i_other.m_pen;
    m_brush = i_other.m_brush;
    m_z = i_other.m_z;
    m_visible = i_other.m_visible;
    m_antialiasing = i_other.m_antialiasing;
}

// Gives back the reference that shareLockOf took; whoever drops the last one deletes the holder.
cViscom::~cViscom()
{
    if (m_lockHolder && !m_lockHolder->ref.deref())
        delete m_lockHolder;
}

void cViscom::shareLockOf(cViscom& i_holder)
{
    // A holder that borrowed its own lock passes on the object it borrowed from: if B uses A's
    // lock and C joins B, C refers to A directly.
    const cViscom* root = i_holder.m_lockHolder ? i_holder.m_lockHolder : &i_holder;
    // An object that took a reference on itself would not be deleted any more, and joining the
    // same lock twice would take a second reference that the destructor does not return.
    if (root == this || m_lock == root->m_lock)
        return;
    // The lock may be swapped once, and not while an update is open on the old one: endUpdate has
    // to unlock the mutex that beginUpdate locked.
    Q_ASSERT(!m_lockHolder && m_ownLock.updateDepth == 0);
    // The reference comes before the pointer is stored, so the holder outlives this object's use
    // of its lock.
    root->ref.ref();
    root->m_lock->shared.store(true, std::memory_order_release);
    m_lockHolder = root;
    m_lock = root->m_lock;
}

cViscom* cViscom::clone() const
{
    return new cViscom(*this);
}

QPen cViscom::getPen() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_pen;
}

void cViscom::setPen(const QPen& i_pen)
{
    // An equal pen (most often the same one) is not copied again.
    change([&] {
        if (m_pen != i_pen)
            m_pen = i_pen;
    });
}

QBrush cViscom::getBrush() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_brush;
}

void cViscom::setBrush(const QBrush& i_brush)
{
    change([&] {
        if (m_brush != i_brush)
            m_brush = i_brush;
    });
}

bool cViscom::isAntialiasing() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_antialiasing;
}

void cViscom::setAntialiasing(bool i_on)
{
    change([&] { m_antialiasing = i_on; });
}

qreal cViscom::getZValue() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_z;
}

void cViscom::setZValue(qreal i_z)
{
    change([&] { m_z = i_z; });
}

bool cViscom::isVisible() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_visible;
}

void cViscom::setVisible(bool i_on)
{
    change([&] { m_visible = i_on; });
}

// Kind, name and flags are read before the lock; the rest is copied under one lock, so that pen,
// order, visibility and geometry belong to the same state.
cViscomSnapshot cViscom::snapshot() const
{
    cViscomSnapshot shot;
    shot.kind = getKind();
    shot.name = m_name;
    shot.flags = m_flags;
    const std::unique_lock<std::mutex> lock = stateLock();
    shot.pen = m_pen;
    shot.brush = m_brush;
    shot.z = m_z;
    shot.visible = m_visible;
    shot.antialiasing = m_antialiasing;
    shot.revision = m_revision.load(std::memory_order_relaxed);
    // The lock is still held here, so an override has to read its members directly. A getter that
    // calls stateLock would lock the same mutex twice, unless this thread has an update open.
    fillSnapshot(shot);
    return shot;
}

void cViscom::fillSnapshot(cViscomSnapshot&) const {}

// Formats a snapshot, so the lock is free again while the text is built. A hidden rectangle "a"
// with z 2 at 10,20 and size 30 by 40 gives: rect "a" z=2 hidden rect=10,20,30,40.
QString cViscom::toString() const
{
    const cViscomSnapshot shot = snapshot();
    QString text;
    QTextStream stream(&text);
    stream << kindName(shot.kind) << " \"" << shot.name << "\" z=" << shot.z << (shot.visible ? "" : " hidden");
    switch (shot.kind) {
    case cViscomSnapshot::Text:
        stream << " text=\"" << shot.text << "\"";
        Q_FALLTHROUGH();
    case cViscomSnapshot::Image:
    case cViscomSnapshot::Circle:
    case cViscomSnapshot::Rect:
    case cViscomSnapshot::RoundRect:
        stream << " rect=" << shot.rect.x() << "," << shot.rect.y() << "," << shot.rect.width() << ","
               << shot.rect.height();
        break;
    case cViscomSnapshot::Line:
    case cViscomSnapshot::Polyline:
    case cViscomSnapshot::Polygon:
        stream << " points=" << shot.points.size();
        break;
    default:
        break;
    }
    stream.flush();
    return text;
}

// Viewers are held weakly, so an object does not keep its viewer alive. Expired entries met on the
// way are erased, and attaching the same link again changes nothing.
void cViscom::attachViewer(const std::shared_ptr<cViscomViewerLink>& i_link)
{
    const std::unique_lock<std::mutex> lock = stateLock();
    for (auto it = m_viewers.begin(); it != m_viewers.end();) {
        std::shared_ptr<cViscomViewerLink> held = it->lock();
        if (!held) {
            it = m_viewers.erase(it);
            continue;
        }
        if (held == i_link)
            return;
        ++it;
    }
    m_viewers.push_back(i_link);
}

void cViscom::detachViewer(const cViscomViewerLink* i_link)
{
    const std::unique_lock<std::mutex> lock = stateLock();
    for (auto it = m_viewers.begin(); it != m_viewers.end();) {
        std::shared_ptr<cViscomViewerLink> held = it->lock();
        if (!held || held.get() == i_link)
            it = m_viewers.erase(it);
        else
            ++it;
    }
}

// Inside an update this thread owns the mutex already, and a std::mutex must not be locked twice
// by one thread. The lock returned is then empty and releases nothing.
std::unique_lock<std::mutex> cViscom::stateLock() const
{
    if (isUpdatingHere())
        return std::unique_lock<std::mutex>();
    return std::unique_lock<std::mutex>(m_lock->mutex);
}

// Updates nest on one thread: the first call locks, the inner ones raise the depth. Another thread
// waits at the mutex until the outermost endUpdate.
void cViscom::beginUpdate()
{
    LockState& state = *m_lock;
    if (isUpdatingHere()) {
        ++state.updateDepth;
        return;
    }
    state.mutex.lock();
    // Relaxed order is enough: a thread can find its own id here only if it stored it itself.
    state.updateThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    state.updateDepth = 1;
    state.changedCount = 0;
}

// Doubles the room, with 16 as the least: 0 becomes 16, then 32, then 64. Just the entries in use
// are copied.
void cViscom::growChanged(LockState& io_state)
{
    const int room = std::max(16, 2 * io_state.changedRoom);
    std::unique_ptr<cViscom*[]> grown(new cViscom*[size_t(room)]);
    std::copy(io_state.changed.get(), io_state.changed.get() + io_state.changedCount, grown.get());
    io_state.changed = std::move(grown);
    io_state.changedRoom = room;
}

// Has to be called once for each beginUpdate, on the same thread. Until the depth is back at zero
// nothing is published.
void cViscom::endUpdate()
{
    LockState& state = *m_lock;
    if (--state.updateDepth > 0)
        return;
    ViewerLinks links;
    cViscom* const* const objects = state.changed.get();
    // The list belongs to the lock and not to this object, so it can name other objects that share
    // the lock.
    for (int n = 0, count = state.changedCount; n < count; ++n) {
        cViscom* const changed = objects[n];
        changed->m_updateChanged = false;
        changed->stepRevision();
        if (!changed->m_viewers.empty())
            changed->appendHeldViewers(links);
    }
    state.changedCount = 0;
    // The id is cleared before the unlock: afterwards another thread may have locked the mutex and
    // stored its own id, which this would wipe out.
    state.updateThread.store(std::thread::id(), std::memory_order_relaxed);
    state.mutex.unlock();
    // Comes after the unlock, so that a viewer can read the objects from requestRepaint without
    // waiting for this thread. The strong pointers in links keep the viewers alive until then.
    notify(links);
}

// The caller holds the lock. Expired viewers are skipped, and duplicates stay: a viewer of two
// changed objects is asked twice.
void cViscom::appendHeldViewers(ViewerLinks& io_links) const
{
    for (const auto& weak : m_viewers)
        if (std::shared_ptr<cViscomViewerLink> held = weak.lock())
            io_links.push_back(std::move(held));
}

cViscom::ViewerLinks cViscom::heldViewers() const
{
    ViewerLinks links;
    links.reserve(m_viewers.size());
    appendHeldViewers(links);
    return links;
}

void cViscom::notify(const ViewerLinks& i_links)
{
    for (const auto& link : i_links)
        link->requestRepaint();
}
