/*
 * Turns the registry's configuration records into a picture of boxes and lines. buildGraph gives
 * the layout engine a sized node for each record and an edge for each include it can resolve, the
 * engine computes the positions, and drawGraph reads them back by the same keys into a new scene.
 * The steps must run in the order createGraph uses, because the engine's state and m_edgeKeys
 * carry the result from one to the next. The mouse handlers then work on the finished scene.
 */
#include "include/cIncludeWidget.h"

#include "arrangecore/YFilesSimpleWrapperUnmanaged.h"
#include "basecore/cTracer.h"

#include <QBrush>
#include <QColor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QList>
#include <QMouseEvent>
#include <QPainterPath>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

namespace {

QFont labelFont()
{
    return QFont(QStringLiteral("Comic Sans MS"), 10);
}

// A file is keyed by its record's id alone: paths may hold any character,
// ";" included, and the id is unique per record already.
QByteArray nodeKey(const cReg::ConfigFile& i_file)
{
    return QByteArray::number(i_file.id);
}

QString firstLine(const cReg::ConfigFile& i_file)
{
    return QFileInfo(i_file.path).fileName() + QLatin1Char('(') + QString::number(i_file.id) + QLatin1Char(')');
}

} // namespace

cIncludeWidget::cIncludeWidget() : m_layout(new YFilesSimpleWrapperUnmanaged)
{
    setWindowTitle(tr("Include Dependencies"));
}

cIncludeWidget::~cIncludeWidget()
{
    delete m_layout;
}

QString cIncludeWidget::fileNodeLabel(const cReg::ConfigFile& i_file)
{
    QString label = firstLine(i_file);
    for (const QPair<QString, bool>& library : i_file.libraries) {
        label += QStringLiteral("<br>");
        if (library.second)
            label += QStringLiteral("<b>") + library.first + QStringLiteral("</>");
        else
            label += QStringLiteral("<b><font color=red>") + library.first + QStringLiteral("</font>");
    }
    return label;
}

QSizeF cIncludeWidget::fileNodeSize(const cReg::ConfigFile& i_file)
{
    const QFontMetrics metrics(labelFont());
    // Leaves 30 pixels beside the widest text, with 100 as the least width: texts 50 and 120 wide
    // give 150, a lone text 50 wide gives 100.
    int width = std::max(metrics.horizontalAdvance(firstLine(i_file)) + 30, 100);
    for (const QPair<QString, bool>& library : i_file.libraries)
        width = std::max(width, metrics.horizontalAdvance(library.first) + 30);
    // Each library adds one break, so two libraries give 2 + 2 = 4 lines: the file name, both
    // libraries and one line to spare.
    const int lines = fileNodeLabel(i_file).count(QStringLiteral("<br>")) + 2;
    return QSizeF(width, lines * metrics.height());
}

bool cIncludeWidget::createGraph()
{
    if (!buildGraph())
        return false;
    m_layout->layout();
    drawGraph();
    return true;
}

bool cIncludeWidget::buildGraph()
{
    const QList<cReg::ConfigFile> files = cReg::instance().getConfigs();
    QByteArray error;
    // The engine has to start before it is given nodes; on failure its message goes to the tracer
    // and createGraph skips layout and drawing.
    if (!m_layout->init(error)) {
        cTracer::cerr << QString::fromLocal8Bit(error);
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    for (const cReg::ConfigFile& file : files) {
        const QByteArray key = nodeKey(file);
        const QSizeF size = fileNodeSize(file);
        m_layout->addNode(key.constData());
        m_layout->setNodeSize(key.constData(), size.width(), size.height());
    }
    // Edges wait for a second pass so that both ends are nodes already, whatever order the records
    // come in.
    for (const cReg::ConfigFile& file : files) {
        if (file.parentId == 0)
            continue;
        const auto includer = std::find_if(files.cbegin(), files.cend(), [&file](const cReg::ConfigFile& other) {
            return other.id == file.parentId;
        });
        // The includer's own reading failed before it was recorded: there
        // is no box to draw the line from.
        if (includer == files.cend())
            continue;
        // The includer stands first: file 7 included by file 3 gives "3;7". Such keys are plain
        // ASCII, so the way through QString and back in drawGraph keeps their bytes.
        const QByteArray edge = nodeKey(*includer) + ';' + nodeKey(file);
        m_layout->addEdge(edge.constData());
        m_edgeKeys.append(QString::fromLatin1(edge));
    }
    return true;
}

void cIncludeWidget::drawGraph()
{
    auto* scene = new QGraphicsScene(this);
    setScene(scene);

    const QFont font = labelFont();
    for (const cReg::ConfigFile& file : cReg::instance().getConfigs()) {
        // The engine's answer is x, y, width and height; a record without exactly these four
        // values gets no box.
        const std::vector<double> node = m_layout->getNode(nodeKey(file).constData());
        if (node.size() != 4)
            continue;
        const QRectF rect(node[0], node[1], node[2], node[3]);
        QGraphicsRectItem* box = scene->addRect(rect, QPen(), Qt::NoBrush);
        box->setBrush(file.read ? QColor(0, 0, 255, 100) : QColor(255, 0, 0, 100));
        box->setToolTip(file.path);

        auto* text = new QGraphicsTextItem(box);
        text->setHtml(fileNodeLabel(file));
        text->setFont(font);
        const QRectF bounds = text->boundingRect();
        // Centres the label on the box: one 10 wider than its box starts 5 to the left of it. The
        // box item itself stays at the origin, so the child's position can use the rectangle's
        // coordinates.
        text->setPos(rect.x() - (bounds.width() - rect.width()) * 0.5,
                     rect.y() - (bounds.height() - rect.height()) * 0.5);
    }

    for (const QString& key : qAsConst(m_edgeKeys)) {
        const std::vector<std::pair<double, double>> points = m_layout->getEdge(key.toLatin1().constData());
        if (points.empty())
            continue;
        QPainterPath path(QPointF(points.front().first, points.front().second));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].first, points[i].second);
        scene->addPath(path, QPen(), Qt::NoBrush);
    }
}

void cIncludeWidget::mouseDoubleClickEvent(QMouseEvent* i_event)
{
    // Labels and lines carry no tooltip, so the search passes them and stops at the topmost box,
    // whose tooltip is the file's path.
    for (QGraphicsItem* item : items(i_event->pos())) {
        const QString path = item->toolTip();
        if (path.isEmpty())
            continue;
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            cTracer::cerr << QStringLiteral("No program associated with extension *.cfg: ") + path;
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return;
    }
}

void cIncludeWidget::wheelEvent(QWheelEvent* i_event)
{
    if (!(i_event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(i_event);
        return;
    }
    // The limits are tested before the step, so the scale can end a little beyond them: 0.0011
    // still shrinks once, to 0.00088, and then stays.
    const qreal factor = transform().m11();
    if (i_event->angleDelta().y() < 0) {
        if (factor > 0.001)
            scale(0.8, 0.8);
    } else if (factor < 1000) {
        scale(1.2, 1.2);
    }
    i_event->accept();
}
