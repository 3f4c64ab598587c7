#pragma once
// The system dock's panel: processor bars, memory, time since start, the
// program's own load and working set, and the recent curves of both, painted
// once a second from the system monitor.

#include <QBasicTimer>
#include <QLabel>
#include <QList>
#include <QVector>

class QPainter;
class cSystemInfo;

class cSystemWidget : public QLabel
{
public:
    // The figures one paint shows.
    struct Figures
    {
        QVector<double> cpuLoads; // percent per processor
        qint64 freeRam = 0;
        qint64 totalRam = 0;
        qint64 secondsSinceStart = 0;
        double ownLoad = 0.0; // percent
        qint64 workingSet = 0;
        int historySize = 0;
        QList<double> cpuHistory;
        QList<qint64> ramHistory;
    };

    // i_info is the monitor read; the process's own one by default.
    explicit cSystemWidget(cSystemInfo* i_info = nullptr);
    ~cSystemWidget() override;

    static Figures readFigures(cSystemInfo& io_info);
    // Paints the panel i_width pixels wide from y = 0; answers its height.
    static int paintPanel(QPainter& io_painter, int i_width, const Figures& i_figures);
    // Green at 0 %, yellow at 50 %, red at 100 %.
    static QColor loadColour(double i_percent);

protected:
    void timerEvent(QTimerEvent* i_event) override;
    void paintEvent(QPaintEvent* i_event) override;

private:
    int m_height;
    QBasicTimer m_repaintTimer;
    cSystemInfo* m_info;
};
