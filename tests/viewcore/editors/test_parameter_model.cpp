// The parameter model over real value trees and a real station: roles,
// edits through the value types' readers, structure that follows the tree,
// writes from other threads, drops, and the end of what the model shows.

#include "viewcore/cParameterModel.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cRange.h"
#include "basecore/cValueMetaTypes.h"
#include "basecore/cVectorObj.h"

#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QPointF>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The tree every case starts from.
std::unique_ptr<cMapObj> makeTree()
{
    // Six entries in the order a, g, h, list, on, c. Tests rely on both the count and the order,
    // so a new entry here changes their expectations.
    auto map = std::make_unique<cMapObj>();
    EXPECT_TRUE(map->readString(QStringLiteral("{a=1.5; g={b=\"x\";}; h=2; list=[1,2,3]; on=true; c=\"10, 20, 30, 255\";}")));
    cObj* a = map->getSubObject(QStringLiteral("a"));
    a->setComment(QStringLiteral("Gain"));
    // The range travels as meta data of the leaf. RangeRole hands it out as a point, minimum in x
    // and maximum in y, here (0, 10).
    a->setMetaData(QStringLiteral("range"), new cDataValObj<cRange<double>>(cRange<double>(0.0, 10.0), 0));
    // This flag is what HidingProxy filters on, so h is the row missing from the proxy's list.
    map->getSubObject(QStringLiteral("h"))->setFlags(cObj::EObjFlags(0x20));
    map->getSubObject(QStringLiteral("list"))->setFlags(cObj::EObjFlags(0x600));
    // A colour leaf: the text form is "r, g, b, a".
    map->setSubObject(new cDataValObj<QColor>(QColor(10, 20, 30), 0), QStringLiteral("c"), true);
    return map;
}

// Finds the row of a '/'-separated key path below the top row.
QModelIndex rowAt(const QAbstractItemModel& i_model, const QString& i_path, int i_column = 0)
{
    // The walk starts below the top row, so paths leave out the name given to the model: "g/b" and
    // not "params/g/b". A key that is not found at some level gives an invalid index.
    QModelIndex parent = i_model.index(0, 0);
    QModelIndex found;
    for (const QString& key : i_path.split(QLatin1Char('/'))) {
        found = QModelIndex();
        // Keys are compared in column 0, because that is the column whose indexes serve as parents
        // for the next level.
        for (int row = 0; row < i_model.rowCount(parent); ++row) {
            const QModelIndex candidate = i_model.index(row, 0, parent);
            if (candidate.data(cParameterModel::KeyRole).toString() == key)
                found = candidate;
        }
        if (!found.isValid())
            return QModelIndex();
        parent = found;
    }
    // The requested column is applied at the end, so the same path reaches the key (0) or the
    // value (1).
    return found.sibling(found.row(), i_column);
}

// The proxy of the parameter navigator: hides rows flagged 0x20.
class HidingProxy : public QSortFilterProxyModel
{
protected:
    // A row is hidden only when the source is a parameter model, the row has an object and that
    // object carries the hidden flag. Other rows stay visible.
    bool filterAcceptsRow(int i_row, const QModelIndex& i_parent) const override
    {
        const QModelIndex index = sourceModel()->index(i_row, 1, i_parent);
        if (auto* model = qobject_cast<cParameterModel*>(sourceModel()))
            if (cObj* obj = model->getObjFromIndex(index))
                return !(obj->getFlags() & cObj::ObjFlagHidden);
        return true;
    }
};

// A station whose parameters refer to its own members, so a test can edit through the model and
// read the result directly from m_gain.
class GainStation : public cStation
{
public:
    GainStation()
    {
        // The parameter is bound to the member and does not hold a separate number; a write to
        // "gain" lands in m_gain.
        getParams()[QStringLiteral("gain")].setRefData(m_gain, cObj::ObjFlagNone);
        getParams()[QStringLiteral("label")].setRefData(m_label, cObj::ObjFlagNone);
    }
    double m_gain = 1.0;
    QString m_label;
};

} // namespace

TEST(ParameterModel, RolesDescribeEachRow)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    // The table pairs a path, a column and a role with the expected answer. Kinds are 1 for a
    // leaf, 2 for a map and 3 for a vector. A container shows its size in the value column, so the
    // list of three reads "[3]".
    struct Row
    {
        const char* name;
        QString path;
        int column;
        int role;
        QVariant expected;
    } rows[] = {
        {"leaf kind", "a", 0, cParameterModel::KindRole, 1u},
        {"map kind", "g", 0, cParameterModel::KindRole, 2u},
        {"vector kind", "list", 0, cParameterModel::KindRole, 3u},
        {"key of a map entry", "g/b", 0, cParameterModel::KeyRole, QStringLiteral("b")},
        {"path of a map entry", "g/b", 0, cParameterModel::PathRole, QStringLiteral("g/b")},
        {"key of a vector element", "list/2", 0, cParameterModel::KeyRole, QStringLiteral("2")},
        {"path of a vector element", "list/2", 0, cParameterModel::PathRole, QStringLiteral("list/2")},
        {"help text", "a", 0, Qt::ToolTipRole, QStringLiteral("Gain")},
        {"key column", "a", 0, Qt::DisplayRole, QStringLiteral("a")},
        {"value column in the text form", "a", 1, Qt::DisplayRole, QStringLiteral("1.50000")},
        {"vector size", "list", 1, Qt::DisplayRole, QStringLiteral("[3]")},
        {"string shown bare", "g/b", 1, Qt::DisplayRole, QStringLiteral("x")},
        {"bool check box", "on", 1, Qt::CheckStateRole, int(Qt::Checked)},
        {"type name", "a", 1, cParameterModel::TypeNameRole, QStringLiteral("float64")},
        {"range", "a", 1, cParameterModel::RangeRole, QPointF(0.0, 10.0)},
        {"no range", "h", 1, cParameterModel::RangeRole, QVariant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndex index = rowAt(model, row.path, row.column);
        ASSERT_TRUE(index.isValid());
        const QVariant value = index.data(row.role);
        // The type of the expected value picks the comparison. Numbers are converted first, so a
        // role may answer with another integer type. An invalid expectation, as for the missing
        // range, falls to the last branch and must match an invalid answer.
        if (row.expected.userType() == QMetaType::UInt)
            EXPECT_EQ(value.toUInt(), row.expected.toUInt());
        else if (row.expected.userType() == QMetaType::Int)
            EXPECT_EQ(value.toInt(), row.expected.toInt());
        else
            EXPECT_EQ(value, row.expected) << value.toString().toStdString();
    }
}

TEST(ParameterModel, OneTopRowNamedByTheOwner)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 2);
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(top.data().toString(), QStringLiteral("params"));
    EXPECT_EQ(top.data(cParameterModel::KindRole).toUInt(), 2u);
    EXPECT_EQ(model.getObjFromIndex(top), tree.get());
    // Direct children are counted; b counts under g and the three elements under list.
    EXPECT_EQ(model.rowCount(top), 6);
}

TEST(ParameterModel, ObjectFromAnyColumnAndNullOtherwise)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    cObj* a = tree->getSubObject(QStringLiteral("a"));
    EXPECT_EQ(model.getObjFromIndex(rowAt(model, "a", 1)), a);
    EXPECT_EQ(model.getObjFromIndex(rowAt(model, "a", 0)), a);
    // The same object is also offered as a QObject pointer through a role, for code that has just
    // an index and not the model's type.
    EXPECT_EQ(rowAt(model, "a").data(cParameterModel::ObjectRole).value<QObject*>(), a);
    EXPECT_EQ(model.getObjFromIndex(QModelIndex()), nullptr);
    // The void object counts as nothing to show: no top row, the same as for a null node below.
    cParameterModel empty(cObj::voidObject(), QStringLiteral("void"));
    EXPECT_EQ(empty.rowCount(), 0);
    // The cast selects the constructor, since a bare nullptr does not say which pointer type is
    // meant.
    cParameterModel none(static_cast<cDfpNode*>(nullptr));
    EXPECT_EQ(none.rowCount(), 0);
}

TEST(ParameterModel, ProxyOfTheNavigatorHidesFlaggedRows)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    HidingProxy proxy;
    proxy.setSourceModel(&model);
    // The top row passes through the same filter. The map itself has no hidden flag, otherwise the
    // whole tree would vanish from the proxy.
    const QModelIndex top = proxy.index(0, 0);
    QStringList keys;
    for (int row = 0; row < proxy.rowCount(top); ++row)
        keys << proxy.index(row, 0, top).data(cParameterModel::KeyRole).toString();
    EXPECT_EQ(keys, QStringList({"a", "g", "list", "on", "c"}));
}

TEST(ParameterModel, TextIsReadByTheLeafsOwnType)
{
    // Acceptance and notification are separate. Writing 1.5 over 1.5 is accepted but sends no
    // signal, while "7x" is refused as a whole and not read as 7. Blanks around a number are
    // ignored, but in a string they belong to the value.
    struct Case
    {
        const char* name;
        const char* path;
        QString text;
        bool accepted;
        QVariant valueAfter;
        int changedSignals;
    } cases[] = {
        {"double", "a", "2.5", true, 2.5, 1},
        {"double with blanks", "a", "  2.5 ", true, 2.5, 1},
        {"same double again", "a", "1.5", true, 1.5, 0},
        {"not a number", "a", "abc", false, 1.5, 0},
        {"integer with trailing text", "h", "7x", false, 2, 0},
        {"integer", "h", "7", true, 7, 1},
        {"tiny double keeps its digits", "a", "1e-9", true, 1e-9, 1},
        {"empty text", "a", "", false, 1.5, 0},
        {"string as is", "g/b", " two words ", true, QStringLiteral(" two words "), 1},
        {"colour by hex", "c", "#ff8000", true, QColor(255, 128, 0), 1},
        {"colour by name", "c", "red", true, QColor(Qt::red), 1},
        {"colour in attribute form", "c", "1, 2, 3, 4", true, QColor(1, 2, 3, 4), 1},
        {"colour nonsense", "c", "nocolour", false, QColor(10, 20, 30), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so the starting values 1.5, 2 and the colour (10, 20, 30)
        // hold whatever the case before it wrote.
        auto tree = makeTree();
        cParameterModel model(tree.get(), QStringLiteral("params"));
        const QModelIndex index = rowAt(model, c.path, 1);
        ASSERT_TRUE(index.isValid());
        cObj* obj = model.getObjFromIndex(index);
        // The spy must be in place before the edit, because the signals are counted right after
        // setData returns.
        QSignalSpy changed(obj, &cObj::changed);
        EXPECT_EQ(model.setData(index, c.text), c.accepted);
        EXPECT_EQ(obj->getVariant(), c.valueAfter) << obj->toString(true).toStdString();
        EXPECT_EQ(changed.count(), c.changedSignals);
    }
}

TEST(ParameterModel, ChoiceAndCheckBoxWriteTheirVariants)
{
    auto tree = makeTree();
    cObj* h = tree->getSubObject(QStringLiteral("h"));
    // The choices are attached before the model is built, so the model finds them on first
    // reading.
    h->setEnumeration(new cDataValObj<QStringList>(QStringList({"2", "4", "8"}), 0));
    cParameterModel model(tree.get(), QStringLiteral("params"));
    const QModelIndex hIndex = rowAt(model, "h", 1);
    EXPECT_EQ(hIndex.data(cParameterModel::ChoiceRole).toList().size(), 3);
    EXPECT_FALSE(rowAt(model, "a", 1).data(cParameterModel::ChoiceRole).isValid());
    // The choice is written by its value and not by its position: "8" stands at position 2, and
    // the old value is 2, so a mix-up would show.
    EXPECT_TRUE(model.setData(hIndex, QVariant(QStringLiteral("8")), cParameterModel::ChoiceRole));
    int value = 0;
    EXPECT_TRUE(h->getValue(value));
    EXPECT_EQ(value, 8);

    const QModelIndex on = rowAt(model, "on", 1);
    EXPECT_TRUE(model.flags(on) & Qt::ItemIsUserCheckable);
    QSignalSpy changed(model.getObjFromIndex(on), &cObj::changed);
    // The leaf starts as true, so unchecking it is a real change and sends exactly one signal.
    EXPECT_TRUE(model.setData(on, int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(on.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(changed.count(), 1);
    // A check state is refused for a leaf that is not a bool, so 1.5 cannot be overwritten by a
    // tick.
    EXPECT_FALSE(model.setData(rowAt(model, "a", 1), int(Qt::Checked), Qt::CheckStateRole));
}

// Keys and containers refuse edits in two ways: setData returns false, and the flags do not offer
// an editor for the map's value column.
TEST(ParameterModel, ContainersAndKeysAreNotEditable)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    EXPECT_FALSE(model.setData(rowAt(model, "a", 0), QStringLiteral("3")));
    EXPECT_FALSE(model.setData(rowAt(model, "list", 1), QStringLiteral("[1]")));
    EXPECT_FALSE(model.flags(rowAt(model, "g", 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(rowAt(model, "a", 1)) & Qt::ItemIsEditable);
}

TEST(ParameterModel, RowsFollowInsertionsAndRemovals)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    auto* list = qobject_cast<cVectorObj*>(tree->getSubObject(QStringLiteral("list")));
    ASSERT_NE(list, nullptr);
    // A persistent index is used because the row is needed again after the model has changed.
    const QPersistentModelIndex listRow = rowAt(model, "list");
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The append happens on the model's own thread, so the new row is there at once, without an
    // event loop.
    list->append(new cDataValObj<int>(4, 0));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(listRow), 4);
    EXPECT_EQ(model.getObjFromIndex(rowAt(model, "list/3", 1))->getVariant(), QVariant(4));
    // The size text in the parent's value column follows its children, from "[3]" to "[4]".
    EXPECT_EQ(listRow.sibling(listRow.row(), 1).data().toString(), QStringLiteral("[4]"));

    tree->setSubObject(new cDataValObj<double>(7.0, 0), QStringLiteral("z"), true);
    EXPECT_TRUE(rowAt(model, "z").isValid());

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // A plain index kept on purpose across the removal of its parent. Afterwards the model must
    // answer null for it and not reach for the deleted object.
    const QModelIndex staleB = rowAt(model, "g/b", 1);
    tree->remove(QStringLiteral("g"));
    // Removing g is one removal of one row; b below it is not reported separately.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(rowAt(model, "g").isValid());
    EXPECT_EQ(model.getObjFromIndex(staleB), nullptr);
    // Six entries, plus z, minus g, make six again.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 6);
}

TEST(ParameterModel, WorkerWritesArriveOnTheGuiThread)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    const QModelIndex a = rowAt(model, "a", 1);
    // Atomic because the handler below would run on the writer's thread if the model emitted from
    // there.
    std::atomic<int> offThread{0};
    int changes = 0;
    // The connection has no context object, so the handler runs on whichever thread emits. That
    // makes the thread check inside it meaningful.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& i_first, const QModelIndex&) {
        if (QThread::currentThread() != model.thread())
            ++offThread;
        // Row and parent are compared but not the column, so a change range that begins at the key
        // column counts too.
        if (i_first.row() == a.row() && i_first.parent() == a.parent())
            ++changes;
    });
    std::thread writer([&] { tree->getSubObject(QStringLiteral("a"))->assign(cDataValObj<double>(9.0, 0)); });
    writer.join();
    // The worker has finished, but its notice still waits in the queue. This macro runs the event
    // loop until the count arrives or the time is up.
    QTRY_COMPARE(changes, 1);
    EXPECT_EQ(model.getObjFromIndex(a)->getVariant(), QVariant(9.0));

    // Structure from a worker becomes one rebuild on the GUI thread.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    std::atomic<bool> insertedOffThread{false};
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, [&] {
        if (QThread::currentThread() != model.thread())
            insertedOffThread = true;
    });
    auto* list = qobject_cast<cVectorObj*>(tree->getSubObject(QStringLiteral("list")));
    // Five appends in a row while the GUI thread waits in join, so their notices pile up before
    // the model can handle them.
    std::thread appender([&] {
        for (int i = 0; i < 5; ++i)
            list->append(new cDataValObj<int>(i, 0));
    });
    appender.join();
    QTRY_COMPARE(resets.count(), 1);
    // One more pass through the events, to catch a second rebuild that might still be queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(insertedOffThread);
    EXPECT_EQ(offThread, 0);
    // The three elements of the starting tree plus the five appended ones.
    EXPECT_EQ(model.rowCount(rowAt(model, "list")), 8);
}

TEST(ParameterModel, DeletedStationEmptiesTheModel)
{
    // On the heap, so that the station can be deleted while the model still exists.
    auto* station = new GainStation;
    cParameterModel model(station);
    EXPECT_EQ(model.rowCount(), 1);
    const QModelIndex gain = rowAt(model, "gain", 1);
    ASSERT_TRUE(gain.isValid());
    EXPECT_EQ(model.getObjFromIndex(gain), station->getParam(QStringLiteral("gain")));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    delete station;
    // Checked before events are processed: the model has to be empty as soon as the delete
    // returns, not on the next pass of the loop.
    EXPECT_EQ(model.rowCount(), 0);
    // The number of resets is left open; at least one must tell the views that the rows are gone.
    EXPECT_GE(resets.count(), 1);
    // The old index still carries its position, yet lookup, reading and writing must all come back
    // empty or refused now that the object is gone.
    EXPECT_EQ(model.getObjFromIndex(gain), nullptr);
    EXPECT_FALSE(model.data(gain).isValid());
    EXPECT_FALSE(model.setData(gain, QStringLiteral("2")));
    // Notices queued during the deletion must not bring rows back.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ParameterModel, StationParameterIsWrittenUnderItsInputMutex)
{
    GainStation station;
    cParameterModel model(&station);
    const QModelIndex gain = rowAt(model, "gain", 1);
    EXPECT_TRUE(model.setData(gain, QStringLiteral("3.25")));
    EXPECT_DOUBLE_EQ(station.m_gain, 3.25);

    // A station that stays busy refuses the edit and keeps its value.
    std::atomic<bool> holding{false};
    // The two flags order the threads: holding tells that the lock is taken, release lets the
    // worker give it up.
    std::atomic<bool> release{false};
    // The lock is taken on another thread because the mutex is recursive; held by this one, it
    // would not stop the edit.
    std::thread worker([&] {
        std::lock_guard<std::recursive_mutex> lock(*station.getInputMutex());
        holding = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Without this wait the edit could run before the worker has the lock, and would then be
    // accepted.
    while (!holding)
        std::this_thread::yield();
    // The edit has to give up and return false. The worker lets go only after release is set
    // below, so a call that waited without limit would hang the test.
    EXPECT_FALSE(model.setData(gain, QStringLiteral("4")));
    release = true;
    worker.join();
    EXPECT_DOUBLE_EQ(station.m_gain, 3.25);
    // The same text is accepted once the mutex is free, so the refusal came from the lock and not
    // from the value.
    EXPECT_TRUE(model.setData(gain, QStringLiteral("4")));
    EXPECT_DOUBLE_EQ(station.m_gain, 4.0);
}

TEST(ParameterModel, DroppedFilesSetStringLeavesAndOthersPassOn)
{
    auto tree = makeTree();
    cParameterModel model(tree.get(), QStringLiteral("params"));
    QSignalSpy passed(&model, &cParameterModel::sigDropEvent);
    QMimeData files;
    // Two files are dropped at once to show that a leaf takes the first path and ignores the
    // second.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/first.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/second.png"))});
    const QModelIndex b = rowAt(model, "g/b", 1);
    EXPECT_TRUE(model.dropMimeData(&files, Qt::CopyAction, -1, -1, b));
    EXPECT_EQ(b.data().toString(), QStringLiteral("/tmp/first.png"));
    EXPECT_EQ(passed.count(), 0);

    // The target is a number, so the files are not for it: the drop is refused and passed on by
    // the signal, raising the count from 0 to 1.
    EXPECT_FALSE(model.dropMimeData(&files, Qt::CopyAction, -1, -1, rowAt(model, "a", 1)));
    EXPECT_EQ(passed.count(), 1);
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // The string leaf accepts file drops, but plain text carries no file and is passed on as well.
    // The leaf keeps the earlier path.
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, b));
    EXPECT_EQ(passed.count(), 2);
    EXPECT_EQ(b.data().toString(), QStringLiteral("/tmp/first.png"));
}

TEST(ParameterModel, PortParametersAreShownByThePortsName)
{
    // The port is a member of the derived station, so the base station it is given is already
    // built when the port is created.
    struct PortStation : GainStation
    {
        cOPort<double> out{this, QStringLiteral("o1"), 10};
    } station;
    // The cast selects the constructor for ports, so the model shows the port's own parameters and
    // not those of its station.
    cParameterModel model(static_cast<cPortBase*>(&station.out));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("o1"));
    const QModelIndex audit = rowAt(model, "audit", 1);
    ASSERT_TRUE(audit.isValid());
    EXPECT_EQ(model.getObjFromIndex(audit), station.out.getParams().getSubObject(QStringLiteral("audit")));
    // The path begins below the top row, so the port's name is not part of it.
    EXPECT_EQ(rowAt(model, "audit").data(cParameterModel::PathRole).toString(), QStringLiteral("audit"));
}
