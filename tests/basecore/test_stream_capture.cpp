// Capture of the standard streams for the stdout channel: iostream text at
// each flush, stdio text at each tick of the flush timer, and the real
// streams, which still get exactly what was written.
#include "basecore/cTracer.h"
#include "setting_test_support.h"
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// The channel name by which the collected trace lines are filtered.
const QString kStdout = QStringLiteral("Orvellane/stdout");

// The stdout channel is on while a test runs, and everything the test
// changed is put back afterwards.
class StreamCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered so that TearDown() can restore the channel, whichever state it was in.
        m_wasEnabled = cTracer::cstdout.getState().testFlag(cTracer::TracerStateEnabled);
        // Nothing gathered before the test may reach it.
        cTracerManager::instance().flushOutStreams();
        cTracer::cstdout.enableTracer(true);
        // Created after the flush and after switching the channel on, so it starts without older
        // text.
        m_lines = std::make_unique<TraceLines>();
    }

    void TearDown() override
    {
        // The timer goes first, so no tick can deliver text while the collector and the channel
        // are being taken down.
        cTracerManagerTestAccess::stopFlushTimer();
        // Resets the stream's error flags; a std::cout left in a failed state would silently drop
        // the output of later tests.
        std::cout.clear();
        m_lines.reset();
        cTracer::cstdout.enableTracer(m_wasEnabled);
    }

    QStringList messages() const { return m_lines->textsOf(kStdout); }

    std::unique_ptr<TraceLines> m_lines;
    // An invalid QVariant leaves the setting absent, so a test runs with the default interval
    // unless it calls set().
    ScopedSetting m_outStreams{QStringLiteral("globals/logwindow/outStreams"), QVariant()};
    bool m_wasEnabled = false;
};

} // namespace

// Iostream messages arrive during the write itself, so no timer is started and nothing is waited
// for.
TEST_F(StreamCaptureTest, IostreamFlushesBecomeMessages)
{
    struct Row
    {
        const char* name;
        std::function<void()> write;
        QStringList messages;
    };
    // Each flush yields one message, trimmed at both ends, and none if nothing is left. std::cerr
    // flushes after every insertion, so "value " and 42 become two messages. The buffer holds 256
    // characters: 300 go out as 256 and 44, and after exactly 256 the line end of std::endl is
    // left alone and dropped.
    const Row rows[] = {
        {"lineWithEndl", [] { std::cout << "abc" << std::endl; }, {"abc"}},
        {"loneLineEndIsDropped", [] { std::cout << std::endl; }, {}},
        {"trimmedAtBothEnds", [] { std::cout << "  padded \t" << std::flush; }, {"padded"}},
        {"cerrSendsEachOperation", [] { std::cerr << "value " << 42; }, {"value", "42"}},
        {"clogOnFlush", [] { std::clog << "clog text" << std::flush; }, {"clog text"}},
        {"fullBufferGoesOutAsAPiece",
         [] { std::cout << std::string(300, 'x') << std::flush; },
         {QString(256, 'x'), QString(44, 'x')}},
        {"exactlyOneBufferThenEndl", [] { std::cout << std::string(256, 'y') << std::endl; }, {QString(256, 'y')}},
        {"utf8Text", [] { std::cout << "gr\xc3\xbc\xc3\x9f" << std::endl; }, {QString::fromUtf8("gr\xc3\xbc\xc3\x9f")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh collector for each row, so that a row is compared with its own messages alone.
        m_lines = std::make_unique<TraceLines>();
        row.write();
        EXPECT_EQ(messages(), row.messages);
    }
}

TEST_F(StreamCaptureTest, IostreamWritersOfManyThreadsLoseNoText)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::unique_ptr<QThread>> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back(QThread::create([t] {
            // The line is built as one string before it is inserted, so its parts cannot be mixed
            // with other threads' text. The flush is a separate operation, though, so lines of
            // several threads may end up in one message.
            for (int i = 0; i < kLines; ++i)
                std::cout << ("w" + std::to_string(t) + "." + std::to_string(i) + "\n") << std::flush;
        }));
        writers.back()->start();
    }
    for (auto& writer : writers)
        ASSERT_TRUE(writer->wait(10000));
    // Sends whatever the threads' own flushes left in the buffer.
    std::cout << std::flush;

    QStringList words;
    // Messages do not match lines one to one, so they are split at white space into words such as
    // "w2.17".
    for (const QString& text : messages())
        words += text.split(QRegExp("\\s+"), Qt::SkipEmptyParts);
    // 4 threads with 200 lines give 800 words. The count is taken again after removing duplicates,
    // because a word delivered twice could otherwise hide a lost one.
    EXPECT_EQ(words.size(), kThreads * kLines);
    words.removeDuplicates();
    EXPECT_EQ(words.size(), kThreads * kLines);
}

TEST_F(StreamCaptureTest, StdioTextArrivesAtTheNextTick)
{
    printf("tick %d\n", 1);
    fprintf(stderr, "to stderr\n");
    printf("and more\n");
    // Unlike iostream text, stdio text stays in the capture until a flush, and no timer is running
    // yet.
    EXPECT_TRUE(messages().isEmpty());

    cTracerManagerTestAccess::startFlushTimer(10);
    // qWaitFor() runs the event loop, which the timer needs in order to fire. The two stdout
    // pieces are expected as one message with their line ends kept, even though stderr was written
    // between them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty(); }, 5000));
    // Both streams in one tick, stdout first.
    EXPECT_EQ(messages(), (QStringList{"tick 1\nand more\n", "to stderr\n"}));
}

TEST_F(StreamCaptureTest, NegativeIntervalPausesFlushing)
{
    m_outStreams.set(-1);
    printf("paused\n");
    cTracerManagerTestAccess::startFlushTimer(5);
    // Long enough for many ticks at the interval the timer was started with, so the missing
    // message is due to the setting.
    QTest::qWait(100);
    EXPECT_TRUE(messages().isEmpty());
    // Pausing must not stop the timer, since its ticks are what notices the new value set below.
    EXPECT_TRUE(cTracerManagerTestAccess::isFlushTimerActive());

    m_outStreams.set(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty(); }, 5000));
    // Text printed during the pause is held back and delivered later, not lost.
    EXPECT_EQ(messages(), QStringList{"paused\n"});
}

// The text "soon" gives no number. Were it read as a negative interval, flushing would pause and
// the wait below would run out.
TEST_F(StreamCaptureTest, UnconvertibleIntervalKeepsTheDefault)
{
    m_outStreams.set(QStringLiteral("soon"));
    printf("default interval\n");
    cTracerManagerTestAccess::startFlushTimer(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty(); }, 5000));
    EXPECT_EQ(messages(), QStringList{"default interval\n"});
}

TEST_F(StreamCaptureTest, TextOfADisabledChannelIsTakenAndDropped)
{
    cTracer::cstdout.enableTracer(false);
    printf("dropped\n");
    // Flushing while the channel is off takes the text out of the capture. Without this step it
    // would still be waiting when the channel is on again and would come out at the second flush.
    cTracerManager::instance().flushOutStreams();
    cTracer::cstdout.enableTracer(true);
    cTracerManager::instance().flushOutStreams();
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StreamCaptureTest, MoreThanOneBufferBetweenTicksStaysInOrder)
{
    QByteArray text;
    // Running numbers make a lost or swapped piece visible. The loop stops after 1221 with exactly
    // 5000 bytes, and the line end makes 5001, which must arrive as a single message.
    for (int i = 0; text.size() < 5000; ++i)
        text += QByteArray::number(i) + ' ';
    fwrite(text.constData(), 1, size_t(text.size()), stdout);
    fputc('\n', stdout);
    cTracerManager::instance().flushOutStreams();
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(text + '\n')});
}

// The real standard streams of a process can only be watched from outside:
// the test runs itself as a child and reads what the child's streams got.
TEST(StreamCaptureProcess, RealStreamsGetExactlyTheBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString channelFile = dir.filePath("channel.txt");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable wakes the child test, which skips itself in a normal run; the next one tells
    // it where to store the channel's messages.
    env.insert("ORV_CAPTURE_CHILD", "1");
    env.insert("ORV_CAPTURE_OUT", channelFile);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=StreamCaptureChild.WritesMarkedText", "--gtest_color=no"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // The text after << is evaluated only if the check fails, so on success the error output is
    // still unread when it is fetched below.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    QByteArray payload;
    for (int i = 0; payload.size() < 3000; ++i)
        payload += "line " + QByteArray::number(i) + "\n";

    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    EXPECT_FALSE(out.contains('\0'));
    const int begin = out.indexOf("<<BEGIN>>");
    const int end = out.indexOf("<<END>>");
    ASSERT_GE(begin, 0);
    ASSERT_GT(end, begin);
    // Both markers are searched for because the test framework prints to the same stream. 9 is the
    // length of "<<BEGIN>>".
    EXPECT_EQ(out.mid(begin + 9, end - begin - 9), payload);
    EXPECT_TRUE(err.contains("stderr text\n")) << err.left(200).toStdString();
    // iostream text reaches the real streams too, each on its own.
    EXPECT_TRUE(out.contains("<<END>>iostream text\n"));
    EXPECT_FALSE(out.contains("cerr text"));
    // The real stream keeps the blank after "text", while the channel's message below has it
    // trimmed.
    EXPECT_TRUE(err.contains("cerr text "));

    QFile channel(channelFile);
    ASSERT_TRUE(channel.open(QIODevice::ReadOnly));
    const QList<QByteArray> messages = channel.readAll().split('\x1e');
    // The child writes a separator after each message, so five messages split into six parts, the
    // last one empty.
    ASSERT_EQ(messages.size(), 6);
    // What the framework printed earlier is part of the same message, so just the end is compared.
    EXPECT_TRUE(messages[0].endsWith("<<BEGIN>>" + payload));
    EXPECT_EQ(messages[1], "stderr text\n");
    EXPECT_EQ(messages[2], "iostream text");
    EXPECT_EQ(messages[3], "cerr text");
    EXPECT_EQ(messages[4], "7");
    EXPECT_EQ(messages[5], "");
}

TEST(StreamCaptureChild, WritesMarkedText)
{
    if (qEnvironmentVariableIsEmpty("ORV_CAPTURE_CHILD"))
        GTEST_SKIP() << "runs as the child of StreamCaptureProcess";
    cTracer::cstdout.enableTracer(true);
    TraceLines lines;
    printf("<<BEGIN>>");
    // printf() returns the number of bytes written, which makes the loop end at the same line as
    // the parent's copy.
    for (int i = 0, written = 0; written < 3000; ++i)
        written += printf("line %d\n", i);
    fputs("stderr text\n", stderr);
    // Delivers the first two messages, stdout and then stderr. "<<END>>" is printed after it and
    // so is not among the stored messages.
    cTracerManager::instance().flushOutStreams();
    printf("<<END>>");
    // Pushes the marker out of the stdio buffer before std::cout writes, which gives the order
    // "<<END>>iostream text" that the parent looks for.
    fflush(stdout);
    std::cout << "iostream text" << std::endl;
    std::cerr << "cerr text " << 7;

    QFile channel(qEnvironmentVariable("ORV_CAPTURE_OUT"));
    ASSERT_TRUE(channel.open(QIODevice::WriteOnly));
    for (const QString& text : lines.textsOf(kStdout))
        channel.write(text.toUtf8() + '\x1e');
}

// A process started without a standard output (a daemon's ">&-") still
// captures what it prints and ends normally: the capture's own pipes must
// not land on the free descriptor 1.
TEST(StreamCaptureProcess, ProcessWithoutStandardOutputCapturesAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString channelFile = dir.filePath("channel.txt");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORV_CAPTURE_CHILD", "1");
    env.insert("ORV_CAPTURE_OUT", channelFile);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // The program path becomes $0 and the options "$@". exec replaces the shell, so the exit
    // status seen here is that of the test program, and ">&-" closes descriptor 1 before it
    // starts.
    child.start("/bin/sh", {"-c", "exec \"$0\" \"$@\" >&-", QCoreApplication::applicationFilePath(),
                            "--gtest_filter=StreamCaptureChild.PrintsWithoutStandardOutput", "--gtest_color=no"});
    // The result is kept so that a hanging child can be killed before the assertion leaves the
    // test.
    const bool finished = child.waitForFinished(30000);
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    QFile channel(channelFile);
    ASSERT_TRUE(channel.open(QIODevice::ReadOnly));
    // The test framework's own banner is printed text too and comes first.
    const QByteArray messages = channel.readAll();
    EXPECT_TRUE(messages.endsWith("printed text\n\x1e")) << messages.toStdString();
}

TEST(StreamCaptureChild, PrintsWithoutStandardOutput)
{
    if (qEnvironmentVariableIsEmpty("ORV_CAPTURE_CHILD"))
        GTEST_SKIP() << "runs as the child of StreamCaptureProcess";
    cTracer::cstdout.enableTracer(true);
    TraceLines lines;
    // With no standard output to look at, the file written below is the parent's evidence that the
    // text was captured.
    printf("printed text\n");
    cTracerManager::instance().flushOutStreams();
    QFile channel(qEnvironmentVariable("ORV_CAPTURE_OUT"));
    ASSERT_TRUE(channel.open(QIODevice::WriteOnly));
    for (const QString& text : lines.textsOf(kStdout))
        channel.write(text.toUtf8() + '\x1e');
}
