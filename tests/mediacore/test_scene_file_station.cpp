// "sink/sceneFile": the scene written once every configured recorder has
// started, its entries and file name, the recorder list kept per element,
// the start check and the add dialog.
#include "cSceneFileStation.h"
#include "playerSupport.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObjIter.h"
#include "basecore/cTracer.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cPrompt.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

// A recorder that records nothing; the test says when it started a file.
class ReportingRecorder : public cAbstractRecorderStation
{
public:
    QStringList getFileFilters(QString& o_defaultFilter) const override
    {
        o_defaultFilter = QStringLiteral("*.avi");
        return {o_defaultFilter};
    }
    // Emits the signal that the scene station waits for. No video is created on disk, so the
    // scenes in these tests name files that do not exist.
    void report(const QDateTime& i_time, const QString& i_file) { emit recordingStarted(i_time, i_file); }
};

// Each test puts recorders and a scene station into a project, lets the recorders report by hand
// and compares the file that results. The temporary folder goes away with the fixture.
class SceneFileStation : public ProjectFixture
{
protected:
    SceneFileStation()
    {
        // A function-local static runs the registration once per process, although the test
        // framework builds a new fixture for each test.
        static const bool registered = cStation::registercStation(QStringLiteral("sink/testRecorder"),
                                                                  [] { return new ReportingRecorder(); });
        (void)registered;
        // mkpath makes scenes and videos in one go. Recordings belong in the sub-folder, so
        // listing scenes with QDir::Files counts scene files alone.
        QDir().mkpath(dir.filePath(QStringLiteral("scenes/videos")));
    }
    ReportingRecorder* recorder(const QString& i_name)
    {
        auto* station = dynamic_cast<ReportingRecorder*>(add(QStringLiteral("sink/testRecorder"), i_name));
        EXPECT_NE(station, nullptr);
        return station;
    }
    cSceneFileStation* sceneStation(const QString& i_params)
    {
        auto* station = dynamic_cast<cSceneFileStation*>(add(QStringLiteral("sink/sceneFile"), QStringLiteral("scene"), i_params));
        EXPECT_NE(station, nullptr);
        return station;
    }
    // The scene file's maps, each as its text.
    static QStringList sceneEntries(const QString& i_file)
    {
        cVectorObj scene;
        EXPECT_TRUE(scene.readFile(i_file)) << i_file.toStdString();
        QStringList entries;
        for (unsigned int i = 0; i < scene.getNumEntries(); ++i)
            entries << scene.getSubObject(i)->toString(true);
        return entries;
    }
    static QString entryText(const QString& i_file, const QString& i_prefix, const QString& i_params)
    {
        // Building the expected entry as a map and printing it with the same toString(true) keeps
        // the tests independent of the exact text layout. A null argument leaves its key out:
        // ("videos/r2.bin", QString(), QString()) gives a map holding filename alone. An empty but
        // non-null prefix would still add the key.
        cMapObj entry;
        entry[QStringLiteral("filename")] = new cDataValObj<QString>(i_file, 0);
        if (!i_prefix.isNull())
            entry[QStringLiteral("prefix")] = new cDataValObj<QString>(i_prefix, 0);
        if (!i_params.isNull())
            entry[QStringLiteral("params")] = new cMapObj(mapOf(i_params));
        return entry.toString(true);
    }
    QString video(const QString& i_name) const { return dir.filePath(QStringLiteral("scenes/videos/") + i_name); }

    QTemporaryDir dir;
    // One second apart, so a scene's file name shows which report supplied the time: 070809 or
    // 070810.
    const QDateTime first = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QDateTime second = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 10));
};

} // namespace

TEST_F(SceneFileStation, IsRegisteredWithItsParametersAndDefaults)
{
    // Made through the registry by type name and not added to the project, so the test owns the
    // station and deletes it at the end.
    cStation* made = cStation::create(QStringLiteral("sink/sceneFile"));
    auto* station = dynamic_cast<cSceneFileStation*>(made);
    ASSERT_NE(station, nullptr);
    QStringList keys;
    for (cObjIter it(&station->getParams()); it; ++it)
        keys << it.keyAsString();
    // Other parameters may come first, so the position is looked up; from there the three keys
    // must follow one another in this order.
    const int at = keys.indexOf(QStringLiteral("filename"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(keys.mid(at, 3), (QStringList{"filename", "saveWithPath", "recorder"}));
    // Both variables start with values that differ from the defaults, so a read that leaves them
    // untouched is noticed.
    QString filename = QStringLiteral("x");
    bool withPath = true;
    EXPECT_TRUE(station->getParams().getValue<QString>(filename, QStringLiteral("filename")));
    EXPECT_TRUE(station->getParams().getValue<bool>(withPath, QStringLiteral("saveWithPath")));
    EXPECT_EQ(filename, QString());
    EXPECT_FALSE(withPath);
    const cObj* recorders = station->getParams().getSubObject(QStringLiteral("recorder"));
    EXPECT_EQ(recorders->getNumEntries(), 0u);
    EXPECT_EQ(unsigned(recorders->getFlags()) & 0xff0u, 0x600u);
    delete station;
}

TEST_F(SceneFileStation, WritesTheSceneOnceEveryRecorderHasStartedInRecorderOrder)
{
    ReportingRecorder* cam = recorder(QStringLiteral("cam"));
    ReportingRecorder* raw = recorder(QStringLiteral("raw"));
    const QString pattern = dir.filePath(QStringLiteral("scenes/run_%t"));
    sceneStation(QStringLiteral("{filename = \"%1\"; recorder = [{name = \"cam\"; prefix = \"front\"; "
                                "params = {useStampFile = true;};}, {name = \"raw\";}];}")
                     .arg(pattern));
    raw->report(first, video(QStringLiteral("r1.bin")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("scenes"))).entryList(QDir::Files).isEmpty()) << "one is missing";
    // A second report before the set is complete replaces the first.
    raw->report(first, video(QStringLiteral("r2.bin")));
    cam->report(second, video(QStringLiteral("c.avi")));
    // Raw reported 07:08:09 and cam, completing the set, 07:08:10. The name carries 070810, the
    // time of the completing report.
    const QString written = dir.filePath(QStringLiteral("scenes/run_20240305_070810.scene"));
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("scenes"))).entryList(QDir::Files).size(), 1);
    // Cam comes first as in the list although raw reported first. Raw shows r2.bin from its second
    // report, and its entry has neither prefix nor params because its element gives none.
    EXPECT_EQ(sceneEntries(written),
              (QStringList{entryText(QStringLiteral("videos/c.avi"), QStringLiteral("front"), QStringLiteral("{useStampFile = true;}")),
                           entryText(QStringLiteral("videos/r2.bin"), QString(), QString())}));

    // The next set starts over and writes a file of its own.
    cam->report(first.addSecs(60), video(QStringLiteral("c2.avi")));
    // Raw's start from the first set no longer counts, so cam alone leaves the number of files at
    // one.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("scenes"))).entryList(QDir::Files).size(), 1);
    raw->report(first.addSecs(61), video(QStringLiteral("r3.bin")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("scenes/run_20240305_070910.scene"))));
}

TEST_F(SceneFileStation, EntriesAreRelativeToTheSceneOrAbsoluteWithPath)
{
    ReportingRecorder* cam = recorder(QStringLiteral("cam"));
    struct Row
    {
        const char* name;
        bool withPath;
        QString expected;
    };
    const Row rows[] = {
        {"relative to the scene's folder", false, QStringLiteral("videos/c.avi")},
        {"with the absolute path", true, QFileInfo(video(QStringLiteral("c.avi"))).absoluteFilePath()},
    };
    // With one recorder configured each report completes a set, and the fixed file name makes the
    // second row overwrite the first row's scene.
    cSceneFileStation* station = sceneStation(
        QStringLiteral("{filename = \"%1\"; recorder = [{name = \"cam\";}];}").arg(dir.filePath(QStringLiteral("scenes/take.scene"))));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Changed on the live station between two reports, so the switch has to be read when a
        // scene is written and not just at creation.
        station->getParams().writeObjValue<bool>(row.withPath, QStringLiteral("saveWithPath"));
        cam->report(first, video(QStringLiteral("c.avi")));
        EXPECT_EQ(sceneEntries(dir.filePath(QStringLiteral("scenes/take.scene"))),
                  QStringList{entryText(row.expected, QString(), QString())});
    }
}

TEST_F(SceneFileStation, SceneNamesTakeTheSuffixTheTimeAndTheFirstFreeNumber)
{
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. With take0 and take1 in place the first free number is 2.
    QFile(dir.filePath(QStringLiteral("take0.scene"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("take1.scene"))).open(QIODevice::WriteOnly);
    struct Row
    {
        const char* pattern;
        const char* expected;
    };
    // A name gets .scene unless it already ends so, and the check is case-sensitive: upper.SCENE
    // gains a second suffix. %t becomes date and time, %id counts up from 0 until the name is
    // free, so t%t_%id ends in 0.
    const Row rows[] = {
        {"plain", "plain.scene"},
        {"kept.scene", "kept.scene"},
        {"upper.SCENE", "upper.SCENE.scene"},
        {"run_%t", "run_20240305_070809.scene"},
        {"take%id", "take2.scene"},
        {"t%t_%id", "t20240305_070809_0.scene"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(cSceneFileStation::sceneFilename(dir.filePath(QLatin1String(row.pattern)), first),
                  dir.filePath(QLatin1String(row.expected)));
    }
}

TEST_F(SceneFileStation, EachElementKeepsItsOwnRecorderWhenOthersAreMissingOrRemoved)
{
    ReportingRecorder* cam = recorder(QStringLiteral("cam"));
    ReportingRecorder* raw = recorder(QStringLiteral("raw"));
    const QString file = dir.filePath(QStringLiteral("scenes/mixed.scene"));
    // The element without a station sits in the middle: pairing elements and recorders by position
    // would hand raw the prefix of ghost. Ghost is not waited for either, so cam and raw complete
    // the set.
    cSceneFileStation* station = sceneStation(
        QStringLiteral("{filename = \"%1\"; recorder = [{name = \"cam\"; prefix = \"front\";}, {name = \"ghost\"; "
                       "prefix = \"nobody\"; params = {mirror = true;};}, {name = \"raw\"; prefix = \"bytes\";}];}")
            .arg(file));
    // A recorder that is not configured changes nothing.
    ReportingRecorder* other = recorder(QStringLiteral("other"));
    other->report(first, video(QStringLiteral("o.avi")));
    cam->report(first, video(QStringLiteral("c.avi")));
    EXPECT_FALSE(QFile::exists(file));
    raw->report(first, video(QStringLiteral("r.bin")));
    EXPECT_EQ(sceneEntries(file),
              (QStringList{entryText(QStringLiteral("videos/c.avi"), QStringLiteral("front"), QString()),
                           entryText(QStringLiteral("videos/r.bin"), QStringLiteral("bytes"), QString())}));

    {
        orvtest::TraceCapture errors{orvtest::TraceCapture::DropHeldBack};
        // Starting compares the list with the project's recorders. Here they differ both ways:
        // ghost is listed without existing, and other exists without being listed. One message
        // covers both.
        station->start(QFlags<EStartReason>(StartReasonFirstStart));
        EXPECT_EQ(errors.countContaining(cTracer::cerr, QStringLiteral(
                      "List of configured recorders does not match current recorders in data flow.")), 1);
    }

    // Without raw the scene is complete with cam alone.
    project->removeChild(raw);
    QFile::remove(file);
    cam->report(second, video(QStringLiteral("c2.avi")));
    EXPECT_EQ(sceneEntries(file), QStringList{entryText(QStringLiteral("videos/c2.avi"), QStringLiteral("front"), QString())});
}

TEST_F(SceneFileStation, AMatchingConfigurationStartsWithoutAMessageAndWithoutAFileNothingIsWritten)
{
    ReportingRecorder* cam = recorder(QStringLiteral("cam"));
    cSceneFileStation* station = sceneStation(QStringLiteral("{recorder = [{name = \"cam\";}];}"));
    station->start(QFlags<EStartReason>(StartReasonFirstStart));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    // This start completes the set, yet without a file name no scene may appear, neither in scenes
    // nor in the folder above it.
    cam->report(first, video(QStringLiteral("c.avi")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("scenes"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SceneFileStation, ARecorderNamedBeforeItExistsIsPickedUpWhenItIsCreated)
{
    const QString file = dir.filePath(QStringLiteral("scenes/late.scene"));
    // The station comes before its recorder here, so the link must be made by name when the
    // recorder joins the project, not only when the list is read.
    sceneStation(QStringLiteral("{filename = \"%1\"; recorder = [{name = \"late\";}];}").arg(file));
    ReportingRecorder* late = recorder(QStringLiteral("late"));
    late->report(first, video(QStringLiteral("l.avi")));
    EXPECT_EQ(sceneEntries(file), QStringList{entryText(QStringLiteral("videos/l.avi"), QString(), QString())});
}

TEST_F(SceneFileStation, AddingARecorderOffersThoseNotYetListed)
{
    recorder(QStringLiteral("cam"));
    recorder(QStringLiteral("raw"));
    cSceneFileStation* station = sceneStation(QStringLiteral("{recorder = [{name = \"cam\";}];}"));
    cObj* list = station->getParams().getSubObject(QStringLiteral("recorder"));
    cPrompt::ItemRequest offered;
    QString answer = QStringLiteral("raw");
    QStringList informed;
    // While this scope lives it answers the prompts in place of a user. The handlers capture by
    // reference, so changing answer between requests changes the reply, and informed gathers
    // message texts.
    cPrompt::HandlerScope answers([&](const cPrompt::Question& question) {
        informed << question.text;
        return cPrompt::Ok;
    });
    answers.setItemHandler([&](const cPrompt::ItemRequest& request, QString& o_item) {
        offered = request;
        o_item = answer;
        return true;
    });
    // A typed name that is no recorder adds nothing.
    answer = QStringLiteral("nobody");
    emit list->addEntryRequest();
    EXPECT_EQ(list->getNumEntries(), 1u);
    EXPECT_EQ(offered.label, QStringLiteral("Please select a recorder."));
    // Cam is already listed, so raw alone is offered. The field is editable, which is how a name
    // such as nobody can come back.
    EXPECT_EQ(offered.items, QStringList{QStringLiteral("raw")});
    EXPECT_TRUE(offered.editable);

    answer = QStringLiteral("raw");
    emit list->addEntryRequest();
    ASSERT_EQ(list->getNumEntries(), 2u);
    // prefix starts as x to show that an empty value really was stored, and params has to exist as
    // an empty map rather than be left out.
    QString name, prefix = QStringLiteral("x");
    const cObj* added = list->getSubObject(1u);
    EXPECT_TRUE(added->getValue<QString>(name, QStringLiteral("name")));
    EXPECT_TRUE(added->getValue<QString>(prefix, QStringLiteral("prefix")));
    EXPECT_EQ(name, QStringLiteral("raw"));
    EXPECT_EQ(prefix, QString());
    ASSERT_TRUE(added->getSubObject(QStringLiteral("params"))->isMap());
    EXPECT_EQ(added->getSubObject(QStringLiteral("params"))->getNumEntries(), 0u);
    EXPECT_TRUE(informed.isEmpty());

    // Both recorders are listed now, so the request ends in a message and the list stays at two.
    emit list->addEntryRequest();
    EXPECT_EQ(informed, QStringList{QStringLiteral("All recorder stations have already been added.")});
    EXPECT_EQ(list->getNumEntries(), 2u);
}
