// "source/serialPort" over a pseudo-terminal pair: the station opens the
// slave by its path, the test writes to the master.
#include "receiverSupport.h"

#include "cSerialPort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace receivertest;

namespace {

// The master side of a pseudo-terminal in raw mode, and the slave's path.
class PseudoTerminal
{
public:
    // Any step that fails returns early and leaves m_slave empty, which is what isOpen() reports.
    // A master that was already opened stays in m_master, so the destructor still closes it.
    PseudoTerminal()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process. The slave can be opened by its path once both grantpt() and unlockpt() have
        // succeeded.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        termios mode;
        if (tcgetattr(m_master, &mode) == 0) {
            // In the default line mode the terminal would turn "\r" into "\n", hold bytes back
            // until a line end and echo them. Raw mode passes the bytes through as written, which
            // the rows with "\r\n" depend on.
            cfmakeraw(&mode);
            tcsetattr(m_master, TCSANOW, &mode);
        }
        // ptsname() returns a buffer that a later call may overwrite, so the path is copied into a
        // QString at once.
        m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        // The descriptor is still -1 when posix_openpt() failed, and then there is nothing to
        // close.
        if (m_master >= 0)
            ::close(m_master);
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return !m_slave.isEmpty(); }
    const QString& slavePath() const { return m_slave; }
    bool write(const QByteArray& i_bytes) const
    {
        // A partial write counts as a failure just like -1, so a true result means that the
        // terminal took every byte.
        return ::write(m_master, i_bytes.constData(), size_t(i_bytes.size())) == i_bytes.size();
    }

private:
    int m_master = -1;
    QString m_slave;
};

// The processor time of the calling process's thread named i_name, in ns;
// -1 when there is none.
qint64 threadCpuNs(const QString& i_name)
{
    // Each directory here is one thread of this process, named by its thread id.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The kernel ends the name with a line feed, hence trimmed(), and keeps at most 15
        // characters of it. A longer i_name would match no thread, so callers cut it first. A
        // thread whose name cannot be read is passed over.
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromLocal8Bit(comm.readAll()).trimmed() != i_name)
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // The command name stands in parentheses and may itself hold spaces or a ")". Splitting
        // after the last one keeps such a name from shifting the fields.
        const QByteArray text = stat.readAll();
        // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // The list starts with field 3, the state, so field n has index n - 3: utime, field 14, is
        // at 11 and stime, field 15, at 12.
        const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
        // With 100 ticks per second one tick is 10,000,000 ns, so 5 ticks give 50,000,000.
        // Differences smaller than a tick do not show.
        return ticks * (1000000000 / sysconf(_SC_CLK_TCK));
    }
    return -1;
}

class SerialPort : public ReceiverFixture
{
protected:
    // Builds the settings from the slave's path and i_more, which has to bring its own semicolons.
    // Passing false for i_connected serves the test that wants a station without a reader.
    cSerialPort* addSerial(const QString& i_more, bool i_connected = true)
    {
        // EXPECT is used because the ASSERT macros return without a value, which a function with a
        // result does not allow.
        EXPECT_TRUE(pty.isOpen());
        return addReceiver<cSerialPort>(
            "source/serialPort", QStringLiteral("{port = \"%1\"; %2}").arg(pty.slavePath(), i_more), i_connected);
    }
    // Starts the project and waits until the port is open and the first
    // pass is over, so that nothing written is lost before the open.
    void startReceiving()
    {
        // Without any bytes the first finish comes from a wait that ran out, so callers set a
        // short "timeout" to get here quickly.
        project->startProject(0);
        ASSERT_TRUE(waitUntil([this] { return finishes->count() >= 1; }));
    }

    PseudoTerminal pty;
};

// The writes go out one after the other with passes in between; the expected buffers are compared
// in order over all of them together.
struct LineRow
{
    const char* name;
    std::vector<QByteArray> writes;
    std::vector<QByteArray> expected;
};

class SerialLines : public SerialPort, public ::testing::WithParamInterface<LineRow>
{
};

// In the second row "ab\r\ncd" gives "ab" and holds "cd" back; "e\n" then completes it to "cde".
// In the first row no line feed follows, so "cd" is not sent, not even by the stop. "\n\r\nx\n"
// has three line feeds and so gives three buffers, two of them empty. In the last row all three
// carriage returns vanish, wherever they stand.
const LineRow kLineRows[] = {
    {"APartAfterTheLineWaits", {"ab\r\ncd"}, {"ab"}},
    {"ThePartEndsWithALaterLineFeed", {"ab\r\ncd", "e\n"}, {"ab", "cde"}},
    {"EmptyLinesGiveEmptyBuffers", {"\n\r\nx\n"}, {"", "", "x"}},
    {"CarriageReturnsInsideALineAreRemoved", {"a\rb\r\r\n"}, {"ab"}},
};

} // namespace

TEST_P(SerialLines, AreSentOneBufferPerLineWithoutTheirLineEnds)
{
    const LineRow& row = GetParam();
    addSerial(QStringLiteral("lineBased = true; timeout = 20;"));
    startReceiving();
    for (const QByteArray& bytes : row.writes) {
        // Taken before the write, so the wait below counts from here. A finish may belong to a
        // wait that had already begun, which is why one more would not be enough.
        const size_t before = finishes->count();
        ASSERT_TRUE(pty.write(bytes));
        // A few passes, so the bytes are surely read before the next write.
        ASSERT_TRUE(waitUntil([&] { return finishes->count() >= before + 3; }));
    }
    // Stopping first makes the sink's content final. A held-back part that was sent at the stop
    // would show as an extra buffer.
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), row.expected.size());
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_EQ(seen[k].bytes, row.expected[k]) << k;
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// The row's name becomes part of the test's name, so it has to be unique and made of characters
// that are valid in an identifier.
INSTANTIATE_TEST_SUITE_P(SerialPort, SerialLines, ::testing::ValuesIn(kLineRows),
                         [](const ::testing::TestParamInfo<LineRow>& i_info) { return std::string(i_info.param.name); });

TEST_F(SerialPort, ThreeLinesOfOneReadShareTheirStampAndKeepTheirOrder)
{
    addSerial(QStringLiteral("lineBased = true; timeout = 20;"));
    startReceiving();
    // All 15 bytes go out in one call, so that one read can take the three lines and give them one
    // stamp.
    ASSERT_TRUE(pty.write("one\ntwo\r\nthree\n"));
    ASSERT_TRUE(waitUntil([this] { return sink->count() >= 3; }));
    stop();
    const std::vector<ByteSink::Seen> seen = sink->seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].bytes, "one");
    EXPECT_EQ(seen[1].bytes, "two");
    EXPECT_EQ(seen[2].bytes, "three");
    EXPECT_EQ(seen[1].stamp, seen[0].stamp);
    EXPECT_EQ(seen[2].stamp, seen[0].stamp);
    // The pass's finish carries the lines' stamp.
    const std::vector<qint64> stamps = finishes->stamps();
    EXPECT_NE(std::find(stamps.begin(), stamps.end(), seen[0].stamp), stamps.end());
}

TEST_F(SerialPort, WithoutLinesEachReadIsOneBufferKeepingOnlyTheNewestBufferSizeBytes)
{
    struct Row
    {
        const char* name;
        int bufferSize;
        QByteArray written;
        QByteArray expected;
    };
    // With a size of 4, "abcdef" loses its two oldest bytes and "cdef" is left. The last row shows
    // that without "lineBased" neither "\r" nor "\n" is removed or splits the buffer.
    const Row rows[] = {
        {"within the size", 100, "abcdef", "abcdef"},
        {"beyond the size", 4, "abcdef", "cdef"},
        {"line feeds are bytes like others", 100, "a\r\nb\n", "a\r\nb\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a terminal of its own, so no byte of an earlier row can be left in the
        // line. The fixture's own terminal is not used here.
        PseudoTerminal line;
        ASSERT_TRUE(line.isOpen());
        // The previous row's station goes before the next is added. The counts must start from
        // zero again, as the row expects exactly one buffer.
        removeReceiver();
        addReceiver<cSerialPort>("source/serialPort",
                                 QStringLiteral("{port = \"%1\"; timeout = 20; bufferSize = %2;}")
                                     .arg(line.slavePath())
                                     .arg(row.bufferSize));
        startReceiving();
        ASSERT_TRUE(line.write(row.written));
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
        // Two more finishes after the first buffer give a second one time to appear, for instance
        // if the bytes had been split over two reads.
        const size_t passes = finishes->count();
        ASSERT_TRUE(waitUntil([&] { return finishes->count() >= passes + 2; }));
        stop();
        const std::vector<ByteSink::Seen> seen = sink->seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].bytes, row.expected);
    }
}

TEST_F(SerialPort, AnEmptyPortNameKeepsTheProjectFromStarting)
{
    auto* station = addReceiver<cSerialPort>("source/serialPort", QStringLiteral("{}"));
    ASSERT_NE(station, nullptr);
    // The project is not started here: the refusal is asked for directly, and exactly one error
    // line has to name the missing port.
    EXPECT_FALSE(station->canStart());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("rx: No valid COM port has been specified.")), 1)
        << errors().join('\n').toStdString();
}

TEST_F(SerialPort, APortThatCannotBeOpenedIsReportedAndNothingIsSent)
{
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-serial-line"));
    auto* station = addReceiver<cSerialPort>("source/serialPort", QStringLiteral("{port = \"%1\";}").arg(missing));
    ASSERT_NE(station, nullptr);
    // createData() is called directly, without a running project, so its result and its error line
    // can be checked at once.
    EXPECT_FALSE(station->createData());
    // This has to be an ASSERT, since first() on an empty list is not allowed.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().contains(QStringLiteral("No such file or directory"))) << errors().first().toStdString();
    // Gives a buffer or finish that was queued by mistake the time to arrive before both counts
    // are checked for zero.
    orvtest::spinEvents(50);
    EXPECT_EQ(sink->count(), 0u);
    EXPECT_EQ(finishes->count(), 0u);
}

// Bytes that nobody fetches keep a port readable, so a wait for data would return at once on each
// pass. The test leaves such bytes in the port and measures the thread's processor time and its
// passes over about a second.
TEST_F(SerialPort, WithoutAReaderThePassesSleepInsteadOfSpinning)
{
    auto* station = addSerial(QStringLiteral("timeout = 100;"), false);
    ASSERT_NE(station, nullptr);
    project->startProject(0);
    // The cycle counter shows that the thread runs. Finishes cannot serve here, as the unconnected
    // station is expected to send none.
    ASSERT_TRUE(waitUntil([&] { return station->getCycleCounter() >= 1; }));
    // The station's thread is looked up by the station's path name, cut to the 15 characters the
    // kernel keeps.
    const QString thread = station->getPathName().left(15);
    const qint64 cpuBefore = threadCpuNs(thread);
    const qint64 passesBefore = station->getCycleCounter();
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(pty.write("kept in the port"));
    orvtest::spinEvents(1000);
    const qint64 cpu = threadCpuNs(thread) - cpuBefore;
    const qint64 passes = station->getCycleCounter() - passesBefore;
    const qint64 elapsedMs = wall.elapsed();
    stop();
    // If no thread were found, both readings would be -1 and their difference 0, which would pass
    // the limit below without having measured anything.
    ASSERT_GE(cpuBefore, 0) << "no thread named " << thread.toStdString();
    // The limit is 5 percent of the wall time: for 1000 ms that is 0.05 * 1000 * 1e6 = 50,000,000
    // ns.
    EXPECT_LT(double(cpu), 0.05 * double(elapsedMs) * 1e6);
    // One pass per "timeout" at most, and nothing was read or sent.
    EXPECT_LE(passes, elapsedMs / 100 + 2);
    EXPECT_GE(passes, 1);
    EXPECT_EQ(finishes->count(), 0u);
}

TEST_F(SerialPort, AStartForThreeCyclesMakesThreePassesAndEndsWithoutError)
{
    // Nothing is written in this test, so each of the three passes is an empty wait of 10 ms, and
    // each still has to finish.
    auto* station = addSerial(QStringLiteral("timeout = 10;"));
    ASSERT_NE(station, nullptr);
    const qint64 before = station->getCycleCounter();
    startAndWaitForEnd(3);
    EXPECT_EQ(station->getCycleCounter() - before, 3);
    EXPECT_EQ(finishes->count(), 3u);
    // Used-up cycles are a different end from a source that has run dry, so the end-of-data flag
    // must stay unset.
    EXPECT_FALSE(lastReason.testFlag(StopReasonEndOfData));
    EXPECT_TRUE(station->usedUpCycles());
    // The project may go on playing for a moment after its source has ended, so this is polled.
    ASSERT_TRUE(waitUntil([this] { return !project->isPlaying(); }));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(SerialPort, ANegativeTimeoutOrABufferSizeBelowOneCountsAsItsDefaultWithOneWarning)
{
    struct Row
    {
        const char* setting;
        const char* warning;
    };
    const Row rows[] = {
        {"timeout = -5;", "Warning: rx: \"timeout\" is negative: -5, 1000 used instead."},
        {"bufferSize = 0;", "Warning: rx: \"bufferSize\" is below 1: 0, 1000000 used instead."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        PseudoTerminal line;
        ASSERT_TRUE(line.isOpen());
        removeReceiver();
        // Installed before the receiver is added, so a warning given while the settings are read
        // is counted too. One capture per row keeps the counts apart.
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        addReceiver<cSerialPort>("source/serialPort",
                                 QStringLiteral("{port = \"%1\"; %2}").arg(line.slavePath(), QLatin1String(row.setting)));
        project->startProject(0);
        ASSERT_TRUE(line.write("abc"));
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
        // Written after "abc" has arrived, so the two cannot merge into one buffer, and reception
        // is shown to go on after the first read.
        ASSERT_TRUE(line.write("def"));
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 2; }));
        // The stop is seen after the wait of the adjusted time-out.
        QElapsedTimer stopping;
        stopping.start();
        stop();
        // The replaced time-out is 1000 ms, so a stop may have to wait about that long; the rest
        // is room for a loaded machine.
        EXPECT_LT(stopping.elapsed(), 5000);
        EXPECT_EQ(sink->joined(), "abcdef");
        EXPECT_EQ(lines.countContaining(cTracer::cerr, QLatin1String(row.warning)), 1)
            << lines.errors().join('\n').toStdString();
        // The warning has to be the one error line of the row, so a repeated or additional message
        // fails here.
        EXPECT_EQ(lines.errors().size(), 1);
    }
}

TEST_F(SerialPort, ALineSettingThatIsNoKeyIsLeftToTheSerialLibraryAndReceptionGoesOn)
{
    // Two values that are no keys and one empty text. In each case bytes must still arrive and no
    // error line may appear.
    for (const char* setting : {"stopBits = \"Bogus\";", "parity = \"Bogus\";", "dataBits = \"\";"}) {
        SCOPED_TRACE(setting);
        PseudoTerminal line;
        ASSERT_TRUE(line.isOpen());
        removeReceiver();
        orvtest::TraceCapture lines(orvtest::TraceCapture::DropHeldBack);
        auto* station = addReceiver<cSerialPort>(
            "source/serialPort",
            QStringLiteral("{port = \"%1\"; timeout = 20; %2}").arg(line.slavePath(), QLatin1String(setting)));
        ASSERT_NE(station, nullptr);
        // The library on this platform takes its own default for an unknown
        // value; a refusal would be traced as the port's error text.
        startReceiving();
        ASSERT_TRUE(line.write("xyz"));
        ASSERT_TRUE(waitUntil([this] { return sink->count() >= 1; }));
        stop();
        EXPECT_EQ(sink->joined(), "xyz");
        // The capture was made before the station, so this covers its creation, the opening of the
        // port, reception and the stop.
        EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
    }
}
