#pragma once
// Everything a viewer paints of one overlay object, copied under its lock.

#include "viewcore/viewcore_export.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QPainter;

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
