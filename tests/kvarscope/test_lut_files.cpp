// Rectification table files: the four kinds the calibration table writes,
// read back where a reader exists, their value and validity rules, write
// failures, a file that grows while it is read, and the two loaders that
// fill a left and right table from the combined file or a stereo ini file.

#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoLookUpTable.h"
#include "kvarscope/camera/zuvoRectify.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/zuvoCalib/LookUpTableQVGA.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"
#include "kvarscope/zuvoCalib/vgaLutLoader.h"

#include "smallFileLimit.h"
#include "stereoIniFile.h"
#include "traceCapture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int W = LookUpTableVGA::kWidth;
constexpr int H = LookUpTableVGA::kHeight;
// Stored in both maps of a pixel that has no usable source position. It lies far above the largest
// valid values, 10223 in x and 7663 in y.
constexpr uint16_t kNone = 0xFFFF;

QByteArray readAll(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// The index counts 16-bit values, not bytes. The casts to uint8_t matter because char may be
// signed, and a byte from 0x80 up would otherwise spread its sign into the high byte.
uint16_t bigEndianAt(const QByteArray& bytes, int index)
{
    return uint16_t((uint8_t(bytes[2 * index]) << 8) | uint8_t(bytes[2 * index + 1]));
}

uint16_t littleEndianAt(const QByteArray& bytes, int index)
{
    return uint16_t(uint8_t(bytes[2 * index]) | (uint8_t(bytes[2 * index + 1]) << 8));
}

uint16_t at(const cImg& map, int c, int r)
{
    return *map.getConstPixel<uint16_t>(unsigned(c), unsigned(r));
}

// One pixel of both cameras with its source position and the stored values.
struct Entry
{
    int c, r;
    float sx, sy;
    // The position times 16, rounded to the nearest integer; the half-resolution test uses the
    // same struct with a factor of 8. For example 638.96 * 16 = 10223.36 is stored as 10223 and
    // 3.03 * 16 = 48.48 as 48.
    uint16_t x, y;
};

// A position needs a neighbour to the right and below, so 639.0 and 479.0 are already refused. One
// bad axis voids both values. -0.01 would round to 0, so its sign has to count before rounding,
// and NaN or 1e12 has no integer value to convert to.
const Entry kVgaEntries[] = {
    {0, 0, 0.0f, 0.0f, 0, 0},
    {5, 7, 638.96f, 478.96f, 10223, 7663},
    {6, 7, 639.0f, 0.0f, kNone, kNone},
    {7, 7, 0.0f, 479.0f, kNone, kNone},
    {8, 7, -0.01f, 3.0f, kNone, kNone},
    {9, 7, 12.5f, 3.03f, 200, 48},
    {10, 7, std::nanf(""), 3.0f, kNone, kNone},
    {11, 7, 1e12f, 3.0f, kNone, kNone},
    {12, 7, 3.0f, -1e12f, kNone, kNone},
    {639, 479, 100.0f, 200.0f, 1600, 3200},
};

// Camera 0 takes the entries as they are, camera 1 shifted by one pixel in
// x, so that a file that mixes up the cameras is seen.
zuvoLookUpTable vgaTable()
{
    zuvoLookUpTable t(W, H);
    for (const Entry& e : kVgaEntries) {
        t.setSourceCoordinate(0, 0, e.sx, e.c, e.r);
        t.setSourceCoordinate(0, 1, e.sy, e.c, e.r);
        // The shift wraps at the right edge, so the entry for column 639 lands in column 0 of the
        // same row for camera 1.
        t.setSourceCoordinate(1, 0, e.sx, (e.c + 1) % W, e.r);
        t.setSourceCoordinate(1, 1, e.sy, (e.c + 1) % W, e.r);
    }
    return t;
}

// 0x5A5A is 23130, which is neither a valid position nor kNone. A pixel that still holds it was
// not written, which is how the tests recognise untouched maps.
LookUpTableVGA freshVga()
{
    LookUpTableVGA t;
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < H; ++r)
            std::fill_n(t.mapForWriting(i).getLine<uint16_t>(unsigned(r)), W, uint16_t(0x5A5A));
    return t;
}

std::string std_(const QString& s)
{
    return s.toStdString();
}

TEST(LutFileWriters, VgaKindsHoldTheTwelveFourRule)
{
    QTemporaryDir dir;
    const zuvoLookUpTable table = vgaTable();
    const QString combined = dir.filePath("merged.vgalut");
    // Kind 0 holds both cameras and both axes whatever camera and axis are passed: here they are 1
    // and 1, in the loader test 0 and 0.
    ASSERT_TRUE(table.saveLut(std_(combined), 0, 1, 1));
    EXPECT_NE(zuvoLog::entry(0).find("zuvoLookUpTable::saveLut: Lut file " + std_(combined) + " written."),
              std::string::npos)
        << zuvoLog::entry(0);
    const QByteArray all = readAll(combined);
    // 640 * 480 pixels, two cameras, two axes and two bytes per value.
    ASSERT_EQ(all.size(), 2457600);

    for (int camera = 0; camera < 2; ++camera) {
        for (int axis = 0; axis < 2; ++axis) {
            const QString name = dir.filePath(QString("c%1%2.vgalut").arg(camera).arg(axis == 0 ? 'x' : 'y'));
            ASSERT_TRUE(table.saveLut(std_(name), 1, camera, axis));
            const QByteArray one = readAll(name);
            ASSERT_EQ(one.size(), 614400);
            // The reader takes the single-axis file back into the map its
            // name ends with.
            LookUpTableVGA back = freshVga();
            ASSERT_TRUE(back.load(name));
            for (const Entry& e : kVgaEntries) {
                // Looks for camera 1 where vgaTable put its entries, one column further with the
                // same wrap.
                const int c = camera == 0 ? e.c : (e.c + 1) % W;
                const uint16_t expected = axis == 0 ? e.x : e.y;
                const int index = e.r * W + c;
                EXPECT_EQ(bigEndianAt(one, index), expected) << camera << axis << " " << c << "," << e.r;
                // The combined file interleaves four little-endian values per pixel: x and y of
                // camera 0, then x and y of camera 1. For pixel index 3 the y of camera 1 is value
                // 4 * 3 + 2 + 1 = 15. The single-axis files are big-endian, so the two kinds
                // cannot share a reader.
                EXPECT_EQ(littleEndianAt(all, 4 * index + 2 * camera + axis), expected) << c << "," << e.r;
                EXPECT_EQ(at(back.map(axis), c, e.r), expected);
                // The map of the other axis must keep its fill, since a single-axis file carries
                // nothing for it.
                EXPECT_EQ(at(back.map(1 - axis), c, e.r), 0x5A5A);
            }
            // An untouched pixel maps onto itself.
            EXPECT_EQ(bigEndianAt(one, 300 * W + 400), axis == 0 ? 400 * 16 : 300 * 16);
        }
    }
}

TEST(LutFileWriters, CombinedFileFillsBothTablesThroughTheLoader)
{
    QTemporaryDir dir;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    const QString combined = dir.filePath("vgalut");
    ASSERT_TRUE(vgaTable().saveLut(std_(combined), 0, 0, 0));
    LookUpTableVGA left = freshVga();
    LookUpTableVGA right = freshVga();
    // Taken before the load, to show that filling left does not write through to a copy.
    LookUpTableVGA sharedWithLeft = left;
    ASSERT_TRUE(loadVgaLutFiles(combined, left, right));
    for (const Entry& e : kVgaEntries) {
        EXPECT_EQ(at(left.map(0), e.c, e.r), e.x) << e.c << "," << e.r;
        EXPECT_EQ(at(left.map(1), e.c, e.r), e.y) << e.c << "," << e.r;
        EXPECT_EQ(at(right.map(0), (e.c + 1) % W, e.r), e.x) << e.c << "," << e.r;
        EXPECT_EQ(at(right.map(1), (e.c + 1) % W, e.r), e.y) << e.c << "," << e.r;
    }
    // Pixels that no entry touched map onto themselves. Row 478 gives 478 * 16 = 7648 and is
    // valid; row 479 would give 7664, has no row below it and becomes kNone.
    EXPECT_EQ(at(right.map(1), W - 2, H - 2), (H - 2) * 16);
    EXPECT_EQ(at(right.map(1), W - 2, H - 1), kNone);
    // A copy taken before keeps its own maps.
    EXPECT_EQ(at(sharedWithLeft.map(0), 0, 0), 0x5A5A);
    const QStringList info = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutLoaderInfo));
    // A successful load leaves exactly one info line and no error line.
    ASSERT_EQ(info.size(), 1);
    EXPECT_TRUE(info[0].contains("Successfully loaded parameter file '" + combined + "'")) << std_(info[0]);
    EXPECT_TRUE(trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutLoaderError)).isEmpty());
}

TEST(LutFileWriters, HalfResolutionKindTakesTheOddRowsAndColumns)
{
    QTemporaryDir dir;
    zuvoLookUpTable t(W, H);
    // Positions are given in full-size pixels and stored times 8, which is sixteenths of a
    // half-size pixel: 637.9 * 8 = 5103.2 gives 5103. The limits are 638 and 478, because halved
    // they are 319 and 239, the last column and row of the small image.
    const Entry rows[] = {
        {1, 1, 1.0f, 1.0f, 8, 8},
        {3, 1, 637.9f, 477.9f, 5103, 3823},
        {5, 1, 638.0f, 10.0f, kNone, kNone},
        {7, 1, 10.0f, 478.0f, kNone, kNone},
        {9, 1, -0.2f, 10.0f, kNone, kNone},
        {639, 479, 20.06f, 30.0f, 160, 240},
    };
    for (const Entry& row : rows) {
        t.setSourceCoordinate(1, 0, row.sx, row.c, row.r);
        t.setSourceCoordinate(1, 1, row.sy, row.c, row.r);
        // Even rows and columns never reach the file.
        t.setSourceCoordinate(1, 0, -500.0f, row.c - 1, row.r - 1);
    }
    for (int axis = 0; axis < 2; ++axis) {
        const QString name = dir.filePath(axis == 0 ? "rightx.qvgalut" : "righty.qvgalut");
        ASSERT_TRUE(t.saveLut(std_(name), 2, 1, axis));
        const QByteArray bytes = readAll(name);
        // 320 * 240 pixels with one 16-bit value each.
        ASSERT_EQ(bytes.size(), 153600);
        // Halving the odd row and column gives the place in the small image, so (639, 479) ends up
        // as its last pixel, (319, 239).
        for (const Entry& row : rows)
            EXPECT_EQ(bigEndianAt(bytes, (row.r / 2) * 320 + row.c / 2), axis == 0 ? row.x : row.y)
                << axis << " " << row.c << "," << row.r;
        // Small pixel (10, 0) is read from (21, 1) of the table, which nothing set and which
        // therefore maps onto itself: 21 * 8 in x and 1 * 8 in y.
        EXPECT_EQ(bigEndianAt(bytes, 0 * 320 + 10), axis == 0 ? 21 * 8 : 1 * 8);
    }
}

TEST(LutFileWriters, PackedKindHalvesOffsetsAndReadsBack)
{
    QTemporaryDir dir;
    zuvoLookUpTable t(W, H);
    // Packed pixel (c2, r2) takes its offsets from (2 c2 + 1, 2 r2 + 1).
    struct Row
    {
        int c2, r2;
        float dx, dy;
        // Half of dx and dy, cut toward zero. -128 in both marks a pixel without a source.
        int ox, oy;
    };
    // An offset of exactly -128 is refused because it would look like the mark, so -127 is the
    // lowest one stored. The vertical limit is tighter: 31 is refused although row 131 is inside
    // the image, while 61.9 / 2 is cut to 30 and kept. An offset of 1 from row 238 reaches the
    // last row, from row 239 it leaves the image.
    const Row rows[] = {
        {10, 10, 2.0f, -2.0f, 1, -1},      // P of the byte example
        {11, 10, -4.0f, 6.0f, -2, 3},      // Q of the byte example
        {200, 100, -256.0f, 0.0f, -128, -128},
        {202, 100, -254.0f, 0.0f, -127, 0},
        {204, 100, 254.0f, 0.0f, -128, -128}, // 204 + 127 leaves the image
        {20, 100, 255.0f, 0.0f, 127, 0},
        {30, 100, 0.0f, 62.0f, -128, -128},
        {32, 100, 0.0f, 61.9f, 0, 30},
        {34, 100, -3.0f, -3.9f, -1, -1},   // cut toward zero
        {36, 100, std::nanf(""), 0.0f, -128, -128},
        {38, 100, 0.0f, 1e12f, -128, -128},
        {0, 0, -2.0f, 0.0f, -128, -128},   // left of the image
        {319, 239, 0.0f, 2.0f, -128, -128}, // below it
        {319, 238, 0.0f, 2.0f, 0, 1},
    };
    for (const Row& row : rows) {
        // setValue takes an offset from the pixel itself, unlike setSourceCoordinate, which takes
        // a position. A pixel that was not set therefore has offset 0.
        t.setValue(0, 0, row.dx, 2 * row.c2 + 1, 2 * row.r2 + 1);
        t.setValue(0, 1, row.dy, 2 * row.c2 + 1, 2 * row.r2 + 1);
    }
    const QString name = dir.filePath("left.lut");
    ASSERT_TRUE(t.saveLut(std_(name), 3, 0, 0));
    const QByteArray bytes = readAll(name);
    ASSERT_EQ(bytes.size(), 153600);
    // Two pixels share four bytes in reverse order: y and x of Q, then y and x of P. With P = (1,
    // -1) and Q = (-2, 3) that is 03 fe ff 01. The pair starts at an even column, at byte (10 *
    // 320 + 10) * 2 = 6420.
    const int pair = (10 * 320 + 10) * 2;
    EXPECT_EQ(bytes.mid(pair, 4), QByteArray::fromHex("03feff01"));

    LookUpTableQVGA back;
    ASSERT_TRUE(back.load(name));
    for (const Row& row : rows) {
        // Reading back through the table class checks that reader and writer agree on the swapped
        // byte order, at even and odd columns alike.
        EXPECT_EQ(back.displacement(0, row.c2, row.r2), row.ox) << row.c2 << "," << row.r2;
        EXPECT_EQ(back.displacement(1, row.c2, row.r2), row.oy) << row.c2 << "," << row.r2;
    }
    EXPECT_EQ(back.displacement(0, 100, 50), 0);

    // The direct writer gives the same file.
    const QString direct = dir.filePath("left2.lut");
    ASSERT_TRUE(t.saveLutQvga2(std_(direct), 0));
    EXPECT_EQ(readAll(direct), bytes);
}

TEST(LutFileWriters, FailuresAreLoggedAndKeepTheOldFile)
{
    QTemporaryDir dir;
    const zuvoLookUpTable t(W, H);
    const std::string missing = std_(dir.filePath("no/such/folder/leftx.vgalut"));
    struct Row
    {
        std::string file;
        int kind;
        std::string line;
    };
    // Kind 3 reports under the name saveLutQvga2, even when it is reached through saveLut.
    std::vector<Row> rows = {
        {missing, 1, "zuvoLookUpTable::saveLut: Could not open file " + missing + "!"},
        {missing, 3, "zuvoLookUpTable::saveLutQvga2: Could not open file " + missing + "!"},
    };
    // The log drops a line equal to a recent one: each kind writes its own
    // file.
    for (int kind = 0; kind < 4; ++kind) {
        const std::string name = std_(dir.filePath(QString("table%1").arg(kind)));
        const std::string function = kind == 3 ? "saveLutQvga2" : "saveLut";
        rows.push_back({name, kind, "zuvoLookUpTable::" + function + ": Could not write file " + name + "!"});
        // The file object ends with each pass of the loop, which closes it, so the old content is
        // on disk before saveLut tries to replace it.
        QFile old(QString::fromStdString(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file + " kind " + std::to_string(row.kind));
        // Starts as true so that a false can come only from saveLut.
        bool saved = true;
        {
            // The smallest table file has 153600 bytes, so a limit of 4096 lets the files be
            // opened but not written in full. The block ends the limit before the checks below
            // run.
            const SmallFileLimit limit(4096);
            ASSERT_TRUE(limit.isActive());
            saved = t.saveLut(row.file, row.kind, 0, 0);
        }
        EXPECT_FALSE(saved);
        EXPECT_NE(zuvoLog::entry(0).find(row.line), std::string::npos) << zuvoLog::entry(0);
        // Searching backwards from position 0 can match only there, so the log entry has to begin
        // with Error.
        EXPECT_EQ(zuvoLog::entry(0).rfind("Error", 0), 0u) << zuvoLog::entry(0);
        if (row.file != missing) {
            EXPECT_EQ(readAll(QString::fromStdString(row.file)), QByteArray("old"));
        }
    }
    // Only table0 to table3 may remain: a failed save leaves no partial or temporary file beside
    // them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(zuvoLookUpTable::fileExists(missing));
    EXPECT_TRUE(zuvoLookUpTable::fileExists(std_(dir.filePath("table0"))));
}

// A second thread keeps appending to a file of the right size and cutting it
// back: whatever the reader sees after its size test, it stops at the map's
// end and takes only the file's first bytes.
TEST(LutFileReaders, FileGrowingWhileReadStaysWithinTheMaps)
{
    QTemporaryDir dir;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    struct Row
    {
        QString name;
        qint64 size;
        std::function<bool(const QString&)> load;
        std::function<bool()> holdsOriginal;
    };
    // The lambdas in the rows capture these tables by reference, so they are declared outside and
    // outlive the loop.
    LookUpTableVGA single = freshVga();
    LookUpTableQVGA packed;
    LookUpTableVGA left = freshVga();
    LookUpTableVGA right = freshVga();
    // Each check looks at the last pixel of the last map, where bytes taken from beyond the
    // original end would show first. The file consists of equal bytes 0x01, so a 16-bit value
    // reads 0x0101 in either byte order.
    const Row rows[] = {
        {dir.filePath("leftx.vgalut"), 614400, [&](const QString& n) { return single.load(n); },
         [&] { return at(single.map(0), W - 1, H - 1) == 0x0101; }},
        {dir.filePath("left.lut"), 153600, [&](const QString& n) { return packed.load(n); },
         [&] { return packed.displacement(0, 319, 239) == 1; }},
        {dir.filePath("vgalut"), 2457600, [&](const QString& n) { return loadVgaLutFiles(n, left, right); },
         [&] { return at(right.map(1), W - 1, H - 1) == 0x0101; }},
    };
    for (const Row& row : rows) {
        {
            // The block closes the file before the second thread starts to change it.
            QFile f(row.name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(int(row.size), char(0x01)));
        }
        std::atomic<bool> stop{false};
        // Nothing between here and join may leave the loop body early, such as a failing ASSERT:
        // destroying a thread that was not joined ends the whole program.
        std::thread grower([&] {
            // The appended bytes differ from the original 0x01, so any that get into a map are
            // noticed.
            const QByteArray tail(1 << 16, char(0x7F));
            while (!stop) {
                QFile f(row.name);
                if (f.open(QIODevice::Append))
                    f.write(tail);
                f.close();
                // Cutting back is the last step of each pass, so the file has its right size again
                // once the thread has ended.
                QFile::resize(row.name, row.size);
            }
        });
        int loaded = 0;
        int changed = 0;
        for (int i = 0; i < 200; ++i) {
            // A load may rightly fail when the size test meets the grown file, so only successful
            // loads are checked for changed content.
            if (row.load(row.name)) {
                ++loaded;
                changed += !row.holdsOriginal();
            }
        }
        // The flag has to be set before join, or join would wait forever.
        stop = true;
        grower.join();
        EXPECT_EQ(changed, 0) << std_(row.name) << ": " << changed << " of " << loaded << " loads";
        // With the thread gone the load has to succeed. This also keeps the test from passing when
        // each of the 200 tries was refused.
        ASSERT_TRUE(row.load(row.name)) << std_(row.name);
        EXPECT_TRUE(row.holdsOriginal());
    }
}

TEST(VgaLutLoader, CombinedFileRefusals)
{
    QTemporaryDir dir;
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    const QString longer = dir.filePath("long");
    const QString shorter = dir.filePath("short");
    // One byte too many and one too few, so the size test has to be an exact comparison.
    for (const auto& [name, size] : {std::pair{longer, 2457601}, std::pair{shorter, 2457599}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\0'));
    }
    struct Row
    {
        QString name;
        QString line; // empty: no trace at all
    };
    const Row rows[] = {
        {dir.filePath("missing"), QString()},
        {longer, "File has wrong filesize: 2457601 != 2457600"},
        {shorter, "File has wrong filesize: 2457599 != 2457600"},
    };
    for (const Row& row : rows) {
        // Starts each row with an empty trace, so that lines of the row before are not counted.
        trace.clear();
        LookUpTableVGA left = freshVga();
        LookUpTableVGA right = freshVga();
        EXPECT_FALSE(loadVgaLutFiles(row.name, left, right)) << std_(row.name);
        // A refused file leaves the tables as they were.
        EXPECT_EQ(at(left.map(0), 0, 0), 0x5A5A);
        const QStringList errors = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutLoaderError));
        EXPECT_TRUE(trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutLoaderInfo)).isEmpty());
        if (row.line.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << std_(errors.join('\n'));
            continue;
        }
        ASSERT_EQ(errors.size(), 1) << std_(row.name);
        EXPECT_TRUE(errors[0].contains(row.line)) << std_(errors[0]);
    }
}

// The stereo ini files of a pair of f-theta cameras whose mean focal length
// is 400.75 pixels.
class LutFromStereoIni : public ::testing::Test
{
protected:
    // Shared with the code that writes the ini file, so the focal lengths set in the tests keep
    // their ratio to the file's mean.
    static constexpr double kMeanFocal = kvartest::kStereoIniMeanFocal;

    QString writeIni()
    {
        const QString name = m_dir.filePath("intern_640x480.ini");
        EXPECT_TRUE(kvartest::writeStereoIni(std_(name)));
        return name;
    }

    // The tables the loader must give at a scale, from the rectifier itself.
    static void expectTables(const QString& ini, double scale, const LookUpTableVGA& left,
                             const LookUpTableVGA& right, int& noSource)
    {
        // The ASSERT macros need a function that returns void, so the count of pixels without a
        // source goes out through noSource. A failure ends just this helper, not the test that
        // called it.
        zuvoStereoCamera stereo;
        ASSERT_TRUE(stereo.loadIniFile(std_(ini)));
        const zuvoRectify rectify(stereo, scale, true);
        const zuvoLookUpTable& table = rectify.lookUpTable();
        const LookUpTableVGA* tables[2] = {&left, &right};
        noSource = 0;
        for (int camera = 0; camera < 2; ++camera) {
            for (int r = 0; r < H; ++r) {
                for (int c = 0; c < W; ++c) {
                    const int X = int(table.sourceCoordinate(camera, 0, c, r) * 16.0 + 0.5);
                    const int Y = int(table.sourceCoordinate(camera, 1, c, r) * 16.0 + 0.5);
                    // 10224 is 639 * 16 and 7664 is 479 * 16, the last column and row, which lack
                    // a neighbour. If either axis fails, both maps must hold kNone.
                    const bool valid = X < 10224 && Y < 7664;
                    noSource += !valid;
                    ASSERT_EQ(at(tables[camera]->map(0), c, r), valid ? uint16_t(X) : kNone)
                        << scale << " " << camera << " " << c << "," << r;
                    ASSERT_EQ(at(tables[camera]->map(1), c, r), valid ? uint16_t(Y) : kNone)
                        << scale << " " << camera << " " << c << "," << r;
                }
            }
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(LutFromStereoIni, ScaleFollowsTheSensorsFocalLength)
{
    const QString ini = writeIni();
    struct Row
    {
        double focalFactor; // the sensor's focal length over the ini's mean
        double scale;
    };
    // Factors 0.5 and 1.0 are used as the scale directly, while 1.25 is expected as half of
    // itself, 0.625.
    for (const Row& row : {Row{0.5, 0.5}, Row{1.25, 0.625}, Row{1.0, 1.0}}) {
        s_INTERN_RELATIVE_CALIB_t internal{};
        // The focal length is passed in 1/256 pixel: 0.5 * 400.75 * 256 = 51296. The three factors
        // give whole numbers, so the cast does not shift the scale.
        internal.pxFocalLength = int32_t(row.focalFactor * kMeanFocal * 256);
        LookUpTableVGA left = freshVga();
        LookUpTableVGA right = freshVga();
        ASSERT_TRUE(loadLutFromStereoIni(ini, internal, left, right)) << row.scale;
        int noSource = 0;
        expectTables(ini, row.scale, left, right, noSource);
        // A wider view reaches past the raw image.
        if (row.scale == 0.625) {
            EXPECT_GT(noSource, 0);
        }
    }
}

TEST_F(LutFromStereoIni, PositionOnTheLastColumnHasNoSource)
{
    // A rectified (639.0, 10.0) lies on the last column: no right neighbour.
    zuvoLookUpTable t(W, H);
    // 639.0 * 16 is 10224, the first value refused. The y of 10.0 is fine by itself, yet its map
    // must hold kNone too.
    t.setSourceCoordinate(0, 0, 639.0f, 4, 4);
    t.setSourceCoordinate(0, 1, 10.0f, 4, 4);
    QTemporaryDir dir;
    const QString name = dir.filePath("vgalut");
    ASSERT_TRUE(t.saveLut(std_(name), 0, 0, 0));
    LookUpTableVGA left = freshVga();
    LookUpTableVGA right = freshVga();
    ASSERT_TRUE(loadVgaLutFiles(name, left, right));
    EXPECT_EQ(at(left.map(0), 4, 4), kNone);
    EXPECT_EQ(at(left.map(1), 4, 4), kNone);
}

TEST_F(LutFromStereoIni, CalibrationWithoutFocalLengthsIsRefused)
{
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    s_INTERN_RELATIVE_CALIB_t internal{};
    // A usable focal length of 400 pixels, so that the refusal can come only from the ini file.
    internal.pxFocalLength = 400 * 256;
    for (const QString& ini : {m_dir.filePath("missing.ini"), QString()}) {
        trace.clear();
        LookUpTableVGA left = freshVga();
        LookUpTableVGA right = freshVga();
        EXPECT_FALSE(loadLutFromStereoIni(ini, internal, left, right));
        EXPECT_EQ(at(left.map(0), 0, 0), 0x5A5A);
        const QStringList errors = trace.textsOf(kvarscope::tracer(kvarscope::ETrace::LutLoaderError));
        // Unlike loadVgaLutFiles, which stays silent about a missing file, this loader reports one
        // error.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("Internal error: Ini-file doesn't describe a correct VGA calibration"))
            << std_(errors[0]);
    }
}

} // namespace
