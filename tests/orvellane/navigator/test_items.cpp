// Rows of the navigator: texts, icons, colours, flags, the pointer roles and
// renaming with the node tree's naming rules.

#include "navigatorSupport.h"

#include "traceCapture.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

using namespace navtest;

namespace {

// Checks what a row answers about its object and what a rename does to that object, through the
// model's data, flags and setData. The tests build stations, graphs and channels in the fixture's
// project, find the rows by node or port, and compare the answers with the objects themselves. The
// rename tests also capture the traced errors, because a cleaned name is accepted with a message
// while a duplicate is refused with one.
class ItemTest : public ModelFixture
{
};

TEST_F(ItemTest, StationRowsListTheirPortsAndAnswerTheirObjects)
{
    cStation* add = this->add("mathematics/add", "add");
    const QModelIndex row = model->indexOfNode(add);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.data().toString(), QStringLiteral("add"));
    EXPECT_EQ(childTexts(row), (QStringList{"i1", "i2", "o1"}));
    EXPECT_EQ(row.data(cDataFlowModelItem::TypeRole).toInt(), int(cDataFlowModelItem::eStation));
    EXPECT_EQ(cDataFlowModelItem::stationOf(row.data(cDataFlowModelItem::StationRole)), add);
    EXPECT_EQ(cDataFlowModelItem::graphOf(row.data(cDataFlowModelItem::GraphRole)), nullptr);
    EXPECT_EQ(cDataFlowModelItem::graphOf(projectIndex().data(cDataFlowModelItem::GraphRole)), project);
    // A lookup by name finds a metatype only if the pointer type is registered; equal ids show
    // that the name and the C++ type lead to the same one, as a QVariant carrying these pointers
    // needs.
    EXPECT_EQ(QMetaType::type("cStation *"), qMetaTypeId<cStation*>());
    EXPECT_EQ(QMetaType::type("cPortBase *"), qMetaTypeId<cPortBase*>());
    const QModelIndex out = model->index(2, 0, row);
    EXPECT_EQ(cDataFlowModelItem::portOf(out.data(cDataFlowModelItem::PortRole)), add->getOutport("o1"));
    // Not a data source: no time of its own, its inputs show their group's.
    EXPECT_FALSE(item(row)->data(1, Qt::DisplayRole).isValid());
    // The item is asked directly because the model leaves column 1 empty while the performance
    // display is off.
    EXPECT_EQ(item(model->index(0, 0, row))->data(1, Qt::DisplayRole).toString(), QStringLiteral("0 ns"));
    EXPECT_FALSE(item(out)->data(1, Qt::DisplayRole).isValid());
    EXPECT_TRUE(item(out)->data(2, Qt::DisplayRole).canConvert<int>());
}

TEST_F(ItemTest, FlagsFollowTheKindOfRow)
{
    cStation* inner = nullptr;
    cGraph* graph = subGraph(project, "g");
    inner = add(graph, "mathematics/add", "a");
    cIPortBase* import = graph->createImport(inner->getInport("i1"), "in");
    ASSERT_NE(import, nullptr);
    struct Row {
        const char* name;
        QModelIndex index;
        // Sum of Qt::ItemFlag bits: selectable 1, editable 2, drag 4, drop 8, enabled 32. A
        // station has 32+4+2+1 = 39 and a graph adds drop for 47. A border port can be renamed but
        // not dragged, 32+2+1 = 35, and a station's own port is only selectable and enabled, 33.
        int flags;
    } rows[] = {
        {"station", model->indexOfNode(inner), 39},
        {"graph", model->indexOfNode(graph), 47},
        {"project", projectIndex(), 47},
        {"import", portIndex(import), 35},
        {"station input", portIndex(inner->getInport("i1")), 33},
        {"station output", portIndex(inner->getOutport("o1")), 33},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.index.isValid());
        EXPECT_EQ(int(model->flags(r.index)), r.flags);
        // Only column 0 carries the flags of the row's kind; the column beside it answers like the
        // empty area, with the drop flag alone.
        EXPECT_EQ(int(model->flags(r.index.siblingAtColumn(1))), int(Qt::ItemIsDropEnabled));
    }
    EXPECT_EQ(int(model->flags(QModelIndex())), int(Qt::ItemIsDropEnabled));
}

TEST_F(ItemTest, ChannelRowsNameTheOtherEndAndShowBlockedChannels)
{
    cStation* source = add("source/numbers/const", "c");
    cStation* sink = add("sink/print", "p");
    cChannel* channel = join(source, "o1", sink, "i1");
    const QModelIndex belowOut = model->index(0, 0, portIndex(source->getOutport("o1")));
    const QModelIndex belowIn = model->index(0, 0, portIndex(sink->getInport("i1")));
    // The text names the far end: the channel c.o1 to p.i1 reads "p.i1" below the output and
    // "c.o1" below the input.
    EXPECT_EQ(belowOut.data().toString(), QStringLiteral("p.i1"));
    EXPECT_EQ(belowIn.data().toString(), QStringLiteral("c.o1"));
    EXPECT_EQ(cDataFlowModelItem::channelOf(belowIn.data(cDataFlowModelItem::ChannelRole)), channel);

    const QImage on = belowIn.data(Qt::DecorationRole).value<QPixmap>().toImage();
    // Two null images compare equal, so without this check a missing icon would pass the
    // comparison that follows.
    EXPECT_FALSE(on.isNull());
    EXPECT_EQ(on, QPixmap(":/Resources/44_Channel_1.png").toImage());
    // Disabling one end is enough to block the channel. Its row changes the icon, and only the
    // disabled station turns gray; the source at the other end stays black.
    sink->setEnabled(false);
    EXPECT_TRUE(channel->isBlocked());
    EXPECT_EQ(belowIn.data(Qt::DecorationRole).value<QPixmap>().toImage(),
              QPixmap(":/Resources/45_Channel_Off_1.png").toImage());
    EXPECT_EQ(model->indexOfNode(sink).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(model->indexOfNode(source).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // A resource path that is not built into the program gives a null pixmap and no other failure,
    // so these icons are loaded by name here.
    for (const char* name : {":/Resources/56_Navigator.png", ":/Resources/02_Eingangsports.png",
                             ":/Resources/03_Ausgangsports.png", ":/Resources/02_EingangsLink.png",
                             ":/Resources/03_AusgangsLink.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QPixmap(name).isNull());
    }
}

// One rename: ok is what setData returns, result the station's name afterwards, and errors the
// traced messages in their order. A true ok does not mean that the entered text was taken
// unchanged.
struct RenameCase {
    const char* name;
    const char* entered;
    bool ok;
    const char* result;
    QStringList errors;
};

TEST_F(ItemTest, RenamingAStationCleansTheNameAndKeepsItUnique)
{
    const QString invalid = QStringLiteral(" is not valid and is fixed automatically!");
    const QString duplicate = QStringLiteral(
        "Another node with the same name already exists. Names have to be unique within one graph level!");
    // Cleaning comes before the test for an empty name: "!!" loses both characters, is then empty
    // and becomes "unnamed", which gives two messages. A name that cleans to the station's own,
    // such as "s t" to "st", is no duplicate.
    const RenameCase cases[] = {
        {"invalid characters removed", "a b!", true, "ab", {"name a b!" + invalid}},
        {"empty text", "", true, "unnamed", {"Empty names are not allowed!"}},
        {"nothing allowed", "!!", true, "unnamed", {"name !!" + invalid, "Empty names are not allowed!"}},
        {"name of a sibling", "other", false, "st", {duplicate}},
        {"own name", "st", true, "st", {}},
        {"cleans to the own name", "s t", true, "st", {"name s t" + invalid}},
        {"name only in another graph", "inner", true, "inner", {}},
    };
    // Each case builds its own nodes and removes them at the end; a leftover "st" or "other" would
    // collide with the names of the next case.
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.name);
        cStation* station = add("mathematics/add", "st");
        cStation* other = add("mathematics/add", "other");
        cGraph* graph = subGraph(project, "g");
        add(graph, "mathematics/add", "inner");
        const QModelIndex row = model->indexOfNode(station);
        EXPECT_EQ(row.data(Qt::EditRole).toString(), QStringLiteral("st"));
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        EXPECT_EQ(model->setData(row, QString::fromLatin1(c.entered)), c.ok);
        EXPECT_EQ(station->getName(), QString::fromLatin1(c.result));
        EXPECT_EQ(trace.errors(), c.errors);
        project->removeChild(station);
        project->removeChild(other);
        project->removeChild(graph);
    }
}

TEST_F(ItemTest, TheProjectIsRenamedWithoutAUniquenessTest)
{
    add("mathematics/add", "taken");
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
    // The new name is the one its own child already has. The station rename refuses a sibling's
    // name, but here the name is taken and no error is traced.
    EXPECT_TRUE(model->setData(projectIndex(), QStringLiteral("taken")));
    EXPECT_EQ(project->getName(), QStringLiteral("taken"));
    EXPECT_TRUE(trace.errors().isEmpty());
}

TEST_F(ItemTest, BorderPortsAreRenamedUniquelyAndOtherRowsRefuse)
{
    cGraph* graph = subGraph(project, "g");
    cStation* a = add(graph, "mathematics/add", "a");
    cIPortBase* in1 = graph->createImport(a->getInport("i1"), "in1");
    cIPortBase* in2 = graph->createImport(a->getInport("i2"), "in2");
    cOPortBase* out1 = graph->createExport(a->getOutport("o1"), "out1");
    cOPortBase* out2 = graph->createExport(a->getOutport("o1"), "out2");
    ASSERT_TRUE(in1 && in2 && out1 && out2);
    orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);

    // Entering the port's present name succeeds without a message, so a port does not count as its
    // own duplicate.
    EXPECT_TRUE(model->setData(portIndex(in1), QStringLiteral("in1")));
    EXPECT_TRUE(trace.errors().isEmpty());
    EXPECT_FALSE(model->setData(portIndex(in2), QStringLiteral("in1")));
    EXPECT_EQ(in2->getName(), QStringLiteral("in2"));
    EXPECT_FALSE(model->setData(portIndex(out2), QStringLiteral("out1")));
    // The capture spans both refusals, the input's first and the output's second. The two texts
    // differ in "have to be" and "need to be", so they cannot share one expected string.
    EXPECT_EQ(trace.errors(),
              (QStringList{"Another port with the same name already exists. Port names have to be unique within one graph!",
                           "Another port with the same name already exists. Port names need to be unique within one graph!"}));
    EXPECT_TRUE(model->setData(portIndex(in2), QStringLiteral("feed")));
    EXPECT_EQ(in2->getName(), QStringLiteral("feed"));

    // A station's own port row takes the rename without changing anything.
    EXPECT_TRUE(model->setData(portIndex(a->getInport("i1")), QStringLiteral("x")));
    EXPECT_EQ(a->getInport("i1")->getName(), QStringLiteral("i1"));
    // Folders and link entries are not renamed.
    const QModelIndex folder = model->index(0, 0, portIndex(in1));
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(model->setData(folder, QStringLiteral("x")));
    EXPECT_FALSE(model->setData(model->index(0, 0, folder), QStringLiteral("x")));
}

} // namespace
