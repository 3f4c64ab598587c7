// Pictures of the engine's results: boxes, port dots and routes per fixture
// and routing style. They are written into ORV_SCREENSHOT_DIR when it is set.

#include "layout/cLayeredLayout.h"

#include "../fixtures/layoutFixtures.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace layoutfixtures;

namespace {

// Lays out each fixture in each routing style, paints the graph into an image and checks that the
// image is not one plain colour. Painting and the check run whether or not ORV_SCREENSHOT_DIR is
// set; the variable only decides if the image is also saved as a PNG. The painter goes through
// nodes first and edges second, so routes and port dots lie on top of the boxes.
QImage render(const cLayoutGraph& g)
{
    // The margin keeps border lines and port dots inside the picture, and keeps the divisor below
    // above zero for an empty bounding box.
    const QRectF box = g.boundingBox().adjusted(-20, -20, 20, 20);
    // Shrinks large drawings and never enlarges small ones: a box of 8000 by 2000 gets scale 0.5
    // and an image of 4001 by 1001 pixels.
    const double scale = std::min(1.0, 4000.0 / std::max(box.width(), box.height()));
    QImage img(QSize(int(box.width() * scale) + 1, int(box.height() * scale) + 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Painter transforms apply last call first: a point is moved to the origin in graph units,
    // then scaled.
    p.translate(-box.topLeft());
    for (int n : g.nodes()) {
        if (g.isHidden(n))
            continue;
        // A group without children is painted like a station. A filled group hides whatever was
        // painted beneath it, so its content shows only if it comes later in nodes().
        if (g.isGroup(n) && !g.children(n).empty()) {
            p.setPen(QPen(QColor(90, 120, 200), 1.5));
            p.setBrush(QColor(225, 232, 250));
        } else {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(250, 235, 200));
        }
        p.drawRect(g.rect(n));
    }
    for (int e : g.edges()) {
        if (!g.isEdgeVisible(e))
            continue;
        const QPolygonF path = g.path(e);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        // Red marks the source end and green the target end, which makes the direction of a route
        // visible.
        p.drawEllipse(path.first(), 2.5, 2.5);
        p.setBrush(QColor(40, 140, 40));
        p.drawEllipse(path.last(), 2.5, 2.5);
    }
    return img;
}

bool blank(const QImage& img)
{
    // The corner lies in the margin and so has the background colour. Sampling every second pixel
    // each way is enough, since a filled box is far larger than the gaps.
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixel(x, y) != first)
                return false;
    return true;
}

TEST(LayeredLayoutPictures, showBoxesPortsAndRoutesPerStyle)
{
    const struct
    {
        const char* name;
        ERoutingStyle style;
    } styles[] = {{"orthogonal", ERoutingStyle::Orthogonal},
                  {"octilinear", ERoutingStyle::Octilinear},
                  {"polyline", ERoutingStyle::Polyline}};
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    for (const auto& style : styles)
        for (const cNamedFixture& fx : allFixtures(false)) {
            SCOPED_TRACE(std::string(fx.name) + " " + style.name);
            cFixture f;
            fx.build(f);
            cLayeredLayoutOptions o;
            o.routing = style.style;
            cLayeredLayout(o).run(f.graph);
            const QImage img = render(f.graph);
            EXPECT_FALSE(blank(img));
            if (!dir.isEmpty()) {
                EXPECT_TRUE(img.save(QDir(dir).filePath(QString("layout-%1-%2.png").arg(fx.name, style.name))));
            }
        }
}

} // namespace
