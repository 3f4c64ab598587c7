// Trace channels: composing and ending messages, the standard channels,
// names, trace files and system results.
#include "tracer_test_support.h"
#include "basecore/internal/tracerHold.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <thread>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A file that can't be opened gives the marker text instead of an empty string. Tests that expect
// an empty file therefore fail when the file is missing.
QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(TracerStandardChannels, HaveTheirNamesColoursAndStates)
{
    // One row per standard channel, with the state it has before any test changes it. The tests
    // share these static channels, so a test that switched one on or off would have to put it
    // back.
    struct Row
    {
        const char* name;
        cTracer* tracer;
        QColor color;
        bool enabled;
    };
    const Row rows[] = {
        {"Orvellane/cerr", &cTracer::cerr, QColor(Qt::red), true},
        {"Orvellane/cout", &cTracer::cout, QColor(Qt::black), true},
        {"Orvellane/stdout", &cTracer::cstdout, QColor(Qt::black), false},
        {"Orvellane/debug", &cTracer::debug, QColor(Qt::black), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.tracer->getName(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.tracer->getColor(), row.color);
        EXPECT_EQ(row.tracer->getState().testFlag(cTracer::TracerStateEnabled), row.enabled);
        // Addresses are compared, so the manager must hand out the static object itself and not
        // another channel with equal settings.
        EXPECT_EQ(&cTracerManager::instance().getTracer(QString::fromLatin1(row.name)), row.tracer);
    }
}

TEST(TracerMessage, ComposesEveryStreamValueIntoOneLineWithItsPosition)
{
    TraceLines lines;
    cTracer tracer(QColor(Qt::blue), QStringLiteral("TracerTest/Compose"), true);
    // The same number goes into endMessage and into the expected position, so the check does not
    // depend on where the statement stands.
    const int line = __LINE__ + 2;
    // Values are joined without separators. The numbers give "-3", "7", "-9000000000",
    // "18000000000", "-2", "1.5", "2" and "1e+20", which run together as "-37-9000000000...". The
    // plain char string "\xe9" is read as Latin-1, so it comes out as the letter whose UTF-8 form
    // is c3 a9.
    tracer << QStringLiteral("s") << "|" << "\xe9" << '|' << QChar(0x263a) << -3 << 7u << qint64(-9000000000LL)
           << quint64(18000000000ULL) << short(-2) << 1.5 << 2.0f << 1e20;
    tracer.endMessage(__FILE__, line);
    tracer << "second";
    // Percent signs in a file name must survive. If the position were built with chained arg()
    // calls, the 12 would replace the "%1" inside the inserted name and give " dir%2/other12.cpp
    // (%2)".
    tracer.endMessage("dir%2/other%1.cpp", 12);

    const QList<cTracerManager::Info> got = lines.of(QStringLiteral("TracerTest/Compose"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].text, QString::fromUtf8("s|\xc3\xa9|\xe2\x98\xba-37-900000000018000000000-21.521e+20"));
    EXPECT_EQ(got[0].position, QStringLiteral(" %1 (%2)").arg(QString::fromUtf8(__FILE__)).arg(line));
    EXPECT_EQ(got[0].color, QColor(Qt::blue));
    EXPECT_EQ(got[1].text, QStringLiteral("second"));
    EXPECT_EQ(got[1].position, QStringLiteral(" dir%2/other%1.cpp (12)"));
}

TEST(TracerMessage, DisabledChannelSendsNothingAndComposesNothing)
{
    TraceLines lines;
    // Text streamed into a disabled channel has to be dropped. Were it kept until the channel is
    // enabled, the one expected line would read "hiddenshown".
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerTest/Disabled"), false);
    tracer << "hidden";
    tracer.endMessage(__FILE__, __LINE__);
    tracer.enableTracer(true);
    tracer << "shown";
    tracer.endMessage(__FILE__, __LINE__);
    EXPECT_EQ(lines.textsOf(QStringLiteral("TracerTest/Disabled")), QStringList{QStringLiteral("shown")});
}

TEST(TracerMessage, InfoDefaultsAreEmptyBlackAndNow)
{
    // The default time is checked by bracketing it between two clock readings. Both bounds are
    // inclusive because all three readings can fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    const cTracerManager::Info info;
    EXPECT_TRUE(info.position.isEmpty());
    EXPECT_TRUE(info.text.isEmpty());
    EXPECT_TRUE(info.tracer.isEmpty());
    EXPECT_EQ(info.color, QColor(Qt::black));
    EXPECT_GE(info.time, before);
    EXPECT_LE(info.time, QDateTime::currentDateTime());
}

TEST(TracerMessage, LineTimeIsTheLocalWallClock)
{
    // In a zone away from UTC the line shows the local date and time and
    // the local offset, as the clock on the wall does.
    const QByteArray previous = qgetenv("TZ");
    // qgetenv returns an empty array both for an unset and for an empty variable. This flag tells
    // them apart, so that an unset TZ is removed again and not left behind as an empty one.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Kolkata");
    // The C library keeps its zone data until tzset() reads TZ again, so each change of the
    // variable is followed by a call.
    tzset();
    QThread::msleep(1001); // a second that no line has seen in the old zone
    // Local times are read out while the zone is in force.
    const auto wallClock = [](const QDateTime& t) {
        // The displayed date and time are relabelled as UTC, so the comparison is between the
        // digits on the clock and not between instants. A line stamped in UTC would be the right
        // instant but would show 5 h 30 min less and fail.
        return QDateTime(t.date(), t.time(), Qt::UTC).toMSecsSinceEpoch();
    };
    const QDateTime before = QDateTime::currentDateTime();
    const cTracerManager::Info info;
    const QDateTime after = QDateTime::currentDateTime();
    const int zoneOffset = before.offsetFromUtc();
    const int lineOffset = info.time.offsetFromUtc();
    const qint64 beforeClock = wallClock(before);
    const qint64 lineClock = wallClock(info.time);
    const qint64 afterClock = wallClock(after);
    // The zone is process-wide, so it is put back before the checks and later tests run in the
    // original one.
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();

    // 19800 seconds. This proves that the zone change took effect; otherwise the comparisons below
    // could pass in a UTC environment without testing anything.
    EXPECT_EQ(zoneOffset, 5 * 3600 + 30 * 60);
    EXPECT_EQ(lineOffset, zoneOffset);
    EXPECT_GE(lineClock, beforeClock);
    EXPECT_LE(lineClock, afterClock);
}

TEST(TracerMessage, ThreadsTracingOnTheirOwnChannelsLoseNoLine)
{
    TraceLines lines;
    constexpr int threads = 4;
    constexpr int count = 200;
    // The channels are held by pointer, so their addresses stay put while the vector grows. They
    // are declared before the workers and so outlive them.
    std::vector<std::unique_ptr<cTracer>> tracers;
    for (int t = 0; t < threads; ++t)
        tracers.push_back(std::make_unique<cTracer>(QColor(Qt::black),
                                                    QStringLiteral("TracerTest/Thread%1").arg(t), true));
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        // The lambda copies this pointer. Capturing the loop variable by reference would leave the
        // thread reading it after the iteration has ended.
        cTracer* tracer = tracers[t].get();
        workers.emplace_back(QThread::create([tracer] {
            for (int k = 0; k < count; ++k) {
                *tracer << "line " << k;
                tracer->endMessage(__FILE__, __LINE__);
            }
        }));
        workers.back()->start();
    }
    // The lines are read only after the threads have finished. The wait is limited to 30 seconds
    // per thread, so a deadlock in the tracer shows up as a failed test.
    for (auto& worker : workers)
        ASSERT_TRUE(worker->wait(30000));
    for (int t = 0; t < threads; ++t) {
        const QStringList got = lines.textsOf(QStringLiteral("TracerTest/Thread%1").arg(t));
        // A hard assertion, because the loop below indexes count entries. The index check then
        // catches lines that are out of order as well as lost ones.
        ASSERT_EQ(got.size(), count);
        for (int k = 0; k < count; ++k)
            ASSERT_EQ(got[k], QStringLiteral("line %1").arg(k));
    }
}

TEST(TracerMessage, ReceiverMayTraceWhileALineIsDelivered)
{
    // A directly connected receiver runs while the line is being delivered;
    // it may trace on another channel and on the same one.
    TraceLines lines;
    cTracer outer(QColor(Qt::black), QStringLiteral("TracerTest/Outer"), true);
    cTracer inner(QColor(Qt::black), QStringLiteral("TracerTest/Inner"), true);
    QObject context;
    // The context object ends the connection when the test leaves, before the captured channels
    // are destroyed.
    QObject::connect(&cTracerManager::instance(), &cTracerManager::newText, &context,
                     [&](const cTracerManager::Info& info) {
                         // This filter stops the recursion: "again" is delivered to this same
                         // receiver while "outer" is still being handled, and it returns here
                         // because its text differs.
                         if (info.tracer != QLatin1String("TracerTest/Outer") || info.text != QLatin1String("outer"))
                             return;
                         inner << "nested";
                         inner.endMessage(__FILE__, __LINE__);
                         // The finished text must already have left the channel's buffer when the
                         // receiver runs, otherwise this line would arrive as "outeragain". A lock
                         // held on the channel during delivery would have to allow this re-entry.
                         outer << "again";
                         outer.endMessage(__FILE__, __LINE__);
                     },
                     Qt::DirectConnection);
    outer << "out" << "er";
    outer.endMessage(__FILE__, __LINE__);
    EXPECT_EQ(lines.textsOf(QStringLiteral("TracerTest/Outer")), (QStringList{"outer", "again"}));
    EXPECT_EQ(lines.textsOf(QStringLiteral("TracerTest/Inner")), QStringList{QStringLiteral("nested")});
}

TEST(TracerMessage, EachThreadComposesItsOwnMessage)
{
    // A message begun here is not touched by a line another thread writes
    // and ends on the same channel in the meantime.
    TraceLines lines;
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerTest/PerThread"), true);
    tracer << "main " << 1;
    std::thread other([&tracer] {
        tracer << "other";
        tracer.endMessage(__FILE__, __LINE__);
    });
    // Joining here places the other thread's whole message between the two halves of this one, so
    // the interleaving is the same on each run.
    other.join();
    tracer << " and " << 2;
    tracer.endMessage(__FILE__, __LINE__);
    // Lines appear in the order in which they were ended, so "other" comes first. A buffer shared
    // by the threads would have given "main 1 other" as the first line.
    EXPECT_EQ(lines.textsOf(QStringLiteral("TracerTest/PerThread")), (QStringList{"other", "main 1 and 2"}));
}

TEST(TracerMessage, TextOfAMessageThatEndsUnseenIsDiscarded)
{
    // Text composed while the channel wrote somewhere must not open the
    // next message once nothing takes the line at its end.
    struct Row
    {
        const char* name;
        // silence takes away the channel's only destination in the middle of a message, and
        // restore brings it back for the next one.
        std::function<void(cTracer&)> silence;
        std::function<void(cTracer&)> restore;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("silenced.log"));
    const Row rows[] = {
        {"disabledBeforeTheEnd", [](cTracer& t) { t.enableTracer(false); }, [](cTracer& t) { t.enableTracer(true); }},
        {"fileClosedBeforeTheEnd", [](cTracer& t) { t.setFileName(QString()); },
         [&file](cTracer& t) { t.setFileName(file); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TraceLines lines;
        const bool withFile = QLatin1String(row.name) == QLatin1String("fileClosedBeforeTheEnd");
        // The file case starts with the channel disabled, so that the file is its only destination
        // and closing it leaves the message with nowhere to go.
        cTracer tracer(QColor(Qt::black), QStringLiteral("TracerTest/Unseen/%1").arg(QLatin1String(row.name)), !withFile);
        if (withFile)
            tracer.setFileName(file);
        tracer << "stale";
        row.silence(tracer);
        // Ending the message must clear the composed text even though nothing receives it. If it
        // stayed, the next line would read "stalefresh".
        tracer.endMessage(__FILE__, __LINE__);
        row.restore(tracer);
        tracer << "fresh";
        tracer.endMessage(__FILE__, __LINE__);
        // Detaching the file gives up the channel's share before the content is read back. In the
        // other case no file is attached.
        tracer.setFileName(QString());
        if (withFile)
            EXPECT_EQ(readAll(file), QStringLiteral("fresh\n"));
        else
            EXPECT_EQ(lines.textsOf(tracer.getName()), QStringList{QStringLiteral("fresh")});
    }
}

TEST(TracerMessage, ChannelMadeWhereADestroyedOneLivedStartsEmpty)
{
    TraceLines lines;
    const QString name = QStringLiteral("TracerTest/Reborn");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The allocator tends to hand out the same block again.
        auto tracer = std::make_unique<cTracer>(QColor(Qt::black), name, true);
        *tracer << "round " << round;
        // Rounds 0 and 1 destroy their channel with an unfinished message. If leftover text were
        // found again by the channel's address, the last line could read "round 0round 1round 2".
        if (round == 2)
            tracer->endMessage(__FILE__, __LINE__);
    }
    EXPECT_EQ(lines.textsOf(name), QStringList{QStringLiteral("round 2")});
}

namespace {

// Keeps every debug echo of the lines of one channel.
class EchoRecorder
{
public:
    // The state is static because a Qt message handler is a plain function without an object. Two
    // recorders alive at once would therefore share, and overwrite, one prefix and one list.
    explicit EchoRecorder(QString prefix)
    {
        s_prefix = std::move(prefix);
        s_echoes.clear();
        // Installed last, since from here on a message from another thread may reach the handler,
        // which reads the prefix and the list.
        m_previous = qInstallMessageHandler(&EchoRecorder::handler);
    }
    ~EchoRecorder() { qInstallMessageHandler(m_previous); }
    EchoRecorder(const EchoRecorder&) = delete;
    EchoRecorder& operator=(const EchoRecorder&) = delete;

    QStringList echoes() const
    {
        // The list is copied under the lock, because tracing threads may still be appending to it.
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_echoes;
    }

private:
    // Runs on whichever thread emits the message, hence the lock. Messages without the prefix are
    // dropped and not passed to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (text.startsWith(s_prefix))
            s_echoes.append(text);
    }

    QtMessageHandler m_previous;
    static std::mutex s_mutex;
    static QString s_prefix;
    static QStringList s_echoes;
};

std::mutex EchoRecorder::s_mutex;
QString EchoRecorder::s_prefix;
QStringList EchoRecorder::s_echoes;

} // namespace

TEST(TracerMessage, ThreadsSharingAChannelWriteWholeLines)
{
    // Many threads on one channel, as the data-flow workers trace on cerr:
    // every line, in the log window, the debug echo and the trace file, is
    // one whole message, and each thread's lines keep their order.
    constexpr int threads = 8;
    // 8 threads with 20000 messages each make 160000 lines in each of the three destinations,
    // enough to make torn or swapped lines likely if the locking fails.
    constexpr int count = 20000;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shared.log"));
    const QString name = QStringLiteral("TracerTest/Shared");
    TraceLines lines;
    EchoRecorder echo(QStringLiteral("worker "));
    {
        // The channel lives in an inner scope, so its destruction releases the file before the
        // test reads it.
        cTracer tracer(QColor(Qt::black), name, true);
        tracer.setFileName(file);
        // A starting gate: the workers spin until all of them exist, so their writes overlap from
        // the first message on.
        std::atomic<bool> go(false);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&tracer, &go, t] {
                while (!go.load())
                    std::this_thread::yield();
                for (int k = 0; k < count; ++k) {
                    // Several stream calls make up one message, which gives other threads many
                    // points at which to cut in.
                    tracer << "worker " << t << " line " << k << ':' << QStringLiteral(" payload ") << 0.25;
                    tracer.endMessage(__FILE__, __LINE__);
                }
            });
        }
        go = true;
        for (std::thread& worker : workers)
            worker.join();
    }

    // Anchored at both ends, so a line with text of another message before or after its own does
    // not match.
    const QRegularExpression whole(QStringLiteral("^worker (\\d+) line (\\d+): payload 0.25$"));
    // The fatal assertions leave only this lambda, so after a failure in one destination the
    // others are still checked.
    const auto check = [&](const QStringList& texts, const char* where) {
        SCOPED_TRACE(where);
        ASSERT_EQ(texts.size(), threads * count);
        // Holds the next line number expected from each thread. Lines of different threads may mix
        // freely, but worker 3 must show 0, then 1, then 2; a gap, a repeat or a swap fails at
        // once.
        std::vector<int> next(threads, 0);
        for (const QString& text : texts) {
            const QRegularExpressionMatch match = whole.match(text);
            ASSERT_TRUE(match.hasMatch()) << text.toStdString();
            const int t = match.captured(1).toInt();
            ASSERT_TRUE(t >= 0 && t < threads) << text.toStdString();
            ASSERT_EQ(match.captured(2).toInt(), next[t]) << text.toStdString();
            ++next[t];
        }
    };
    check(lines.textsOf(name), "log window");
    check(echo.echoes(), "debug echo");
    QStringList fileLines = readAll(file).split(QLatin1Char('\n'));
    // The file ends with a newline, so the split yields one empty piece after the last line.
    // Taking it off leaves exactly the 160000 lines and also proves that the last line was
    // finished.
    ASSERT_EQ(fileLines.takeLast(), QString());
    check(fileLines, "trace file");
}

TEST(TracerNames, OldStyleNameIsReportedAndRewritten)
{
    TraceLines lines;
    // The report is written while the constructor runs, so the recorder has to exist before the
    // channel.
    cTracer tracer(QColor(Qt::black), QStringLiteral("Old.Style"), true);
    EXPECT_EQ(tracer.getName(), QStringLiteral("Old/Style"));
    EXPECT_EQ(&cTracerManager::instance().getTracer(QStringLiteral("Old/Style")), &tracer);
    // The channel is registered under the rewritten name only. The old spelling is treated as
    // unknown and falls back to cout.
    EXPECT_EQ(&cTracerManager::instance().getTracer(QStringLiteral("Old.Style")), &cTracer::cout);
    // The check is for containment because the report goes to a shared channel that may carry
    // other lines too.
    EXPECT_TRUE(lines.textsOf(QStringLiteral("Orvellane/cerr"))
                    .contains(QStringLiteral("Old style tracer found. Please check: Old.Style")));
}

TEST(TracerNames, UnknownNameGivesTheCoutChannel)
{
    EXPECT_EQ(&cTracerManager::instance().getTracer(QStringLiteral("TracerTest/NoSuchChannel")), &cTracer::cout);
}

TEST(TracerNames, DestroyedChannelLeavesTheMap)
{
    const QString name = QStringLiteral("TracerTest/Destroyed");
    cTracer* survivor = nullptr;
    {
        auto first = std::make_unique<cTracer>(QColor(Qt::black), name, true);
        EXPECT_EQ(&cTracerManager::instance().getTracer(name), first.get());
        // A second channel of the same name takes the entry over; destroying
        // the first must not take the second's entry with it.
        survivor = new cTracer(QColor(Qt::black), name, true);
        // Removal has to compare the entry with the channel being destroyed. Removing by name
        // alone would make the next lookup fall back to cout while the survivor still lives.
        first.reset();
        EXPECT_EQ(&cTracerManager::instance().getTracer(name), survivor);
    }
    delete survivor;
    EXPECT_EQ(&cTracerManager::instance().getTracer(name), &cTracer::cout);
    // getTracer hides a missing entry behind cout, so the search by name is what shows that no
    // stale pointer is left in the map.
    EXPECT_TRUE(cTracerManager::instance().findMatchingTracer(name).isEmpty());
}

// Gives each test its own temporary directory, removed with the fixture, and a view of the
// manager's table of open files. The table shows whether a file is still held, which its content
// on disk cannot.
class TracerFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static bool isShared(const QString& file) { return cTracerManagerTestAccess::files().contains(file); }
    static unsigned int shares(const QString& file)
    {
        // For a file that is not in the table, value() returns a default entry, so use isShared to
        // test whether the entry is gone.
        return cTracerManagerTestAccess::files().value(file).first;
    }

    QTemporaryDir m_dir;
};

TEST_F(TracerFileTest, DisabledChannelStillWritesItsFileLines)
{
    TraceLines lines;
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerFile/Disabled"), false);
    const QString file = path(QStringLiteral("disabled.log"));
    tracer.setFileName(file);
    // The whole state is compared, not one flag: attaching a file must not enable the channel as a
    // side effect.
    EXPECT_EQ(tracer.getState(), cTracer::ETracerStates(cTracer::TracerStateFile));
    EXPECT_EQ(tracer.getFileName(), file);
    tracer << "x" << 5;
    tracer.endMessage(__FILE__, __LINE__);
    tracer << QString::fromUtf8("y\xc3\xa9");
    tracer.endMessage(__FILE__, __LINE__);
    // Read while the channel still has the file open, so each line must have reached the disk by
    // the end of its message. The file holds the bare text in UTF-8, without channel name or
    // position.
    EXPECT_EQ(readAll(file), QString::fromUtf8("x5\ny\xc3\xa9\n"));
    EXPECT_TRUE(lines.of(QStringLiteral("TracerFile/Disabled")).isEmpty());
}

TEST_F(TracerFileTest, ExistingFileIsAppendedTo)
{
    const QString file = path(QStringLiteral("append.log"));
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old\n");
    }
    // The block above has closed the file, so the channel opens one with content. Opening it with
    // truncation would leave only "new".
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerFile/Append"), true);
    tracer.setFileName(file);
    tracer << "new";
    tracer.endMessage(__FILE__, __LINE__);
    EXPECT_EQ(readAll(file), QStringLiteral("old\nnew\n"));
}

TEST_F(TracerFileTest, SharedFileClosesWhenTheLastChannelReleasesIt)
{
    cTracer a(QColor(Qt::black), QStringLiteral("TracerFile/Share/A"), true);
    cTracer b(QColor(Qt::black), QStringLiteral("TracerFile/Share/B"), false);
    const QString file = path(QStringLiteral("shared.log"));
    // The lower-case pattern is only the common start of both names, so it must match without
    // regard to case and select the two channels at once. They then share one open file.
    cTracerManager::instance().setFileTrace(QStringLiteral("tracerfile/share/"), file);
    EXPECT_EQ(a.getFileName(), file);
    EXPECT_EQ(b.getFileName(), file);
    EXPECT_EQ(shares(file), 2u);

    a << "alpha";
    a.endMessage(__FILE__, __LINE__);
    b << "beta";
    b.endMessage(__FILE__, __LINE__);

    // An empty file name detaches the matching channels. Only A matches, so the share count drops
    // from 2 to 1 and the file stays open for B.
    cTracerManager::instance().setFileTrace(QStringLiteral("TracerFile/Share/A"), QString());
    EXPECT_TRUE(a.getFileName().isEmpty());
    EXPECT_FALSE(a.getState().testFlag(cTracer::TracerStateFile));
    // Detaching clears the file flag alone; the channel keeps writing to the log window.
    EXPECT_TRUE(a.getState().testFlag(cTracer::TracerStateEnabled));
    ASSERT_TRUE(isShared(file));
    EXPECT_EQ(shares(file), 1u);

    a << "not in file";
    a.endMessage(__FILE__, __LINE__);
    b << "gamma";
    b.endMessage(__FILE__, __LINE__);

    // Releases the last share, B's, which takes the file out of the table. A matches too but holds
    // no file by now.
    cTracerManager::instance().closeFilestream(QStringLiteral("TracerFile/Share/"));
    EXPECT_FALSE(isShared(file));
    EXPECT_EQ(readAll(file), QStringLiteral("alpha\nbeta\ngamma\n"));
}

TEST_F(TracerFileTest, TimeAndSequencePlaceholdersAreFilledIn)
{
    cTracer timed(QColor(Qt::black), QStringLiteral("TracerFile/Timed"), true);
    // One second of slack on either side allows for the placeholder being filled in at
    // whole-second precision.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    cTracerManager::instance().setFileTrace(QStringLiteral("TracerFile/Timed"), path(QStringLiteral("trace_%t.log")));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QString name = QFileInfo(timed.getFileName()).fileName();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^trace_(\\d{8}_\\d{6})\\.log$")).match(name);
    ASSERT_TRUE(match.hasMatch()) << name.toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_hhmmss"));
    // The stamp has no milliseconds, so they are cut from the lower bound as well: 12:00:04.700
    // becomes 12:00:04.000, and a stamp of 12:00:04 passes.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
    EXPECT_TRUE(QFile::exists(timed.getFileName()));

    for (const char* existing : {"run0.log", "run1.log"}) {
        QFile file(path(QString::fromLatin1(existing)));
        // Opening for writing is enough to create the file; it is closed again at the end of each
        // pass.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    cTracer numbered(QColor(Qt::black), QStringLiteral("TracerFile/Numbered"), true);
    cTracerManager::instance().setFileTrace(QStringLiteral("TracerFile/Numbered"), path(QStringLiteral("run%id.log")));
    // "%id" takes the first number whose file does not exist yet: run0 and run1 are there, so the
    // result is run2.
    EXPECT_EQ(numbered.getFileName(), path(QStringLiteral("run2.log")));
}

TEST_F(TracerFileTest, ChangingTheFileReleasesTheFormerShare)
{
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerFile/Change"), true);
    const QString first = path(QStringLiteral("first.log"));
    const QString second = path(QStringLiteral("second.log"));
    tracer.setFileName(first);
    // Setting the same name again must not count twice. A count of 2 would keep the first file
    // open after the change to the second.
    tracer.setFileName(first);
    EXPECT_EQ(shares(first), 1u);
    tracer.setFileName(second);
    EXPECT_FALSE(isShared(first));
    EXPECT_EQ(tracer.getFileName(), second);
    tracer << "two";
    tracer.endMessage(__FILE__, __LINE__);
    // The first file was created but got no line. An empty result differs from the marker that
    // readAll gives for a missing file.
    EXPECT_EQ(readAll(first), QString());
    EXPECT_EQ(readAll(second), QStringLiteral("two\n"));
}

TEST_F(TracerFileTest, FailedOpenIsReportedAndLeavesNoFileAttached)
{
    TraceLines lines;
    cTracer tracer(QColor(Qt::black), QStringLiteral("TracerFile/Failed"), false);
    const QString good = path(QStringLiteral("good.log"));
    // The parent directories do not exist, and opening a file does not create them, so this open
    // fails.
    const QString bad = path(QStringLiteral("missing/dir/bad.log"));
    tracer.setFileName(good);
    tracer.setFileName(bad);
    EXPECT_TRUE(lines.textsOf(QStringLiteral("Orvellane/cout"))
                    .contains(QStringLiteral("Opening trace file stream failed: ") + bad));
    EXPECT_FALSE(tracer.getState().testFlag(cTracer::TracerStateFile));
    EXPECT_TRUE(tracer.getFileName().isEmpty());
    EXPECT_FALSE(isShared(bad));
    // The former file is released even though the new one could not be opened. The channel ends up
    // with no file and does not fall back to the old one.
    EXPECT_FALSE(isShared(good));
    // The channel is disabled and has no file, so this message has no destination; the check below
    // shows that it did not reach the former file.
    tracer << "dropped";
    tracer.endMessage(__FILE__, __LINE__);
    EXPECT_EQ(readAll(good), QString());
}

TEST_F(TracerFileTest, DestroyedChannelReleasesItsShare)
{
    const QString file = path(QStringLiteral("destroyed.log"));
    {
        cTracer tracer(QColor(Qt::black), QStringLiteral("TracerFile/Gone"), true);
        tracer.setFileName(file);
        tracer << "last";
        tracer.endMessage(__FILE__, __LINE__);
        EXPECT_TRUE(isShared(file));
    }
    // The destructor must give the share back, otherwise the table would keep the file open with
    // no channel left to release it.
    EXPECT_FALSE(isShared(file));
    EXPECT_EQ(readAll(file), QStringLiteral("last\n"));
}

TEST(TracerShowResult, ReportsNegativeCodesOnly)
{
    struct Row
    {
        const char* name;
        int code;
        const char* expected; // nullptr: nothing is written
    };
    // A negative code is looked up as a negated errno value. INT_MIN is the edge case: its
    // positive counterpart does not fit into an int, so it must be handled without a plain
    // negation.
    const Row rows[] = {
        {"zero", 0, nullptr},
        {"positive", 5, nullptr},
        {"negatedErrno", -EACCES, "open at /tmp/x: Permission denied"},
        {"noText", -100000, "open at /tmp/x: Unknown error"},
        {"smallest", INT_MIN, "open at /tmp/x: Unknown error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TraceLines lines;
        const QString name = QStringLiteral("TracerTest/Result/%1").arg(QString::fromLatin1(row.name));
        cTracer tracer(QColor(Qt::black), name, true);
        // The parameter is unsigned, so a negative code arrives as a large number and has to be
        // turned back into a signed one before its sign is tested. The call also ends its own
        // message, so no endMessage follows.
        tracer.showResult(static_cast<unsigned int>(row.code), QStringLiteral("/tmp/x"), QStringLiteral("open"));
        const QStringList got = lines.textsOf(name);
        if (row.expected)
            EXPECT_EQ(got, QStringList{QString::fromLatin1(row.expected)});
        else
            EXPECT_TRUE(got.isEmpty());
    }
}

// A hold keeps the thread's messages back: a released one hands them on in
// their order (an inner one to the hold around it), one that goes without
// release drops them; other threads and the time after it are not held.
TEST(TracerHold, ReleasedMessagesArriveInOrderAndDroppedOnesNever)
{
    TraceLines lines;
    cTracer tracer(QColor(Qt::blue), QStringLiteral("TracerTest/Hold"), true);
    // Text and position are joined, so the checks also prove that a held message keeps the file
    // and line it was ended with.
    const auto texts = [&] {
        QStringList result;
        for (const cTracerManager::Info& info : lines.of(QStringLiteral("TracerTest/Hold")))
            result.append(info.text + info.position);
        return result;
    };
    {
        cTracer::HoldScope outer;
        tracer << "one";
        tracer.endMessage("a.cpp", 1);
        {
            // This hold leaves its scope without release(), so "lost" is dropped and does not pass
            // to the outer hold.
            cTracer::HoldScope dropped;
            tracer << "lost";
            tracer.endMessage("a.cpp", 2);
        }
        {
            cTracer::HoldScope inner;
            tracer << "two";
            tracer.endMessage("a.cpp", 3);
            // Hands "two" to the outer hold, not to the log window. From then on this hold keeps
            // nothing back, so "three" goes straight to the outer one, behind "two".
            inner.release();
            tracer << "three";
            tracer.endMessage("a.cpp", 4);
        }
        std::thread other([&] {
            tracer << "other thread";
            tracer.endMessage("b.cpp", 5);
        });
        other.join();
        // Only the other thread's line has arrived so far, which shows both that holds apply per
        // thread and that the inner release published nothing.
        EXPECT_EQ(texts(), QStringList() << "other thread b.cpp (5)");
        outer.release();
    }
    tracer << "after";
    tracer.endMessage("a.cpp", 6);
    // The held lines come out together at the outer release, in the order in which they were
    // ended, and therefore after the other thread's line although "one" was written earlier.
    EXPECT_EQ(texts(), QStringList() << "other thread b.cpp (5)"
                                     << "one a.cpp (1)"
                                     << "two a.cpp (3)"
                                     << "three a.cpp (4)"
                                     << "after a.cpp (6)");
}
