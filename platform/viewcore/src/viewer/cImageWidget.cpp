/*
 * Shows a stream of images with objects drawn over them. Frames and objects are posted into an
 * inbox guarded by m_inboxMutex, and schedulePresent queues a single present() for the GUI thread.
 * That call takes the newest frame and the objects whose stamps are due, updates m_frame and
 * m_shown, reports to the captures and asks for a repaint. Painting works from those two members
 * alone. An object that changes later asks for its repaint through the Link, which the widget cuts
 * off before it dies.
 */
#include "viewcore/cImageWidget.h"

#include "viewcore/cViewerCapture.h"
#include "viewcore/cViscomUpdate.h"
#include "viewcore/cViscomViewerLink.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgType.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>

namespace {

// Built on first use. The list has no lock, so widgets must be created, listed and destroyed on
// one thread.
QList<cImageWidget*>& widgetRegistry()
{
    static QList<cImageWidget*> widgets;
    return widgets;
}

// The frame image keeps a copy of the source image, and with it the
// pixels, until the last QImage sharing them goes.
void releaseFrameImg(void* i_info)
{
    delete static_cast<cImg*>(i_info);
}

// Whether the type's display settings leave the bytes as they are.
bool identityDisplay(const cImgType& i_type)
{
    // A range of 0 to 255 with a gamma of 1 shows each byte as itself. The style counts as default
    // when it is unset, when the type lists none, or when it is the first listed.
    const cRange<double>& range = i_type.getRange();
    const QStringList styles = i_type.getStyleList();
    const bool defaultStyle = i_type.getStyle().isEmpty() || styles.isEmpty() || i_type.getStyle() == styles.first();
    return range.getMin() == 0.0 && range.getMax() == 255.0 && i_type.getGamma() == 1.0 && defaultStyle;
}

// A negative stamp means none; 0 is a real stamp.
bool isEmptyStamp(qint64 i_stamp)
{
    return i_stamp < 0;
}

} // namespace

// Wraps the source's pixels where Qt can show them as they are, and otherwise converts them. An
// unusable image still gives a frame with its stamp but a null picture, so presenting it empties
// the view and moves the frame clock on.
cViewerFrame cViewerFrame::fromImg(const cImg& i_img, qint64 i_stamp)
{
    cViewerFrame frame;
    frame.stamp = i_stamp;
    const cImgType* type = i_img.getImgType();
    if (!i_img.isValid() || !type || i_img.getWidth() == 0 || i_img.getHeight() == 0)
        return frame;
    frame.pixelType = int(type->getTypeId());
    QImage::Format format = QImage::Format_Invalid;
    switch (type->getTypeId()) {
    case cImgType::RGB24: format = QImage::Format_RGB888; break;
    case cImgType::RGB32: format = QImage::Format_RGBX8888; break;
    case cImgType::UInt8:
        // With more channels the format stays invalid, which sends the image to the conversion
        // below.
        if (i_img.getNumChannels() == 1)
            format = QImage::Format_Grayscale8;
        break;
    default: break;
    }
    if (format != QImage::Format_Invalid && identityDisplay(*type)) {
        // Read-only over the source's pixels: nothing on the GUI side can
        // write into a buffer that a station still holds.
        auto* held = new cImg(i_img);
        // The row length is passed as the image's own pitch, since its rows may be padded
        // differently from what QImage would assume. The heap copy in held is deleted by
        // releaseFrameImg, not here.
        const uchar* bits = held->getConstLine<uchar>(0);
        frame.image = QImage(bits, int(held->getWidth()), int(held->getHeight()), int(held->getYPitch()), format,
                             &releaseFrameImg, held);
        frame.wrapped = true;
        frame.sourceBits = bits;
        return frame;
    }
    // The display pass runs on a type object of its own with copied parameters, so the source's
    // type is left alone. If the factory has none, the picture stays null.
    std::unique_ptr<cImgType> display(cImageTypeFactory::create(type->getTypeId(), i_img.getNumChannels()));
    if (display) {
        display->setParams(type->getParams());
        frame.image = display->makeDisplayImage(i_img);
    }
    // Recorded for a converted frame too, where it differs from the picture's own bits; wrapped
    // stays false.
    frame.sourceBits = i_img.getConstLine<uchar>(0);
    return frame;
}

// Asks the widget for one repaint however many objects change before the
// next paint. The widget clears it before it dies, under the same lock, so
// a sender never reaches a dead widget.
class cImageWidget::Link : public cViscomViewerLink
{
public:
    explicit Link(cImageWidget* i_widget) : m_widget(i_widget) {}

    void requestRepaint() override
    {
        // The first request after a repaint goes on; those that follow return here without
        // touching the lock.
        if (m_pending.exchange(true))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Queued because the request may come from any thread. The lock is held across the call so
        // that the widget cannot be cleared between the test and the use.
        if (m_widget)
            QMetaObject::invokeMethod(m_widget, "repaintOverlays", Qt::QueuedConnection);
    }
    void repainted() { m_pending.store(false); }
    void clear()
    {
        // Waits for a request under way; once this returns, no later one can reach the widget.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_widget = nullptr;
    }

private:
    std::mutex m_mutex;
    cImageWidget* m_widget;
    std::atomic<bool> m_pending{false};
};

cImageWidget::cImageWidget(QWidget* i_parent) : QWidget(i_parent), m_link(std::make_shared<Link>(this))
{
    setAcceptDrops(true);
    setMinimumSize(64, 48);
    // Qt no longer erases the area before a paint, so paintContent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    widgetRegistry().append(this);
    for (cViewerCapture* capture : cViewerCapture::attachedToAll())
        capture->attach(this);
}

cImageWidget::~cImageWidget()
{
    // First of all, so that an object changing on another thread during the rest of the destructor
    // finds no widget.
    m_link->clear();
    for (const Shown& shown : m_shown)
        shown.viscom->detachViewer(m_link.get());
    widgetRegistry().removeAll(this);
    // Works on a copy, as a capture may take itself off m_captures while it is being told.
    const QList<cViewerCapture*> captures = m_captures;
    for (cViewerCapture* capture : captures)
        capture->widgetGone(this);
}

QList<cImageWidget*> cImageWidget::allWidgets()
{
    return widgetRegistry();
}

// The frame is built in the calling thread, so a costly display pass does not hold up the GUI.
void cImageWidget::postImage(const cImg& i_img, qint64 i_stamp)
{
    postFrame(cViewerFrame::fromImg(i_img, i_stamp));
}

// Only one frame waits at a time. Three posted before the next present() leave the third waiting
// and m_superseded at 2; that count starts again with each present(), the total does not.
void cImageWidget::postFrame(cViewerFrame i_frame)
{
    std::unique_ptr<cViewerFrame> replaced;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        if (m_pending) {
            replaced = std::move(m_pending);
            ++m_superseded;
            ++m_supersededTotal;
        }
        m_pending = std::make_unique<cViewerFrame>(std::move(i_frame));
    }
    // The replaced frame, and the source buffer it holds, go here, outside
    // the lock.
    replaced.reset();
    schedulePresent();
}

// Unlike frames, objects are never replaced by later ones: each waits in sending order until it is
// due. A null one is dropped.
void cImageWidget::postViscom(const QExplicitlySharedDataPointer<cViscom>& i_viscom, qint64 i_stamp)
{
    if (!i_viscom)
        return;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        m_operations.push_back(Operation{i_stamp, i_viscom});
    }
    schedulePresent();
}

// Without a source no frame will come to release the waiting objects, so present() then lets all
// of them through; it is scheduled here for those already queued.
void cImageWidget::setFrameSourceConnected(bool i_connected)
{
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        m_sourceConnected = i_connected;
    }
    schedulePresent();
}

// Forgets the last presented stamp, so that stamped objects wait for the first frame of the new
// run instead of passing against the old one. A waiting frame and queued objects stay.
void cImageWidget::resetFrameClock()
{
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    m_lastPresented = -1;
    m_hasPresented = false;
}

void cImageWidget::flushOperations()
{
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        // Holds for one present(), which clears it again; objects posted after that wait by stamp
        // as before.
        m_flushAll = true;
    }
    schedulePresent();
}

// Keeps at most one present() in the event queue, however fast the senders post. The flag is
// tested and set under the lock, so two senders cannot both queue one.
void cImageWidget::schedulePresent()
{
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        if (m_presentPosted)
            return;
        m_presentPosted = true;
    }
    QMetaObject::invokeMethod(this, "present", Qt::QueuedConnection);
}

void cImageWidget::present()
{
    std::unique_ptr<cViewerFrame> frame;
    std::vector<Operation> due;
    quint64 superseded = 0;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        // Cleared under the same lock that empties the inbox: a post before it is picked up in
        // this call, and one after it queues a new call.
        m_presentPosted = false;
        frame = std::move(m_pending);
        superseded = m_superseded;
        m_superseded = 0;
        std::vector<Operation> waiting;
        for (Operation& operation : m_operations) {
            // Measured against the frame being presented, else against the
            // last one presented; unstamped operations and frames wait for
            // nothing.
            bool now = m_flushAll || !m_sourceConnected || isEmptyStamp(operation.stamp);
            // With a frame stamped 100, objects stamped 90 and 100 are due and one stamped 110
            // waits. A frame without a stamp releases them all.
            if (!now && frame)
                now = isEmptyStamp(frame->stamp) || operation.stamp <= frame->stamp;
            else if (!now)
                now = m_hasPresented && operation.stamp <= m_lastPresented;
            if (now)
                due.push_back(std::move(operation));
            else
                waiting.push_back(std::move(operation));
        }
        m_operations.swap(waiting);
        m_flushAll = false;
        // An unstamped frame leaves the clock alone, so later objects are still measured against
        // the last stamped one.
        if (frame && !isEmptyStamp(frame->stamp)) {
            m_lastPresented = frame->stamp;
            m_hasPresented = true;
        }
    }
    // Done outside the lock, so senders can go on posting, and in sending order, so a delete meets
    // what was sent before it.
    for (const Operation& operation : due)
        applyOperation(operation);
    // A call that found nothing due causes no repaint, no record and no signal.
    if (!frame && due.empty())
        return;
    if (frame)
        m_frame = std::move(*frame);
    frame.reset();
    update();
    if (!m_captures.isEmpty()) {
        // Written for objects without a new frame as well; the frame data are then those of the
        // picture still shown.
        cViewerPresentation record;
        record.stamp = m_frame.stamp;
        record.size = m_frame.image.size();
        record.pixelType = m_frame.pixelType;
        record.wrapped = m_frame.wrapped;
        // constBits() does not make the image copy itself, so for a wrapped frame this equals
        // sourceBits.
        record.bits = m_frame.image.constBits();
        record.sourceBits = m_frame.sourceBits;
        record.superseded = superseded;
        record.overlays = overlaySnapshots();
        // A copy again, in case a capture is removed while it records.
        const QList<cViewerCapture*> captures = m_captures;
        for (cViewerCapture* capture : captures)
            capture->record(record);
    }
    emit presented(m_frame.stamp);
}

void cImageWidget::applyOperation(const Operation& i_operation)
{
    const QExplicitlySharedDataPointer<cViscom>& viscom = i_operation.viscom;
    if (viscom->getKind() == cViscomSnapshot::Delete) {
        // Every shown object of the name; those sent later are not shown yet.
        for (auto it = m_shown.begin(); it != m_shown.end();) {
            if (it->viscom->getName() == viscom->getName()) {
                it->viscom->detachViewer(m_link.get());
                it = m_shown.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    // Held once: a second send moves the object to the end of its z.
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        // Compared by identity, not by name: two objects of one name are both shown until a delete
        // takes them away.
        if (it->viscom.data() == viscom.data()) {
            m_shown.erase(it);
            break;
        }
    }
    Shown shown;
    shown.viscom = viscom;
    // Orders objects of equal z; a higher number is drawn later and lies on top.
    shown.sequence = ++m_sequence;
    m_shown.push_back(std::move(shown));
    viscom->attachViewer(m_link);
}

void cImageWidget::repaintOverlays()
{
    m_link->repainted();
    update();
}

// Returns the shown objects in drawing order, lowest z first. Although const, it updates the
// snapshots cached in the shown objects, so it must not run on two threads at once.
QVector<cViscomSnapshot> cImageWidget::overlaySnapshots() const
{
    struct Entry
    {
        cViscomSnapshot shot;
        quint64 sequence;
    };
    auto refresh = [](const Shown& i_shown) {
        // A new snapshot is taken only when the object's revision has moved; an unchanged object
        // costs a comparison.
        if (!i_shown.snapshotValid || i_shown.snapshot.revision != i_shown.viscom->getRevision()) {
            i_shown.snapshot = i_shown.viscom->snapshot();
            i_shown.snapshotValid = true;
        }
    };
    // Objects sharing a lock change as one, so they are read under one hold
    // of it, their revisions too: a paint never shows some of them changed
    // and the others not yet. One lock is held at a time. The marks live in
    // the shown objects, so a paint allocates nothing for them; the pass
    // below clears them again.
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const Shown& shown = m_shown[i];
        if (shown.readWithLock)
            continue;
        if (!shown.viscom->isLockShared()) {
            refresh(shown);
            continue;
        }
        // Lives to the end of this round, so every object refreshed in the inner loop is read
        // under the one hold. That loop starts at i because everything before it has been read.
        const cViscomUpdate hold(*shown.viscom);
        for (size_t j = i; j < m_shown.size(); ++j)
            if (!m_shown[j].readWithLock && m_shown[j].viscom->sharesLockWith(*shown.viscom)) {
                refresh(m_shown[j]);
                m_shown[j].readWithLock = true;
            }
    }
    std::vector<Entry> entries;
    entries.reserve(m_shown.size());
    for (const Shown& shown : m_shown) {
        shown.readWithLock = false;
        entries.push_back(Entry{shown.snapshot, shown.sequence});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.shot.z != b.shot.z)
            return a.shot.z < b.shot.z;
        return a.sequence < b.sequence;
    });
    QVector<cViscomSnapshot> result;
    result.reserve(int(entries.size()));
    for (Entry& entry : entries)
        result.append(std::move(entry.shot));
    return result;
}

// Between 0 and 2: the waiting frame and the one on show.
int cImageWidget::heldFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    return (m_pending ? 1 : 0) + (m_frame.image.isNull() ? 0 : 1);
}

quint64 cImageWidget::supersededCount() const
{
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    return m_supersededTotal;
}

// Maps image to widget coordinates. Fitting a 200x100 image into 400x400 takes the smaller of 2
// and 4, so the scale is 2, dx is 0 and dy is (400 - 200) / 2 = 100.
QTransform cImageWidget::viewTransform(const QSize& i_area) const
{
    const QSize image = m_frame.image.size();
    QTransform transform;
    if (image.isEmpty())
        return transform;
    double scale = m_zoom;
    double dx = m_pan.x();
    double dy = m_pan.y();
    if (m_fit) {
        scale = std::min(double(i_area.width()) / image.width(), double(i_area.height()) / image.height());
        dx = (i_area.width() - image.width() * scale) / 2.0;
        dy = (i_area.height() - image.height() * scale) / 2.0;
    }
    // Translated before scaling, so that the offset counts in widget pixels whatever the zoom.
    transform.translate(dx, dy);
    transform.scale(scale, scale);
    return transform;
}

// Shared by paintEvent and render, so a rendered picture follows the same zoom, pan and overlay
// settings as the screen.
void cImageWidget::paintContent(QPainter& io_painter, const QSize& i_area) const
{
    const QTransform transform = viewTransform(i_area);
    // Only the margins around the frame need the background.
    QRegion background(QRect(QPoint(0, 0), i_area));
    // The hole is one pixel smaller on each side than the frame, so edge pixels the scaled image
    // covers only in part have background beneath them.
    if (!m_frame.image.isNull())
        background -= transform.mapRect(QRectF(QPointF(0, 0), QSizeF(m_frame.image.size()))).toAlignedRect().adjusted(1, 1, -1, -1);
    for (const QRect& rect : background)
        io_painter.fillRect(rect, palette().color(QPalette::Dark));
    // From here on everything is drawn in image coordinates, so the objects stay on their pixels
    // at any zoom.
    io_painter.setTransform(transform);
    if (!m_frame.image.isNull())
        io_painter.drawImage(QPointF(0, 0), m_frame.image);
    if (!m_showOverlays)
        return;
    const QVector<cViscomSnapshot> overlays = overlaySnapshots();
    for (const cViscomSnapshot& shot : overlays)
        shot.paint(io_painter);
}

void cImageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintContent(painter, size());
}

// A fitted view is fitted to i_size, not to the widget. An empty size gives a null image.
QImage cImageWidget::render(const QSize& i_size) const
{
    QImage image(i_size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paintContent(painter, i_size);
    painter.end();
    return image;
}

// m_zoom and m_pan are kept, so switching the fit off returns to the view they describe.
void cImageWidget::setFitToWindow(bool i_fit)
{
    m_fit = i_fit;
    update();
}

void cImageWidget::setOriginalSize()
{
    m_fit = false;
    m_zoom = 1.0;
    m_pan = QPointF();
    update();
}

void cImageWidget::setZoom(double i_zoom)
{
    // wheelEvent divides by the current zoom, so it has to stay above zero.
    if (i_zoom <= 0.0)
        return;
    m_fit = false;
    m_zoom = i_zoom;
    update();
}

void cImageWidget::setOverlaysShown(bool i_on)
{
    m_showOverlays = i_on;
    update();
}

void cImageWidget::mouseDoubleClickEvent(QMouseEvent* i_event)
{
    if (m_fit)
        setOriginalSize();
    else
        setFitToWindow(true);
    i_event->accept();
}

void cImageWidget::mousePressEvent(QMouseEvent* i_event)
{
    // A fitted view works out its own offset and has nothing to drag.
    if (i_event->button() == Qt::LeftButton && !m_fit) {
        m_dragging = true;
        m_dragStart = i_event->pos();
    }
    QWidget::mousePressEvent(i_event);
}

void cImageWidget::mouseMoveEvent(QMouseEvent* i_event)
{
    if (m_dragging) {
        // Adds the step since the last move; the start point then follows the cursor, or earlier
        // steps would be counted again.
        m_pan += QPointF(i_event->pos() - m_dragStart);
        m_dragStart = i_event->pos();
        update();
    }
    QWidget::mouseMoveEvent(i_event);
}

void cImageWidget::mouseReleaseEvent(QMouseEvent* i_event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(i_event);
}

void cImageWidget::wheelEvent(QWheelEvent* i_event)
{
    const QSize area = size();
    // From a fitted view, zooming starts at the scale and offset on screen, so the picture does
    // not jump. m_fit must stay set until both have been read.
    const double current = m_fit ? viewTransform(area).m11() : m_zoom;
    if (m_fit)
        m_pan = QPointF(viewTransform(area).dx(), viewTransform(area).dy());
    const double factor = i_event->angleDelta().y() > 0 ? 1.25 : 0.8;
    // Zoom about the cursor: the image point under it stays there.
    const QPointF cursor = i_event->position();
    // Cursor at 100, pan 20, scale 2: image point 40. One step in gives zoom 2.5 and pan 100 - 40
    // * 2.5 = 0, which puts point 40 at 100 again.
    const QPointF imagePoint = (cursor - m_pan) / current;
    m_zoom = std::clamp(current * factor, 0.01, 100.0);
    // Uses the clamped zoom, so at either limit a further step does not shift the picture.
    m_pan = cursor - imagePoint * m_zoom;
    m_fit = false;
    update();
    i_event->accept();
}

void cImageWidget::contextMenuEvent(QContextMenuEvent* i_event)
{
    QMenu menu;
    QAction* fit = menu.addAction(tr("Fit to Window"));
    fit->setCheckable(true);
    fit->setChecked(m_fit);
    QAction* original = menu.addAction(tr("Original Size"));
    QAction* overlays = menu.addAction(tr("Show Overlays"));
    overlays->setCheckable(true);
    overlays->setChecked(m_showOverlays);
    // A checkable entry has already toggled when exec() returns, so its state is the new one. A
    // dismissed menu returns null and matches none of the branches.
    QAction* chosen = menu.exec(i_event->globalPos());
    if (chosen == fit)
        setFitToWindow(fit->isChecked());
    else if (chosen == original)
        setOriginalSize();
    else if (chosen == overlays)
        setOverlaysShown(overlays->isChecked());
}

void cImageWidget::dragEnterEvent(QDragEnterEvent* i_event)
{
    if (i_event->mimeData()->hasUrls())
        i_event->acceptProposedAction();
}

void cImageWidget::dragMoveEvent(QDragMoveEvent* i_event)
{
    if (i_event->mimeData()->hasUrls())
        i_event->acceptProposedAction();
}

void cImageWidget::dropEvent(QDropEvent* i_event)
{
    emit sigDropEvent(i_event->mimeData());
    i_event->acceptProposedAction();
}

void cImageWidget::addCapture(cViewerCapture* i_capture)
{
    // A capture listed twice would record each presentation twice.
    if (!m_captures.contains(i_capture))
        m_captures.append(i_capture);
}

void cImageWidget::removeCapture(cViewerCapture* i_capture)
{
    m_captures.removeAll(i_capture);
}
