// The play lists: the ".seq" line grammar, nesting and cycles, ".cseq"
// streams, ".scene" documents read and written, and how their bytes are
// decoded.
#include "traceCapture.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cSceneFile.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Tests write small play lists into a temporary folder, let cSceneFile read them, and check the
// resulting scenes together with the error lines that trace collects. The media files hold a
// single byte, since only their names and readability matter here.
class SceneFiles : public ::testing::Test
{
protected:
    // The call stack is static and outlives a test. An entry left by a failing test would make a
    // later one see a cycle that is not there.
    SceneFiles() { cMultiPlayerStation::s_callstack.clear(); }

    // Writes the bytes into the folder (sub-folders made) and answers the
    // absolute path.
    QString write(const QString& i_name, const QByteArray& i_bytes)
    {
        // Opening with WriteOnly truncates, so a test can reuse one name for row after row. The
        // QFile closes when the function returns, so the bytes are written out before a caller
        // reads them.
        const QString path = m_dir.filePath(i_name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(i_bytes);
        return QFileInfo(path).absoluteFilePath();
    }
    QString touch(const QString& i_name) { return write(i_name, QByteArray("x")); }
    QString path(const QString& i_name) const { return QFileInfo(m_dir.filePath(i_name)).absoluteFilePath(); }

    QList<cSceneFile> readSeq(const QString& i_name, const QByteArray& i_bytes)
    {
        QList<cSceneFile> list;
        cSceneFile::readSequenceFile(list, write(i_name, i_bytes));
        return list;
    }
    static QStringList names(const QList<cSceneFile>& i_list)
    {
        QStringList result;
        for (const cSceneFile& scene : i_list)
            result << scene.getFilename();
        return result;
    }

    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SceneFiles, EachSequenceLineGivesItsSceneOrItsMessage)
{
    touch(QStringLiteral("clip.avi"));
    touch(QStringLiteral("my clip.avi"));
    struct Row
    {
        const char* name;
        const char* line;
        const char* file; // the one scene's file; null: no scene
        qint64 first, second;
        const char* unit;
        const char* error; // a part of the one error line; null: no error
    };
    // Times are stored in nanoseconds with unit s, so 1.5s gives 1500000000; frame numbers stay as
    // they are with an empty unit. Swapped ends are put in order. Blanks before a # are dropped,
    // yet a blank before the bar stays part of the name, which is why that message has two spaces.
    // After a quoted name the range is ignored and reads 0 to 0.
    const Row rows[] = {
        {"a frame range", "clip.avi|10:20", "clip.avi", 10, 20, "", nullptr},
        {"a frame range given backwards", "clip.avi|20:10", "clip.avi", 10, 20, "", nullptr},
        {"a frame range without its start", "clip.avi|:100", "clip.avi", 0, 100, "", nullptr},
        {"a time range", "clip.avi|1.5s:3s", "clip.avi", 1500000000, 3000000000, "s", nullptr},
        {"a time range with blanks", "clip.avi| 1.5 s : 3 s", "clip.avi", 1500000000, 3000000000, "s", nullptr},
        {"a line break after the range", "clip.avi|10:20\r\n", "clip.avi", 10, 20, "", nullptr},
        {"a quoted name with a blank", "\"my clip.avi\"", "my clip.avi", 0, 0, "", nullptr},
        {"a range after a quoted name", "\"my clip.avi\"|10:20", "my clip.avi", 0, 0, "", nullptr},
        {"a blank before the opening quote", " \"my clip.avi\"", nullptr, 0, 0, "",
         " \"my clip.avi\" is not a valid filename."},
        {"a comment after a blank", "clip.avi #note", "clip.avi", 0, 0, "", nullptr},
        {"a comment right after the name", "clip.avi#note", "clip.avi", 0, 0, "", nullptr},
        {"a comment after blanks and tabs", "clip.avi \t #note", "clip.avi", 0, 0, "", nullptr},
        {"a comment line", "#only a comment", nullptr, 0, 0, "", nullptr},
        {"a blank line", "  \t ", nullptr, 0, 0, "", nullptr},
        {"a blank before the bar", "clip.avi |10:20", nullptr, 0, 0, "", "clip.avi  is not readable."},
        {"a tab inside the name", "clip.avi\tmore", "clip.avi", 0, 0, "", nullptr},
        {"a < inside the name", "clip.avi<more", "clip.avi", 0, 0, "", nullptr},
        {"a ? inside the name", "clip.avi?more", "clip.avi", 0, 0, "", nullptr},
        {"a > inside the name", "clip.avi>more", "clip.avi", 0, 0, "", nullptr},
        {"a quote inside the name", "clip.avi\"more", "clip.avi", 0, 0, "", nullptr},
        {"a range cut short counts as none", "clip.avi|5", "clip.avi", 0, 0, "", nullptr},
        {"a range without a name", "|10:20", nullptr, 0, 0, "", "|10:20 is not a valid filename."},
        {"a file that is not there", "gone.avi|1:2", nullptr, 0, 0, "", "gone.avi is not readable."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the counts below belong to one line only. Checking the number
        // of errors as well as the text catches an additional, unrelated message.
        trace.clear();
        const QList<cSceneFile> list = readSeq(QStringLiteral("line.seq"), QByteArray(row.line));
        if (row.error) {
            EXPECT_EQ(trace.errors().size(), 1) << trace.errors().join('\n').toStdString();
            EXPECT_EQ(trace.countContaining(cTracer::cerr, QString::fromUtf8(row.error)), 1)
                << trace.errors().join('\n').toStdString();
        } else {
            EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
        }
        if (!row.file) {
            EXPECT_TRUE(list.isEmpty());
            continue;
        }
        ASSERT_EQ(list.size(), 1);
        const QString file = path(QString::fromUtf8(row.file));
        EXPECT_EQ(list[0].getFilename(), file);
        EXPECT_EQ(list[0].getMainFilename(), file);
        ASSERT_EQ(list[0].getCollections().size(), 1);
        EXPECT_EQ(list[0].getCollections()[0].name, file);
        // Starts with a value no row expects, so getRange has to write the unit even when it is
        // empty.
        QString unit = QStringLiteral("unset");
        const cRange<qint64> range = list[0].getRange(unit);
        EXPECT_EQ(range.getMin(), row.first);
        EXPECT_EQ(range.getMax(), row.second);
        EXPECT_EQ(unit, QLatin1String(row.unit));
    }
}

TEST_F(SceneFiles, SequenceBytesAreDecodedAsUtf8WhenTheyAreAndAsLatin1Otherwise)
{
    const QString umlaut = QString::fromUtf8("b\xC3\xA4r.avi"); // bär.avi
    touch(umlaut);
    struct Row
    {
        const char* name;
        QByteArray bytes;
    };
    // All three rows name the same file. In the Latin-1 row E4 is followed by r, which cannot
    // continue a UTF-8 sequence, so the bytes are taken as Latin-1. The literal is split after BF
    // because the letter b is a hex digit and would be swallowed by the escape.
    const Row rows[] = {
        {"UTF-8", QByteArray("b\xC3\xA4r.avi|1:2\n")},
        {"UTF-8 after a byte-order mark", QByteArray("\xEF\xBB\xBF" "b\xC3\xA4r.avi|1:2\n")},
        {"Latin-1", QByteArray("b\xE4r.avi|1:2\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        trace.clear();
        const QList<cSceneFile> list = readSeq(QStringLiteral("umlaut.seq"), row.bytes);
        EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
        EXPECT_EQ(names(list), QStringList{path(umlaut)});
    }
    // A Latin-1 letter as the last byte looks like the start of a UTF-8
    // sequence that was cut off.
    const QString shortName = QString::fromUtf8("b\xC3\xA4");
    touch(shortName);
    // E4 announces a sequence of three bytes, but the file ends after it. The decoder has to treat
    // this unfinished tail as invalid too, or the name would not come out as bä.
    EXPECT_EQ(names(readSeq(QStringLiteral("end.seq"), QByteArray("b\xE4"))), QStringList{path(shortName)});
    // A letter outside the name characters ends the name.
    const QList<cSceneFile> list = readSeq(QStringLiteral("accent.seq"), QByteArray("caf\xC3\xA9.avi\n"));
    // ä is accepted in a name but é is not: the name is cut to caf, the rest of the line is
    // dropped, and no such file exists.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, path(QStringLiteral("caf")) + QStringLiteral(" is not readable.")), 1);
}

TEST_F(SceneFiles, RelativeEntriesResolveAgainstTheirOwnPlayListsFolder)
{
    // Only the copies beside the nested lists exist.
    const QString video = touch(QStringLiteral("sub/clip.avi"));
    const QString second = touch(QStringLiteral("sub/deeper/other.avi"));
    write(QStringLiteral("sub/deeper/take.scene"), QByteArray("[{filename = \"other.avi\"; prefix = \"cam\";}]"));
    write(QStringLiteral("sub/deeper/both.cseq"), QByteArray("other.avi\n"));
    write(QStringLiteral("sub/deeper/inner.seq"), QByteArray("take.scene\nboth.cseq\n"));
    write(QStringLiteral("sub/middle.seq"), QByteArray("clip.avi\ndeeper/inner.seq\n"));
    // The lists nest as top.seq, sub/middle.seq, sub/deeper/inner.seq. Reading depth first gives
    // clip.avi, then take.scene, then both.cseq; resolving their names against the folder of
    // top.seq would find nothing.
    const QList<cSceneFile> list = readSeq(QStringLiteral("top.seq"), QByteArray("sub/middle.seq\n"));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].getMainFilename(), video);
    // Copied because expandScene changes the object and the list is const. A .scene found in a
    // list stays unexpanded until asked, whereas the .cseq in list[2] already knows its main file.
    cSceneFile scene = list[1];
    EXPECT_FALSE(scene.isExpanded());
    scene.expandScene();
    EXPECT_TRUE(scene.isExpanded());
    EXPECT_EQ(scene.getMainFilename(), second);
    EXPECT_EQ(list[2].getMainFilename(), second);
    EXPECT_TRUE(cMultiPlayerStation::s_callstack.isEmpty());
}

TEST_F(SceneFiles, APlayListThatReachesItselfIsReadOnce)
{
    const QString clip = touch(QStringLiteral("clip.avi"));
    const QString a = path(QStringLiteral("a.seq")), b = path(QStringLiteral("b.seq"));
    write(QStringLiteral("b.seq"), QByteArray("a.seq\nclip.avi\n"));
    // Reading a.seq enters b.seq, which names a.seq again. That entry is reported with the chain
    // (a)(b) and skipped, and reading goes on to clip.avi, so the clip appears once.
    const QList<cSceneFile> list = readSeq(QStringLiteral("a.seq"), QByteArray("b.seq\n"));
    EXPECT_EQ(names(list), QStringList{clip});
    EXPECT_EQ(trace.errors(), QStringList{QStringLiteral("Cyclic sequence detected: (%1)(%2).").arg(a, b)});
    EXPECT_TRUE(cMultiPlayerStation::s_callstack.isEmpty());

    // The same list twice in one tree is no cycle.
    trace.clear();
    write(QStringLiteral("b2.seq"), QByteArray("clip.avi\n"));
    // The stack holds only lists still being read. b2.seq is off it before its second mention, so
    // the repeat is allowed and the clip appears twice.
    const QList<cSceneFile> twice = readSeq(QStringLiteral("twice.seq"), QByteArray("b2.seq\nb2.seq\n"));
    EXPECT_EQ(names(twice), (QStringList{clip, clip}));
    EXPECT_TRUE(trace.errors().isEmpty());

    // A continuous sequence that lists itself stops at itself as well.
    trace.clear();
    const QString c = write(QStringLiteral("self.cseq"), QByteArray("clip.avi\nself.cseq\n"));
    // The constructor reads a .cseq at once, so the message is there without a call to
    // expandScene. The entry for the list itself is left out and the clip stays.
    const cSceneFile self(c, c, cRange<qint64>(0, 0), QString());
    EXPECT_EQ(trace.errors(), QStringList{QStringLiteral("Cyclic sequence detected: (%1).").arg(c)});
    ASSERT_EQ(self.getCollections().size(), 1);
    EXPECT_EQ(self.getCollections()[0].files, QStringList{clip});
    EXPECT_TRUE(cMultiPlayerStation::s_callstack.isEmpty());
}

TEST_F(SceneFiles, SequenceFilesThatCannotBeReadLeaveTheListAlone)
{
    QList<cSceneFile> list{cSceneFile(touch(QStringLiteral("kept.avi")), QString(), cRange<qint64>(0, 0), QString())};
    cSceneFile::readSequenceFile(list, path(QStringLiteral("missing.seq")));
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(trace.errors(),
              QStringList{QStringLiteral("Could not open sequence file: ") + path(QStringLiteral("missing.seq"))});
    trace.clear();
    // An empty name is ignored without a message, unlike a missing file, which is reported.
    cSceneFile::readSequenceFile(list, QString());
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(trace.errors().isEmpty());
}

TEST_F(SceneFiles, AContinuousSequenceJoinsItsEntriesIntoOneStreamPerPlayer)
{
    const QString a = touch(QStringLiteral("a.avi")), b = touch(QStringLiteral("b.avi"));
    touch(QStringLiteral("x.avi"));
    touch(QStringLiteral("y.avi"));
    // This scene has two collections while a stream begun by a.avi has one, so it cannot be
    // joined; b.avi after it still is.
    write(QStringLiteral("two.scene"), QByteArray("[{filename = \"x.avi\";}, {filename = \"y.avi\";}]"));
    struct Row
    {
        const char* name;
        const char* text;
        QStringList files;
    };
    // Blanks before the opening quote are accepted here, although the same thing in a .seq line is
    // an error. Empty lines and a carriage return are passed over.
    const Row rows[] = {
        {"two videos, one quoted, with a blank line", "a.avi\n\n  \"b.avi\"  \r\n", {a, b}},
        {"a scene of another number of collections is skipped", "a.avi\ntwo.scene\nb.avi\n", {a, b}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString list = write(QStringLiteral("list.cseq"), QByteArray(row.text));
        const cSceneFile scene(list, list, cRange<qint64>(3, 7), QString());
        EXPECT_TRUE(scene.isExpanded());
        ASSERT_EQ(scene.getCollections().size(), 1);
        EXPECT_EQ(scene.getCollections()[0].files, row.files);
        EXPECT_EQ(scene.getCollections()[0].name, list);
        EXPECT_EQ(scene.getCollections()[0].range.getMin(), 3);
        EXPECT_EQ(scene.getCollections()[0].range.getMax(), 7);
        EXPECT_EQ(scene.getMainFilename(), a);
    }
    // A missing .cseq yields no collections and, as the last check shows, no error line.
    const cSceneFile none(path(QStringLiteral("none.cseq")), QString(), cRange<qint64>(0, 0), QString());
    EXPECT_TRUE(none.getCollections().isEmpty());
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(SceneFiles, AWrittenSceneReadsBackWithItsFilesPrefixesAndParameters)
{
    const QString first = touch(QString::fromUtf8("b\xC3\xA4r.avi"));
    const QString second = touch(QStringLiteral("b.rec"));
    const QString third = touch(QStringLiteral("c.bin"));
    // Five elements, of which three survive: missing.avi does not exist and the one with prefix
    // raw has no filename. E4 is ä in Latin-1, and the bytes hold no byte-order mark.
    write(QStringLiteral("in.scene"),
          QByteArray("[{prefix = \"cam\"; filename = \"b\xE4r.avi\"; params = {useStampFile = true;};},"
                     " {filename = \"missing.avi\";},"
                     " {filename = \"b.rec\"; params = {mapping = \"x\";};},"
                     " {prefix = \"raw\";},"
                     " {filename = \"c.bin\"; prefix = \"\xE4x\";}]"));
    cSceneFile scene(path(QStringLiteral("in.scene")), QString(), cRange<qint64>(2, 9), QString());
    EXPECT_FALSE(scene.isExpanded());
    EXPECT_TRUE(scene.getCollections().isEmpty());
    scene.expandScene();
    EXPECT_EQ(trace.countContaining(cTracer::cerr, path(QStringLiteral("missing.avi")) + QStringLiteral(" is not readable.")), 1);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral(" is not readable.")), 2) << "the element without a file";
    ASSERT_EQ(scene.getCollections().size(), 3);
    // The range given to the constructor lands on the first collection; the last one keeps 0 as
    // its end.
    EXPECT_EQ(scene.getCollections()[0].range.getMin(), 2);
    EXPECT_EQ(scene.getCollections()[0].range.getMax(), 9);
    EXPECT_EQ(scene.getCollections()[2].range.getMax(), 0);

    ASSERT_TRUE(scene.writeScene(path(QStringLiteral("out.scene"))));
    cSceneFile back(path(QStringLiteral("out.scene")), QString(), cRange<qint64>(0, 0), QString());
    back.expandScene();
    ASSERT_EQ(back.getCollections().size(), 3);
    // Ranges are left out of the comparison, as back was built with 0 to 0 while scene had 2 to 9.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const cSceneFile::Collection& was = scene.getCollections()[i];
        const cSceneFile::Collection& is = back.getCollections()[i];
        EXPECT_EQ(is.files, was.files);
        EXPECT_EQ(is.prefix, was.prefix);
        EXPECT_EQ(is.params.toString(true), was.params.toString(true));
    }
    EXPECT_EQ(back.getMainFilename(), first);
    EXPECT_EQ(back.getCollections()[1].files, QStringList{second});
    EXPECT_EQ(back.getCollections()[2].files, QStringList{third});
}

TEST_F(SceneFiles, ASceneOutsideLatin1IsWrittenAsUtf8AndReadsBack)
{
    const QString file = touch(QStringLiteral("v.avi"));
    // The euro sign has no Latin-1 code, which forces the other encoding. It is kept apart from
    // cam because c is a hex digit and would extend the escape.
    const QString euro = QString::fromUtf8("\xE2\x82\xAC") + QStringLiteral("cam");
    write(QStringLiteral("in.scene"), QByteArray("[{filename = \"v.avi\";}]"));
    cSceneFile scene(path(QStringLiteral("in.scene")), QString(), cRange<qint64>(0, 0), QString());
    scene.expandScene();
    ASSERT_EQ(scene.getCollections().size(), 1);
    // The prefix is set through a document of its own, as a user would.
    write(QStringLiteral("euro.scene"), QByteArray("\xEF\xBB\xBF[{filename = \"v.avi\"; prefix = \"\xE2\x82\xAC" "cam\";}]"));
    cSceneFile withEuro(path(QStringLiteral("euro.scene")), QString(), cRange<qint64>(0, 0), QString());
    withEuro.expandScene();
    ASSERT_EQ(withEuro.getCollections().size(), 1);
    EXPECT_EQ(withEuro.getCollections()[0].prefix, euro);
    ASSERT_TRUE(withEuro.writeScene(path(QStringLiteral("out.scene"))));
    QFile written(path(QStringLiteral("out.scene")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The byte-order mark tells a reader that the file is UTF-8. Reading it back below shows that
    // the mark itself does not disturb the document.
    EXPECT_TRUE(written.readAll().startsWith("\xEF\xBB\xBF"));
    cSceneFile back(path(QStringLiteral("out.scene")), QString(), cRange<qint64>(0, 0), QString());
    back.expandScene();
    ASSERT_EQ(back.getCollections().size(), 1);
    EXPECT_EQ(back.getCollections()[0].prefix, euro);
    EXPECT_EQ(back.getMainFilename(), file);
}

TEST_F(SceneFiles, ASceneRunsNoCommandsEvenInsideAReadThatMay)
{
    cReg::instance(); // the registry's commands exist
    const QString clip = touch(QStringLiteral("clip.avi"));
    write(QStringLiteral("evil.scene"), QByteArray("[{#load(\"libevil.so\"); filename = \"clip.avi\";"
                                                   " e = #setEnv(\"ORV_SCENE_TEST,1\");}]"));
    cSceneFile scene(path(QStringLiteral("evil.scene")), QString(), cRange<qint64>(0, 0), QString());
    {
        // The surrounding scope allows all commands, so a refusal can only come from expandScene
        // narrowing the policy for its own read. The braces end the scope before the checks.
        const cAttrCmd::PolicyScope configuration(cAttrCmd::eAllCommands);
        scene.expandScene();
    }
    EXPECT_TRUE(qgetenv("ORV_SCENE_TEST").isEmpty());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Command not allowed here: load")), 1);
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Command not allowed here: setEnv")), 1);
    // A refused command does not end the reading: the filename behind it is still taken.
    EXPECT_EQ(scene.getMainFilename(), clip);
    // Clears the variable should the command have run after all, so later tests in this process
    // start without it.
    qunsetenv("ORV_SCENE_TEST");
}

TEST_F(SceneFiles, BrokenOrMissingScenesAreReported)
{
    touch(QStringLiteral("clip.avi"));
    cSceneFile missing(path(QStringLiteral("gone.scene")), QString(), cRange<qint64>(0, 0), QString());
    missing.expandScene();
    EXPECT_FALSE(missing.isExpanded()) << "tried again next time";
    EXPECT_EQ(trace.countContaining(cTracer::cerr, path(QStringLiteral("gone.scene")) + QStringLiteral(" is not readable.")), 1);

    const QString broken = write(QStringLiteral("broken.scene"), QByteArray("[{filename = \"clip.avi\";}, {filename = "));
    cSceneFile partial(broken, QString(), cRange<qint64>(0, 0), QString());
    // The text breaks off inside the second element. Unlike a missing scene this one counts as
    // expanded after the failure, and the message names the scene file with its full path.
    partial.expandScene();
    EXPECT_TRUE(partial.isExpanded());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, broken + QStringLiteral(" is no valid .scene file.")), 1);
    EXPECT_TRUE(cMultiPlayerStation::s_callstack.isEmpty());
}

TEST_F(SceneFiles, CancellingTheProgressDialogKeepsTheScenesReadSoFar)
{
    touch(QStringLiteral("clip.avi"));
    // Enough lines to keep the reader busy until its progress dialog appears; a short list could
    // be done before that.
    const int lines = 40000;
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "clip.avi|1:2\n";
    QString label;
    // Answers the dialog as soon as it is shown, from the events it handles.
    QTimer user;
    // With interval 0 the timer fires whenever events are handled. readSeq blocks this thread, so
    // the slot runs only from the events the reader itself processes.
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(widget);
            // The dialog is made by the reader, so it has to be found by type among the top-level
            // widgets. Checking wasCanceled keeps it from being cancelled twice.
            if (dialog && dialog->isVisible() && !dialog->wasCanceled()) {
                label = dialog->labelText();
                dialog->cancel();
            }
        }
    });
    user.start();
    const QList<cSceneFile> list = readSeq(QStringLiteral("long.seq"), text);
    user.stop();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Analyzing .seq File ("))) << label.toStdString();
    // How many scenes were read before the cancel depends on timing, so only the limits are
    // checked: some, but fewer than 40000.
    EXPECT_GT(list.size(), 0);
    EXPECT_LT(list.size(), lines);
    EXPECT_TRUE(cMultiPlayerStation::s_callstack.isEmpty());
}

TEST_F(SceneFiles, OddLinesGiveAPlainSceneOrAMessageAndNothingWorse)
{
    const QString clip = touch(QStringLiteral("clip.avi"));
    struct Row
    {
        const char* name;
        QByteArray line;
        qint64 first, second;
    };
    const qint64 most = std::numeric_limits<qint64>::max();
    // A frame number beyond 64 bits and 1e400, beyond a double, drop the range to 0 to 0. 1e300
    // fits a double but not 64-bit nanoseconds, so it is capped at the maximum; nan becomes 0 and
    // inf the maximum. The NUL row passes its length, 8 + 1 + 4 = 13, since the literal would
    // otherwise end at the NUL. That byte and the stray C3 end the name, so the range behind them
    // is lost.
    const Row rows[] = {
        {"a frame number past 64 bits", QByteArray("clip.avi|99999999999999999999:1"), 0, 0},
        {"a time past a double", QByteArray("clip.avi|1e400s:2s"), 0, 0},
        {"a time past 64-bit nanoseconds", QByteArray("clip.avi|2s:1e300s"), 2000000000, most},
        {"times that are no numbers", QByteArray("clip.avi|nans:infs"), 0, most},
        {"a NUL byte after the name", QByteArray("clip.avi\0|1:2", 13), 0, 0},
        {"a broken UTF-8 sequence after the name", QByteArray("clip.avi\xC3|1:2"), 0, 0},
        {"a very long range tail", QByteArray("clip.avi|1:2") + QByteArray(1 << 20, ' ') + "x", 1, 2},
    };
    // The last row puts 1048576 blanks and an x behind a valid range, which still has to read 1 to
    // 2.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<cSceneFile> list = readSeq(QStringLiteral("odd.seq"), row.line);
        ASSERT_EQ(names(list), QStringList{clip});
        QString unit;
        const cRange<qint64> range = list[0].getRange(unit);
        EXPECT_EQ(range.getMin(), row.first);
        EXPECT_EQ(range.getMax(), row.second);
    }
    // A name as long as the line is taken whole and reported.
    trace.clear();
    const QList<cSceneFile> list = readSeq(QStringLiteral("long.seq"), QByteArray(4000, 'a'));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral(" is not readable.")), 1);
}
