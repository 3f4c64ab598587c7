/*
 * Draws a status panel from the figures of a system monitor. A one-second timer only asks for a
 * repaint; the paint event then reads all figures into one struct, hands it to a static painting
 * function and fixes the widget's height to what that function returns. Reading and painting are
 * kept apart, so the painting depends on nothing but its arguments. The panel is laid out from top
 * to bottom with a running y, and the curves appear only if the monitor keeps a history.
 */
#include "docks/cSystemWidget.h"

#include "basecore/cSystemInfo.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygonF>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiB = 1048576.0;

// A figure the panel can draw: not a number counts as 0, and shares stay
// within 0 to 100.
double percent(double i_value)
{
    // Has to come first: std::min and std::max would pass a NaN through here, and converting it to
    // int later is undefined.
    if (std::isnan(i_value))
        return 0.0;
    return std::min(std::max(i_value, 0.0), 100.0);
}

QPen framePen()
{
    return QPen(QBrush(QColor(0, 30, 0)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen blackPen()
{
    return QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Writes into the strip to the right of the boxes: with a box 200 wide the text starts at x = 205.
void label(QPainter& io_painter, int i_boxWidth, int i_y, int i_height, const QString& i_text)
{
    io_painter.drawText(QRect(i_boxWidth + 5, i_y, 40, i_height), Qt::AlignLeft | Qt::AlignVCenter, i_text);
}

// Leaves its pen set on the painter, so text drawn afterwards has the frame's colour. The
// one-pixel outline ends one pixel beyond the given width and height.
void box(QPainter& io_painter, int i_y, int i_width, int i_height)
{
    io_painter.setPen(framePen());
    io_painter.setBrush(Qt::white);
    io_painter.drawRect(QRect(0, i_y, i_width, i_height));
}

} // namespace

// The monitor is not owned and must outlive the widget, since every paint reads from it.
cSystemWidget::cSystemWidget(cSystemInfo* i_info)
    : QLabel(nullptr),
      m_height(0),
      m_info(i_info ? i_info : &cSystemInfo::instance())
{
    m_repaintTimer.start(1000, this);
}

cSystemWidget::~cSystemWidget()
{
    m_repaintTimer.stop();
}

QColor cSystemWidget::loadColour(double i_percent)
{
    // Red rises over the lower half and green falls over the upper: 25 gives (125, 250, 0), 50
    // gives (250, 250, 0) and 75 gives (250, 125, 0). The clamp keeps both parts within 0 to 250.
    const double u = percent(i_percent);
    return QColor(int(std::floor(std::min(u, 50.0) * 5.0)), int(std::floor(250.0 - std::max(u - 50.0, 0.0) * 5.0)),
                  0);
}

cSystemWidget::Figures cSystemWidget::readFigures(cSystemInfo& io_info)
{
    Figures figures;
    const int n = std::max(io_info.getNumCPUs(), 0);
    figures.cpuLoads.reserve(n);
    for (int i = 0; i < n; ++i)
        figures.cpuLoads.append(io_info.getCurrentCPUUsage(unsigned(i)));
    io_info.getCurrentSystemRAMInfo(figures.freeRam, figures.totalRam);
    // A difference of wall clock times, so it can be negative after the clock is set back;
    // paintPanel then shows zero.
    figures.secondsSinceStart = QDateTime::currentSecsSinceEpoch() - qint64(io_info.getStartupTime());
    figures.workingSet = io_info.getCurrentRAMUsage();
    figures.historySize = io_info.getPerformanceHistoryMaxSize();
    if (figures.historySize > 0) {
        figures.cpuHistory = io_info.getPerformanceHistory();
        figures.ramHistory = io_info.getRAMHistory();
    }
    // Asking the monitor for the program's load starts its interval anew,
    // which would shorten its own sample; its newest sample says the same.
    if (figures.historySize > 0 && !figures.cpuHistory.isEmpty())
        figures.ownLoad = figures.cpuHistory.last();
    else
        figures.ownLoad = io_info.getCurrentCPUUsage();
    return figures;
}

int cSystemWidget::paintPanel(QPainter& io_painter, int i_width, const Figures& i_figures)
{
    // The right-hand 60 pixels are kept for the labels, so the width should be more than 60.
    const int a = i_width - 60;
    int y = 0;

    // Processor bars.
    io_painter.setPen(blackPen());
    io_painter.setBrush(Qt::white);
    io_painter.drawRect(QRect(0, 0, a, 50));
    const int n = i_figures.cpuLoads.size();
    if (n > 0) {
        const double c = double(a - 1) / n;
        for (int i = 0; i < n; ++i) {
            const double raw = i_figures.cpuLoads.at(i);
            // A negative load leaves the processor's slot empty instead of showing 0%.
            if (raw < 0.0)
                continue;
            const double u = percent(raw);
            io_painter.setPen(blackPen());
            io_painter.setBrush(Qt::NoBrush);
            io_painter.drawRect(QRectF(i * c + 1, 0, c, 50));
            io_painter.setBrush(loadColour(u));
            // The bar grows upwards from y = 50 at half a pixel per percent: 80 gives a height of
            // -40, which normalized() turns into a rectangle from y = 10 to 50.
            io_painter.drawRect(QRectF(i * c + 1, 50, c, -u / 2).normalized());
            io_painter.drawText(QRectF(i * c, 0, c, 55), Qt::AlignCenter, QString::number(u, 'f', 0) + QLatin1Char('%'));
        }
    }
    y = 55;

    // Memory.
    box(io_painter, y, a, 15);
    const qint64 total = i_figures.totalRam;
    const qint64 free = i_figures.freeRam;
    // With 16 GiB in total and 4 GiB free this is 75, and the text reads 12288/16384. A total of
    // zero counts as nothing used and avoids the division.
    const double used = total > 0 ? percent(100.0 - double(free) / double(total) * 100.0) : 0.0;
    io_painter.fillRect(QRect(1, y + 1, int(std::floor((a - 2) * used / 100.0)), 14), loadColour(used));
    io_painter.drawText(QRect(0, y, a, 15), Qt::AlignCenter,
                        QStringLiteral("%1/%2").arg(double(total - free) / kMiB, 0, 'g', 6).arg(double(total) / kMiB, 0, 'g', 6));
    label(io_painter, a, y, 15, QStringLiteral("RAM"));
    y += 20;

    // Time since start.
    box(io_painter, y, a, 15);
    label(io_painter, a, y, 15, QStringLiteral("Time"));
    const qint64 s = std::max<qint64>(i_figures.secondsSinceStart, 0);
    // 3725 seconds read 01:02:05. Hours are not wrapped into days and simply grow wider from 100
    // on.
    io_painter.drawText(QRect(0, y, a, 15), Qt::AlignCenter,
                        QStringLiteral("%1:%2:%3")
                            .arg(s / 3600, 2, 10, QLatin1Char('0'))
                            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                            .arg(s % 60, 2, 10, QLatin1Char('0')));
    y += 20;

    // The program itself.
    box(io_painter, y, a, 15);
    io_painter.drawText(QRect(0, y, a, 15), Qt::AlignCenter,
                        QStringLiteral("CPU: %1%/Memory: %2Mb")
                            .arg(QString::number(int(percent(i_figures.ownLoad))),
                                 QString::number(double(i_figures.workingSet) / kMiB, 'f', 2)));
    label(io_painter, a, y, 15, QStringLiteral("orv"));
    y += 20;

    // Recent curves; a single sample sits at x = 0.
    const int h = i_figures.historySize;
    if (h > 0) {
        // The spacing follows the history's maximum size, not its present length, so a short
        // history fills the box from the left. With a = 200 and h = 101 samples lie 2 pixels
        // apart.
        const double d = h > 1 ? double(a) / (h - 1) : 0.0;
        box(io_painter, y, a, 35);
        label(io_painter, a, y, 35, QStringLiteral("CPU"));
        QPolygonF cpu;
        // The factor keeps the curve inside the frame: 0 % lies at y + 34 and 100 % at y + 1.
        for (int k = 0; k < i_figures.cpuHistory.size(); ++k)
            cpu.append(QPointF(k * d, y + 34 - percent(i_figures.cpuHistory.at(k)) * 0.33));
        io_painter.setPen(Qt::darkRed);
        io_painter.drawPolyline(cpu);
        y += 40;

        box(io_painter, y, a, 35);
        label(io_painter, a, y, 35, QStringLiteral("RAM"));
        QPolygonF ram;
        for (int k = 0; k < i_figures.ramHistory.size(); ++k) {
            const double share = total > 0 ? std::min(std::max(double(i_figures.ramHistory.at(k)) / double(total), 0.0), 1.0) : 0.0;
            ram.append(QPointF(k * d, y + 34 - 33 * share));
        }
        io_painter.setPen(Qt::darkRed);
        io_painter.drawPolyline(ram);
        y += 40;
    }
    // Comes to 115 without a history and 195 with one, whatever the width or the number of
    // processors.
    return y;
}

void cSystemWidget::timerEvent(QTimerEvent* i_event)
{
    if (i_event->timerId() == m_repaintTimer.timerId())
        update();
    else
        QLabel::timerEvent(i_event);
}

void cSystemWidget::paintEvent(QPaintEvent* i_event)
{
    Q_UNUSED(i_event);
    // Read on every paint, so a repaint caused by something other than the timer also queries the
    // monitor.
    const Figures figures = readFigures(*m_info);
    QPainter painter(this);
    m_height = paintPanel(painter, width(), figures);
    painter.end();
    // Equal minimum and maximum fix the height. It changes only when a history appears or goes, so
    // it settles after the first paint.
    setMinimumHeight(m_height);
    setMaximumHeight(m_height);
}
