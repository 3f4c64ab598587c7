// "sink/imageSplitter": which images it writes under which names, the check
// of its file name template, and the image number across starts.
#include "playerSupport.h"

#include "splitter/SplitStation.h"
#include "splitter/filenameTemplate.h"

#include "basecore/cTracer.h"
#include "flowcore/cDataSourceStation.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace playertest;

namespace {

// Sends 8 x 8 grey images whose pixels hold the cycle number.
class NumberedImages : public cDataSourceStation
{
public:
    // The empty string goes on to the base class; the station gets the name the tests use, such as
    // "images", when add() puts it into the project.
    NumberedImages() : cDataSourceStation(QString()) {}
    // The pause test needs this: a run that has used up its cycles has to pause, so that the next
    // start carries on instead of beginning anew.
    bool supportsPause() const override { return true; }
    bool createData() override
    {
        // One number serves as stamp and as pixel value, so a file on disk can be traced back to
        // the cycle that made it: cycle 4 fills its image with 40.
        const qint64 n = getCycleCounter();
        cImg image(cImgType::UInt8, 8, 8, 1);
        // The cast keeps the low eight bits, so the values tell cycles apart only up to n = 25
        // (250); cycle 26 would give 260 - 256 = 4.
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x)
                *image.getPixelPrivate(x, y) = static_cast<unsigned char>(n * 10);
        m_out.send(image, cBufferStamp(n));
        m_out.sendFinish(cBufferStamp(n));
        return true;
    }

private:
    // The port name is part of the channel address "images.img" that the tests connect, so
    // renaming it here breaks createChannel() there.
    cOPort<cImg> m_out{this, QStringLiteral("img"), 4};
};

void registerSource()
{
    // The fixture's constructor comes here for each test, but a function-local static is
    // initialised once per process, so the name is registered a single time.
    static const bool done =
        cStation::registercStation(QStringLiteral("mediacoreTest/numberedImages"), [] { return new NumberedImages(); });
    (void)done;
}

// The text starts with the colon because the station's path name stands before it in the trace.
// One test compares path name plus text exactly, another looks for this part alone.
const QString kRefusal =
    QStringLiteral(": The file name template must hold exactly one integer conversion (such as %04d).");

class ImageSplitter : public ProjectFixture
{
protected:
    // The source must be registered before a test body adds a station of that type by name.
    ImageSplitter() { registerSource(); }

    // Builds images.img -> split.image with fixed station names, so it suits one call per project;
    // the test with several rows builds its stations itself with a suffix. i_params is the
    // complete parameter text, braces included.
    cStation* addSplitter(const QString& i_params)
    {
        cStation* source = add(QStringLiteral("mediacoreTest/numberedImages"), QStringLiteral("images"),
                               QStringLiteral("{dataRate = 0;}"));
        EXPECT_NE(source, nullptr);
        cStation* splitter = add(QStringLiteral("sink/imageSplitter"), QStringLiteral("split"), i_params);
        EXPECT_NE(splitter, nullptr);
        EXPECT_NE(project->createChannel(QStringLiteral("images.img"), QStringLiteral("split.image")), nullptr);
        return splitter;
    }

    // The spy exists before the start, so a stop that comes at once is still counted. The result
    // is false if no stop arrives within 30 s.
    bool runCycles(int i_cycles)
    {
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(i_cycles);
        return waitUntil([&] { return stopped.count() >= 1; }, 30000);
    }

    // Sorted by name as text, not by number: "10.png" would come before "2.png". The lists
    // compared in the tests therefore stay at single digits.
    QStringList written() const
    {
        return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
};

} // namespace

TEST(FilenameTemplate, AcceptsExactlyOneIntegerConversionAndLiteralText)
{
    using filenameTemplate::EIntegerLength;
    struct Row
    {
        const char* text;
        EIntegerLength expected;
    };
    // The first eight rows pass. "%%" is a literal percent sign, so "%%%03d" holds one conversion
    // and "%%d" none. A short is promoted to int when passed as a variable argument, which is why
    // "%hX" counts as Int. The refused rows cover no conversion, two of them, non-integer ones,
    // "*" and positional arguments, a lone "%" at the end, and huge widths or precisions.
    const Row rows[] = {
        {"frame_%04d.png", EIntegerLength::Int},
        {"%%%03d.png", EIntegerLength::Int},
        {"%-5i.bmp", EIntegerLength::Int},
        {"%+ #0u", EIntegerLength::Int},
        {"a%.3o%%b", EIntegerLength::Int},
        {"%hX.tga", EIntegerLength::Int},
        {"%ld.png", EIntegerLength::Long},
        {"%08llx.png", EIntegerLength::LongLong},
        {"", EIntegerLength::Invalid},
        {"x.png", EIntegerLength::Invalid},
        {"%%d.png", EIntegerLength::Invalid},
        {"%s.png", EIntegerLength::Invalid},
        {"%n", EIntegerLength::Invalid},
        {"%d%n", EIntegerLength::Invalid},
        {"%d_%d.png", EIntegerLength::Invalid},
        {"%5.2f", EIntegerLength::Invalid},
        {"%p", EIntegerLength::Invalid},
        {"%c", EIntegerLength::Invalid},
        {"%*d", EIntegerLength::Invalid},
        {"%1$d", EIntegerLength::Invalid},
        {"%hhd", EIntegerLength::Invalid},
        {"%lld%", EIntegerLength::Invalid},
        {"%qd", EIntegerLength::Invalid},
        {"%999999999d", EIntegerLength::Invalid},
        {"%.999999999d", EIntegerLength::Invalid},
    };
    for (const Row& row : rows)
        EXPECT_EQ(filenameTemplate::check(QString::fromLatin1(row.text)), row.expected) << row.text;
}

TEST(FilenameTemplate, FormatsTheNumberWithTheArgumentTypeOfItsConversion)
{
    struct Row
    {
        const char* text;
        quint32 number;
        const char* expected;
    };
    // 4000000000 does not fit a signed 32-bit int, so the "%lu" row shows that the number is not
    // squeezed through one. "%s.png" yields an empty string: format() does not hand a refused
    // template to the formatting.
    const Row rows[] = {
        {"frame_%04d.png", 7, "frame_0007.png"},
        {"%%%03d.png", 7, "%007.png"},
        {"%x.png", 255, "ff.png"},
        {"%lu", 4000000000u, "4000000000"},
        {"%llu", 4294967295u, "4294967295"},
        {"%s.png", 7, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(filenameTemplate::format(QString::fromLatin1(row.text), row.number), QString::fromLatin1(row.expected))
            << row.text;
}

TEST_F(ImageSplitter, DeclaresItsInputAndParametersWithTheirDefaults)
{
    // Creating it by its registered name checks the registration as well as the class; the station
    // below is built directly to read its defaults.
    cStation* made = cStation::create(QStringLiteral("sink/imageSplitter"));
    EXPECT_NE(dynamic_cast<orvellane::imageLibrary::SplitStation*>(made), nullptr);
    delete dynamic_cast<orvellane::imageLibrary::SplitStation*>(made);
    orvellane::imageLibrary::SplitStation station;
    EXPECT_NE(station.getInport(QStringLiteral("image")), nullptr);
    // 99 is neither default, so a getValue() that left its argument untouched would fail the
    // comparison. The "x" further down does the same for the texts.
    unsigned int number = 99;
    EXPECT_TRUE(station.getParams().getValue<unsigned int>(number, QStringLiteral("offset")));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(station.getParams().getValue<unsigned int>(number, QStringLiteral("delta")));
    EXPECT_EQ(number, 2u);
    for (const char* key : {"folder", "filenameTemplate"}) {
        QString text = QStringLiteral("x");
        EXPECT_TRUE(station.getParams().getValue<QString>(text, QLatin1String(key))) << key;
        EXPECT_TRUE(text.isEmpty()) << key;
    }
}

TEST_F(ImageSplitter, TemplatesThatAreNotOneIntegerConversionRefuseTheStart)
{
    for (const char* text : {"", "%s.png", "%d_%d.png", "%n", "x.png", "%5.2f"}) {
        SCOPED_TRACE(text);
        orvellane::imageLibrary::SplitStation station;
        station.getParams().getSubObject(QStringLiteral("filenameTemplate"))->writeObjValue<QString>(QLatin1String(text), QString());
        // The trace keeps the errors of earlier passes, so the check is the difference made by one
        // canStart() and not an absolute count.
        const int before = trace.errors().count(station.getPathName() + kRefusal);
        EXPECT_FALSE(station.canStart());
        EXPECT_EQ(trace.errors().count(station.getPathName() + kRefusal), before + 1);
    }
    // The counterpart to the refusals: an escaped percent sign next to one conversion is accepted.
    orvellane::imageLibrary::SplitStation accepted;
    accepted.getParams().getSubObject(QStringLiteral("filenameTemplate"))->writeObjValue<QString>(QStringLiteral("%%%03d.png"), QString());
    EXPECT_TRUE(accepted.canStart());
}

TEST_F(ImageSplitter, ARefusedTemplateKeepsTheProjectFromStartingAndWritesNothing)
{
    // arg() replaces "%1" only; "%s" has no digit after the percent sign and reaches the station
    // unchanged.
    addSplitter(QStringLiteral("{folder = \"%1/\"; filenameTemplate = \"%s.png\";}").arg(dir.path()));
    project->startProject(3);
    QCoreApplication::processEvents();
    // This wait is meant to run out: it gives a start that was wrongly let through 500 ms to show
    // itself.
    EXPECT_FALSE(waitUntil([&] { return project->isPlaying(); }, 500));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_GE(trace.countContaining(cTracer::cerr, kRefusal), 1);
}

TEST_F(ImageSplitter, WritesEveryDeltaThImageFromTheOffsetOnUnderItsNumber)
{
    struct Row
    {
        const char* name;
        const char* params;
        QStringList expected;
    };
    // Seven cycles give the numbers 0 to 6. A number is written from the offset on at every
    // delta-th step: offset 1 and delta 3 give 1 and 4, and 7 is no longer reached. Delta 0 writes
    // each image from the offset on.
    const Row rows[] = {
        {"offset 0, delta 2", "offset = 0; delta = 2;", {"img_00.png", "img_02.png", "img_04.png", "img_06.png"}},
        {"offset 3, delta 0", "offset = 3; delta = 0;", {"img_03.png", "img_04.png", "img_05.png", "img_06.png"}},
        {"offset 1, delta 3", "offset = 1; delta = 3;", {"img_01.png", "img_04.png"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir rowDir;
        cGraph* graph = project;
        // The stations of the row before stay in the project; disabled, they take no part in this
        // row's run.
        for (cDfpNode* node : graph->getChildren(false))
            node->setEnabled(false);
        // The row's index (0, 1, 2) keeps the station names distinct from those of the disabled
        // stations.
        const QString suffix = QString::number(&row - rows);
        cStation* source = add(QStringLiteral("mediacoreTest/numberedImages"), QStringLiteral("images") + suffix,
                               QStringLiteral("{dataRate = 0;}"));
        ASSERT_NE(source, nullptr);
        // Put together by hand: arg() would read "%02" as a place marker.
        const QString params = QStringLiteral("{folder = \"") + rowDir.path()
                               + QStringLiteral("/\"; filenameTemplate = \"img_%02d.png\"; ") + QLatin1String(row.params)
                               + QLatin1Char('}');
        ASSERT_NE(add(QStringLiteral("sink/imageSplitter"), QStringLiteral("split") + suffix, params), nullptr);
        ASSERT_NE(project->createChannel(QStringLiteral("images") + suffix + QStringLiteral(".img"),
                                         QStringLiteral("split") + suffix + QStringLiteral(".image")),
                  nullptr);
        ASSERT_TRUE(runCycles(7));
        EXPECT_EQ(QDir(rowDir.path()).entryList(QDir::Files, QDir::Name), row.expected);
        // Number 4 is in the expected list of each row, so one check fits them all: cycle 4
        // painted 4 * 10 = 40, which proves that name and content belong together.
        const cImg four = cImg::openImg(rowDir.filePath(QStringLiteral("img_04.png")));
        ASSERT_TRUE(four.isValid());
        EXPECT_EQ(*four.getConstPixelPrivate(3, 3), 40);
    }
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(ImageSplitter, TheFolderIsAPrefixWithoutASeparatorAdded)
{
    // The folder ends in "shot" without a slash, so folder and template simply join: "shot" +
    // "_0.png" lies in dir itself.
    addSplitter(QStringLiteral("{folder = \"%1/shot\"; filenameTemplate = \"_%d.png\"; delta = 1;}").arg(dir.path()));
    ASSERT_TRUE(runCycles(2));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("shot_0.png"), QStringLiteral("shot_1.png")}));
}

TEST_F(ImageSplitter, TheImageNumberCarriesAcrossAPauseAndStartsAgainAfterAStop)
{
    addSplitter(QStringLiteral("{folder = \"%1/\"; filenameTemplate = \"%d.png\"; delta = 1;}").arg(dir.path()));
    ASSERT_TRUE(runCycles(2));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("0.png"), QStringLiteral("1.png")}));
    // The run that made its cycles paused: the next one resumes.
    ASSERT_TRUE(runCycles(2));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("0.png"), QStringLiteral("1.png"), QStringLiteral("2.png"),
                                      QStringLiteral("3.png")}));
    QSignalSpy stopped(project, &cProject::stopped);
    // With 0 the run has no cycle limit here; it goes on until stopProject() below.
    project->startProject(0);
    // Four files are there already, so more than five means that the resumed run wrote at least
    // two of its own before it is stopped.
    ASSERT_TRUE(waitUntil([&] { return written().size() > 5; }, 30000));
    project->stopProject(EStopReasons(StopReasonUser));
    ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 30000));
    // written() returns a list of its own, so removing files does not disturb the loop. Without
    // the removal the old 0.png and 1.png would hide whether the next run wrote them again.
    for (const QString& file : written())
        QFile::remove(dir.filePath(file));
    ASSERT_TRUE(runCycles(2));
    EXPECT_EQ(written(), (QStringList{QStringLiteral("0.png"), QStringLiteral("1.png")}));
}
