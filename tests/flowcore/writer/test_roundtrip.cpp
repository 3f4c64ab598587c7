// What the writer writes, the reader reads back into the same graph: read
// and written again, every file gives the same text.
#include "writer_support.h"

#include "flowcore/cGraphFile.h"

namespace {

// Reads a file as a sub-graph of the current project and writes that graph
// again as one file with its changed parameters.
QByteArray readAndWriteAgain(WriterWorld& w, const QString& i_file, const QString& i_out)
{
    cGraph* read = readGraphFile(nullptr, i_file, w.project);
    EXPECT_NE(read, nullptr) << i_file.toStdString();
    if (!read)
        return QByteArray();
    EXPECT_TRUE(read->writeGraph(i_out, true, false, true));
    return fileBytes(i_out);
}

} // namespace

TEST(GraphRoundTrip, WrittenFilesReadBackToTheSameText)
{
    struct Row
    {
        const char* name;
        const char* file;
        const char* expected;
    };
    const Row rows[] = {
        {"one file with changed parameters", "single-changed/flow.cgraph", "single-changed/flow.cgraph"},
        {"a sub-graph in a file of its own", "multi-changed/flow.cgraph", "single-changed/flow.cgraph"},
        {"without parameters", "single-noparams/flow.cgraph", "single-noparams/flow.cgraph"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriterWorld w(QStringLiteral("host"));
        const QString data = QStringLiteral(ORV_FLOWCORE_TEST_DATA "/");
        // Without parameters every value is the default one, so the text
        // written again without parameters is compared.
        const bool withParams = !QString::fromLatin1(row.file).contains("noparams");
        cGraph* read = readGraphFile(nullptr, data + row.file, w.project);
        ASSERT_NE(read, nullptr);
        const QString out = w.path("again.cgraph");
        ASSERT_TRUE(read->writeGraph(out, withParams, false, true));
        EXPECT_EQ(fileBytes(out).toStdString(), fileBytes(data + row.expected).toStdString());
        EXPECT_TRUE(w.trace.errors().isEmpty()) << w.trace.errors().join('\n').toStdString();
    }
}

TEST(GraphRoundTrip, MadeUpNamesReadBackAndKeepTheirChannels)
{
    WriterWorld w(QStringLiteral("my graph"));
    WriterBox* spaced = w.box("my box");
    WriterBox* plain = w.box("mybox");
    w.project->createChannel(&spaced->out(), &plain->in());
    cGraph* sub = w.graph("sub \"x\"");
    WriterBox* inner = w.box("in ner", sub);
    sub->createImport(&inner->in(), QStringLiteral("an input"));
    ASSERT_TRUE(w.project->writeGraph(w.path("names.cgraph"), true, false, true));

    WriterWorld other(QStringLiteral("host"));
    const QByteArray again = readAndWriteAgain(other, w.path("names.cgraph"), other.path("again.cgraph"));
    EXPECT_EQ(again.toStdString(), fileBytes(w.path("names.cgraph")).toStdString());
    cGraph* read = static_cast<cGraph*>(other.project->findNode(QStringLiteral("mygraph")));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->findNode(QStringLiteral("mybox#1")), nullptr);
    EXPECT_NE(read->findNode(QStringLiteral("subx/inner")), nullptr);
    EXPECT_EQ(read->getNumChannel(), 1u);
}
