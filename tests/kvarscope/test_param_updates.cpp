// Upgrading outdated values files with their meta file's update steps: the
// codes, the lines on the standard output tracer, the tree each change
// leaves, the path rules, and that a failed update leaves the file alone.

#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramUpdate.h"

#include "ParamFileBuilder.h"
#include "traceCapture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <string>

namespace {

using orvtest::ParamFileBuilder;

// A file that cannot be opened reads as an empty array. The value files written here have content,
// so a comparison with an earlier image also fails if the file has vanished.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value tree as one line: name=value for a parameter, name{...} for a
// group, in document order.
QString describe(mxml_node_t* parent)
{
    // Walks one level of siblings and calls itself for each group, so the nesting of the braces
    // mirrors the nesting of the file and a single string comparison covers names, values, order
    // and depth.
    QStringList parts;
    for (mxml_node_t* n = mxmlGetFirstChild(parent); n; n = mxmlGetNextSibling(n)) {
        // The whitespace between elements is held as nodes of its own and must not reach the text.
        if (mxmlGetType(n) != MXML_ELEMENT)
            continue;
        const QString name = QString::fromUtf8(mxmlElementGetAttr(n, "name"));
        // Having a value attribute, not the element's type, decides the form. An empty value still
        // gives "name=", while an element without the attribute gives "name{}" even when it has no
        // children.
        if (const char* value = mxmlElementGetAttr(n, "value"))
            parts.append(name + QLatin1Char('=') + QString::fromUtf8(value));
        else
            parts.append(name + QLatin1Char('{') + describe(n) + QLatin1Char('}'));
    }
    return parts.join(QLatin1Char(' '));
}

// Both strings stay empty when the file cannot be loaded or has no parameter_root, so a broken
// result fails the comparison with an expected version or tree.
struct FileState
{
    QString version; // "1.2.0"
    QString tree;
};

FileState stateOf(const QString& path)
{
    mxml_node_t* document = load_xml_file(QFile::encodeName(path).constData());
    if (!document)
        return {};
    mxml_node_t* root = mxmlFindElement(document, document, "parameter_root", nullptr, nullptr, MXML_DESCEND_FIRST);
    FileState state;
    if (root) {
        // A missing version attribute turns into an empty part, for example "1..0", and so cannot
        // pass for a zero.
        state.version = QStringLiteral("%1.%2.%3")
                            .arg(QString::fromUtf8(mxmlElementGetAttr(root, "value_version_major")),
                                 QString::fromUtf8(mxmlElementGetAttr(root, "value_version_minor")),
                                 QString::fromUtf8(mxmlElementGetAttr(root, "value_version_patch")));
        state.tree = describe(root);
    }
    // The attribute pointers refer to memory of the tree, so it may be freed only now, after
    // fromUtf8 has copied them into strings.
    mxmlDelete(document);
    return state;
}

// a=1 g{b=2 c=3} d=4, meta and values.
void baseSet(ParamFileBuilder& b)
{
    // The third argument is the default kept in the meta file, the fourth the current value. They
    // differ for each parameter (12 against 2 for b), so resetting to the default is visible in
    // the tree.
    const char* bounds = R"(minValue="0" maxValue="99")";
    b.param("uint8", "a", "11", "1", bounds);
    b.beginGroup("g").param("uint8", "b", "12", "2", bounds).param("uint8", "c", "13", "3", bounds).endGroup();
    b.param("uint8", "d", "14", "4", bounds);
}

class ParamUpdateTest : public ::testing::Test
{
protected:
    // files() hands out bare pointers into the two byte arrays, so the Written object has to stay
    // alive and unchanged for as long as the result is in use.
    struct Written
    {
        QString values;
        QByteArray valuesName;
        QByteArray metaName;
        param_files_t files() const { return {valuesName.constData(), metaName.constData()}; }
    };

    // The base name is fixed, so the cases of one test reuse the same two paths. Each case must
    // write its set again, because a successful update changes the values file.
    Written write(const ParamFileBuilder& builder)
    {
        const auto paths = builder.write(QDir(m_dir.path()), QStringLiteral("set"));
        return {paths.first, QFile::encodeName(paths.first), QFile::encodeName(paths.second)};
    }

    // The closing line that update_param_file adds after the more specific messages. It names the
    // values file, whichever file caused the failure.
    QString failedLine(const Written& w, int code) const
    {
        return QStringLiteral("LOG_ERR: updating the parameter file '%1' failed (code %2)!").arg(w.values).arg(code);
    }

    QTemporaryDir m_dir;
    orvtest::TraceCapture m_trace{orvtest::TraceCapture::DropHeldBack};
};

// One run of the updater: build adds versions and steps on top of baseSet, and the other members
// state the outcome. Code 0 means updated, 1 means nothing to do, and both are silent. Any other
// code here is a failure.
struct VersionCase
{
    const char* what;
    std::function<void(ParamFileBuilder&)> build;
    int code;
    QString versionAfter;  // empty: the file stays byte-identical
    QStringList lines;     // before the closing "failed" line, which every failure adds
};

TEST_F(ParamUpdateTest, StepsRunInDocumentOrderAgainstTheVersionTheyLeft)
{
    // A template for the change element: set.arg(5) yields the element with value="5". The builder
    // lambdas capture it by reference, so they may run only inside this test.
    const QString set = QStringLiteral(R"(<change action="set" which="a" value="%1"/>)");
    const VersionCase cases[] = {
        {"two steps in order", [&](ParamFileBuilder& b) {
             // The first step leaves version 1.1.0, which is the source of the second, so a single
             // pass reaches 1.2.0.
             b.setMetaVersion("1.2.0");
             b.setValueVersion("1.0.0");
             b.updateStep("1.0.0", "1.1.0", set.arg(5)).updateStep("1.1.0", "1.2.0", set.arg(6));
         }, 0, "1.2.0", {}},
        {"two steps reversed", [&](ParamFileBuilder& b) {
             // The step from 1.1.0 is met first, does not match 1.0.0 and is passed over. The next
             // one then lifts the file to 1.1.0. There is no second pass, so the update ends with
             // code 0 below the meta file's 1.2.0.
             b.setMetaVersion("1.2.0");
             b.setValueVersion("1.0.0");
             b.updateStep("1.1.0", "1.2.0", set.arg(6)).updateStep("1.0.0", "1.1.0", set.arg(5));
         }, 0, "1.1.0", {}},
        {"source without patch reads as 0", [&](ParamFileBuilder& b) {
             // A source of "1.0" matches a file at 1.0.0.
             b.setMetaVersion("1.1.0");
             b.setValueVersion("1.0.0");
             b.updateStep("1.0", "1.1.0", set.arg(5));
         }, 0, "1.1.0", {}},
        {"already current", [&](ParamFileBuilder& b) {
             // No version is set, so the builder's equal defaults apply. The step is not run
             // although its source matches, because the versions are compared before any step is
             // looked at.
             b.updateStep("1.0.0", "1.1.0", set.arg(5));
         }, 1, {}, {}},
        {"downgrade", [&](ParamFileBuilder& b) {
             // The major number decides: 2.0.0 counts as newer than 1.9.9 although its minor and
             // patch numbers are lower.
             b.setMetaVersion("1.9.9");
             b.setValueVersion("2.0.0");
         }, 5, {}, {"LOG_ERR: version check detects a downgrade, abort!"}},
        {"no step applies", [&](ParamFileBuilder& b) {
             // The meta file is newer, but the only step starts from 0.9.0 and the file is at
             // 1.0.0. That is an error, unlike the silent code 1 for a file that is already
             // current.
             b.setMetaVersion("1.1.0");
             b.updateStep("0.9.0", "1.1.0", set.arg(5));
         }, 11, {}, {"LOG_ERR: No update step performed, abort!"}},
        {"recreate action", [&](ParamFileBuilder& b) {
             // Shares code 11 with the case where no step applies, but without its message, so
             // only the closing line is expected. The set before it has already run on the tree in
             // memory and must not reach the file.
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1.0", set.arg(5) + R"(<change action="recreate"/>)");
         }, 11, {}, {}},
        {"cancel action", [&](ParamFileBuilder& b) {
             // Stops the update with code 8, the same code as a change that fails, but gives no
             // line of its own.
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1.0", R"(<change action="cancel"/>)");
         }, 8, {}, {}},
        {"unknown action", [&](ParamFileBuilder& b) {
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1.0", R"(<change action="xyz" which="a"/>)");
         }, 7, {}, {"LOG_ERR: invalid action command 'xyz' found, abort!"}},
        {"r action of no known kind", [&](ParamFileBuilder& b) {
             // The actions remove, rename and recreate all start with this letter, so a lone "r"
             // must not be taken for one of them.
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1.0", R"(<change action="r" which="a"/>)");
         }, 7, {}, {"LOG_ERR: invalid action command 'r' found, abort!"}},
        {"no action", [&](ParamFileBuilder& b) {
             // A missing action attribute is reported with the word NULL in place of the action
             // and gets the same code as an unknown action.
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1.0", R"(<change which="a"/>)");
         }, 7, {}, {"LOG_ERR: invalid action command 'NULL' found, abort!"}},
        {"no update procedure", [&](ParamFileBuilder& b) { b.setMetaVersion("1.1.0"); }, 6, {},
         {"LOG_ERR: could not find element '_update_procedure' (update_value_file(...) aborted)!"}},
        {"no update step", [&](ParamFileBuilder& b) {
             // A procedure without steps gives the same code 6 as a missing procedure. Only the
             // element named in the message tells the two apart.
             b.setMetaVersion("1.1.0");
             b.rawMeta("<_update_procedure><comment>none yet</comment></_update_procedure>");
         }, 6, {}, {"LOG_ERR: could not find element 'update_step' (update_value_file(...) aborted)!"}},
        {"step without source", [&](ParamFileBuilder& b) {
             b.setMetaVersion("1.1.0");
             b.rawMeta(R"(<_update_procedure><update_step><dest_value_version major="1" minor="1" patch="0"/>)"
                       "</update_step></_update_procedure>");
         }, 2, {}, {"LOG_ERR: could not find element 'src_value_version' (getSrcVer(...) aborted)!"}},
        {"step without destination", [&](ParamFileBuilder& b) {
             // The source matches the file's 1.0.0, so this case gets past the source check and
             // fails on the destination, again with code 2.
             b.setMetaVersion("1.1.0");
             b.rawMeta(R"(<_update_procedure><update_step><src_value_version major="1" minor="0" patch="0"/>)"
                       "</update_step></_update_procedure>");
         }, 2, {}, {"LOG_ERR: could not find element 'dest_value_version' (getUpdDestVer(...) aborted)!"}},
        {"destination without patch", [&](ParamFileBuilder& b) {
             // Unlike the source, a destination must give its patch number. The failure shows when
             // the new version is to be stored, and it produces two lines before the closing one.
             b.setMetaVersion("1.1.0");
             b.updateStep("1.0.0", "1.1", set.arg(5));
         }, 9, {}, {"LOG_ERR: (set_new_value_file_version): could not extract version from meta file, abort!",
                    "LOG_ERR: Could not update version in updated value file, abort!"}},
        {"a later step fails after an earlier one ran", [&](ParamFileBuilder& b) {
             // The first step succeeds and the second fails. The file must still hold its old
             // bytes, which shows that steps are not saved one at a time.
             b.setMetaVersion("1.2.0");
             b.updateStep("1.0.0", "1.1.0", set.arg(5))
                 .updateStep("1.1.0", "1.2.0", R"(<change action="set" which="nobody" value="1"/>)");
         }, 8, {}, {"LOG_ERR: (upd_set_to_value): could not find element with attribute 'nobody' in value file, abort!"}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new builder for each case, so versions and steps of one case cannot leak into the
        // next.
        ParamFileBuilder builder;
        baseSet(builder);
        c.build(builder);
        const Written w = write(builder);
        const QByteArray before = readAll(w.values);
        // Cleared directly before the call, so the lines compared below come from this update
        // alone.
        m_trace.clear();
        EXPECT_EQ(update_param_file(w.files()), c.code);
        QStringList expected = c.lines;
        // Code 1 is left out along with 0: a file that is already current is not a failure and
        // gets no closing line.
        if (c.code != 0 && c.code != 1)
            expected.append(failedLine(w, c.code));
        EXPECT_EQ(m_trace.general(), expected);
        if (c.versionAfter.isEmpty())
            EXPECT_EQ(readAll(w.values), before) << "a failed or needless update leaves the file as it was";
        else {
            EXPECT_EQ(stateOf(w.values).version, c.versionAfter);
            // Written in the library's layout: four blanks per level.
            const QByteArray text = readAll(w.values);
            // The first pattern starts at the end of the root's start tag and expects its first
            // child after four blanks. The second expects b, one level deeper, after eight. Only
            // the value of a is left open, since the successful cases change nothing else.
            EXPECT_TRUE(text.contains("\">\n    <uint8 name=\"a\" value=\"")) << text.constData();
            EXPECT_TRUE(text.contains("\n    <parameter_group name=\"g\">\n        <uint8 name=\"b\" value=\"2\" />\n"))
                << text.constData();
        }
    }
}

// Failures found before any step is considered: an unreadable meta file gives 3, an unreadable
// values file 4, and a root element of the wrong name 5.
TEST_F(ParamUpdateTest, FileLevelFailures)
{
    ParamFileBuilder builder;
    baseSet(builder);
    builder.setMetaVersion("1.1.0");
    builder.updateStep("1.0.0", "1.1.0", R"(<change action="set" which="a" value="5"/>)");
    const Written w = write(builder);
    // A path in the test's own folder at which nothing is ever written, so opening it is certain
    // to fail.
    const QByteArray missing = QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("none.xml")));

    m_trace.clear();
    // The meta file is the missing one here, yet the closing line still names the values file.
    EXPECT_EQ(update_param_file({w.valuesName.constData(), missing.constData()}), 3);
    EXPECT_EQ(m_trace.general(),
              (QStringList{QStringLiteral("LOG_ERR: could not read meta file '%1'!").arg(QString::fromUtf8(missing)),
                           QStringLiteral("LOG_ERR: updating the parameter file '%1' failed (code 3)!")
                               .arg(QString::fromUtf8(w.valuesName))}));
    m_trace.clear();
    EXPECT_EQ(update_param_file({missing.constData(), w.metaName.constData()}), 4);
    EXPECT_EQ(m_trace.general(),
              (QStringList{QStringLiteral("LOG_ERR: could not read value file '%1'!").arg(QString::fromUtf8(missing)),
                           QStringLiteral("LOG_ERR: updating the parameter file '%1' failed (code 4)!")
                               .arg(QString::fromUtf8(missing))}));

    // A values file of another root kind fails the version check.
    const QString other = QDir(m_dir.path()).filePath(QStringLiteral("other_values.xml"));
    // Well-formed XML whose root name differs only in its last letter, so the failure comes from
    // the name check and not from the parser.
    ParamFileBuilder::writeFile(other, "<?xml version=\"1.0\"?><parameter_rooz name=\"x\"/>");
    const QByteArray otherName = QFile::encodeName(other);
    m_trace.clear();
    // The check's own code 3 appears only inside the message. The caller gets 5, the same code as
    // for a downgrade.
    EXPECT_EQ(update_param_file({otherName.constData(), w.metaName.constData()}), 5);
    EXPECT_EQ(m_trace.general(),
              (QStringList{QStringLiteral("LOG_ERR: invalid value file: 'parameter_rooz'."),
                           QStringLiteral("LOG_ERR: version check returned an error (code 3), abort!"),
                           QStringLiteral("LOG_ERR: updating the parameter file '%1' failed (code 5)!").arg(other)}));
}

TEST_F(ParamUpdateTest, UnwritableResultKeepsTheOldFile)
{
    // A file-size limit stands in for a full disk: the updated file is longer.
    ParamFileBuilder builder;
    baseSet(builder);
    builder.setMetaVersion("1.1.0");
    // The new parameter adds over 400 bytes, far more than the 16 bytes of slack the size limit
    // leaves below.
    builder.updateStep("1.0.0", "1.1.0",
                       R"(<change action="add" which="long" elem_type="string" value=")" + QString(400, 'x') +
                           R"(" insert_mode="after" position="d"/>)");
    const Written w = write(builder);
    const QByteArray before = readAll(w.values);
    // By default, writing past the size limit raises this signal and ends the process. When it is
    // ignored, the write call fails instead, and that is the error the updater has to handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Copying the old limits keeps the hard limit as it is. Only the soft one is lowered, so an
    // ordinary user can raise it again afterwards.
    rlimit small = previous;
    small.rlim_cur = rlim_t(before.size()) + 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_trace.clear();
    // The limit holds for the whole process, so the code is only stored here. The expectations
    // wait until limit and handler are restored, since a report written to a file could hit the
    // limit too.
    const int code = update_param_file(w.files());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(code, 10);
    EXPECT_EQ(m_trace.general(),
              (QStringList{QStringLiteral("LOG_ERR: Could not write updated data to file '%1'!").arg(w.values),
                           failedLine(w, 10)}));
    // Writing straight over the old file would have damaged it before the limit was reached, so
    // equal bytes show that the old content is given up only once the new text is complete.
    EXPECT_EQ(readAll(w.values), before);
}

// One change element, run as the only content of a single step. The outcome is either the whole
// tree after it or the error it reports.
struct ChangeCase
{
    const char* what;
    QString change;
    QString treeAfter; // empty: the change fails with code 8 and the line below
    // Given without the "LOG_ERR: " prefix, which the test puts in front.
    QString line;
};

TEST_F(ParamUpdateTest, EachChangeEditsTheValueTree)
{
    // Whole trees are compared, so each case also shows that the rest stayed put. A move without
    // dest_name uses the full path as the new name, so b arrives as "g/b". Moving a group takes
    // only the element and drops its children. An insert mode needs to match only at its start, so
    // "beforehand" works as "before", while "inside" and "under" are refused.
    const ChangeCase cases[] = {
        {"add before", R"(<change action="add" which="n" elem_type="uint8" value="9" insert_mode="before" position="g/c"/>)",
         "a=1 g{b=2 n=9 c=3} d=4", {}},
        {"add after", R"(<change action="add" which="n" elem_type="uint8" value="9" insert_mode="after" position="a"/>)",
         "a=1 n=9 g{b=2 c=3} d=4", {}},
        {"add as first child", R"(<change action="add" which="n" elem_type="uint8" value="9" insert_mode="child" position="g"/>)",
         "a=1 g{n=9 b=2 c=3} d=4", {}},
        {"add a group, which has no value",
         R"(<change action="add" which="n" elem_type="parameter_group" value="9" insert_mode="after" position="d"/>)",
         "a=1 g{b=2 c=3} d=4 n{}", {}},
        {"modes match on their first letters",
         R"(<change action="add" which="n" elem_type="uint8" value="9" insert_mode="beforehand" position="d"/>)",
         "a=1 g{b=2 c=3} n=9 d=4", {}},
        {"trailing slash", R"(<change action="set" which="g/c/" value="7"/>)", "a=1 g{b=2 c=7} d=4", {}},
        {"set to value", R"(<change action="set" which="d" value="8"/>)", "a=1 g{b=2 c=3} d=8", {}},
        {"set to default", R"(<change action="default" which="g/b"/>)", "a=1 g{b=12 c=3} d=4", {}},
        {"rename", R"(<change action="rename" which="g/c" dest_name="cc"/>)", "a=1 g{b=2 cc=3} d=4", {}},
        {"remove a group", R"(<change action="remove" which="g"/>)", "a=1 d=4", {}},
        {"move with a new name", R"(<change action="move" which="g/b" dest_name="b2" insert_mode="after" position="d"/>)",
         "a=1 g{c=3} d=4 b2=2", {}},
        {"move keeps the path as the name", R"(<change action="move" which="g/b" insert_mode="before" position="a"/>)",
         "g/b=2 a=1 g{c=3} d=4", {}},
        {"a moved group arrives empty", R"(<change action="move" which="g" insert_mode="after" position="d"/>)",
         "a=1 d=4 g{}", {}},
        {"nested change elements run too", R"(<block><change action="set" which="a" value="0"/></block>)",
         "a=0 g{b=2 c=3} d=4", {}},
        {"double slash", R"(<change action="set" which="g//c" value="7"/>)", {},
         "(upd_set_to_value): could not find element with attribute 'g//c' in value file, abort!"},
        {"leading slash", R"(<change action="remove" which="/g"/>)", {},
         "(upd_remove): could not find element with attribute '/g' in value file, abort!"},
        {"add without mode", R"(<change action="add" which="n" elem_type="uint8" value="9" position="a"/>)", {},
         "(upd_add): missing attribute 'insert_mode' in update element, abort!"},
        {"add without position", R"(<change action="add" which="n" elem_type="uint8" value="9" insert_mode="after"/>)", {},
         "(upd_add): missing attribute 'position' in update element, abort!"},
        {"add with an unknown mode", R"(<change action="add" which="n" elem_type="uint8" insert_mode="inside" position="a"/>)",
         {}, "(upd_add): invalid value ('inside') for attribute 'insert_mode', abort!"},
        {"add at no position", R"(<change action="add" which="n" elem_type="uint8" insert_mode="after" position="zz"/>)", {},
         "(upd_add): could not find the position element with attribute 'name' = 'zz', abort!"},
        {"add without a type", R"(<change action="add" which="n" value="9" insert_mode="after" position="a"/>)", {},
         "(upd_add): could not create new element 'elemTypeStr'"},
        {"move of nothing", R"(<change action="move" which="zz" insert_mode="after" position="a"/>)", {},
         "(upd_move): could not find element with attribute 'zz' in value file, abort!"},
        {"move without mode", R"(<change action="move" which="a" position="d"/>)", {},
         "(upd_move): missing attribute 'insert_mode' in update element, abort!"},
        {"move without position", R"(<change action="move" which="a" insert_mode="after"/>)", {},
         "(upd_move): missing attribute 'position' in update element, abort!"},
        {"move with an unknown mode", R"(<change action="move" which="a" insert_mode="under" position="d"/>)", {},
         "(upd_move): invalid value ('under') for attribute 'insert_mode', abort!"},
        {"move to no position", R"(<change action="move" which="a" insert_mode="after" position="zz"/>)", {},
         "(upd_move): could not find the position element with attribute 'name' = 'zz', abort!"},
        {"rename of nothing", R"(<change action="rename" which="zz" dest_name="y"/>)", {},
         "(upd_rename): could not find element with attribute 'zz' in value file, abort!"},
        {"default of nothing", R"(<change action="default" which="zz"/>)", {},
         "(upd_set_to_default): could not find element with attribute 'zz' in meta file, abort!"},
        {"default without a default", R"(<change action="default" which="nodef"/>)", {},
         "(upd_set_to_default): could not find default value for element 'nodef' in meta file, abort!"},
        {"default of a meta-only element", R"(<change action="default" which="metaonly"/>)", {},
         "(upd_set_to_default): could not find element with attribute 'metaonly' in value file, abort!"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ParamFileBuilder builder;
        baseSet(builder);
        // These two elements exist in the meta file only and fix the order of lookups for the
        // default action. For nodef the missing default is reported, although the values file
        // lacks the element too, so the default is looked up first. For metaonly the default is
        // found, and the search in the values file then fails.
        builder.rawMeta(R"(<uint8 name="nodef" minValue="0" maxValue="9"/>)");
        builder.rawMeta(R"(<uint8 name="metaonly" default="1" minValue="0" maxValue="9"/>)");
        builder.setMetaVersion("1.1.0");
        builder.setValueVersion("1.0.0");
        // The step leads exactly from the file's version to the meta version, so the change under
        // test is the only thing that can go wrong.
        builder.updateStep("1.0.0", "1.1.0", c.change);
        const Written w = write(builder);
        const QByteArray before = readAll(w.values);
        m_trace.clear();
        // An empty tree can serve as the mark for failure because no successful change here
        // removes every parameter.
        if (c.treeAfter.isEmpty()) {
            EXPECT_EQ(update_param_file(w.files()), 8);
            EXPECT_EQ(m_trace.general(), (QStringList{QStringLiteral("LOG_ERR: ") + c.line, failedLine(w, 8)}));
            EXPECT_EQ(readAll(w.values), before);
        } else {
            EXPECT_EQ(update_param_file(w.files()), 0);
            EXPECT_TRUE(m_trace.general().isEmpty()) << m_trace.general().join('\n').toStdString();
            const FileState after = stateOf(w.values);
            EXPECT_EQ(after.tree, c.treeAfter);
            // The version is raised even when the change touches a single value, so the step would
            // not run a second time.
            EXPECT_EQ(after.version, QStringLiteral("1.1.0"));
        }
    }
}

// A path in the syntax of the which and position attributes, with the element it must lead to.
struct PathCase
{
    const char* path;
    const char* found; // the value of the element found, nullptr for none
};

TEST_F(ParamUpdateTest, NamePathsSearchDepthFirstBelowEachStep)
{
    // The names x and y each occur twice, nested and at the top level, with the nested one first
    // in the document. The values differ, so the result tells which of the two was found.
    const char* xml = "<?xml version=\"1.0\"?><parameter_root name=\"root\">"
                      "<parameter_group name=\"g\"><uint8 name=\"x\" value=\"inner\"/>"
                      "<parameter_group name=\"h\"><uint8 name=\"y\" value=\"deep\"/></parameter_group></parameter_group>"
                      "<uint8 name=\"x\" value=\"outer\"/><uint8 name=\"y\" value=\"top\"/></parameter_root>";
    // The two lengths on either side of the limit for one name in a path: 255 characters are still
    // found, 256 are not.
    const std::string longName(255, 'n');
    const std::string tooLong(256, 'n');
    const std::string withLong = std::string("<?xml version=\"1.0\"?><parameter_root name=\"r\"><uint8 name=\"") +
                                 longName + "\" value=\"long\"/><uint8 name=\"" + tooLong +
                                 "\" value=\"too long\"/></parameter_root>";
    mxml_node_t* document = mxmlLoadString(nullptr, xml, xml_load_type_cb);
    mxml_node_t* longDocument = mxmlLoadString(nullptr, withLong.c_str(), xml_load_type_cb);
    // Both trees must exist before the lookups, which would otherwise start from a null node.
    ASSERT_TRUE(document && longDocument);
    // A step matches at any depth below the previous one, so "g/y" finds y although h lies
    // between, and "h/y" need not start at the top. The search goes down before it goes on: "y"
    // gives "deep", not the shallower "top". One trailing slash is allowed, but an empty step
    // elsewhere finds nothing. The root's own name counts as a step as well.
    const PathCase cases[] = {
        {"x", "inner"},     {"y", "deep"},      {"g/y", "deep"},   {"h/y", "deep"},    {"g/h/y", "deep"},
        {"g/x/", "inner"},  {"g//x", nullptr}, {"/g/x", nullptr},  {"", nullptr},
        {"/", nullptr},     {"q/x", nullptr},   {"x/x", nullptr},  {"root/x", "inner"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        mxml_node_t* node = find_by_name_path(document, c.path);
        // Without a node the value stays null. EXPECT_STREQ accepts a null pointer and reports a
        // mismatch, so a failed lookup does not crash the test.
        const char* value = node ? mxmlElementGetAttr(node, "value") : nullptr;
        if (!c.found)
            EXPECT_EQ(node, nullptr) << (value ? value : "");
        else
            EXPECT_STREQ(value, c.found);
    }
    EXPECT_STREQ(mxmlElementGetAttr(find_by_name_path(document, "g"), "name"), "g");
    // Compares node pointers, so it must be the very same element and not merely one of the same
    // name.
    EXPECT_EQ(find_by_name_path(document, "g/"), find_by_name_path(document, "g"));
    mxml_node_t* atLimit = find_by_name_path(longDocument, longName.c_str());
    // Has to stop the test on failure, as the next line reads an attribute of this node.
    ASSERT_NE(atLimit, nullptr);
    EXPECT_STREQ(mxmlElementGetAttr(atLimit, "value"), "long");
    // The document does contain an element with this name, so the null result comes from the
    // length and not from a missing element.
    EXPECT_EQ(find_by_name_path(longDocument, tooLong.c_str()), nullptr);
    mxmlDelete(document);
    mxmlDelete(longDocument);
}

TEST_F(ParamUpdateTest, NamePathSearchStopsAtTheNestingBound)
{
    mxml_node_t* document = mxmlNewXML("1.0");
    mxml_node_t* node = mxmlNewElement(document, "parameter_root");
    // Each new element becomes the parent of the next, which gives a chain of 300 groups below the
    // root, well past the bound of 256.
    for (int i = 0; i < 300; ++i)
        node = mxmlNewElement(node, "parameter_group");
    // Only the innermost group has a name, so the search cannot succeed early and has to run into
    // the bound.
    mxmlElementSetAttr(node, "name", "bottom");
    m_trace.clear();
    EXPECT_EQ(find_by_name_path(document, "bottom"), nullptr);
    // Exactly one line is expected: reaching the bound must not be reported again for each level
    // on the way back up.
    EXPECT_EQ(m_trace.general(), QStringList{QStringLiteral("LOG_ERR: parameter groups nested deeper than 256 levels.")});
    mxmlDelete(document);
}

} // namespace
