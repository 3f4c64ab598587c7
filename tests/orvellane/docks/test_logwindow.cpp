// The log window: lines from many threads, colours and tool tips, the time
// prefix and the filter, the block limit, the log file, saving, the error
// locator and its menu.
#include "urlCatcher.h"
#include "dockTestSupport.h"

#include "docks/cLogWindow.h"

#include "basecore/cTracer.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cPromptFont.h"

#include <QFile>
#include <QLocale>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace dockstest;

namespace {

// Sends traced lines to a log window and reads the result from its document, a log file, the
// settings or the prompts it raises. The signal newText calls appendText() directly on the
// emitting thread, while the lines reach the document later, in ticks on the GUI thread. Tests
// therefore wait or let events run before they look. Settings are put in place before
// makeWindow(), and handlers given to cPrompt stand in for the user.
class LogWindowTest : public ::testing::Test
{
protected:
    LogWindowTest() { dropHeldBackLines(); }

    // A window that receives every trace line, as the main window wires it.
    std::unique_ptr<cLogWindow> makeWindow()
    {
        auto window = std::make_unique<cLogWindow>();
        // With a direct connection appendText() runs at once on the thread that emits, so it must
        // cope with several threads calling it together. Two windows alive at the same time both
        // get each line. Destroying a window ends its connection.
        QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, window.get(),
                         &cLogWindow::appendText, Qt::DirectConnection);
        return window;
    }

    // The streamed text becomes one line at endMessage(), and the file name and number given there
    // are what the tool tip tests expect. Several threads call this on the same tracer, so lines
    // stay whole only if the tracer keeps the pending text of each thread apart.
    static void trace(cTracer& io_tracer, const QString& i_text)
    {
        io_tracer << i_text;
        io_tracer.endMessage("docks/test_logwindow.cpp", 7);
    }

    static QStringList lines(const cLogWindow& i_window)
    {
        QStringList texts;
        // An empty document still has one empty block, which must not count as a line.
        for (QTextBlock block = i_window.document()->firstBlock(); block.isValid(); block = block.next())
            if (!block.text().isEmpty())
                texts.append(block.text());
        return texts;
    }

    // The lines "t<thread> <n>" the window shows; each thread's must come in
    // the order sent, from 0 on.
    static int countThreadLinesInOrder(const cLogWindow& i_window, int i_threads)
    {
        // Holds for each thread the number its next line must carry. After "t2 0" the entry for
        // thread 2 is 1, so a following "t2 2" means a lost line and a second "t2 0" a doubled
        // one; both fail.
        std::vector<int> next(size_t(i_threads), 0);
        int seen = 0;
        for (const QString& line : lines(i_window)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // Lines of another shape are skipped, so they change neither the count nor the order
            // check.
            if (parts.size() != 2 || !parts[0].startsWith(QLatin1Char('t')))
                continue;
            const int t = parts[0].mid(1).toInt();
            if (t < 0 || t >= i_threads || parts[1].toInt() != next[size_t(t)]) {
                ADD_FAILURE() << "out of order: " << line.toStdString();
                // No caller expects -1, so its comparison fails as well.
                return -1;
            }
            ++next[size_t(t)];
            ++seen;
        }
        return seen;
    }

    static bool showsLine(const cLogWindow& i_window, const QString& i_text)
    {
        return lines(i_window).contains(i_text);
    }

    // Compares the end of the line, so a time prefix does not matter. The first matching block
    // wins, and its first fragment stands for the whole line, so this would not notice a format
    // that changes further along.
    static QTextCharFormat formatOf(const cLogWindow& i_window, const QString& i_text)
    {
        for (QTextBlock block = i_window.document()->firstBlock(); block.isValid(); block = block.next())
            if (block.text().endsWith(i_text))
                return block.begin().fragment().charFormat();
        ADD_FAILURE() << "no line " << i_text.toStdString();
        return QTextCharFormat();
    }

    cTracer m_tracer{QColor(200, 0, 0), QStringLiteral("DockTest/Log/Lines"), true};
    QTemporaryDir m_dir;
};

TEST_F(LogWindowTest, LinesFromEightThreadsArriveCompleteAndInOrder)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 10000;
    // The limit is 8 * 10000 + 100 = 80100 blocks, above the 80000 lines sent, so a missing line
    // cannot be blamed on the block limit.
    ScopedSetting limit(QStringLiteral("globals/logwindow/maxlines"), kThreads * kLines + 100);
    auto window = makeWindow();

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int n = 0; n < kLines; ++n)
                trace(m_tracer, QStringLiteral("t%1 %2").arg(t).arg(n));
        });
    // The GUI thread blocks here and runs no events, so tracing must be able to finish without it.
    // If appendText() waited for the GUI thread, both sides would hang.
    for (std::thread& thread : threads)
        thread.join();
    // A tick shows what fits in its time budget: a slow build takes a while.
    ASSERT_TRUE(waitUntil([&] { return window->document()->blockCount() >= kThreads * kLines; }, 240000));

    EXPECT_EQ(countThreadLinesInOrder(*window, kThreads), kThreads * kLines);
}

TEST_F(LogWindowTest, EachLineTakesItsTracersColourAndNamesTracerAndSourceInItsToolTip)
{
    cTracer blue(QColor(0, 0, 220), QStringLiteral("DockTest/Log/Blue"), true);
    auto window = makeWindow();
    trace(m_tracer, QStringLiteral("red line"));
    trace(blue, QStringLiteral("blue line"));
    // Lines appear in the order traced, so once the second is there the first is too.
    ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("blue line")); }));

    const QTextCharFormat red = formatOf(*window, QStringLiteral("red line"));
    EXPECT_EQ(red.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(red.toolTip(), QStringLiteral("DockTest/Log/Lines:  docks/test_logwindow.cpp (7)"));
    const QTextCharFormat other = formatOf(*window, QStringLiteral("blue line"));
    EXPECT_EQ(other.foreground().color(), QColor(0, 0, 220));
    EXPECT_EQ(other.toolTip(), QStringLiteral("DockTest/Log/Blue:  docks/test_logwindow.cpp (7)"));
}

TEST_F(LogWindowTest, ToolTipsShowTheLinesTracerUnlessSwitchedOff)
{
    struct Row
    {
        const char* name;
        bool enabled;
    };
    const Row rows[] = {{"enabled", true}, {"switchedOff", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedSetting tips(QStringLiteral("globals/logwindow/tooltips"), row.enabled);
        auto window = makeWindow();
        window->resize(400, 200);
        // The window is laid out at a fixed size, so that the cursor position below gives a real
        // point in the viewport.
        window->show();
        trace(m_tracer, QStringLiteral("pointed at"));
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("pointed at")); }));
        QToolTip::hideText();
        QTextCursor inLine(window->document()->lastBlock());
        // Three characters in, the point lies within the text and not at its edge.
        inLine.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        // cursorRect() answers in viewport coordinates, but the event goes to the window itself,
        // so the point is mapped up first.
        const QPoint at = window->viewport()->mapTo(window.get(), window->cursorRect(inLine).center());
        QHelpEvent event(QEvent::ToolTip, at, window->mapToGlobal(at));
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(QToolTip::text(), row.enabled ? QStringLiteral("DockTest/Log/Lines:  docks/test_logwindow.cpp (7)")
                                                : QString());
        // A tip left over from the enabled row would be read as the tip of the switched-off row.
        QToolTip::hideText();
    }
}

TEST_F(LogWindowTest, ShowTimeAndTheFilterApplyOnlyToLinesShownAfterwards)
{
    auto window = makeWindow();
    trace(m_tracer, QStringLiteral("before"));
    ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("before")); }));

    window->showTime(true);
    trace(m_tracer, QStringLiteral("after"));
    // Waits for the number of lines, since the text of the stamped line is not known in advance.
    ASSERT_TRUE(waitUntil([&] { return lines(*window).size() >= 2; }));
    const QString stamped = lines(*window).last();
    EXPECT_TRUE(stamped.endsWith(QStringLiteral(" after"))) << stamped.toStdString();
    EXPECT_TRUE(stamped.startsWith(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)))
        << stamped.toStdString();
    EXPECT_EQ(lines(*window).first(), QStringLiteral("before"));

    // The filter ignores case and sees the time prefix: the date matches
    // every line, the word only some.
    {
        // No handler for plain questions is given; only the text request is expected and answered
        // here.
        cPrompt::HandlerScope answers(nullptr);
        answers.setTextHandler([](const cPrompt::TextRequest& i_request, QString& o_text) {
            EXPECT_EQ(i_request.title, QStringLiteral("Filter"));
            EXPECT_EQ(i_request.label, QStringLiteral("Please enter the filter string."));
            o_text = QStringLiteral("KEEP");
            return true;
        });
        window->addFilter();
    }
    trace(m_tracer, QStringLiteral("drop this"));
    trace(m_tracer, QStringLiteral("keep this"));
    // The line to be dropped was traced first, so once "keep this" is shown its fate is settled
    // and the check below is not too early.
    ASSERT_TRUE(waitUntil([&] { return lines(*window).last().endsWith(QStringLiteral("keep this")); }));
    for (const QString& line : lines(*window))
        EXPECT_FALSE(line.endsWith(QStringLiteral("drop this")));

    // The word filter has to go first, or a line without "keep" would say nothing about whether
    // the date matched.
    window->removeFilter();
    {
        cPrompt::HandlerScope answers(nullptr);
        answers.setTextHandler([](const cPrompt::TextRequest&, QString& o_text) {
            o_text = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
            return true;
        });
        window->addFilter();
    }
    trace(m_tracer, QStringLiteral("dated"));
    ASSERT_TRUE(waitUntil([&] { return lines(*window).last().endsWith(QStringLiteral("dated")); }));
    // A cancelled question leaves the filter as it was.
    {
        cPrompt::HandlerScope answers(nullptr);
        // With no text handler in this scope the request comes back as cancelled, so the date
        // filter stays in force.
        window->addFilter();
    }
    // Without the prefix the lines hold no date, so the date filter rejects them both, the marker
    // included.
    window->showTime(false);
    trace(m_tracer, QStringLiteral("undated"));
    trace(m_tracer, QStringLiteral("marker"));
    // There is no line whose arrival could be waited for, so events run for a fixed time before
    // the absence is checked.
    spinEvents(1200);
    EXPECT_FALSE(showsLine(*window, QStringLiteral("undated")));
}

TEST_F(LogWindowTest, TheBlockLimitKeepsTheNewestLines)
{
    struct Row
    {
        const char* name;
        int maxLines;
        QStringList expected;
    };
    const Row rows[] = {
        {"three", 3, {QStringLiteral("line 7"), QStringLiteral("line 8"), QStringLiteral("line 9")}},
        {"zeroDropsEverything", 0, {}},
        {"negativeDropsEverything", -2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedSetting limit(QStringLiteral("globals/logwindow/maxlines"), row.maxLines);
        auto window = makeWindow();
        for (int n = 0; n < 10; ++n)
            trace(m_tracer, QStringLiteral("line %1").arg(n));
        if (row.expected.isEmpty()) {
            spinEvents(1200);
            EXPECT_TRUE(lines(*window).isEmpty());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, row.expected.last()); }));
        // The count is exact, so no empty block may remain at either end and use up a place.
        EXPECT_EQ(window->document()->blockCount(), row.maxLines);
        EXPECT_EQ(lines(*window), row.expected);
    }
}

TEST_F(LogWindowTest, LinesBeyondTheLimitGoOldestFirstAndTheRestKeepTheirFormats)
{
    struct Row
    {
        const char* name;
        int maxLines;
        int first;  // lines of the first batch
        int second; // lines of the second batch
    };
    // In the first row 4 + 3 = 7 lines meet a limit of 5: old 0 and old 1 go, while old 2, old 3
    // and the three new ones stay. In the second, 11 lines against 10 cost only old 0. In the
    // third, 9 lines against 4 leave new 2 to new 5 and no old line at all.
    const Row rows[] = {
        {"mostLinesGo", 5, 4, 3},
        {"fewLinesGo", 10, 9, 2},
        {"secondBatchFillsTheLimit", 4, 3, 6},
    };
    cTracer blue(QColor(0, 0, 220), QStringLiteral("DockTest/Log/Blue"), true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedSetting limit(QStringLiteral("globals/logwindow/maxlines"), row.maxLines);
        auto window = makeWindow();
        for (int n = 0; n < row.first; ++n)
            trace(m_tracer, QStringLiteral("old %1").arg(n));
        // The first batch must be in the document before the second is traced. Otherwise both
        // could be shown in one go, and removing lines already on display would not be tested.
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("old %1").arg(row.first - 1)); }));
        for (int n = 0; n < row.second; ++n)
            trace(blue, QStringLiteral("new %1").arg(n));
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("new %1").arg(row.second - 1)); }));

        QStringList expected;
        for (int n = 0; n < row.first; ++n)
            expected.append(QStringLiteral("old %1").arg(n));
        for (int n = 0; n < row.second; ++n)
            expected.append(QStringLiteral("new %1").arg(n));
        // Keeps the last maxLines entries, for the first row mid(7 - 5). A new row needs at least
        // as many lines in total as its limit, or the index turns negative.
        expected = expected.mid(expected.size() - row.maxLines);
        EXPECT_EQ(lines(*window), expected);
        EXPECT_EQ(window->document()->blockCount(), row.maxLines);
        for (const QString& line : expected) {
            const QTextCharFormat format = formatOf(*window, line);
            const bool isOld = line.startsWith(QLatin1String("old"));
            EXPECT_EQ(format.foreground().color(), isOld ? QColor(200, 0, 0) : QColor(0, 0, 220)) << line.toStdString();
            // The tool tip starts with the tracer's name and a colon; the names hold no colon
            // themselves, so the first section is the whole name.
            EXPECT_EQ(format.toolTip().section(QLatin1Char(':'), 0, 0),
                      isOld ? QStringLiteral("DockTest/Log/Lines") : QStringLiteral("DockTest/Log/Blue"));
        }
    }
}

TEST_F(LogWindowTest, ALogFileTakesTheLinesInsteadOfTheWindowAndGetsEveryQueuedLineAtExit)
{
    const QString path = m_dir.filePath(QStringLiteral("orvellane.log"));
    ScopedSetting file(QStringLiteral("globals/logwindow/logfile"), path);
    // Answers an empty list while the file cannot be opened, so it can be polled before the window
    // has created the file.
    const auto fileLines = [&] {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringList();
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    {
        auto window = makeWindow();
        window->showTime(false);
        trace(m_tracer, QStringLiteral("first \u20ac"));
        // The two lines are the heading and the first traced line.
        ASSERT_TRUE(waitUntil([&] { return fileLines().size() == 2; }));
        EXPECT_TRUE(lines(*window).isEmpty());
        // Still queued when the window goes: the destructor writes it.
        trace(m_tracer, QStringLiteral("last"));
    }
    {
        // A second window on the same path traces nothing; it shows that an existing file is added
        // to and not replaced.
        auto window = makeWindow();
    }
    const QStringList written = fileLines();
    // The heading, the two traced lines, and the heading of the second window, which is written
    // even though no line follows.
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written[0], QStringLiteral("TracerName;Time;Output"));
    EXPECT_TRUE(written[1].startsWith(QStringLiteral("DockTest/Log/Lines;"))) << written[1].toStdString();
    // Date and time whatever "Show Time" says, and characters beyond Latin-1 kept.
    EXPECT_TRUE(written[1].contains(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)));
    EXPECT_TRUE(written[1].endsWith(QStringLiteral(" first \u20ac")));
    EXPECT_TRUE(written[2].endsWith(QStringLiteral(" last")));
    EXPECT_EQ(written[3], QStringLiteral("TracerName;Time;Output"));
}

TEST_F(LogWindowTest, SavingWritesHtmlOnlyForLowerCaseHtmlAndUtf8OnlyWhenLatin1CannotHoldTheText)
{
    struct Row
    {
        const char* name;
        const char* file;
        QString line;
        bool html;
        bool utf8;
    };
    // The letter é exists in Latin-1 and the euro sign does not, which decides the encoding. The
    // ending decides the format, and case counts: x.HTML is saved as plain text.
    const Row rows[] = {
        {"htmlLatin1", "x.html", QStringLiteral("caf\u00e9"), true, false},
        {"upperCaseIsPlain", "x.HTML", QStringLiteral("caf\u00e9"), false, false},
        {"plainEuro", "x.txt", QStringLiteral("price 5 \u20ac"), false, true},
        {"htmlEuro", "y.html", QStringLiteral("price 5 \u20ac"), true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto window = makeWindow();
        trace(m_tracer, row.line);
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, row.line); }));
        const QString path = m_dir.filePath(QString::fromLatin1(row.file));
        {
            cPrompt::HandlerScope answers(nullptr, [&](const cPrompt::SaveFileRequest& i_request) {
                EXPECT_EQ(i_request.title, QStringLiteral("Save"));
                EXPECT_EQ(i_request.filter, QStringLiteral("Html Text (*.html);;Plain value (*.txt)"));
                return path;
            });
            window->save();
        }
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // UTF-8 files begin with the three-byte mark; Latin-1 files must not have it.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), row.utf8);
        // The mark is cut off before decoding, so that only the content is compared.
        const QString text = row.utf8 ? QString::fromUtf8(bytes.mid(3)) : QString::fromLatin1(bytes);
        // This holds for HTML too, so é and the euro sign must be written as themselves and not as
        // entities.
        EXPECT_TRUE(text.contains(row.line));
        EXPECT_EQ(text.contains(QStringLiteral("<html")), row.html);
        if (row.html) {
            // The HTML must name its charset just when it is UTF-8, so that header and bytes
            // agree.
            EXPECT_EQ(text.contains(QStringLiteral("charset=utf-8")), row.utf8);
        }
        // Despite its name the key holds the full path of the saved file, not just its folder.
        EXPECT_EQ(QSettings().value(QStringLiteral("LogWindow/dir")).toString(), QFileInfo(path).absoluteFilePath());
    }
}

TEST_F(LogWindowTest, DoubleClickOpensOnlyExistingFilesOfTheSystemsTextFormats)
{
    // The file stays empty and is closed when the lambda returns; only its existence and its
    // ending matter here.
    const auto makeFile = [&](const char* i_name) {
        QFile file(m_dir.filePath(QString::fromLatin1(i_name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    struct Row
    {
        const char* name;
        QString path;
        bool wrapped; // the locator text ends on a later visual line
        bool opens;
    };
    // Each refused row fails for one reason: the script exists but has an ending that is not
    // accepted, the missing file has an accepted ending, and the folder exists but is no file.
    const Row rows[] = {
        {"configFile", makeFile("a.cfg"), false, true},
        {"wrappedLine", makeFile("b.cgraph"), true, true},
        {"shellScript", makeFile("a.sh"), false, false},
        {"missingFile", m_dir.filePath(QStringLiteral("gone.cfg")), false, false},
        {"folder", m_dir.path(), false, false},
    };
    // Takes the file URLs for the length of the test, so that an opened file is recorded in urls.
    orvtest::UrlCatcher catcher(QStringLiteral("file"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        catcher.urls.clear();
        auto window = makeWindow();
        window->resize(300, 400);
        window->show();
        // 400 letters are far wider than the 300 pixel window, so the text after them lands on a
        // later visual line of the same block.
        const QString padding = row.wrapped ? QString(400, QLatin1Char('x')) + QLatin1Char(' ') : QString();
        // Passing both values to one arg() call replaces them in a single pass, so a percent sign
        // in the path is not taken for a placeholder.
        const QString line = QStringLiteral("Parse error (%1) %2near the end around row 3/column 4").arg(row.path, padding);
        trace(m_tracer, line);
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, line); }));
        // Click on the end of the line: with wrapping it is a later visual line.
        QTextCursor end(window->document()->lastBlock());
        end.movePosition(QTextCursor::EndOfBlock);
        // Two characters back from the end, the click falls on the text and not into the space
        // behind it.
        end.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 2);
        // No mapping is needed, as the click is sent to the viewport, whose coordinates
        // cursorRect() uses.
        const QPoint at = window->cursorRect(end).center();
        QTest::mouseDClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The double click selects the whole block and not just the word under the mouse, even
        // when the block spans several visual lines.
        EXPECT_EQ(window->textCursor().selectedText(), line);
        if (row.opens) {
            ASSERT_EQ(catcher.urls.size(), 1);
            EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(row.path));
        } else {
            EXPECT_TRUE(catcher.urls.isEmpty());
        }
    }
}

TEST_F(LogWindowTest, TheContextMenuOffersTheCommandsAndNamesTheFilterCommandByState)
{
    auto window = makeWindow();
    window->resize(300, 200);
    window->show();
    // Sending the event does not return until the menu is closed; popupEntries() reads and closes
    // it from a timer that fires inside the menu's event loop.
    const auto open = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), window->viewport()->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(window->viewport(), &event);
    };
    QList<MenuEntry> entries = popupEntries(open);
    for (const char* text : {"Save", "Clear", "Change Font", "Show Time", "Add Filter"})
        EXPECT_NE(findEntry(entries, QString::fromLatin1(text)), nullptr) << text;
    // Only one of the two filter commands is in the menu at a time, and the command line entry
    // needs a widget set first.
    EXPECT_EQ(findEntry(entries, QStringLiteral("Remove Filter")), nullptr);
    EXPECT_EQ(findEntry(entries, QStringLiteral("Command Line")), nullptr);
    ASSERT_NE(findEntry(entries, QStringLiteral("Show Time")), nullptr);
    EXPECT_FALSE(findEntry(entries, QStringLiteral("Show Time"))->checked);

    // Choosing "Show Time" switches it on; with a filter and a command line the
    // menu changes accordingly.
    popupEntries(open, QStringLiteral("Show Time"));
    {
        cPrompt::HandlerScope answers(nullptr);
        answers.setTextHandler([](const cPrompt::TextRequest&, QString& o_text) {
            o_text = QStringLiteral("x");
            return true;
        });
        window->addFilter();
    }
    QWidget commandLine;
    window->setScriptEdit(&commandLine);
    // A new top-level widget is hidden until it is shown, so this proves that setScriptEdit()
    // showed it.
    EXPECT_FALSE(commandLine.isHidden());
    // The entries are read before the chosen one is triggered. The checks on entries therefore
    // describe the menu as it opened, while the hidden command line at the end is the effect of
    // the choice.
    entries = popupEntries(open, QStringLiteral("Command Line"));
    EXPECT_TRUE(findEntry(entries, QStringLiteral("Show Time"))->checked);
    EXPECT_NE(findEntry(entries, QStringLiteral("Remove Filter")), nullptr);
    EXPECT_EQ(findEntry(entries, QStringLiteral("Add Filter")), nullptr);
    ASSERT_NE(findEntry(entries, QStringLiteral("Command Line")), nullptr);
    EXPECT_TRUE(commandLine.isHidden());
}

TEST_F(LogWindowTest, ACommandLineIsShownAsConfigured)
{
    ScopedSetting show(QStringLiteral("globals/logwindow/showCommandLine"), false);
    auto window = makeWindow();
    QWidget commandLine;
    window->setScriptEdit(&commandLine);
    EXPECT_TRUE(commandLine.isHidden());
}

TEST_F(LogWindowTest, AChangedFontKeepsTheColoursAndIsKeptBetweenRuns)
{
    // Only the point size is compared later, because the system may answer a font family with a
    // substitute.
    QFont chosen(QStringLiteral("Monospace"), 17);
    {
        auto window = makeWindow();
        trace(m_tracer, QStringLiteral("coloured"));
        ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("coloured")); }));
        cPrompt::HandlerScope answers(nullptr);
        answers.setFontHandler([&](const cPrompt::FontRequest&, QFont& o_font) {
            o_font = chosen;
            return true;
        });
        window->changeFont();
        // The new font has to be merged into the formats of lines already shown; replacing the
        // formats would lose the colour and the tool tip.
        const QTextCharFormat format = formatOf(*window, QStringLiteral("coloured"));
        EXPECT_EQ(format.font().pointSize(), 17);
        EXPECT_EQ(format.foreground().color(), QColor(200, 0, 0));
        EXPECT_FALSE(format.toolTip().isEmpty());
    }
    // The first window is gone, so the size can only come from what was stored.
    auto window = makeWindow();
    EXPECT_EQ(window->currentCharFormat().font().pointSize(), 17);
}

TEST_F(LogWindowTest, AWindowDestroyedWhileThreadsTraceLosesNoLineToACrash)
{
    // Windows come and go while four threads trace; a window that stays
    // throughout must show every line, each thread's in order.
    constexpr int kThreads = 4;
    constexpr int kLines = 3000;
    ScopedSetting limit(QStringLiteral("globals/logwindow/maxlines"), kThreads * kLines + 100);
    // Connected before the threads start, so it gets every line. The limit of 4 * 3000 + 100 =
    // 12100 blocks leaves room for them all.
    auto witness = makeWindow();
    // Counts the threads still tracing; each takes itself off after its last line.
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t, &running] {
            for (int n = 0; n < kLines; ++n)
                trace(m_tracer, QStringLiteral("t%1 %2").arg(t).arg(n));
            running.fetch_sub(1);
        });
    // Runs at least 20 rounds and goes on until the threads are done, so windows are created and
    // destroyed during the whole of the tracing.
    for (int round = 0; round < 20 || running.load() > 0; ++round) {
        auto window = makeWindow();
        // Every fourth window lives for 60 ms and the others for 5 ms, so windows are destroyed at
        // different stages of showing their lines. These calls also give the witness its chance to
        // show lines meanwhile.
        spinEvents(round % 4 == 0 ? 60 : 5);
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(waitUntil([&] { return witness->document()->blockCount() >= kThreads * kLines; }, 240000));

    EXPECT_EQ(countThreadLinesInOrder(*witness, kThreads), kThreads * kLines);
}

TEST_F(LogWindowTest, ScreenshotOfColouredLines)
{
    auto window = makeWindow();
    window->resize(480, 200);
    cTracer green(QColor(0, 150, 0), QStringLiteral("DockTest/Log/Green"), true);
    cTracer blue(QColor(0, 0, 220), QStringLiteral("DockTest/Log/Blue"), true);
    trace(m_tracer, QStringLiteral("An error line in red"));
    trace(green, QStringLiteral("A status line in green"));
    trace(blue, QStringLiteral("An information line in blue"));
    // The window is still hidden here: lines reach the document without it being shown.
    ASSERT_TRUE(waitUntil([&] { return showsLine(*window, QStringLiteral("An information line in blue")); }));
    window->show();
    const QImage image = window->grab().toImage();
    // Guards only against an empty rendering; the colours themselves are checked in the tests
    // above.
    EXPECT_FALSE(isBlank(image));
    saveScreenshot(image, QStringLiteral("logwindow"));
}

} // namespace
