// The include view: boxes for the files the registry read or skipped, lines
// from includers to included files, labels and sizes, zoom, and opening a
// file by double click.
#include "urlCatcher.h"
#include "include/cIncludeWidget.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "traceCapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

// The registry is a single instance for the whole process, so the fixture resets it through this
// both before and after each test.
struct cRegTestAccess
{
    static void reset() { cReg::instance().reset(); }
};

namespace {

// Fill colours of the boxes: blue for a file that was read, red for one that was skipped. box()
// compares them exactly, including the alpha of 100.
const QColor kBlue(0, 0, 255, 100);
const QColor kRed(255, 0, 0, 100);

// main includes a and b; both include common, which only a reads. a loads
// a library, b loads it again.
class IncludeView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cRegTestAccess::reset();
        const QString runtime = m_dir.path() + QStringLiteral("/runtime");
        // The folder has to exist before write() is called, because opening a QFile for writing
        // does not create missing folders.
        QDir().mkpath(runtime + QStringLiteral("/config"));
        ASSERT_TRUE(cReg::instance().addRuntimePath(runtime));
        write(QStringLiteral("common.cfg"), "{ c = 1; }");
        write(QStringLiteral("a.cfg"), "{ #include(\"common\"); #load(\"libz.so.1\"); a = 1; }");
        write(QStringLiteral("b.cfg"), "{ #include(\"common\"); #load(\"libz.so.1\"); b = 1; }");
        write(QStringLiteral("main.cfg"), "{ #include(\"a\"); #include(\"b\"); m = 1; }");
        ASSERT_TRUE(cReg::instance().addConfig(QStringLiteral("main"), true));
        m_files = cReg::instance().getConfigs();
        // Four files give five records: main, a, common through a, b, and common once more through
        // b, this time with read false. Later tests rely on that second record and on the list not
        // being empty.
        ASSERT_EQ(m_files.size(), 5);
    }
    void TearDown() override { cRegTestAccess::reset(); }

    // The QFile closes at the end of the function, so the text is on disk before addConfig reads
    // it. A failed assert only leaves this helper, but the failure stays recorded.
    void write(const QString& i_name, const QByteArray& i_text)
    {
        QFile file(m_dir.path() + QStringLiteral("/runtime/config/") + i_name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(i_text);
    }

    // i_read tells apart the two records of common.cfg, which share a name and a path. The
    // reference points into m_files and holds as long as that list is unchanged. If nothing
    // matches, the test is marked as failed and the first record is returned, just to have
    // something to refer to.
    const cReg::ConfigFile& file(const QString& i_name, bool i_read = true) const
    {
        for (const cReg::ConfigFile& f : m_files)
            if (QFileInfo(f.path).fileName() == i_name && f.read == i_read)
                return f;
        ADD_FAILURE() << "no record of " << i_name.toStdString();
        return m_files.first();
    }

    // Finds the box by tooltip, fill colour and label together, as the path alone fits both boxes
    // of common.cfg. The result is null if no box matches, and callers assert on it before use.
    QGraphicsRectItem* box(cIncludeWidget& i_view, const cReg::ConfigFile& i_file)
    {
        for (QGraphicsItem* item : i_view.scene()->items()) {
            auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item);
            if (rect && rect->toolTip() == i_file.path && rect->brush().color() == (i_file.read ? kBlue : kRed)) {
                const auto children = rect->childItems();
                if (children.size() == 1) {
                    auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(children.first());
                    // Only the start of the label is compared, such as "a.cfg(" and the id,
                    // because the closing bracket and any library names follow it.
                    if (text && text->toPlainText().startsWith(QFileInfo(i_file.path).fileName() +
                                                               QStringLiteral("(") + QString::number(i_file.id)))
                        return rect;
                }
            }
        }
        return nullptr;
    }

    // items() lists child items as well as top-level ones, but the cast keeps plain path items
    // only, so boxes and their texts drop out.
    static QList<QGraphicsPathItem*> lines(cIncludeWidget& i_view)
    {
        QList<QGraphicsPathItem*> found;
        for (QGraphicsItem* item : i_view.scene()->items())
            if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(item))
                found << path;
        return found;
    }

    QTemporaryDir m_dir;
    // Filled once in SetUp; file() hands out references into it.
    QList<cReg::ConfigFile> m_files;
};

TEST_F(IncludeView, AFileIncludedTwiceGivesABlueAndARedBoxWithTheirOwnLines)
{
    cIncludeWidget view;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Include Dependencies"));
    ASSERT_TRUE(view.createGraph());
    ASSERT_NE(view.scene(), nullptr);

    const cReg::ConfigFile& readCommon = file(QStringLiteral("common.cfg"), true);
    const cReg::ConfigFile& skippedCommon = file(QStringLiteral("common.cfg"), false);
    EXPECT_NE(readCommon.id, skippedCommon.id);
    QGraphicsRectItem* blue = box(view, readCommon);
    QGraphicsRectItem* red = box(view, skippedCommon);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    // The layout is in the rectangles themselves, so two different rectangles show that the second
    // box is not drawn over the first.
    EXPECT_NE(blue->rect(), red->rect());

    // One line per include, from the includer's box to the included one's:
    // four includes, and none into main, which was read at the top level.
    const QList<QGraphicsPathItem*> paths = lines(view);
    ASSERT_EQ(paths.size(), 4);
    for (const cReg::ConfigFile& f : m_files) {
        SCOPED_TRACE(f.id);
        QGraphicsRectItem* target = box(view, f);
        ASSERT_NE(target, nullptr);
        // Lines carry no reference to their files, so they are matched by geometry. For each
        // record the loop counts the paths that end on the left edge of its box, then checks that
        // such a path starts at the includer's box.
        int incoming = 0;
        for (QGraphicsPathItem* path : paths) {
            // currentPosition() is the end of the last segment, so it is the arrival point only
            // because paths are drawn from the includer to the included file.
            const QPointF end = path->path().currentPosition();
            if (std::abs(end.x() - target->rect().left()) < 1e-6 && end.y() >= target->rect().top() &&
                end.y() <= target->rect().bottom()) {
                ++incoming;
                const QPointF start = path->path().elementAt(0);
                const cReg::ConfigFile* includer = nullptr;
                // parentId holds the id of the including record, and ids differ even between the
                // two records of common.cfg, so each finds its own includer.
                for (const cReg::ConfigFile& g : m_files)
                    if (g.id == f.parentId)
                        includer = &g;
                ASSERT_NE(includer, nullptr);
                QGraphicsRectItem* from = box(view, *includer);
                ASSERT_NE(from, nullptr);
                EXPECT_NEAR(start.x(), from->rect().right(), 1e-6);
                // The includer's box must lie wholly to the left of the box it points to, so the
                // view reads from left to right.
                EXPECT_LT(from->rect().right(), target->rect().left());
            }
        }
        // A parentId of 0 marks a file read at the top level, which here is main. The other four
        // records each take one line, which accounts for all four paths.
        EXPECT_EQ(incoming, f.parentId == 0 ? 0 : 1);
    }
}

TEST_F(IncludeView, LabelsNameTheFileItsIdAndTheLibrariesItLoaded)
{
    const cReg::ConfigFile& a = file(QStringLiteral("a.cfg"));
    const cReg::ConfigFile& b = file(QStringLiteral("b.cfg"));
    const cReg::ConfigFile& main = file(QStringLiteral("main.cfg"));
    const QString aId = QString::number(a.id);
    // The label is compared as markup, character by character. a is read before b, so its load of
    // the library is the first and is shown in bold without a colour.
    EXPECT_EQ(cIncludeWidget::fileNodeLabel(a), QStringLiteral("a.cfg(") + aId + QStringLiteral(")<br><b>libz.so.1</>"));
    // b loads a library that a has already loaded, and such a repeat is shown in red.
    EXPECT_EQ(cIncludeWidget::fileNodeLabel(b), QStringLiteral("b.cfg(") + QString::number(b.id) +
                                                    QStringLiteral(")<br><b><font color=red>libz.so.1</font>"));
    EXPECT_EQ(cIncludeWidget::fileNodeLabel(main), QStringLiteral("main.cfg(") + QString::number(main.id) + ")");

    // Expected sizes are worked out with the font the boxes are measured in. Where that font is
    // not installed Qt substitutes another, and it does so on both sides of the comparison.
    const QFontMetrics metrics(QFont(QStringLiteral("Comic Sans MS"), 10));
    const struct
    {
        const char* name;
        cReg::ConfigFile file;
        // Height in text lines: one for the name, one per library and one spare, so 1 + 0 + 1 = 2
        // for main and 1 + 3 + 1 = 5 for the last row.
        int lines;
    } rows[] = {
        {"no library", main, 2},
        {"one library", a, 3},
        {"three libraries, one of them long",
         [] {
             cReg::ConfigFile f;
             // The record is made by hand and no such file is needed, since QFileInfo takes the
             // name y.cfg from the text of the path.
             f.path = QStringLiteral("/x/y.cfg");
             f.id = 12;
             f.libraries = {{QStringLiteral("one"), true},
                            {QStringLiteral("a-library-with-a-long-name-for-the-width"), false},
                            {QStringLiteral("two"), true}};
             return f;
         }(),
         5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QSizeF size = cIncludeWidget::fileNodeSize(row.file);
        EXPECT_EQ(size.height(), row.lines * metrics.height());
        // The width is the widest text plus 30, but at least 100. A widest text of 60 gives 90 and
        // so stays at 100, while one of 150 gives 180.
        int width = 100;
        width = std::max(width, metrics.horizontalAdvance(QFileInfo(row.file.path).fileName() + "(" +
                                                          QString::number(row.file.id) + ")") + 30);
        for (const auto& library : row.file.libraries)
            width = std::max(width, metrics.horizontalAdvance(library.first) + 30);
        EXPECT_EQ(size.width(), width);
        EXPECT_GE(size.width(), 100);
    }
    // Makes sure that one row really goes past the minimum; otherwise a constant width of 100
    // could satisfy the whole table.
    EXPECT_GT(cIncludeWidget::fileNodeSize(rows[2].file).width(), 100);

    // The laid-out boxes have these sizes.
    cIncludeWidget view;
    ASSERT_TRUE(view.createGraph());
    QGraphicsRectItem* boxA = box(view, a);
    ASSERT_NE(boxA, nullptr);
    EXPECT_EQ(boxA->rect().size(), cIncludeWidget::fileNodeSize(a));
}

TEST_F(IncludeView, ControlWheelZoomsBetweenTheLimitsAndThePlainWheelScrolls)
{
    cIncludeWidget view;
    ASSERT_TRUE(view.createGraph());
    view.resize(300, 200);
    view.show();
    // Sends one wheel event straight to the viewport. sendEvent returns after the event is
    // handled, so the transform can be read at once. The angle delta is the fourth argument, and
    // 120 is one notch of an ordinary wheel.
    auto wheel = [&view](int i_delta, Qt::KeyboardModifiers i_modifiers) {
        const QPointF at(50, 50);
        QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, i_delta),
                          Qt::NoButton, i_modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &event);
    };

    wheel(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.transform().m11(), 0.8);
    EXPECT_DOUBLE_EQ(view.transform().m22(), 0.8);
    // One step down multiplies by 0.8 and one step up by 1.2, so a pair does not return to 1 but
    // gives 0.8 x 1.2 = 0.96.
    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(view.transform().m11(), 0.96, 1e-12);

    // From 0.96 it takes 31 steps to pass 0.001, reaching about 0.00095, so 100 steps are more
    // than enough to hit the limit.
    for (int i = 0; i < 100; ++i)
        wheel(-120, Qt::ControlModifier);
    const double smallest = view.transform().m11();
    EXPECT_LE(smallest, 0.001);
    // The scale may pass the limit by at most one step, so it must stay above 0.001 x 0.8 =
    // 0.0008.
    EXPECT_GT(smallest, 0.001 * 0.8 - 1e-12);
    // From about 0.00095 some 77 steps up reach 1000 or more. Here too one step beyond is allowed,
    // which puts the upper bound at 1200.
    for (int i = 0; i < 200; ++i)
        wheel(120, Qt::ControlModifier);
    const double largest = view.transform().m11();
    EXPECT_GE(largest, 1000);
    EXPECT_LT(largest, 1000 * 1.2 + 1e-9);

    wheel(-120, Qt::NoModifier);
    // Scrolling is kept in the scroll bars and not in transform(), so without Control the scale
    // must be exactly the same.
    EXPECT_EQ(view.transform().m11(), largest);
}

class DoubleClick : public IncludeView
{
protected:
    void SetUp() override
    {
        // The base fixture has to fill the registry first, because createGraph builds the boxes
        // from it. The view is then sized and shown, so that scene points map to real places in
        // the viewport.
        IncludeView::SetUp();
        ASSERT_TRUE(m_view.createGraph());
        m_view.resize(1200, 800);
        m_view.show();
    }
    void doubleClickAt(const QPointF& i_scenePoint)
    {
        // Rounds to whole viewport pixels, so a target should lie a little inside the item that is
        // meant to be hit.
        const QPoint at = m_view.mapFromScene(i_scenePoint);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, m_view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.viewport(), &event);
    }
    cIncludeWidget m_view;
};

TEST_F(DoubleClick, OpensTheFileOfTheBoxUnderTheLabelOrTheBoxThroughTheHandler)
{
    // In place before the first click, so that opening a file ends up in its list of urls.
    orvtest::UrlCatcher opener(QStringLiteral("file"));
    const cReg::ConfigFile& a = file(QStringLiteral("a.cfg"));
    QGraphicsRectItem* boxA = box(m_view, a);
    ASSERT_NE(boxA, nullptr);
    doubleClickAt(boxA->rect().center()); // on the label text
    // Close to the corner the click is meant for the rectangle itself, while the centre is covered
    // by its child text item; both must open the same file.
    doubleClickAt(boxA->rect().topLeft() + QPointF(2, 2));
    doubleClickAt(boxA->rect().topLeft() - QPointF(500, 500)); // empty space
    // Three clicks but two urls: the click on empty space must add nothing.
    EXPECT_EQ(opener.urls, QList<QUrl>({QUrl::fromLocalFile(a.path), QUrl::fromLocalFile(a.path)}));
}

TEST_F(DoubleClick, WithoutAProgramTheErrorTracerSaysSo)
{
    // The capture starts before the click, and no UrlCatcher is made in this test, so the request
    // to open the file is not caught and the error text is what counts.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    const cReg::ConfigFile& main = file(QStringLiteral("main.cfg"));
    QGraphicsRectItem* boxMain = box(m_view, main);
    ASSERT_NE(boxMain, nullptr);
    doubleClickAt(boxMain->rect().center());
    EXPECT_EQ(capture.errors(), QStringList({QStringLiteral("No program associated with extension *.cfg: ") + main.path}));
}

// A picture of the view for the lead, written when ORV_SCREENSHOT_DIR names a
// folder.
TEST_F(IncludeView, RendersAPicture)
{
    cIncludeWidget view;
    ASSERT_TRUE(view.createGraph());
    view.resize(900, 500);
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    // Both loops also test varied, so the search ends at the first sampled pixel that differs from
    // the corner.
    for (int y = 0; y < image.height() && !varied; y += 2)
        for (int x = 0; x < image.width() && !varied; x += 2)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << "the picture is blank";
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/include-view.png")));
    }
}

} // namespace
