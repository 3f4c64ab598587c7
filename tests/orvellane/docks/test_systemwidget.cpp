// The system panel: its heights, the load colours read back from the
// painting, degenerate figures, and the figures taken from a monitor that
// is fed known values.
#include "dockTestSupport.h"

#include "docks/cSystemWidget.h"

#include "basecore/cSystemInfo.h"
#include "basecore/internal/cSystemInfoTestAccess.h"
#include "os/processInfo.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <memory>

using namespace dockstest;

namespace {

constexpr qint64 MiB = 1048576;

// Paints the panel on a grey ground, a colour that differs from the white of empty cells and from
// the bar colours, so an unpainted spot cannot pass for either. The image is 200 pixels high,
// enough for the 195 of a panel with curves. The painter is ended before the image is handed out.
QImage paint(const cSystemWidget::Figures& i_figures, int i_width, int* o_height = nullptr)
{
    QImage image(i_width, 200, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    const int height = cSystemWidget::paintPanel(painter, i_width, i_figures);
    painter.end();
    if (o_height)
        *o_height = height;
    return image;
}

// Coordinates are cut to whole pixels, so 89.625 reads column 89.
QColor at(const QImage& i_image, double i_x, double i_y)
{
    return QColor(i_image.pixel(int(i_x), int(i_y)));
}

TEST(SystemWidgetColourTest, LoadsRunFromGreenOverYellowToRedAndStayInRange)
{
    struct Row
    {
        const char* name;
        double load;
        QColor colour;
    };
    // Up to half load red rises by 5 per percent while green stays at 250, so 25 % gives 125. At
    // full load green has fallen to 0. Loads outside 0 to 100 take the colour of the nearer end,
    // and a load that is not a number counts as idle.
    const Row rows[] = {
        {"idle", 0.0, QColor(0, 250, 0)},
        {"quarter", 25.0, QColor(125, 250, 0)},
        {"half", 50.0, QColor(250, 250, 0)},
        {"full", 100.0, QColor(250, 0, 0)},
        {"overFull", 180.0, QColor(250, 0, 0)},
        {"negative", -20.0, QColor(0, 250, 0)},
        {"notANumber", std::numeric_limits<double>::quiet_NaN(), QColor(0, 250, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cSystemWidget::loadColour(row.load), row.colour);
    }
}

TEST(SystemWidgetPaintTest, BarsShowTheirLoadColourAndANegativeLoadLeavesItsCellWhite)
{
    cSystemWidget::Figures figures;
    // One load per case: half, full, negative for a cell without a bar, and one above 100 that has
    // to be clamped.
    figures.cpuLoads = {50.0, 100.0, -1.0, 250.0};
    figures.totalRam = 1000 * MiB;
    figures.freeRam = 500 * MiB;
    const int width = 300; // boxes 240 wide: cells of 59.75 pixels
    int height = 0;
    const QImage image = paint(figures, width, &height);
    EXPECT_EQ(height, 115);
    // The box is 240 pixels wide, and its 239 inner steps are shared by four cells. The middle of
    // the second cell is 59.75 + 29.875 = 89.625.
    const double c = 239.0 / 4;
    // Row 45 lies low enough to be covered by a half-height bar, while row 10 is reached only by a
    // bar near full height.
    EXPECT_EQ(at(image, 0 * c + c / 2, 45), QColor(250, 250, 0));
    EXPECT_EQ(at(image, 1 * c + c / 2, 10), QColor(250, 0, 0));
    EXPECT_EQ(at(image, 2 * c + c / 2, 45), QColor(Qt::white));
    EXPECT_EQ(at(image, 2 * c + c / 2, 10), QColor(Qt::white));
    EXPECT_EQ(at(image, 3 * c + c / 2, 10), QColor(250, 0, 0)) << "clamped at 100 %";
    // Half the memory in use: a yellow bar over half the box.
    EXPECT_EQ(at(image, 60, 62), QColor(250, 250, 0));
    // With 500 of 1000 MiB used the bar ends near column 120, so column 60 is coloured and column
    // 180 is still white.
    EXPECT_EQ(at(image, 180, 62), QColor(Qt::white));

    // No free memory means a full bar, so a column beyond the middle is now red.
    figures.freeRam = 0;
    EXPECT_EQ(at(paint(figures, width), 200, 62), QColor(250, 0, 0));
}

TEST(SystemWidgetPaintTest, TheCurvesAddEightyPixels)
{
    cSystemWidget::Figures figures;
    figures.cpuLoads = {10.0};
    figures.totalRam = 100 * MiB;
    // Four samples span three intervals. At width 200 the box is 140 wide, which puts the second
    // sample, the one at 100 %, at 140 / 3, about column 46. The curves begin below the 115 pixels
    // of the plain panel, giving 115 + 80 = 195.
    figures.historySize = 4;
    figures.cpuHistory = {0.0, 100.0, 50.0, 0.0};
    figures.ramHistory = {0, 50 * MiB, 100 * MiB, 0};
    int height = 0;
    const QImage image = paint(figures, 200, &height);
    EXPECT_EQ(height, 195);
    // The load curve reaches the top of its box at its second sample.
    EXPECT_EQ(at(image, 140.0 / 3, 115 + 34 - 33), QColor(Qt::darkRed));
}

TEST(SystemWidgetPaintTest, DegenerateFiguresPaintWithoutFault)
{
    struct Row
    {
        const char* name;
        cSystemWidget::Figures figures;
        int height;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The heights depend on the history size alone: 115 without a history and 195 with one,
    // however odd the figures are. The array is not const because the figures are filled in below.
    Row rows[] = {
        {"noProcessorsNoMemoryNoHistory", {}, 115},
        {"oneSample", {}, 195},
        {"wildLoads", {}, 195},
    };
    rows[1].figures.historySize = 1;
    rows[1].figures.cpuHistory = {40.0};
    rows[1].figures.ramHistory = {5 * MiB};
    // Converting a NaN, an infinity or 1e300 to int is undefined in C++, so such loads have to be
    // bounded before they become pixels.
    rows[2].figures.cpuLoads = {nan, inf, -inf, 1e300};
    rows[2].figures.ownLoad = nan;
    rows[2].figures.historySize = 3;
    rows[2].figures.cpuHistory = {nan, inf, -5.0};
    rows[2].figures.ramHistory = {-1, 0, std::numeric_limits<qint64>::max()};
    // A total of 0 would be a divisor of zero for the memory share, and with 5 bytes free the used
    // amount comes out as -5.
    rows[2].figures.totalRam = 0;
    rows[2].figures.freeRam = 5;
    rows[2].figures.secondsSinceStart = -100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int height = 0;
        const QImage image = paint(row.figures, 160, &height);
        EXPECT_EQ(height, row.height);
        EXPECT_FALSE(isBlank(image));
    }
}

// Runs a real monitor on invented readings: its platform callbacks return the members below, and
// advance() moves those members on before it ticks the monitor. Loads come from the differences
// between two readings, so the starting values do not matter. The callbacks hold a pointer to the
// fixture, and m_info is declared last so that the monitor goes before the values it reads.
class SystemWidgetTest : public ::testing::Test
{
protected:
    SystemWidgetTest()
    {
        cSystemInfoPlatform platform;
        platform.processorCount = [] { return 2; };
        platform.wallTime100ns = [this] { return m_wall; };
        // All process time is reported as user time, in units of 100 ns like the wall clock.
        platform.processTimes = [this](quint64& o_kernel, quint64& o_user) {
            o_kernel = 0;
            o_user = m_user;
            return true;
        };
        platform.workingSet = [] { return qint64(300 * MiB); };
        platform.physicalMemory = [](qint64& o_available, qint64& o_total) {
            o_available = 1000 * MiB;
            o_total = 2000 * MiB;
            return true;
        };
        platform.cpuTicks = [this] { return m_cpus; };
        // A moment 360061 seconds in the past, which is 100 hours, one minute and one second. Real
        // time runs on during the test, so the check below uses it as a lower bound.
        platform.secondsSince1970 = [] { return quint32(QDateTime::currentSecsSinceEpoch() - 360000 - 61); };
        m_info = cSystemInfoTestAccess::create(&platform);
    }

    // One second in which the process keeps i_share of the machine busy and
    // the processors run at 50 % and 100 %.
    void advance(double i_share)
    {
        // One second in units of 100 ns.
        const quint64 second = 10000000;
        m_wall += second;
        // The machine has two processors, so a share of 0.25 means 0.25 * 10000000 * 2 = 5000000
        // units of process time.
        m_user += quint64(i_share * double(second) * 2);
        m_cpus[0].busy += 50;
        m_cpus[0].total += 100;
        m_cpus[1].busy += 100;
        m_cpus[1].total += 100;
        // The tick comes last because it reads the values set above.
        cSystemInfoTestAccess::tick(*m_info);
    }

    quint64 m_wall = 1000000000;
    quint64 m_user = 0;
    QVector<orvos::CpuTicks> m_cpus = {{0, 100}, {0, 100}};
    cSystemInfoTestAccess::Handle m_info;
};

TEST_F(SystemWidgetTest, FiguresComeFromTheMonitorAndTheOwnLoadFromItsNewestSample)
{
    advance(0.25);
    advance(0.5);
    // Half a second at 50 % before the paint, half a second idle after it.
    m_wall += 5000000;
    // 5000000 units of work in 5000000 units of time on two processors is a load of 50 %.
    m_user += 5000000;
    const cSystemWidget::Figures figures = cSystemWidget::readFigures(*m_info);
    // Measured from the last tick, the whole second now holds 5000000 of 20000000 possible units,
    // or 25 %. Had readFigures begun a new interval, only this idle half would count and the last
    // check would see 0 %.
    m_wall += 5000000;
    ASSERT_EQ(figures.cpuLoads.size(), 2);
    EXPECT_DOUBLE_EQ(figures.cpuLoads[0], 50.0);
    EXPECT_DOUBLE_EQ(figures.cpuLoads[1], 100.0);
    EXPECT_EQ(figures.totalRam, 2000 * MiB);
    EXPECT_EQ(figures.freeRam, 1000 * MiB);
    EXPECT_EQ(figures.workingSet, 300 * MiB);
    EXPECT_GE(figures.secondsSinceStart, 360061);
    EXPECT_EQ(figures.historySize, m_info->getPerformanceHistoryMaxSize());
    ASSERT_FALSE(figures.cpuHistory.isEmpty());
    // The own load is the newest history sample, here the 50 % from advance(0.5).
    EXPECT_DOUBLE_EQ(figures.ownLoad, figures.cpuHistory.last());
    EXPECT_NEAR(figures.ownLoad, 50.0, 0.5);
    // Reading the figures left the monitor's own interval alone: it still
    // spans the whole second since its last tick.
    EXPECT_NEAR(m_info->getCurrentCPUUsage(), 25.0, 0.5);
}

TEST_F(SystemWidgetTest, TheWidgetPaintsFromItsMonitorAndFixesItsHeight)
{
    advance(0.9);
    cSystemWidget widget(m_info.get());
    // Width 260 leaves a box of 200, so the two cells are 99.5 pixels wide. The height of 300
    // gives way to the fixed 195.
    widget.resize(260, 300);
    widget.show();
    const QImage image = widget.grab().toImage();
    EXPECT_EQ(widget.minimumHeight(), 195);
    EXPECT_EQ(widget.maximumHeight(), 195);
    EXPECT_FALSE(isBlank(image));
    // The second processor runs at 100 %: a red bar.
    const double c = 199.0 / 2;
    EXPECT_EQ(at(image, c + c / 2, 10), QColor(250, 0, 0));
    // The first processor runs at 50 %, so its yellow bar is looked for in the lower part of the
    // cell.
    EXPECT_EQ(at(image, c / 2, 45), QColor(250, 250, 0));
    saveScreenshot(image, QStringLiteral("systempanel"));
}

} // namespace
