// The graph writer: the exact text of every option set for one project, the
// companion, the multiple-files mode and its references, readable names,
// hidden graphs, failed writes and the text encodings.
#include "writer_support.h"

#include "flowcore/cImport.h"

#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A project with a changed and a disabled station, a sub-graph with an
// audited input and a declared output, and channels: one disabled, one
// volatile, one into the sub-graph.
struct Fixture : WriterWorld
{
    // Order matters: sub must exist before inner is put into it, and subIn before the last channel
    // can end there. The station values set here differ from the type's defaults, so the
    // changed-only option sets have something to write.
    Fixture()
    {
        src = box("src");
        dis = box("dis");
        sink = box("sink");
        sub = graph("sub");
        inner = box("inner", sub);

        // The changes differ in depth: a plain value, one key of the nested map opts (b goes from
        // 2 to 5) and one element of the array taps. The untouched a = 1 and the other elements
        // make both containers only partly changed.
        src->m_gain = 2.5;
        src->getParams().getSubObject(QStringLiteral("opts"))->setSubObject(cObj::createFromString("5"), QStringLiteral("b"), true);
        src->getParams().getSubObject(QStringLiteral("taps"))->setSubObject(cObj::createFromString("9"), 1, true);
        inner->m_gain = 0.5;
        sink->in().enableAudit(true);
        dis->setEnabled(false);

        subIn = sub->createImport(&inner->in(), QStringLiteral("subIn"));
        subIn->enableAudit(true);
        sub->createExport(nullptr, QStringLiteral("subOut"));

        cChannel* off = project->createChannel(&src->out(), &dis->in());
        off->setEnabled(false);
        cChannel* vol = project->createChannel(&src->out(), &sink->in());
        vol->setParams(mapOf("{ volatile = true; }"));
        project->createChannel(&src->out(), subIn);
    }

    WriterBox* src;
    WriterBox* dis;
    WriterBox* sink;
    WriterBox* inner;
    cGraph* sub;
    cIPortBase* subIn;
};

// name serves three times: as trace label, as output folder and as the folder of the expected
// files. The three switches go to writeGraph in the order declared here.
struct OptionSet
{
    const char* name;
    bool withParams;
    bool multipleFiles;
    bool changedOnly;
};

// Six of the eight combinations: changedOnly is not combined with withParams switched off.
const OptionSet kOptionSets[] = {
    {"single-noparams", false, false, false}, {"single-all", true, false, false},
    {"single-changed", true, false, true},    {"multi-noparams", false, true, false},
    {"multi-all", true, true, false},         {"multi-changed", true, true, true},
};

QString dataFolder(const char* i_set)
{
    return QStringLiteral(ORV_FLOWCORE_TEST_DATA "/") + QString::fromLatin1(i_set);
}

// Lines of a graph file: the reference file names it holds.
QStringList referencesIn(const QByteArray& i_text)
{
    QStringList found;
    // The capture is the quoted file name as it stands in the text, without the .cgraph ending, so
    // callers append that themselves: GraphFile (S filename="flowS" yields flowS. The graph name
    // in front must consist of word characters; with a name such as a#1 the reference would be
    // missed.
    const QRegularExpression pattern(QStringLiteral("GraphFile \\(\\w+ filename=\"([^\"]*)\""));
    auto it = pattern.globalMatch(QString::fromLatin1(i_text));
    while (it.hasNext())
        found.append(it.next().captured(1));
    return found;
}

} // namespace

// Each set is written from a fresh project into a folder of its own, then compared with the stored
// files: the list of names first, the bytes of each file after that. Only the folder creation is
// an ASSERT; the other checks go on, so one run shows the differences of all sets.
TEST(GraphWriter, EachOptionSetWritesTheExpectedFilesByteForByte)
{
    for (const OptionSet& set : kOptionSets) {
        SCOPED_TRACE(set.name);
        Fixture f;
        const QString folder = f.path(QString::fromLatin1(set.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(f.project->writeGraph(folder + QStringLiteral("/flow.cgraph"), set.withParams, set.multipleFiles,
                                          set.changedOnly));
        const QMap<QString, QByteArray> written = folderFiles(folder);
        // To review a changed writer: ORV_WRITER_OUT=<folder> keeps a copy.
        const QString keep = qEnvironmentVariable("ORV_WRITER_OUT");
        // The copy is made before the comparison, so it is there for a failing set too. With the
        // variable unset or empty nothing is copied.
        if (!keep.isEmpty()) {
            QDir().mkpath(keep + QLatin1Char('/') + QString::fromLatin1(set.name));
            for (auto it = written.constBegin(); it != written.constEnd(); ++it)
                writeBytes(keep + QLatin1Char('/') + QString::fromLatin1(set.name) + QLatin1Char('/') + it.key(),
                           it.value());
        }
        const QMap<QString, QByteArray> expected = folderFiles(dataFolder(set.name));
        // Two empty maps would pass the comparisons below, so an empty or absent data folder has
        // to fail here.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(written.keys(), expected.keys());
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(written.value(it.key()).toStdString(), it.value().toStdString());
        }
        for (const QByteArray& text : written) {
            // Values marked not to be saved stay out in every mode: the
            // station's cache and scratch entries, the ports' enabled switch.
            EXPECT_FALSE(text.contains("4242"));
            EXPECT_FALSE(text.contains("scratch"));
            EXPECT_FALSE(text.contains("cache"));
            EXPECT_FALSE(text.contains("enabled = true"));
        }
        EXPECT_TRUE(f.trace.errors().isEmpty()) << f.trace.errors().join('\n').toStdString();
    }
}

TEST(GraphWriter, CompanionOfFlowHasItsExactTextAndNoFinalLineBreak)
{
    WriterWorld w;
    WriterBox* box = w.box("box");
    box->m_gain = 3.0;
    cGraph* sub = w.graph("sub");
    w.box("inner", sub);
    ASSERT_TRUE(w.project->writeGraph(w.path("flow.cgraph"), false, false, false));
    const QByteArray companion = fileBytes(w.path("flow.cfg"));
    // The changed-only switch is off, so inner lists its untouched defaults as well. The layout
    // counts to the last byte: taps, the last entry of a station, has no semicolon, the brackets
    // after sub close on one line, and the text ends at the brace.
    const QByteArray expected = "{\n"
                                "  autostart/flow/graph = \"flow\";\n"
                                "  autostart/flow/param = \n"
                                "  {\n"
                                "    box = \n"
                                "      {\n"
                                "        threadGroup = 0U;\n"
                                "        gain = 3.00000;\n"
                                "        label = \"box\";\n"
                                "        opts = \n"
                                "        {\n"
                                "          a = 1;\n"
                                "          b = 2;\n"
                                "        }\n"
                                "        taps = [1, 2, 3]\n"
                                "      }\n"
                                "    sub = \n"
                                "    {\n"
                                "      inner = \n"
                                "        {\n"
                                "          threadGroup = 0U;\n"
                                "          gain = 1.00000;\n"
                                "          label = \"box\";\n"
                                "          opts = \n"
                                "          {\n"
                                "            a = 1;\n"
                                "            b = 2;\n"
                                "          }\n"
                                "          taps = [1, 2, 3]\n"
                                "        }\n"
                                "    };  }\n"
                                "}";
    EXPECT_EQ(companion.toStdString(), expected.toStdString());
    // What the companion says reads back as a configuration.
    cMapObj read;
    // The keys autostart/flow/graph and autostart/flow/param are written in one piece, yet a path
    // used for reading can run on from there through the nested maps to box/gain.
    EXPECT_TRUE(read.readString(QString::fromLatin1(companion)));
    QString graph;
    EXPECT_TRUE(read.getValue(graph, QStringLiteral("autostart/flow/graph")));
    EXPECT_EQ(graph, "flow");
    double gain = 0;
    EXPECT_TRUE(read.getValue(gain, QStringLiteral("autostart/flow/param/box/gain")));
    EXPECT_EQ(gain, 3.0);
}

// The companion has no place for channels: the graph file keeps what was
// changed on them.
TEST(GraphWriter, WithACompanionChannelsKeepTheirChangedParameters)
{
    WriterWorld w;
    WriterBox* a = w.box("a");
    WriterBox* b = w.box("b");
    cChannel* channel = w.project->createChannel(&a->out(), &b->in());
    ASSERT_NE(channel, nullptr);
    channel->getParams().writeObjValue<bool>(true, QStringLiteral("force"));
    ASSERT_TRUE(w.project->writeGraph(w.path("flow.cgraph"), false, false, false));
    // Neither station has a block, as their values are in flow.cfg, while the channel keeps its
    // own. If the value were left out here, it would be in neither file and lost on the next load.
    const QByteArray expected = "Graph (flow\n"
                                "  Station (test/writerBox a)\n"
                                "  Station (test/writerBox b)\n"
                                "\n"
                                "  Channel (a.out -> b.in\n"
                                "    {\n"
                                "      force = true;\n"
                                "    }\n"
                                "  )\n"
                                ")\n";
    EXPECT_EQ(fileBytes(w.path("flow.cgraph")).toStdString(), expected.toStdString());
    EXPECT_FALSE(fileBytes(w.path("flow.cfg")).contains("force"));
}

TEST(GraphWriter, CompanionNamesAndFailures)
{
    struct Row
    {
        const char* name;
        const char* file;
        const char* companion;
        const char* graphEntry;
    };
    // The companion's name and the graph entry follow different rules. For a.cgraph.x.cgraph the
    // companion loses only the last ending and becomes a.cgraph.x.cfg, while the entry keeps the
    // full file name; for flow.cgraph the entry is the bare flow.
    const Row rows[] = {
        {"a final .cgraph becomes .cfg", "flow.cgraph", "flow.cfg", "flow"},
        {"another suffix gets .cfg appended and the whole file name", "flow.graph", "flow.graph.cfg", "flow.graph"},
        {"only the final .cgraph is replaced", "a.cgraph.x.cgraph", "a.cgraph.x.cfg", "a.cgraph.x.cgraph"},
        {"no suffix at all", "flow", "flow.cfg", "flow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w;
        w.box("box");
        ASSERT_TRUE(w.project->writeGraph(w.path(row.file), false, false, false));
        const QByteArray graph = fileBytes(w.path(row.file));
        EXPECT_TRUE(graph.startsWith("Graph (flow\n  Station (test/writerBox box)\n)\n")) << graph.toStdString();
        const QByteArray companion = fileBytes(w.path(row.companion));
        EXPECT_TRUE(companion.contains(QByteArray("autostart/flow/graph = \"") + row.graphEntry + "\";"))
            << companion.toStdString();
        // The graph file and its companion, with no leftover from writing; QDir::Files does not
        // count hidden files.
        EXPECT_EQ(QDir(w.dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The companion alone fails: graph and companion go together, so the
    // old graph file stays, and the trace names the cause.
    WriterWorld w;
    w.box("box");
    const QByteArray old = "old graph\n";
    ASSERT_TRUE(writeBytes(w.path("flow.cgraph"), old));
    // A folder under the companion's name makes that one write fail, while the path of the graph
    // file stays writable.
    ASSERT_TRUE(QDir().mkpath(w.path("flow.cfg")));
    EXPECT_FALSE(w.project->writeGraph(w.path("flow.cgraph"), false, false, false));
    EXPECT_EQ(fileBytes(w.path("flow.cgraph")), old);
    ASSERT_EQ(w.trace.errors().size(), 1);
    const QString line = w.trace.errors().first();
    EXPECT_TRUE(line.startsWith("Could not write " + w.path("flow.cfg") + ": ")) << line.toStdString();
    // A Qt device answers "Unknown error" when it has recorded no cause, so that text would mean
    // the real reason was lost on the way to the trace.
    EXPECT_FALSE(line.endsWith("Unknown error")) << line.toStdString();
}

// A sub-graph without a file name of its own gets the name of its parent graph followed by its
// own: S in flow gives flowS, T in S gives ST. The main file's name plays no part in it.
TEST(GraphWriter, MultipleFilesFollowTheNamingRuleAndReferencesResolveFromTheirHolder)
{
    WriterWorld w;
    cGraph* s = w.graph("S");
    w.box("a", s);
    cGraph* t = w.graph("T", s);
    w.box("b", t);
    const QString d = w.path("d");
    ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_TRUE(w.project->writeGraph(d + "/main.cgraph", true, true, true));
    EXPECT_EQ(folderFiles(d).keys(), QStringList({"ST.cgraph", "flowS.cgraph", "main.cgraph"}));
    EXPECT_EQ(referencesIn(fileBytes(d + "/main.cgraph")), QStringList({"flowS"}));
    EXPECT_EQ(referencesIn(fileBytes(d + "/flowS.cgraph")), QStringList({"ST"}));
    EXPECT_EQ(fileBytes(d + "/ST.cgraph").toStdString(), "Graph (T\n  Station (test/writerBox b)\n)\n");

    // A project saved before elsewhere, written into another folder: every
    // reference still names an existing file from the file that holds it.
    w.project->setFilename(w.path("old/flow.cgraph"));
    // S now has a file outside the folder written to, so its reference needs a path relative to
    // the holder. The project's earlier path lies in a folder that is not even made; the target is
    // the one passed to writeGraph.
    s->setFilename(w.path("lib/S.cgraph"));
    const QString other = w.path("other");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(w.path("lib")));
    ASSERT_TRUE(w.project->writeGraph(other + "/copy.cgraph", true, true, true));
    // A queue of files still to be searched, starting with the main one. Each reference found is
    // turned into a path, checked and queued in its turn. The walk ends because the references
    // form a tree; one leading back to its holder would keep it running.
    QStringList holders{other + "/copy.cgraph"};
    int resolved = 0;
    while (!holders.isEmpty()) {
        const QString holder = holders.takeFirst();
        for (const QString& reference : referencesIn(fileBytes(holder))) {
            const QString target = QFileInfo(holder).absolutePath() + "/" + reference + ".cgraph";
            EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
            holders.append(target);
            ++resolved;
        }
    }
    // Two steps are expected, copy to S and S to T. Without this count a main file holding no
    // references would pass the loop unchecked.
    EXPECT_EQ(resolved, 2);
    EXPECT_EQ(referencesIn(fileBytes(other + "/copy.cgraph")), QStringList({"../lib/S"}));
}

// Written to one path, the graphs would replace each other and all but one would be lost. So three
// distinct references are asked for, each leading to a graph file, with the main file still
// holding flow.
TEST(GraphWriter, SubGraphsThatMapToOneFileGetFilesOfTheirOwn)
{
    WriterWorld w;
    cGraph* a = w.graph("A");
    cGraph* b = w.graph("B");
    w.box("x", a);
    w.box("y", b);
    a->setFilename(w.path("same.cgraph"));
    b->setFilename(w.path("same.cgraph"));
    // The main file itself is claimed too.
    cGraph* c = w.graph("C");
    c->setFilename(w.path("flow.cgraph"));
    ASSERT_TRUE(w.project->writeGraph(w.path("flow.cgraph"), false, true, false));
    const QStringList references = referencesIn(fileBytes(w.path("flow.cgraph")));
    ASSERT_EQ(references.size(), 3);
    EXPECT_EQ(QSet<QString>(references.begin(), references.end()).size(), 3);
    for (const QString& reference : references)
        EXPECT_TRUE(fileBytes(w.path(reference + ".cgraph")).startsWith("Graph (")) << reference.toStdString();
    EXPECT_TRUE(fileBytes(w.path("flow.cgraph")).startsWith("Graph (flow\n"));

    // The file a sub-graph would get is the file being written: the
    // sub-graph gets one of its own, and the graph file stays the graph's.
    WriterWorld x;
    cGraph* s = x.graph("S");
    x.box("inner", s);
    ASSERT_TRUE(x.project->writeGraph(x.path("flowS.cgraph"), false, true, false));
    // flow and S give flowS, which is the name of the main file here, so a number sign and a
    // counter set the sub-graph's file apart.
    EXPECT_EQ(referencesIn(fileBytes(x.path("flowS.cgraph"))), QStringList({"flowS#1"}));
    EXPECT_TRUE(fileBytes(x.path("flowS.cgraph")).startsWith("Graph (flow\n"));
    EXPECT_TRUE(fileBytes(x.path("flowS#1.cgraph")).startsWith("Graph (S\n  Station (test/writerBox inner)\n"));
}

TEST(GraphWriter, NamesOutsideTheNameRuleAreMadeReadableAndUnique)
{
    WriterWorld w(QStringLiteral("my graph"));
    // Without its blank, "my box" would equal the other station's name. The station whose name had
    // to change gets the #1, although it comes first; mybox, valid as given, keeps its name.
    WriterBox* spaced = w.box("my box");
    WriterBox* plain = w.box("mybox");
    w.project->createChannel(&spaced->out(), &plain->in());
    ASSERT_TRUE(w.project->writeGraph(w.path("g.cgraph"), false, false, false));
    // The channel has to use the written names, or both of its ends would name the same station.
    EXPECT_EQ(fileBytes(w.path("g.cgraph")).toStdString(),
              "Graph (mygraph\n"
              "  Station (test/writerBox mybox#1)\n"
              "  Station (test/writerBox mybox)\n"
              "\n"
              "  Channel (mybox#1.out -> mybox.in)\n"
              ")\n");
    EXPECT_TRUE(fileBytes(w.path("g.cfg")).contains("autostart/mygraph/graph = \"g\";"));

    struct Row
    {
        const char* given;
        const char* written;
    };
    // An underscore or number sign is kept inside a name but dropped at its start. Letters outside
    // ASCII are dropped, not replaced, so Größe becomes Gre, and a name with nothing left becomes
    // unnamed.
    const Row rows[] = {{"ok_name#2", "ok_name#2"}, {"_lead", "lead"}, {"#x y", "xy"},
                        {"\"quoted\"", "quoted"},   {"___", "unnamed"}, {"Größe", "Gre"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        WriterWorld one(QString::fromUtf8(row.given));
        ASSERT_TRUE(one.project->writeGraph(one.path("g.cgraph"), true, false, true));
        EXPECT_TRUE(fileBytes(one.path("g.cgraph")).startsWith(QByteArray("Graph (") + row.written + "\n"));
    }
}

TEST(GraphWriter, HiddenSubGraphKeepsItsBody)
{
    WriterWorld w;
    cGraph* sub = w.graph("sub", nullptr, "{ hidden = true; }");
    // Had the parameter not taken effect, the checks below would only be testing an ordinary
    // graph.
    ASSERT_TRUE(sub->isHidden());
    w.box("inner", sub);
    ASSERT_TRUE(w.project->writeGraph(w.path("h.cgraph"), true, false, true));
    const QByteArray text = fileBytes(w.path("h.cgraph"));
    EXPECT_TRUE(text.contains("    Station (test/writerBox inner)\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("hidden = true;")) << text.toStdString();
}

TEST(GraphWriter, AFailedWriteAnswersFalseAndKeepsTheOldFiles)
{
    WriterWorld w;
    w.box("box");
    cGraph* sub = w.graph("S");
    w.box("inner", sub);
    const QByteArray old = "old contents\n";
    ASSERT_TRUE(writeBytes(w.path("flow.cgraph"), old));

    // The sub-graph's file cannot be made: nothing is replaced.
    ASSERT_TRUE(QDir().mkpath(w.path("flowS.cgraph")));
    EXPECT_FALSE(w.project->writeGraph(w.path("flow.cgraph"), true, true, true));
    EXPECT_EQ(fileBytes(w.path("flow.cgraph")), old);
    EXPECT_FALSE(w.trace.errors().isEmpty());

    // A folder in place of the file, and a folder that does not exist.
    EXPECT_FALSE(w.project->writeGraph(w.path("flowS.cgraph"), true, false, true));
    EXPECT_FALSE(w.project->writeGraph(w.path("missing/flow.cgraph"), true, false, true));
    EXPECT_FALSE(w.project->writeGraph(QString(), true, false, true));

    // A read-only folder (not for root, whom nothing stops).
    if (::geteuid() != 0) {
        // Only the folder loses its write permission; the old file in it keeps its own and could
        // still be opened for writing. The false answer therefore shows that the writer needs to
        // make a new entry in the folder instead of overwriting the old file in place.
        const QString locked = w.path("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(writeBytes(locked + "/flow.cgraph", old));
        ::chmod(locked.toLocal8Bit().constData(), 0555);
        // This has to be an EXPECT: an ASSERT would leave the test before the mode is put back,
        // and a folder without write permission cannot be emptied afterwards.
        EXPECT_FALSE(w.project->writeGraph(locked + "/flow.cgraph", true, false, true));
        ::chmod(locked.toLocal8Bit().constData(), 0755);
        EXPECT_EQ(fileBytes(locked + "/flow.cgraph"), old);
    }
}

TEST(GraphWriter, TextIsLatin1WhenEveryCharacterFitsElseUtf8WithByteOrderMark)
{
    struct Row
    {
        const char* name;
        const char* label;
        QByteArray expectedLine;
        bool bom;
    };
    // The first literal is split before the e because a hex escape takes in every hex digit that
    // follows, so \xDFe would be read as one value. ö and ß are one byte each in Latin-1; the euro
    // sign lies outside it and takes three bytes in UTF-8.
    const Row rows[] = {
        {"Latin-1", "Größe", QByteArray("label = \"Gr\xF6\xDF" "e\";"), false},
        {"UTF-8", "5 €", QByteArray("label = \"5 \xE2\x82\xAC\";"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w;
        WriterBox* box = w.box("box");
        box->getParams()[QStringLiteral("label")].setValData(QString::fromUtf8(row.label), cObj::ObjFlagNone);
        ASSERT_TRUE(w.project->writeGraph(w.path("t.cgraph"), true, false, true));
        const QByteArray bytes = fileBytes(w.path("t.cgraph"));
        // The mark is what tells a reader the two encodings apart, so its absence from the Latin-1
        // file is checked as well as its presence in the other.
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), row.bom);
        EXPECT_TRUE(bytes.contains(row.expectedLine)) << bytes.toStdString();
    }
}

TEST(GraphWriter, FileTargetScopeKeepsNotSavedValuesOutOfAStringStream)
{
    cMapObj map = mapOf("{ keep = 1; drop = 2; }");
    map.getSubObject(QStringLiteral("drop"))->setFlag(cObj::ObjFlagNotSaved, true);
    QString plain;
    QString file;
    {
        QTextStream stream(&plain);
        map.write(stream, false, 0);
    }
    {
        QTextStream stream(&file);
        // Declared after the stream, the scope is destroyed before it, so the stream it was given
        // is still alive when the scope ends.
        const cObj::FileTargetScope scope(stream);
        map.write(stream, false, 0);
    }
    EXPECT_TRUE(plain.contains("drop"));
    EXPECT_FALSE(file.contains("drop"));
    EXPECT_TRUE(file.contains("keep = 1;"));
    // The scope has ended: the same stream kind writes everything again.
    QString after;
    {
        // A new stream on the same map: this would catch a mark that stayed behind in the map or
        // in some global state.
        QTextStream stream(&after);
        map.write(stream, false, 0);
    }
    EXPECT_TRUE(after.contains("drop"));
}
