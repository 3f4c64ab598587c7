#include "viewcore/cViscom.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgType.h"

#include <QPainter>
#include <QTextStream>

#include <cstring>

namespace {

QRectF rectOf(const cRect<int>& i_rect)
{
    return QRectF(i_rect.getLeft(), i_rect.getTop(), i_rect.getWidth(), i_rect.getHeight());
}

template <typename T>
QRectF rectOf(const cRect<T>& i_rect)
{
    return QRectF(double(i_rect.getLeft()), double(i_rect.getTop()), double(i_rect.getWidth()),
                  double(i_rect.getHeight()));
}

template <typename T>
QPointF pointOf(const c2DPoint<T>& i_point)
{
    return QPointF(double(i_point.getX()), double(i_point.getY()));
}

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

// Rows of an 8-bit image copied into a QImage of the given format.
QImage copyRows(const cImg& i_img, QImage::Format i_format, int i_bytesPerPixel)
{
    QImage image(int(i_img.getWidth()), int(i_img.getHeight()), i_format);
    if (image.isNull())
        return image;
    const size_t row = size_t(i_img.getWidth()) * size_t(i_bytesPerPixel);
    for (unsigned int y = 0; y < i_img.getHeight(); ++y)
        std::memcpy(image.scanLine(int(y)), i_img.getConstLine<unsigned char>(y), row);
    return image;
}

} // namespace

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

cViscom::cViscom(const cViscom& i_other) : QSharedData(), m_name(i_other.m_name), m_flags(i_other.m_flags)
{
    std::lock_guard<std::mutex> lock(i_other.m_mutex);
    m_pen = i_other.m_pen;
    m_brush = i_other.m_brush;
    m_z = i_other.m_z;
    m_visible = i_other.m_visible;
    m_antialiasing = i_other.m_antialiasing;
}

cViscom::~cViscom() = default;

cViscom* cViscom::clone() const
{
    return new cViscom(*this);
}

QPen cViscom::getPen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pen;
}

void cViscom::setPen(const QPen& i_pen)
{
    change([&] { m_pen = i_pen; });
}

QBrush cViscom::getBrush() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_brush;
}

void cViscom::setBrush(const QBrush& i_brush)
{
    change([&] { m_brush = i_brush; });
}

bool cViscom::isAntialiasing() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_antialiasing;
}

void cViscom::setAntialiasing(bool i_on)
{
    change([&] { m_antialiasing = i_on; });
}

qreal cViscom::getZValue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_z;
}

void cViscom::setZValue(qreal i_z)
{
    change([&] { m_z = i_z; });
}

bool cViscom::isVisible() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_visible;
}

void cViscom::setVisible(bool i_on)
{
    change([&] { m_visible = i_on; });
}

cViscomSnapshot cViscom::snapshot() const
{
    cViscomSnapshot shot;
    shot.kind = getKind();
    shot.name = m_name;
    shot.flags = m_flags;
    std::lock_guard<std::mutex> lock(m_mutex);
    shot.pen = m_pen;
    shot.brush = m_brush;
    shot.z = m_z;
    shot.visible = m_visible;
    shot.antialiasing = m_antialiasing;
    shot.revision = m_revision.load(std::memory_order_relaxed);
    fillSnapshot(shot);
    return shot;
}

void cViscom::fillSnapshot(cViscomSnapshot&) const {}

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

void cViscom::attachViewer(const std::shared_ptr<cViscomViewerLink>& i_link)
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_viewers.begin(); it != m_viewers.end();) {
        std::shared_ptr<cViscomViewerLink> held = it->lock();
        if (!held || held.get() == i_link)
            it = m_viewers.erase(it);
        else
            ++it;
    }
}

void cViscom::notifyViewers()
{
    // The links are asked outside the object's lock: a viewer's request
    // takes its own lock and must never wait on a sender.
    std::vector<std::shared_ptr<cViscomViewerLink>> links;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        links.reserve(m_viewers.size());
        for (const auto& weak : m_viewers)
            if (std::shared_ptr<cViscomViewerLink> held = weak.lock())
                links.push_back(std::move(held));
    }
    for (const auto& link : links)
        link->requestRepaint();
}

// ---- text -------------------------------------------------------------------

cTextViscom::cTextViscom(const QVariant& i_text, const QString& i_name, const cRect<int>& i_rect, const QPen& i_pen,
                         int i_alignment)
    : cViscom(i_name, i_pen, QBrush(Qt::NoBrush), 0), m_text(i_text), m_rect(rectOf(i_rect)),
      m_alignment(i_alignment)
{
}

cTextViscom::cTextViscom(const cTextViscom& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_text = i_other.m_text;
    m_rect = i_other.m_rect;
    m_background = i_other.m_background;
    m_ownBackground = i_other.m_ownBackground;
    m_font = i_other.m_font;
    m_alignment = i_other.m_alignment;
}

cTextViscom::~cTextViscom() = default;

cViscom* cTextViscom::clone() const
{
    return new cTextViscom(*this);
}

QVariant cTextViscom::getText() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_text;
}

void cTextViscom::setText(const QVariant& i_text)
{
    change([&] { m_text = i_text; });
}

QFont cTextViscom::getFont() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_font;
}

void cTextViscom::setFont(const QFont& i_font)
{
    change([&] { m_font = i_font; });
}

void cTextViscom::setRect(const cRect<int>& i_rect)
{
    change([&] { m_rect = rectOf(i_rect); });
}

void cTextViscom::setBackGroundRect(const cRect<int>& i_rect)
{
    change([&] {
        m_background = rectOf(i_rect);
        m_ownBackground = true;
    });
}

int cTextViscom::getAlignment() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_alignment;
}

void cTextViscom::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.text = m_text.toString();
    io_snapshot.rect = m_rect;
    io_snapshot.backgroundRect = m_ownBackground ? m_background : m_rect;
    io_snapshot.font = m_font;
    io_snapshot.alignment = m_alignment;
}

// ---- image ------------------------------------------------------------------

cImageViscom::cImageViscom(const cImg& i_img, const QString& i_name, const cRect<double>& i_rect, int i_flags)
    : cViscom(i_name, QPen(Qt::NoPen), QBrush(Qt::NoBrush), i_flags), m_image(displayImage(i_img)), m_rect(i_rect)
{
}

cImageViscom::cImageViscom(const cImageViscom& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_image = i_other.m_image;
    m_rect = i_other.m_rect;
}

cImageViscom::~cImageViscom() = default;

cViscom* cImageViscom::clone() const
{
    return new cImageViscom(*this);
}

QImage cImageViscom::displayImage(const cImg& i_img)
{
    if (!i_img.isValid() || !i_img.getImgType() || i_img.getWidth() == 0 || i_img.getHeight() == 0)
        return QImage();
    const cImgType::ImageTypes id = i_img.getImgType()->getTypeId();
    // Copies, so that the object never holds a sender's pixels.
    if (id == cImgType::RGB32)
        return copyRows(i_img, QImage::Format_RGBA8888, 4);
    if (id == cImgType::RGB24)
        return copyRows(i_img, QImage::Format_RGB888, 3);
    if (id == cImgType::UInt8 && i_img.getNumChannels() == 1)
        return copyRows(i_img, QImage::Format_Grayscale8, 1);
    // Every other type through a display pass of its own, on a private type
    // object: the display may adjust the type's range.
    std::unique_ptr<cImgType> type(cImageTypeFactory::create(id, i_img.getNumChannels()));
    if (!type)
        return QImage();
    type->setParams(i_img.getImgType()->getParams());
    return type->makeDisplayImage(i_img).copy();
}

void cImageViscom::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.image = m_image;
    QRectF rect(m_rect.getLeft(), m_rect.getTop(), m_rect.getWidth(), m_rect.getHeight());
    // No extent: the image at its own size from its corner.
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = QRectF(m_rect.getLeft(), m_rect.getTop(), m_image.width(), m_image.height());
    io_snapshot.rect = rect;
}

// ---- delete -----------------------------------------------------------------

cDeleteViscom::cDeleteViscom(const QString& i_name) : cViscom(i_name, QPen(Qt::NoPen), QBrush(Qt::NoBrush), 0) {}

cDeleteViscom::cDeleteViscom(const cDeleteViscom& i_other) : cViscom(i_other) {}

cDeleteViscom::~cDeleteViscom() = default;

cViscom* cDeleteViscom::clone() const
{
    return new cDeleteViscom(*this);
}

// ---- geometry kinds -----------------------------------------------------------

template <typename T>
cCircleViscomT<T>::cCircleViscomT(const cCircle<T>& i_circle, const QString& i_name, const QPen& i_pen,
                                  const QBrush& i_brush, int i_flags)
    : cViscom(i_name, i_pen, i_brush, i_flags), m_circle(i_circle)
{
}

template <typename T>
cCircleViscomT<T>::cCircleViscomT(const cCircleViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_circle = i_other.m_circle;
}

template <typename T> cCircleViscomT<T>::~cCircleViscomT() = default;

template <typename T>
cViscom* cCircleViscomT<T>::clone() const
{
    return new cCircleViscomT<T>(*this);
}

template <typename T>
cCircle<T> cCircleViscomT<T>::getCircle() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_circle;
}

template <typename T>
void cCircleViscomT<T>::setCircle(const cCircle<T>& i_circle)
{
    this->change([&] { m_circle = i_circle; });
}

template <typename T>
void cCircleViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    const double r = double(m_circle.getRadius());
    io_snapshot.rect = QRectF(double(m_circle.getX()) - r, double(m_circle.getY()) - r, 2 * r, 2 * r);
}

template <typename T>
cLineViscomT<T>::cLineViscomT(const c2DLine<T>& i_line, const QString& i_name, const QPen& i_pen, int i_flags)
    : cViscom(i_name, i_pen, QBrush(Qt::NoBrush), i_flags), m_line(i_line)
{
}

template <typename T>
cLineViscomT<T>::cLineViscomT(const cLineViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_line = i_other.m_line;
}

template <typename T> cLineViscomT<T>::~cLineViscomT() = default;

template <typename T>
cViscom* cLineViscomT<T>::clone() const
{
    return new cLineViscomT<T>(*this);
}

template <typename T>
c2DLine<T> cLineViscomT<T>::getLine() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_line;
}

template <typename T>
void cLineViscomT<T>::setLine(const c2DLine<T>& i_line)
{
    this->change([&] { m_line = i_line; });
}

template <typename T>
void cLineViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.points.clear();
    io_snapshot.points << pointOf(m_line.getStartPoint()) << pointOf(m_line.getEndPoint());
}

template <typename T>
cPolylineViscomT<T>::cPolylineViscomT(const QVector<c2DPoint<T>>& i_points, const QString& i_name, const QPen& i_pen,
                                      int i_flags)
    : cViscom(i_name, i_pen, QBrush(Qt::NoBrush), i_flags), m_points(i_points)
{
}

template <typename T>
cPolylineViscomT<T>::cPolylineViscomT(const cPolylineViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_points = i_other.m_points;
}

template <typename T> cPolylineViscomT<T>::~cPolylineViscomT() = default;

template <typename T>
cViscom* cPolylineViscomT<T>::clone() const
{
    return new cPolylineViscomT<T>(*this);
}

template <typename T>
void cPolylineViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.points.reserve(m_points.size());
    for (const c2DPoint<T>& point : m_points)
        io_snapshot.points.append(pointOf(point));
}

template <typename T>
cPolygonViscomT<T>::cPolygonViscomT(const cPolygon<T>& i_polygon, const QString& i_name, const QPen& i_pen,
                                    const QBrush& i_brush, int i_flags)
    : cViscom(i_name, i_pen, i_brush, i_flags), m_polygon(i_polygon)
{
}

template <typename T>
cPolygonViscomT<T>::cPolygonViscomT(const cPolygonViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_polygon = i_other.m_polygon;
}

template <typename T> cPolygonViscomT<T>::~cPolygonViscomT() = default;

template <typename T>
cViscom* cPolygonViscomT<T>::clone() const
{
    return new cPolygonViscomT<T>(*this);
}

template <typename T>
cPolygon<T> cPolygonViscomT<T>::getPolygon() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_polygon;
}

template <typename T>
void cPolygonViscomT<T>::setPolygon(const cPolygon<T>& i_polygon)
{
    this->change([&] { m_polygon = i_polygon; });
}

template <typename T>
void cPolygonViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.points.reserve(m_polygon.size());
    for (const c2DPoint<T>& point : m_polygon)
        io_snapshot.points.append(pointOf(point));
}

template <typename T>
cRectViscomT<T>::cRectViscomT(const cRect<T>& i_rect, const QString& i_name, const QPen& i_pen,
                              const QBrush& i_brush, int i_flags)
    : cViscom(i_name, i_pen, i_brush, i_flags), m_rect(i_rect)
{
}

template <typename T>
cRectViscomT<T>::cRectViscomT(const cRectViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_rect = i_other.m_rect;
}

template <typename T> cRectViscomT<T>::~cRectViscomT() = default;

template <typename T>
cViscom* cRectViscomT<T>::clone() const
{
    return new cRectViscomT<T>(*this);
}

template <typename T>
cRect<T> cRectViscomT<T>::getRect() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_rect;
}

template <typename T>
void cRectViscomT<T>::setRect(const cRect<T>& i_rect)
{
    this->change([&] { m_rect = i_rect; });
}

template <typename T>
void cRectViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.rect = rectOf(m_rect);
}

template <typename T>
cRoundRectViscomT<T>::cRoundRectViscomT(const cRect<T>& i_rect, const QString& i_name, qreal i_xRadius,
                                        qreal i_yRadius, Qt::SizeMode i_mode, const QPen& i_pen,
                                        const QBrush& i_brush, int i_flags)
    : cViscom(i_name, i_pen, i_brush, i_flags), m_rect(i_rect), m_xRadius(i_xRadius), m_yRadius(i_yRadius),
      m_mode(i_mode)
{
}

template <typename T>
cRoundRectViscomT<T>::cRoundRectViscomT(const cRoundRectViscomT& i_other) : cViscom(i_other)
{
    std::lock_guard<std::mutex> lock(i_other.stateMutex());
    m_rect = i_other.m_rect;
    m_xRadius = i_other.m_xRadius;
    m_yRadius = i_other.m_yRadius;
    m_mode = i_other.m_mode;
}

template <typename T> cRoundRectViscomT<T>::~cRoundRectViscomT() = default;

template <typename T>
cViscom* cRoundRectViscomT<T>::clone() const
{
    return new cRoundRectViscomT<T>(*this);
}

template <typename T>
cRect<T> cRoundRectViscomT<T>::getRect() const
{
    std::lock_guard<std::mutex> lock(stateMutex());
    return m_rect;
}

template <typename T>
void cRoundRectViscomT<T>::setRect(const cRect<T>& i_rect)
{
    this->change([&] { m_rect = i_rect; });
}

template <typename T>
void cRoundRectViscomT<T>::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.rect = rectOf(m_rect);
    io_snapshot.xRadius = m_xRadius;
    io_snapshot.yRadius = m_yRadius;
    io_snapshot.sizeMode = m_mode;
}

template class cCircleViscomT<int>;
template class cCircleViscomT<double>;
template class cLineViscomT<int>;
template class cLineViscomT<double>;
template class cPolylineViscomT<int>;
template class cPolylineViscomT<double>;
template class cPolygonViscomT<int>;
template class cPolygonViscomT<double>;
template class cRectViscomT<int>;
template class cRectViscomT<double>;
template class cRoundRectViscomT<int>;
template class cRoundRectViscomT<double>;
