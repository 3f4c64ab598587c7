// The graph window on the shipped demo graph, laid out by the real layout
// engine: after Ctrl+F every node is in sight, and one zoom step in enlarges
// the picture by the square root of two. With ORV_SCREENSHOT_DIR set the
// pictures of the whole window are saved there.

#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "graphview/cNodeItem.h"

#include "../graphview/graphviewStations.h"

#include "flowcore/cGraph.h"
#include "flowcore/cProjectManager.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The macro must expand to a plain string literal, because it is joined to the relative path at
// compile time. cleanPath() folds each ".." as text without looking at the disk: a data directory
// /r/a/b/c/d gives /r/runtime/graphs/demo.cgraph. A missing file therefore shows up only when the
// graph is loaded.
QString demoFile()
{
    return QDir::cleanPath(QStringLiteral(ORV_SUITE_DATA "/../../../../runtime/graphs/demo.cgraph"));
}

// Pixels (every second one) that differ from the top-left corner's colour.
int inkPixels(const QImage& i_image)
{
    const QRgb background = i_image.pixel(0, 0);
    int ink = 0;
    // Steps of two in both directions look at a quarter of the pixels: 1280 x 840 gives 640 x 420
    // = 268800 samples, so the 1000 asked for below is well under one percent.
    for (int y = 0; y < i_image.height(); y += 2)
        for (int x = 0; x < i_image.width(); x += 2)
            if (i_image.pixel(x, y) != background)
                ++ink;
    return ink;
}

QImage shoot(QWidget* i_widget, const QString& i_name)
{
    // Runs pending layout and repaint events first, so the picture shows the state the caller has
    // just set up.
    QApplication::processEvents();
    const QImage image = i_widget->grab().toImage();
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(i_name + QStringLiteral(".png")));
    }
    return image;
}

class FrameScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphviewtest::registerStations();
        // The project manager is one shared instance, so a project left by an earlier test is
        // removed before a new one is made.
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("screens"));
        ASSERT_NE(project, nullptr);
        project->setEnabled(true);
    }
    void TearDown() override
    {
        // The frame shows a graph of the project, so it goes first, and events queued by its end
        // run while the project still exists.
        frame.reset();
        QApplication::processEvents();
        cProjectManager::instance().removeProject();
    }

    // Every visible node item lies inside what the view shows.
    void expectAllNodesInSight(cDataFlowWidget* i_view)
    {
        // One scene unit of slack on each side absorbs the rounding between view pixels and scene
        // coordinates.
        const QRectF shown = i_view->mapToScene(i_view->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
        int nodes = 0;
        for (QGraphicsItem* item : i_view->scene()->items()) {
            auto* node = dynamic_cast<cNodeItem*>(item);
            if (!node || !node->isVisible() || node->getNode() == i_view->getShownNode())
                continue;
            ++nodes;
            EXPECT_TRUE(shown.contains(node->sceneBoundingRect())) << node->getNode()->getPathName().toStdString();
        }
        // Without a minimum the loop would also pass on an empty scene.
        EXPECT_GE(nodes, 4);
    }

    cProject* project = nullptr;
    std::unique_ptr<cDataFlowWidgetFrame> frame;
};

TEST_F(FrameScreenshots, DemoGraphAfterFittingAndAfterOneZoomStepIn)
{
    cGraph* demo = project->createGraphFromFile(demoFile());
    ASSERT_NE(demo, nullptr) << demoFile().toStdString();

    QMdiArea* area = cMainWindow::instance().getMdiArea();
    area->resize(1300, 860);
    area->show();
    frame = std::make_unique<cDataFlowWidgetFrame>(demo);
    ASSERT_TRUE(frame->hasLayoutEngine());
    frame->show();
    // The geometry is set on the frame's parent, 20 pixels smaller than the area each way, so the
    // whole window fits in the area.
    frame->parentWidget()->setGeometry(0, 0, 1280, 840);
    QApplication::setActiveWindow(area->window());

    // Opened as the main window opens it: laid out and fitted from settings.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory is new, so the settings hold no stored values to restore.
    QSettings settings(dir.filePath(QStringLiteral("project.ini")), QSettings::IniFormat);
    frame->readSettings(settings);
    cDataFlowWidget* view = frame->getView();
    QApplication::setActiveWindow(area->window());

    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    const double fitted = frame->getZoom();
    EXPECT_NEAR(view->transform().m11(), fitted, 1e-12);
    EXPECT_EQ(frame->getZoomBox()->lineEdit()->text(), QString::number(fitted * 100, 'f', 2) + QLatin1Char('%'));
    expectAllNodesInSight(view);
    const QImage fit = shoot(frame.get(), QStringLiteral("graphedit_frame_demo_fit"));
    EXPECT_GT(inkPixels(fit), 1000);

    // The action is found by its text. With no match, or with two, the zoom expected below would
    // be wrong and the test fails.
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Zoom In"))
            action->trigger();
    // A fitted zoom of 0.5 would become 0.7071, shown as "70.71%".
    EXPECT_NEAR(frame->getZoom(), fitted * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(frame->getZoomBox()->lineEdit()->text(),
              QString::number(fitted * std::sqrt(2.0) * 100, 'f', 2) + QLatin1Char('%'));
    const QImage zoomed = shoot(frame.get(), QStringLiteral("graphedit_frame_demo_zoomin"));
    EXPECT_GT(inkPixels(zoomed), 1000);
    EXPECT_NE(zoomed, fit);
    EXPECT_EQ(frame->windowTitle(), demo->getPathName() + QStringLiteral("(Layout)"));
}

} // namespace
