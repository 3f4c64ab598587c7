#pragma once
// The image viewer's widget: the latest frame and the overlay objects drawn
// through one view transform (fit to the window, or a zoom with panning).
//
// Any thread may post frames and overlay operations. Frames go through a
// mailbox that keeps only the latest one, so a fast source never queues
// frames; a frame it replaces is released at once and counted. Overlay
// operations form a time line: presenting a frame first applies the
// operations stamped at or before it, in arrival order.

#include "viewcore/cViscom.h"
#include "viewcore/viewcore_export.h"

#include "pixcore/cImg.h"

#include <QImage>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <memory>
#include <mutex>
#include <vector>

class QMimeData;
class cViewerCapture;

// One presented frame as the widget shows it.
struct VIEWCORE_EXPORT cViewerFrame
{
    QImage image;
    qint64 stamp = -1;
    int pixelType = 0;
    // The image shares the pixels of the source (no copy, no conversion).
    bool wrapped = false;
    const uchar* sourceBits = nullptr;

    // The display form of an image: its own pixels behind a read-only image
    // for RGB24, RGB32 and one-channel UInt8 while the type's display settings
    // change nothing; one display pass otherwise.
    static cViewerFrame fromImg(const cImg& i_img, qint64 i_stamp);
};

// What one presentation showed; the capture keeps these.
struct VIEWCORE_EXPORT cViewerPresentation
{
    qint64 stamp = -1;
    QSize size;
    int pixelType = 0;
    bool wrapped = false;
    const uchar* bits = nullptr;
    const uchar* sourceBits = nullptr;
    // Frames replaced in the mailbox since the presentation before.
    quint64 superseded = 0;
    // In paint order; hidden objects included, marked as such.
    QVector<cViscomSnapshot> overlays;
};

class VIEWCORE_EXPORT cImageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit cImageWidget(QWidget* i_parent = nullptr);
    ~cImageWidget() override;

    // Any thread.
    void postFrame(cViewerFrame i_frame);
    void postImage(const cImg& i_img, qint64 i_stamp);
    void postViscom(const QExplicitlySharedDataPointer<cViscom>& i_viscom, qint64 i_stamp);
    // Without a sender of frames every operation applies at once.
    void setFrameSourceConnected(bool i_connected);
    // A new run: frame stamps start again; the shown objects stay.
    void resetFrameClock();
    // Applies every waiting operation (the data flow stopped).
    void flushOperations();

    // GUI thread.
    bool isFitToWindow() const { return m_fit; }
    void setFitToWindow(bool i_fit);
    void setOriginalSize();
    double getZoom() const { return m_zoom; }
    void setZoom(double i_zoom);
    bool overlaysShown() const { return m_showOverlays; }
    void setOverlaysShown(bool i_on);
    const cViewerFrame& currentFrame() const { return m_frame; }
    // Snapshots of the shown objects in paint order.
    QVector<cViscomSnapshot> overlaySnapshots() const;
    // The frame and its overlays drawn into an image of the given size with
    // the painting code of the widget.
    QImage render(const QSize& i_size) const;
    // Frames held by the widget (shown and waiting).
    int heldFrameCount() const;
    quint64 supersededCount() const;

    static QList<cImageWidget*> allWidgets();

signals:
    void sigDropEvent(const QMimeData* i_data);
    void presented(qint64 i_stamp);

protected:
    void paintEvent(QPaintEvent* i_event) override;
    void mouseDoubleClickEvent(QMouseEvent* i_event) override;
    void mousePressEvent(QMouseEvent* i_event) override;
    void mouseMoveEvent(QMouseEvent* i_event) override;
    void mouseReleaseEvent(QMouseEvent* i_event) override;
    void wheelEvent(QWheelEvent* i_event) override;
    void contextMenuEvent(QContextMenuEvent* i_event) override;
    void dragEnterEvent(QDragEnterEvent* i_event) override;
    void dragMoveEvent(QDragMoveEvent* i_event) override;
    void dropEvent(QDropEvent* i_event) override;

private slots:
    void present();
    void repaintOverlays();

private:
    friend class cViewerCapture;
    class Link;
    struct Operation
    {
        qint64 stamp;
        QExplicitlySharedDataPointer<cViscom> viscom;
    };
    struct Shown
    {
        QExplicitlySharedDataPointer<cViscom> viscom;
        quint64 sequence;
        // The last snapshot, taken again only when the object changed.
        mutable cViscomSnapshot snapshot;
        mutable bool snapshotValid = false;
        // Read already in the current pass, with the objects sharing its lock.
        mutable bool readWithLock = false;
    };

    void schedulePresent();
    void applyOperation(const Operation& i_operation);
    QTransform viewTransform(const QSize& i_area) const;
    void paintContent(QPainter& io_painter, const QSize& i_area) const;
    void addCapture(cViewerCapture* i_capture);
    void removeCapture(cViewerCapture* i_capture);

    // Shared with posting threads, under m_inboxMutex.
    mutable std::mutex m_inboxMutex;
    std::unique_ptr<cViewerFrame> m_pending;
    std::vector<Operation> m_operations;
    quint64 m_superseded = 0;
    quint64 m_supersededTotal = 0;
    qint64 m_lastPresented = -1;
    bool m_hasPresented = false;
    bool m_sourceConnected = true;
    bool m_presentPosted = false;
    bool m_flushAll = false;

    // GUI thread only.
    cViewerFrame m_frame;
    std::vector<Shown> m_shown;
    quint64 m_sequence = 0;
    std::shared_ptr<Link> m_link;
    bool m_fit = true;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPoint m_dragStart;
    bool m_dragging = false;
    bool m_showOverlays = true;
    QList<cViewerCapture*> m_captures;
};
