#pragma once
// Overlay objects that stations send on "viscom" and image viewers draw over
// their frames, in image pixels. An object is shared by reference count
// between its sender and every viewer that shows it; a sender may change it
// afterwards from its worker thread. The drawable state sits under one small
// lock per object: a mutator locks, changes, unlocks and then tells the
// viewers showing the object (through weak links, one pending repaint per
// viewer at most), and a viewer paints from a snapshot taken under the lock.

#include "viewcore/viewcore_export.h"

#include "basecore/c2DLine.h"
#include "basecore/c2DPoint.h"
#include "basecore/cCircle.h"
#include "basecore/cPolygon.h"
#include "basecore/cRect.h"

#include "pixcore/cImg.h"

#include <QBrush>
#include <QExplicitlySharedDataPointer>
#include <QFont>
#include <QImage>
#include <QMetaType>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QSharedData>
#include <QString>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class cViscomViewerLink;

// Everything a painter needs of one object, copied under its lock.
struct VIEWCORE_EXPORT cViscomSnapshot
{
    enum EKind
    {
        Base = 0,
        Text,
        Image,
        Delete,
        Circle,
        Line,
        Polyline,
        Polygon,
        Rect,
        RoundRect
    };

    EKind kind = Base;
    QString name;
    qreal z = 0.0;
    bool visible = true;
    bool antialiasing = false;
    int flags = 0;
    QPen pen;
    QBrush brush;
    QFont font;
    // Text, image, rectangle and round-rectangle area; a circle's bounds.
    QRectF rect;
    // Line end points, polyline and polygon corners.
    QPolygonF points;
    QString text;
    int alignment = 0;
    // The filled area behind a text; by default its rectangle.
    QRectF backgroundRect;
    qreal xRadius = 0.0;
    qreal yRadius = 0.0;
    Qt::SizeMode sizeMode = Qt::AbsoluteSize;
    QImage image;
    quint64 revision = 0;

    // Draws the object in image pixels; a hidden object draws nothing.
    void paint(QPainter& io_painter) const;
};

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

protected:
    // Derived kinds add their own state to a snapshot; called under the lock.
    virtual void fillSnapshot(cViscomSnapshot& io_snapshot) const;
    // Runs a change of derived state under the lock, then notifies.
    template <typename F>
    void change(F&& i_change)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            i_change();
            m_revision.fetch_add(1, std::memory_order_acq_rel);
        }
        notifyViewers();
    }
    std::mutex& stateMutex() const { return m_mutex; }

private:
    void notifyViewers();

    const QString m_name;
    const int m_flags;
    mutable std::mutex m_mutex;
    std::atomic<quint64> m_revision{0};
    QPen m_pen;
    QBrush m_brush;
    qreal m_z = 0.0;
    bool m_visible = true;
    bool m_antialiasing = false;
    std::vector<std::weak_ptr<cViscomViewerLink>> m_viewers;
};

typedef QExplicitlySharedDataPointer<cViscom> cViscomPtr;

template <>
inline cViscom* QExplicitlySharedDataPointer<cViscom>::clone()
{
    return d->clone();
}

Q_DECLARE_METATYPE(QExplicitlySharedDataPointer<cViscom>)

// The sink of a viewer: asks for one repaint however many objects change
// before it paints. Safe to call from any thread while the link lives.
class VIEWCORE_EXPORT cViscomViewerLink
{
public:
    virtual ~cViscomViewerLink();
    virtual void requestRepaint() = 0;
};

class VIEWCORE_EXPORT cTextViscom : public cViscom
{
public:
    cTextViscom(const QVariant& i_text, const QString& i_name, const cRect<int>& i_rect, const QPen& i_pen,
                int i_alignment);
    cTextViscom(const cTextViscom& i_other);
    ~cTextViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Text; }

    QVariant getText() const;
    void setText(const QVariant& i_text);
    QFont getFont() const;
    void setFont(const QFont& i_font);
    void setRect(const cRect<int>& i_rect);
    void setBackGroundRect(const cRect<int>& i_rect);
    int getAlignment() const;

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    QVariant m_text;
    QRectF m_rect;
    QRectF m_background;
    bool m_ownBackground = false;
    QFont m_font;
    int m_alignment;
};

class VIEWCORE_EXPORT cImageViscom : public cViscom
{
public:
    cImageViscom(const cImg& i_img, const QString& i_name, const cRect<double>& i_rect, int i_flags);
    cImageViscom(const cImageViscom& i_other);
    ~cImageViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Image; }

    // The image as drawn: RGB32 keeps its alpha; other types go through
    // their display image; null when nothing can be shown.
    static QImage displayImage(const cImg& i_img);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    QImage m_image;
    cRect<double> m_rect;
};

class VIEWCORE_EXPORT cDeleteViscom : public cViscom
{
public:
    explicit cDeleteViscom(const QString& i_name);
    cDeleteViscom(const cDeleteViscom& i_other);
    ~cDeleteViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Delete; }
};

template <typename T>
class VIEWCORE_EXPORT cCircleViscomT : public cViscom
{
public:
    cCircleViscomT(const cCircle<T>& i_circle, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                   int i_flags);
    cCircleViscomT(const cCircleViscomT& i_other);
    ~cCircleViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Circle; }
    cCircle<T> getCircle() const;
    void setCircle(const cCircle<T>& i_circle);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    cCircle<T> m_circle;
};

template <typename T>
class VIEWCORE_EXPORT cLineViscomT : public cViscom
{
public:
    cLineViscomT(const c2DLine<T>& i_line, const QString& i_name, const QPen& i_pen, int i_flags);
    cLineViscomT(const cLineViscomT& i_other);
    ~cLineViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Line; }
    c2DLine<T> getLine() const;
    void setLine(const c2DLine<T>& i_line);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    c2DLine<T> m_line;
};

template <typename T>
class VIEWCORE_EXPORT cPolylineViscomT : public cViscom
{
public:
    cPolylineViscomT(const QVector<c2DPoint<T>>& i_points, const QString& i_name, const QPen& i_pen, int i_flags);
    cPolylineViscomT(const cPolylineViscomT& i_other);
    ~cPolylineViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Polyline; }

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    QVector<c2DPoint<T>> m_points;
};

template <typename T>
class VIEWCORE_EXPORT cPolygonViscomT : public cViscom
{
public:
    cPolygonViscomT(const cPolygon<T>& i_polygon, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                    int i_flags);
    cPolygonViscomT(const cPolygonViscomT& i_other);
    ~cPolygonViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Polygon; }
    cPolygon<T> getPolygon() const;
    void setPolygon(const cPolygon<T>& i_polygon);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    cPolygon<T> m_polygon;
};

template <typename T>
class VIEWCORE_EXPORT cRectViscomT : public cViscom
{
public:
    cRectViscomT(const cRect<T>& i_rect, const QString& i_name, const QPen& i_pen, const QBrush& i_brush,
                 int i_flags);
    cRectViscomT(const cRectViscomT& i_other);
    ~cRectViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Rect; }
    cRect<T> getRect() const;
    void setRect(const cRect<T>& i_rect);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    cRect<T> m_rect;
};

template <typename T>
class VIEWCORE_EXPORT cRoundRectViscomT : public cViscom
{
public:
    cRoundRectViscomT(const cRect<T>& i_rect, const QString& i_name, qreal i_xRadius, qreal i_yRadius,
                      Qt::SizeMode i_mode, const QPen& i_pen, const QBrush& i_brush, int i_flags);
    cRoundRectViscomT(const cRoundRectViscomT& i_other);
    ~cRoundRectViscomT() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::RoundRect; }
    cRect<T> getRect() const;
    void setRect(const cRect<T>& i_rect);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    cRect<T> m_rect;
    qreal m_xRadius;
    qreal m_yRadius;
    Qt::SizeMode m_mode;
};

extern template class cCircleViscomT<int>;
extern template class cCircleViscomT<double>;
extern template class cLineViscomT<int>;
extern template class cLineViscomT<double>;
extern template class cPolylineViscomT<int>;
extern template class cPolylineViscomT<double>;
extern template class cPolygonViscomT<int>;
extern template class cPolygonViscomT<double>;
extern template class cRectViscomT<int>;
extern template class cRectViscomT<double>;
extern template class cRoundRectViscomT<int>;
extern template class cRoundRectViscomT<double>;
