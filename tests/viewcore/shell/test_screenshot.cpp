// The shell on screen: menus, toolbars and three cascaded sub-windows,
// rendered into an image. With ORV_SCREENSHOT_DIR set the picture is kept.

#include "shellTestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>

using namespace shelltest;

using ShellScreenshot = ShellTest;

TEST_F(ShellScreenshot, MenusToolbarsAndCascadedSubWindowsAreDrawn)
{
    ProgramWindow program;
    // Attached before createMenus: with no main window the menu bar would be detached and the
    // toolbars would stay hidden.
    program.attach(shell());
    QLabel* status = new QLabel;
    program.window->statusBar()->addPermanentWidget(status);
    // setProgress1Text writes to the label at index 1, so the label is registered before the text
    // is set.
    shell().setStatusLabel(1, status);
    shell().createMenus();
    shell().setProgress1Text("2 of 3 files");
    program.window->show();

    // Declared after program, so the frames are destroyed first, while the main window still
    // exists.
    std::vector<std::unique_ptr<Frame>> frames;
    const QColor colours[] = {QColor(200, 230, 255), QColor(255, 235, 200), QColor(215, 255, 215)};
    for (int i = 0; i < 3; ++i) {
        frames.emplace_back(new Frame(QStringLiteral("view %1").arg(i)));
        Frame* frame = frames.back().get();
        frame->setWindowTitle(QStringLiteral("Graph view %1").arg(i + 1));
        // A child widget does not paint its palette's Window colour unless this is set, and the
        // colour search below depends on it.
        frame->setAutoFillBackground(true);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, colours[i]);
        frame->setPalette(palette);
        // Cascading sizes each sub-window by its size hint, as a real view
        // with a layout has one.
        QVBoxLayout* layout = new QVBoxLayout(frame);
        QLabel* label = new QLabel(QStringLiteral("sub-window %1").arg(i + 1));
        label->setMinimumSize(320, 200);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        frame->show();
    }
    // Delivers the pending show and layout events before cascading; the second call lets the moves
    // settle before the grab.
    QCoreApplication::processEvents();
    shell().cascadeSubWindows();
    QCoreApplication::processEvents();

    ASSERT_TRUE(program.window->menuBar()->isVisible());
    ASSERT_TRUE(shell().getToolbar("Player")->isVisible());
    const QImage image = program.window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // grab() works in device pixels: at a ratio of 2, an 800 by 600 window gives a 1600 by 1200
    // image.
    EXPECT_EQ(image.size(), program.window->size() * program.window->devicePixelRatioF());
    // Not blank: the menu texts, toolbar and the three sub-window colours.
    QSet<QRgb> colourSet;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colourSet.insert(image.pixel(x, y));
    EXPECT_GT(colourSet.size(), 20);
    const QImage inside = shell().getMdiArea()->grab().toImage();
    for (const QColor& colour : colours) {
        bool found = false;
        // The match is exact, so blended edge pixels do not count. A step of 3 still hits any
        // plain patch of at least 3 by 3 pixels, and found ends both loops.
        for (int y = 0; y < inside.height() && !found; y += 3)
            for (int x = 0; x < inside.width() && !found; x += 3)
                found = inside.pixelColor(x, y) == colour;
        EXPECT_TRUE(found) << colour.name().toStdString();
    }

    const QByteArray folder = qgetenv("ORV_SCREENSHOT_DIR");
    // An unset variable and an empty one both read as empty, and then no file is written.
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(image.save(QString::fromLocal8Bit(folder) + "/viewcore_shell.png"));
    }
}
