/*
 * Checks how cMapObj keeps child nodes under string keys: insertion order, paths with '/', who
 * owns a stored node, which signals a change sends, and how merging, cloning, moving, proxies and
 * iterators treat the children. The tests fill maps with IntLeaf nodes, act on them and compare
 * keys, values and the lines gathered from the signals, while QPointers show whether a node was
 * deleted. Later tests replay scripts of edits on a map and on a plain list in step, and let
 * signal receivers change a map in the middle of a store.
 */
#include "testLeaf.h"

#include "basecore/cWriteFormat.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <memory>

using namespace testtree;

// Reaches the map's private free-key search.
struct cMapObjTestAccess
{
    static QString findNextFreeID(const cMapObj& map) { return map.findNextFreeID(); }
};

namespace {

// Records the signals of a map as "signal:key" lines, "changed" for changed().
class cMapSignalLog
{
public:
    explicit cMapSignalLog(cMapObj* map, const QString& prefix = QString())
    {
        // The outer lambda fixes the signal's name and the inner one is the receiver. Only the
        // pointer to the name is kept, which is enough because string literals are passed.
        auto record = [this, prefix](const char* what) {
            return [this, prefix, what](const QString& key, cMapObj*) {
                lines << prefix + QString::fromLatin1(what) + QLatin1Char(':') + key;
            };
        };
        QObject::connect(map, &cMapObj::childAboutToRemove, record("aboutToRemove"));
        QObject::connect(map, &cMapObj::childRemoved, record("removed"));
        QObject::connect(map, &cMapObj::childAboutToInsert, record("aboutToInsert"));
        QObject::connect(map, &cMapObj::childInserted, record("inserted"));
        // changed() is connected without a key, so its line is just the prefix and the word.
        QObject::connect(map, &cObj::changed, [this, prefix] { lines << prefix + QStringLiteral("changed"); });
    }
    QStringList lines;
};

class MapTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }

    // The final true gives the map ownership, so an older child under the same key is deleted by
    // the replacement.
    void put(cMapObj& map, const char* key, int value)
    {
        map.setSubObject(new IntLeaf(value), QString::fromLatin1(key), true);
    }
    // A missing key yields an invalid node instead of null, so the result can be dereferenced.
    // Since -1 stands for "no int here", tests should not store -1 as a value.
    static int valueAt(const cMapObj& map, const QString& key)
    {
        const int* value = leafValue<int>(*map.getSubObject(key));
        return value ? *value : -1;
    }
};

} // namespace

// Replacing is a removal followed by an insertion at the end: b, a, c becomes b, c, a. The four
// child signals come in that order, and changed() follows once for the whole step.
TEST_F(MapTest, KeysKeepInsertionOrderAndReplacementMovesToTheEnd)
{
    cMapObj map;
    put(map, "b", 1);
    put(map, "a", 2);
    put(map, "c", 3);
    EXPECT_EQ(map.getKeys(), (QStringList{"b", "a", "c"}));

    cMapSignalLog log(&map);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching the freed node.
    QPointer<cObj> old = map.getSubObject(QStringLiteral("a"));
    put(map, "a", 4);
    EXPECT_EQ(map.getKeys(), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(log.lines, (QStringList{"aboutToRemove:a", "removed:a", "aboutToInsert:a", "inserted:a", "changed"}));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(valueAt(map, QStringLiteral("a")), 4);
    EXPECT_EQ(map.indexOf(map.getSubObject(QStringLiteral("a"))), 2);
    EXPECT_EQ(map.getKeyOfChild(map.getSubObject(QStringLiteral("c"))), QStringLiteral("c"));
    // A node the map does not hold gives -1 as its position and an empty key, not a message or a
    // void entry.
    IntLeaf stranger;
    EXPECT_EQ(map.indexOf(&stranger), -1);
    EXPECT_TRUE(map.getKeyOfChild(&stranger).isEmpty());
}

// With false as the last argument the map unlinks the old child but leaves it alive, and the
// caller has to delete it.
TEST_F(MapTest, ReplacementWithoutDeletionHandsTheOldChildBack)
{
    cMapObj map;
    auto* old = new IntLeaf(1);
    map.setSubObject(old, QStringLiteral("k"), true);
    map.setSubObject(new IntLeaf(2), QStringLiteral("k"), false);
    EXPECT_EQ(old->getParentObj(), &map) << "an unlinked child keeps its parent field";
    EXPECT_EQ(map.getNumEntries(), 1u);
    // Unlinking does not reset the parent field, so it still names a map that no longer holds this
    // node. It is cleared by hand before the node is deleted.
    old->setParentObj(nullptr);
    delete old;
    EXPECT_EQ(valueAt(map, QStringLiteral("k")), 2);
}

// The maps x and x/y do not exist beforehand and are made by the store itself. The top map only
// gains x, so it reports one insertion and one change, and nothing about y or z.
TEST_F(MapTest, PathCreatesIntermediateMapsAndChangesOnce)
{
    cMapObj map;
    cMapSignalLog log(&map, QStringLiteral("top."));
    auto* node = new IntLeaf(5);
    map.setSubObject(node, QStringLiteral("x/y/z"), true);

    EXPECT_EQ(map.getSubObject(QStringLiteral("x/y/z")), node);
    EXPECT_TRUE(map.getSubObject(QStringLiteral("x"))->isMap());
    EXPECT_TRUE(map.getSubObject(QStringLiteral("x/y"))->isMap());
    EXPECT_EQ(log.lines, (QStringList{"top.aboutToInsert:x", "top.inserted:x", "top.changed"}));

    // The same entry through a leading or a doubled '/'.
    auto* y = static_cast<cMapObj*>(map.getSubObject(QStringLiteral("x/y")));
    // The second log sits on the map that holds z, because from here on the stores change only
    // that map.
    cMapSignalLog inner(y, QStringLiteral("y."));
    // Stores accept a leading or doubled '/' and reach the same entry, unlike lookups, which
    // refuse such keys.
    map.setSubObject(new IntLeaf(6), QStringLiteral("/x/y/z"), true);
    map.setSubObject(new IntLeaf(7), QStringLiteral("x//y/z"), true);
    EXPECT_EQ(valueAt(map, QStringLiteral("x/y/z")), 7);
    EXPECT_EQ(y->getNumEntries(), 1u);
    // Two replacements of z give two changes on the inner map. The top map's count stays at the 1
    // from the first store, because changed() comes from the outermost map whose own entries
    // changed.
    EXPECT_EQ(inner.lines.count(QStringLiteral("y.changed")), 2);
    EXPECT_EQ(log.lines.count(QStringLiteral("top.changed")), 1);

    // Removing through a path creates the maps on the way too.
    cMapObj empty;
    // A null node means removal. Nothing is stored under c, yet a and a/b exist afterwards.
    empty.setSubObject(nullptr, QStringLiteral("a/b/c"), true);
    EXPECT_TRUE(empty.getSubObject(QStringLiteral("a/b"))->isMap());
}

TEST_F(MapTest, LookupPaths)
{
    cMapObj map;
    {
        // The recorder lives in its own block so that it covers this single lookup. The same key
        // does produce a message further down, once the map has entries.
        cMessageRecorder messages;
        EXPECT_FALSE(map.getSubObject(QStringLiteral("/x"))->isValid());
        EXPECT_TRUE(messages.lines().isEmpty()) << "an empty map answers at once";
    }
    put(map, "x", 1);
    map.setSubObject(new IntLeaf(2), QStringLiteral("a/b"), true);
    auto* vector = new cVectorObj();
    *vector << new IntLeaf(3);
    map.setSubObject(vector, QStringLiteral("v"), true);

    struct Row
    {
        const char* path;
        bool found;
    };
    // "a/" leaves an empty rest for the nested map, "x/y" tries to go through a leaf, and "v/0"
    // shows that a path does not reach into a vector, even though the vector has an element 0.
    const Row rows[] = {{"x", true}, {"a/b", true}, {"a/", false}, {"a/c", false},
                        {"x/y", false}, {"v/0", false}, {"missing", false}};
    for (const Row& row : rows)
        EXPECT_EQ(map.getSubObject(QString::fromLatin1(row.path))->isValid(), row.found) << row.path;

    cMessageRecorder messages;
    EXPECT_FALSE(map.getSubObject(QStringLiteral("/x"))->isValid());
    EXPECT_TRUE(messages.contains(QStringLiteral("Wrong key (/x) syntax. Keys must not begin with an '/'")));
    // A doubled '/' hands the rest, with its leading '/', to the nested map.
    EXPECT_FALSE(map.getSubObject(QStringLiteral("a//b"))->isValid());
    EXPECT_TRUE(messages.contains(QStringLiteral("Wrong key (/b) syntax. Keys must not begin with an '/'")));
}

TEST_F(MapTest, NumberLookupUsesTheKeyNotThePosition)
{
    cMapObj map;
    // Each key holds ten times its own number, so a lookup with 3u has to find the entry stored as
    // "3" and give 30.
    for (const char* key : {"4", "0", "5", "3", "1", "2"})
        put(map, key, QString::fromLatin1(key).toInt() * 10);
    EXPECT_EQ(leafValue<int>(*map.getSubObject(3u)) ? *leafValue<int>(*map.getSubObject(3u)) : -1, 30);
    EXPECT_EQ(map[3u].ptr(), map.getSubObject(QStringLiteral("3")));
}

// The ownership flag also decides what happens to a node that is refused: with true the map
// deletes it, with false it stays with the caller. A message is expected in either case.
TEST_F(MapTest, RefusedNodes)
{
    struct Row
    {
        const char* name;
        const char* key;
        bool deleteOld;
        // The text expected among the recorded messages.
        const char* trace;
        bool nodeDeleted;
    };
    const Row rows[] = {
        {"empty key, owned", "", true, "Empty keys are not supported.", true},
        {"empty key, not owned", "", false, "Empty keys are not supported.", false},
        {"through a leaf, owned", "leaf/y", true, "\"leaf/y\" could not be inserted.", true},
        {"through a leaf, not owned", "leaf/y", false, "\"leaf/y\" could not be inserted.", false},
        {"trailing slash", "sub/", true, "\"sub/\" could not be inserted.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cMapObj map;
        // The leaf gives "leaf/y" something to run into: a node that cannot hold children.
        put(map, "leaf", 1);
        const QStringList keysBefore = map.getKeys();
        QPointer<cObj> node = new IntLeaf(9);
        cMessageRecorder messages;
        map.setSubObject(node, QString::fromLatin1(row.key), row.deleteOld);
        EXPECT_TRUE(messages.contains(QString::fromLatin1(row.trace))) << messages.lines().join('|').toStdString();
        EXPECT_EQ(node.isNull(), row.nodeDeleted);
        // A node that survived the refusal must have no parent, as no map took it, and the test
        // has to delete it to avoid a leak.
        if (!node.isNull()) {
            EXPECT_EQ(node->getParentObj(), nullptr);
            delete node.data();
        }
        // The failed path must not have turned the leaf into a map to make room for y.
        EXPECT_EQ(map.getSubObject(QStringLiteral("leaf"))->isMap(), false);
    }
}

// Having a parent outweighs the ownership flag. Both stores pass true, yet the node is neither
// moved nor deleted, because the first map still holds it.
TEST_F(MapTest, NodeWithAParentIsRefusedAndStaysWhereItWas)
{
    cMapObj home;
    cMapObj other;
    auto* node = new IntLeaf(1);
    home.setSubObject(node, QStringLiteral("n"), true);
    cMapSignalLog log(&other);
    cMessageRecorder messages;
    other.setSubObject(node, QStringLiteral("k"), true);
    // The path form is refused with the whole path in the message, not just its last part.
    other.setSubObject(node, QStringLiteral("p/q"), true);
    EXPECT_TRUE(messages.contains(QStringLiteral("\"k\" could not be inserted. Object already has a parent.")));
    EXPECT_TRUE(messages.contains(QStringLiteral("\"p/q\" could not be inserted. Object already has a parent.")));
    EXPECT_EQ(home.getSubObject(QStringLiteral("n")), node);
    EXPECT_FALSE(other.getSubObject(QStringLiteral("k"))->isValid());
    EXPECT_FALSE(log.lines.contains(QStringLiteral("inserted:k")));
}

TEST_F(MapTest, RemovalSignalsAndMissingKeys)
{
    cMapObj map;
    put(map, "a", 1);
    cMapSignalLog log(&map);
    // Removing a key that is not there is silent: no removal signals and no changed().
    map.remove(QStringLiteral("missing"));
    EXPECT_TRUE(log.lines.isEmpty());
    {
        cMessageRecorder messages;
        // The void object asks for a removal just as null does. The path leads through the leaf
        // "a", so this removal fails with a message instead of passing silently like the one
        // above.
        map.setSubObject(cObj::voidObject(), QStringLiteral("a/missing"), true);
        EXPECT_TRUE(messages.contains(QStringLiteral("\"a/missing\" could not be inserted.")));
    }
    map.setSubObject(cObj::voidObject(), QStringLiteral("a"), true);
    EXPECT_EQ(log.lines, (QStringList{"aboutToRemove:a", "removed:a", "changed"}));
    EXPECT_EQ(map.getNumEntries(), 0u);
    // Passing the void object must not make it a child, so it still has no parent.
    EXPECT_TRUE(cObj::voidObject()->getParentObj() == nullptr);
}

TEST_F(MapTest, FindNextFreeID)
{
    struct Row
    {
        const char* name;
        QStringList keys;
        const char* expected;
    };
    // The expected value is one above the highest number: 3 and 10 give 11. A name behaves like
    // the number 0, so names alone give 1, while -4 alone gives 0, the same as an empty map.
    const Row rows[] = {
        {"empty map", {}, "0"},
        {"numbers and a name", {"3", "10", "name"}, "11"},
        {"names only", {"a", "b"}, "1"},
        {"negative numbers", {"-4"}, "0"},
    };
    for (const Row& row : rows) {
        cMapObj map;
        for (const QString& key : row.keys)
            map.setSubObject(new IntLeaf(0), key, true);
        // The search only reads the keys, so the values stored above do not matter.
        EXPECT_EQ(cMapObjTestAccess::findNextFreeID(map), QString::fromLatin1(row.expected)) << row.name;
    }
}

// Each block merges into a fresh copy, so the target keeps a=1 and a one-element list as the
// starting point for the next flag.
TEST_F(MapTest, MergeUpdatesAddsAndRecurses)
{
    cMapObj target;
    put(target, "a", 1);
    auto* nested = new cVectorObj();
    *nested << new IntLeaf(1);
    target.setSubObject(nested, QStringLiteral("list"), true);

    cMapObj source;
    put(source, "a", 2);
    put(source, "b", 3);
    auto* other = new cVectorObj();
    *other << new IntLeaf(7) << new IntLeaf(8);
    source.setSubObject(other, QStringLiteral("list"), true);
    source.setComment(QStringLiteral("merged"));

    {
        cMapObj copy(target);
        // With this flag only keys the target already has are updated: a becomes 2, and b is left
        // out.
        EXPECT_TRUE(copy.merge(source, ObjMergeExistingOnly));
        EXPECT_EQ(valueAt(copy, QStringLiteral("a")), 2);
        EXPECT_FALSE(copy.getSubObject(QStringLiteral("b"))->isValid());
    }
    {
        cMapObj copy(target);
        EXPECT_TRUE(copy.merge(&source, QFlags<ObjMergeFlag>()));
        // Updating through a merge keeps the position, unlike a store under an existing key. a and
        // list stay in front, and only the new key b goes to the end.
        EXPECT_EQ(copy.getKeys(), (QStringList{"a", "list", "b"}));
        EXPECT_EQ(valueAt(copy, QStringLiteral("b")), 3);
        // The merged entry is a copy, so the source keeps its own node.
        EXPECT_NE(copy.getSubObject(QStringLiteral("b")), source.getSubObject(QStringLiteral("b")));
        // By position, the source's 7 and 8 meet the target's single element: the first one is
        // matched and the second one added, which makes 2. Appending in the next block gives 1 + 2
        // = 3.
        EXPECT_EQ(copy.getSubObject(QStringLiteral("list"))->getNumEntries(), 2u) << "merged by position";
        EXPECT_EQ(copy.getComment(), QStringLiteral("merged"));
    }
    {
        cMapObj copy(target);
        EXPECT_TRUE(copy.merge(source, ObjMergeAppend));
        EXPECT_EQ(copy.getSubObject(QStringLiteral("list"))->getNumEntries(), 3u) << "appended";
    }
    cMapObj empty;
    IntLeaf leaf;
    // An empty source and a source that is not a map both report false.
    EXPECT_FALSE(target.merge(empty, QFlags<ObjMergeFlag>()));
    EXPECT_FALSE(target.merge(&leaf, QFlags<ObjMergeFlag>()));
}

// Cloning and assigning treat the format differently: a clone has none of its own, while an
// assigned map takes over the source's. Keys in order, flags and comment arrive either way.
TEST_F(MapTest, CloneAndAssign)
{
    cMapObj source;
    put(source, "z", 1);
    put(source, "a", 2);
    source.setSubObject(new IntLeaf(3), QStringLiteral("sub/x"), true);
    source.setFormat(new cWriteFormat(true));
    source.setFlags(cObj::ObjFlagAddEntry);
    source.setComment(QStringLiteral("note"));

    cMapObj* copy = source.clone();
    EXPECT_EQ(copy->getKeys(), source.getKeys());
    EXPECT_TRUE(*copy == source);
    EXPECT_EQ(copy->getFormat(), nullptr) << "a clone writes with the type's format";
    EXPECT_EQ(copy->getFlags(), source.getFlags());
    EXPECT_EQ(copy->getComment(), QStringLiteral("note"));
    // The copy is deep: even the node below sub is a different object, and the copied sub has the
    // copy as its parent.
    EXPECT_NE(copy->getSubObject(QStringLiteral("sub/x")), source.getSubObject(QStringLiteral("sub/x")));
    EXPECT_EQ(copy->getSubObject(QStringLiteral("sub"))->getParentObj(), copy);
    delete copy;

    cMapObj target;
    put(target, "old", 0);
    // Taken before the assignment, to show that the former child is really deleted and not merely
    // unlinked.
    QPointer<cObj> old = target.getSubObject(QStringLiteral("old"));
    cMapSignalLog log(&target);
    EXPECT_TRUE(target.assign(source));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(target.getKeys(), (QStringList{"z", "a", "sub"}));
    ASSERT_NE(target.getFormat(), nullptr);
    EXPECT_TRUE(target.getFormat()->isTyped());
    EXPECT_EQ(target.getFlags(), source.getFlags());
    // Assigning drops the old children without announcing their removal. Receivers hear of the new
    // entries one by one, then changed() as the last signal.
    EXPECT_FALSE(log.lines.contains(QStringLiteral("aboutToRemove:old")));
    EXPECT_EQ(log.lines.last(), QStringLiteral("changed"));
    EXPECT_EQ(log.lines.count(QStringLiteral("inserted:z")), 1);

    IntLeaf leaf;
    // A leaf cannot be assigned to a map, and assigning a map to itself is turned down as well.
    EXPECT_FALSE(target.assign(leaf));
    EXPECT_FALSE(target.assign(target));
}

// Two maps are equal when they have the same keys with equal values. Here they were filled in
// opposite order and differ in flags and comment, and still compare equal.
TEST_F(MapTest, Equality)
{
    cMapObj left;
    put(left, "a", 1);
    put(left, "b", 2);
    cMapObj right;
    put(right, "b", 2);
    put(right, "a", 1);
    right.setFlags(cObj::ObjFlagHidden);
    right.setComment(QStringLiteral("only here"));
    EXPECT_TRUE(left == right) << "order, metadata and flags are not compared";
    EXPECT_FALSE(left != right);

    put(right, "a", 5);
    EXPECT_TRUE(left != right);
    // Puts the value back first, so that the extra key c alone makes the maps differ.
    put(right, "a", 1);
    put(right, "c", 1);
    EXPECT_FALSE(left == right);
    cVectorObj vector;
    // An empty map and an empty vector have no children to tell them apart, so the kind of
    // container must count too.
    EXPECT_FALSE(cMapObj() == vector);
    EXPECT_TRUE(cMapObj() == cMapObj());
}

TEST_F(MapTest, ClearAndMoves)
{
    cMapObj map;
    cMapSignalLog log(&map);
    // Clearing an empty map changes nothing and therefore sends nothing.
    map.clear();
    EXPECT_TRUE(log.lines.isEmpty());
    put(map, "a", 1);
    put(map, "b", 2);
    log.lines.clear();
    QPointer<cObj> a = map.getSubObject(QStringLiteral("a"));
    map.clear();
    // Clearing sends one changed() and no signal for the single children, though they are deleted.
    // A receiver that tracks children by key has to react to changed() too.
    EXPECT_EQ(log.lines, QStringList{"changed"});
    EXPECT_TRUE(a.isNull());

    put(map, "x", 1);
    cObj* x = map.getSubObject(QStringLiteral("x"));
    log.lines.clear();
    // Moving hands over the nodes themselves. The pointer to x stays valid, its parent field is
    // set to the new map, and the old map is left empty.
    cMapObj moved(std::move(map));
    EXPECT_EQ(moved.getSubObject(QStringLiteral("x")), x);
    EXPECT_EQ(x->getParentObj(), &moved);
    EXPECT_EQ(map.getNumEntries(), 0u);

    cMapObj other;
    put(other, "y", 2);
    // Move assignment swaps the contents: other receives x, and moved ends up with the y that
    // other held before. The parent fields on both sides must follow.
    other = std::move(moved);
    EXPECT_EQ(other.getSubObject(QStringLiteral("x")), x);
    EXPECT_EQ(x->getParentObj(), &other);
    EXPECT_EQ(moved.getKeys(), QStringList{"y"});
    EXPECT_EQ(moved.getSubObject(QStringLiteral("y"))->getParentObj(), &moved);
    // The log watches only the first map, which stays silent although the move took its entry
    // away.
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(MapTest, ProxyNullnessAndChaining)
{
    cMapObj map;
    map.setSubObject(new IntLeaf(1), QStringLiteral("a/b"), true);
    put(map, "leaf", 2);
    struct Row
    {
        const char* key;
        bool null;
    };
    // A proxy's null state is not the same as "nothing found by lookup": "a/b" counts as null
    // although a lookup finds the leaf, and the empty key does not count as null although nothing
    // is stored under it.
    const Row rows[] = {{"a", false}, {"a/b", true}, {"", false}, {"missing", true}};
    for (const Row& row : rows)
        EXPECT_EQ(map[QString::fromLatin1(row.key)].isNull(), row.null) << row.key;
    // A proxy without a map is null, but ptr() still gives a node that can be asked whether it is
    // valid.
    EXPECT_TRUE(cMapObj::MapObjProxy(nullptr, QStringLiteral("a")).isNull());
    EXPECT_FALSE(cMapObj::MapObjProxy(nullptr, QStringLiteral("a")).ptr()->isValid());

    // Nothing is stored under p yet. The chained store makes a map there and puts q into it.
    map[QStringLiteral("p")][QStringLiteral("q")] = new IntLeaf(3);
    EXPECT_EQ(valueAt(map, QStringLiteral("p/q")), 3);
    map[QStringLiteral("a/b")][QStringLiteral("c")] = new IntLeaf(4);
    EXPECT_EQ(valueAt(map, QStringLiteral("a/b")), 1) << "a path proxy never replaces what is there";

    // Chaining through a leaf gives a proxy without map; what it is given is freed.
    QPointer<cObj> orphan = new IntLeaf(5);
    map[QStringLiteral("leaf")][QStringLiteral("x")] = orphan.data();
    EXPECT_TRUE(orphan.isNull());
    EXPECT_EQ(valueAt(map, QStringLiteral("leaf")), 2);

    // Assigning one proxy to another stores a copy. The node itself could not be shared, since it
    // already has the map as its parent.
    map[QStringLiteral("copy")] = map[QStringLiteral("leaf")];
    EXPECT_EQ(valueAt(map, QStringLiteral("copy")), 2);
    EXPECT_NE(map.getSubObject(QStringLiteral("copy")), map.getSubObject(QStringLiteral("leaf")));
    map[QStringLiteral("copy")].remove();
    EXPECT_TRUE(map[QStringLiteral("copy")].isNull());
}

// Erasing moves the iterator on by itself. From a, b, c it stands on b, and after the erase on c,
// which has moved up to position 1. Erasing c as well leaves it at the end.
TEST_F(MapTest, IteratorEraseStandsOnTheFollowingEntry)
{
    cMapObj map;
    for (const char* key : {"a", "b", "c"})
        put(map, key, 1);
    cObjIter it(&map);
    ++it;
    it.erase();
    EXPECT_EQ(it.keyAsString(), QStringLiteral("c"));
    EXPECT_EQ(it.keyAsIndex(), 1);
    it.erase();
    EXPECT_FALSE(it);
    EXPECT_EQ(map.getKeys(), QStringList{"a"});

    cObjIter first(&map);
    // Erasing the only entry leaves the iterator false, with -1 as its position.
    first.erase();
    EXPECT_FALSE(first);
    EXPECT_EQ(first.keyAsIndex(), -1);
    EXPECT_EQ(map.getNumEntries(), 0u);
}

TEST_F(MapTest, VariantIsAMapOfTheChildren)
{
    cMapObj map;
    put(map, "b", 2);
    put(map, "a", 1);
    // QVariantMap sorts by key, so the insertion order b, a is lost and the keys come out as a, b.
    const QVariantMap variant = map.getVariant().toMap();
    EXPECT_EQ(variant.keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(variant.value(QStringLiteral("b")).toInt(), 2);
}

TEST_F(MapTest, PathStoreSignalsOnTheMapsItChanges)
{
    // Which maps signal, in which order, for a store under x/y/z; changed()
    // comes once, from the outermost map that changed.
    struct Row
    {
        const char* name;
        int depth; // 0: empty map, 1: x exists, 2: x/y exists, 3: x/y/z exists
        QStringList expected;
    };
    // Missing maps are inserted empty, from the outside in, and filled afterwards. That is why in
    // the third row x.changed comes before the signals of y, and y itself sends no changed() for
    // z.
    const Row rows[] = {
        {"replace deep inside", 3,
         {"y.aboutToRemove:z", "y.removed:z", "y.aboutToInsert:z", "y.inserted:z", "y.changed"}},
        {"insert deep inside", 2, {"y.aboutToInsert:z", "y.inserted:z", "y.changed"}},
        {"create the inner map", 1,
         {"x.aboutToInsert:y", "x.inserted:y", "x.changed", "y.aboutToInsert:z", "y.inserted:z"}},
        {"create both maps", 0,
         {"top.aboutToInsert:x", "top.inserted:x", "top.changed", "x.aboutToInsert:y", "x.inserted:y",
          "y.aboutToInsert:z", "y.inserted:z"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cMapObj top;
        const char* const paths[] = {"x", "x/y"};
        // Depths 2 and 3 both need x and x/y, hence the cap at 2. Depth 3 also gets a leaf at z
        // below, so that the store becomes a replacement.
        for (int i = 0; i < qMin(row.depth, 2); ++i)
            top.setSubObject(new cMapObj(), QString::fromLatin1(paths[i]), true);
        if (row.depth == 3)
            top.setSubObject(new IntLeaf(1), QStringLiteral("x/y/z"), true);

        // One log for all maps; a map made by the call is watched as soon as
        // it is inserted, before it is used.
        QStringList lines;
        // Receiver context for all connections. It is declared after the list and the map and so
        // destroyed before them, which cuts the connections while both still exist.
        QObject context;
        // A std::function rather than auto, because the lambda has to call itself for maps
        // inserted later.
        std::function<void(cMapObj*, const QString&)> watch = [&](cMapObj* map, const QString& name) {
            auto record = [&lines, name](const char* what) {
                return [&lines, name, what](const QString& key, cMapObj*) {
                    lines << name + QLatin1Char('.') + QLatin1String(what) + QLatin1Char(':') + key;
                };
            };
            QObject::connect(map, &cMapObj::childAboutToRemove, &context, record("aboutToRemove"));
            QObject::connect(map, &cMapObj::childRemoved, &context, record("removed"));
            QObject::connect(map, &cMapObj::childAboutToInsert, &context, record("aboutToInsert"));
            QObject::connect(map, &cMapObj::childInserted, &context, record("inserted"));
            QObject::connect(map, &cObj::changed, &context, [&lines, name] { lines << name + QStringLiteral(".changed"); });
            // Connected after the logging receiver, so "inserted" is recorded first. Qt calls
            // receivers in the order they were connected, and this one runs before z goes into the
            // new map.
            QObject::connect(map, &cMapObj::childInserted, &context, [&watch, map](const QString& key, cMapObj*) {
                cObj* child = map->getSubObject(key);
                if (child->isMap())
                    watch(static_cast<cMapObj*>(child), key);
            });
        };
        // Watching starts only after the set-up stores, which keeps their signals out of the list.
        // Inner maps go by their key, the same name a map made during the call gets.
        watch(&top, QStringLiteral("top"));
        if (row.depth >= 1)
            watch(static_cast<cMapObj*>(top.getSubObject(QStringLiteral("x"))), QStringLiteral("x"));
        if (row.depth >= 2)
            watch(static_cast<cMapObj*>(top.getSubObject(QStringLiteral("x/y"))), QStringLiteral("y"));

        top.setSubObject(new IntLeaf(2), QStringLiteral("x/y/z"), true);
        EXPECT_EQ(lines, row.expected);
        EXPECT_EQ(valueAt(top, QStringLiteral("x/y/z")), 2);
    }
}

TEST_F(MapTest, AssignFromItsOwnDescendant)
{
    // The source is deleted with the old children; the copies must be
    // taken before.
    cMapObj map;
    map.setSubObject(new IntLeaf(1), QStringLiteral("sub/a"), true);
    map.setSubObject(new IntLeaf(2), QStringLiteral("sub/b"), true);
    map.getSubObject(QStringLiteral("sub"))->setComment(QStringLiteral("inner"));
    put(map, "other", 3);
    // The source is a child of the target. Its a and b replace both sub and other, and its comment
    // must come along although sub is gone afterwards.
    EXPECT_TRUE(map.assign(*map.getSubObject(QStringLiteral("sub"))));
    EXPECT_EQ(map.getKeys(), (QStringList{"a", "b"}));
    EXPECT_EQ(valueAt(map, QStringLiteral("b")), 2);
    EXPECT_EQ(map.getComment(), QStringLiteral("inner"));
}

// Builds root, a, b and a list inside each other, then tries to store root in itself and in
// containers below it, and the list in itself. root has no parent, so the check for an existing
// parent cannot catch these cases.
TEST_F(MapTest, ContainerIsNeverStoredInsideItself)
{
    auto* root = new cMapObj();
    root->setSubObject(new cMapObj(), QStringLiteral("a/b"), true);
    cMapObj* inner = static_cast<cMapObj*>(root->getSubObject(QStringLiteral("a/b")));
    cVectorObj* list = new cVectorObj();
    inner->setSubObject(list, QStringLiteral("list"), true);
    {
        cMessageRecorder messages;
        // Ownership is passed with true, but the refusal must not delete the node: it is the
        // container itself, or one that holds it.
        root->setSubObject(root, QStringLiteral("self"), true);
        inner->setSubObject(root, QStringLiteral("up"), true);
        list->setSubObject(root, 0, true);
        *list << list;
        // Each refusal is reported exactly once.
        EXPECT_EQ(messages.lines().count(QStringLiteral("\"self\" could not be inserted.")), 1);
        EXPECT_EQ(messages.lines().count(QStringLiteral("\"up\" could not be inserted.")), 1);
    }
    EXPECT_EQ(root->getKeys(), QStringList{"a"});
    EXPECT_EQ(inner->getKeys(), QStringList{"list"});
    EXPECT_EQ(list->getNumEntries(), 0u);
    EXPECT_EQ(root->getParentObj(), nullptr);
    // The tree is unchanged, so deleting root once releases all of it.
    delete root;
}

// A map refuses a store by number, and a leaf refuses each kind of store. A refused node that was
// handed over is freed, so callers must not use it again. Only the call with false leaves it to
// them.
TEST_F(MapTest, NodeGivenToAContainerOfAnotherKindIsFreed)
{
    cMapObj map;
    IntLeaf leaf;
    QPointer<cObj> byIndex = new IntLeaf(1);
    QPointer<cObj> onLeaf = new IntLeaf(2);
    QPointer<cObj> kept = new IntLeaf(3);
    QPointer<cObj> shifted = new IntLeaf(4);
    map.setSubObject(byIndex, 0u, true);
    leaf.setSubObject(onLeaf, QStringLiteral("x"), true);
    leaf.setSubObject(kept, QStringLiteral("x"), false);
    // The operator has no ownership flag and takes the node over, so the refused node is freed as
    // with true.
    leaf << shifted.data();
    EXPECT_TRUE(byIndex.isNull());
    EXPECT_TRUE(onLeaf.isNull());
    EXPECT_TRUE(shifted.isNull());
    ASSERT_FALSE(kept.isNull()) << "without ownership the caller keeps the node";
    delete kept.data();
    EXPECT_EQ(map.getNumEntries(), 0u);

    // A node that another container holds is never freed by a refusal.
    cMapObj home;
    auto* held = new IntLeaf(5);
    home.setSubObject(held, QStringLiteral("h"), true);
    // Neither the operator nor a store with true may free this node, because home still holds it.
    leaf << held;
    leaf.setSubObject(held, QStringLiteral("x"), true);
    EXPECT_EQ(home.getSubObject(QStringLiteral("h")), held);
}

namespace {

// Runs a script of edits on a map and on a plain list of (key, value) in
// insertion order, the model of what the map must show. Words: "i3-9/2"
// stores keys k3, k5, k7, k9 (a stored key moves to the end with its new
// value), "r..." removes them, "d..." deletes the children behind the
// map's back, "w3" walks the map erasing every third entry.
struct MapScript
{
    cMapObj map;
    QList<QPair<QString, int>> model;
    // Raised for each stored value, so no two stores share a value and a stale node under a key
    // shows up.
    int counter = 0;

    static QString key(int n) { return QStringLiteral("k%1").arg(n); }

    // Gives the position in insertion order, which the map's own positions are compared with, or
    // -1 for a key that is not stored.
    int modelAt(const QString& k) const
    {
        for (int i = 0; i < model.size(); ++i)
            if (model.at(i).first == k)
                return i;
        return -1;
    }

    // A word is one letter, a first number, and optionally "-last" and "/step". "i0-199/7" splits
    // into 0-199 and 7 and stores k0, k7 and so on up to k196. Without "-last" only the first key
    // is used. The step must be above 0, or the loop would not end.
    void run(const QString& script)
    {
        for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar op = word.at(0);
            // Handled before the splitting, as its number is a stride and not a key.
            if (op == QLatin1Char('w')) {
                walkErasing(word.mid(1).toInt());
                continue;
            }
            const QStringList stepped = word.mid(1).split(QLatin1Char('/'));
            const QStringList bounds = stepped.at(0).split(QLatin1Char('-'));
            const int first = bounds.at(0).toInt();
            const int last = bounds.size() > 1 ? bounds.at(1).toInt() : first;
            const int step = stepped.size() > 1 ? stepped.at(1).toInt() : 1;
            for (int n = first; n <= last; n += step)
                apply(op, key(n));
        }
    }

    void apply(QChar op, const QString& k)
    {
        const int at = modelAt(k);
        if (op == QLatin1Char('i')) {
            // The old pair goes first, so a key stored again moves to the end of the model, just
            // as the map has to do it.
            if (at >= 0)
                model.removeAt(at);
            // The counter is raised here and reused for the node in the next line, so both sides
            // get the same value.
            model.append(qMakePair(k, ++counter));
            map.setSubObject(new IntLeaf(counter), k, true);
        } else if (op == QLatin1Char('r')) {
            if (at >= 0)
                model.removeAt(at);
            // Also called for keys that are not stored, which must leave the map as it is.
            map.setSubObject(nullptr, k, true);
        } else if (op == QLatin1Char('d')) {
            // Only a stored key may get here: for a missing one the lookup returns the shared
            // invalid node, which must not be deleted. After the delete, the map has to have
            // dropped the entry without being told.
            if (at >= 0) {
                model.removeAt(at);
                delete map.getSubObject(k);
            }
        }
    }

    // Erases the entries at positions 0, every, 2 * every and so on, counted before the walk. With
    // 2 and ten entries, positions 0, 2, 4, 6 and 8 go and the other five stay. The stride must
    // not be 0, as it is used as a divisor.
    void walkErasing(int every)
    {
        int seen = 0;
        QList<QPair<QString, int>> kept;
        for (cObjIter it(&map); it;) {
            if (seen++ % every == 0) {
                // The iterator already stands on the following entry, so another step here would
                // skip one.
                it.erase();
            } else {
                kept.append(qMakePair(it.keyAsString(), *leafValue<int>(**it)));
                ++it;
            }
        }
        // Worked out from the model as it was before the walk, then taken over as the new model.
        QList<QPair<QString, int>> expected;
        for (int i = 0; i < model.size(); ++i)
            if (i % every != 0)
                expected.append(model.at(i));
        EXPECT_EQ(kept, expected) << "the walk visits what it keeps in order";
        model = expected;
    }
};

TEST_F(MapTest, EditsKeepOrderAndLookupsOnEitherSideOfTheIndex)
{
    struct Row
    {
        const char* name;
        const char* script;
    };
    // The first script runs as 0 1 2 3 4, then 0 1 3 4 2, then 0 3 4 2, then 0 3 4 2 1, and the
    // last word removes a key that was not stored. The second and third start with 16 and 17 keys,
    // one on each side of the size their names refer to.
    const Row rows[] = {
        {"a few keys, one stored again", "i0-4 i2 r1 i1 r7"},
        {"just below the index", "i0-15 i3 r0"},
        {"just above the index", "i0-16 i3 r0 i0"},
        {"growing far past it, again and again", "i0-199 i0-199/7 r0-199/3 i0-30 r150-199"},
        {"removed to empty, then filled anew", "i0-40 r0-40 i5-9 i5"},
        {"mostly gaps, then new keys", "i0-59 r0-49 i100-129 r100-129/2 i0-5"},
        {"children deleted behind the map's back", "i0-30 d0-30/4 i0 d1 i1"},
        {"walks that erase, small and large", "i0-9 w2 i10-60 w3 i0-20 w1 i0-3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapScript s;
        s.run(QString::fromLatin1(row.script));
        // Stops the test at once if the sizes differ, as the comparisons by position below would
        // mean little.
        ASSERT_EQ(s.map.getNumEntries(), unsigned(s.model.size()));
        QStringList keys;
        for (const auto& entry : qAsConst(s.model))
            keys << entry.first;
        EXPECT_EQ(s.map.getKeys(), keys);
        int position = 0;
        for (cObjIter it(&s.map); it; ++it, ++position) {
            // Keeps an iterator that runs too far from reading past the end of the model.
            ASSERT_LT(position, s.model.size());
            EXPECT_EQ(it.keyAsString(), s.model.at(position).first);
            EXPECT_EQ(it.keyAsIndex(), position);
        }
        EXPECT_EQ(position, s.model.size());
        // Checks all three directions for each entry: key to value, node to position, and node to
        // key.
        for (int i = 0; i < s.model.size(); ++i) {
            const QString& k = s.model.at(i).first;
            EXPECT_EQ(valueAt(s.map, k), s.model.at(i).second) << qPrintable(k);
            EXPECT_EQ(s.map.indexOf(s.map.getSubObject(k)), i) << qPrintable(k);
            EXPECT_EQ(s.map.getKeyOfChild(s.map.getSubObject(k)), k);
        }
        // The scripts use numbers up to 199, so this covers each key that was removed as well as
        // some that were not stored at all.
        for (int n = 0; n < 210; ++n) {
            if (s.modelAt(MapScript::key(n)) < 0) {
                EXPECT_FALSE(s.map.getSubObject(MapScript::key(n))->isValid()) << n;
            }
        }
        std::unique_ptr<cMapObj> copy(s.map.clone());
        EXPECT_TRUE(*copy == s.map);
        // Compared separately, because equality of maps ignores the order.
        EXPECT_EQ(copy->getKeys(), keys);
    }
}

} // namespace

namespace {

// Whatever a receiver does in between, the outer store has to finish: 9 ends up under the key, as
// the last entry.
TEST_F(MapTest, ReceiversThatChangeTheMapDuringAStoreAreHonoured)
{
    // The map holds a=1, k=2, b=3; then 9 is stored under a key while a
    // receiver of one of the store's signals changes the map, once.
    enum When { AboutToRemove, AboutToInsert };
    struct Row
    {
        const char* name;
        const char* key;
        When when;
        std::function<void(cMapObj&, QPointer<cObj>&)> change;
        QStringList keys;
    };
    // Hides the fixture's put so that the row lambdas can capture it by value, and takes a QString
    // for the generated keys.
    auto put = [](cMapObj& map, const QString& key, int value) { map.setSubObject(new IntLeaf(value), key, true); };
    const Row rows[] = {
        {"the replaced entry is removed first", "k", AboutToRemove,
         [](cMapObj& map, QPointer<cObj>&) { map.setSubObject(nullptr, QStringLiteral("k"), true); },
         {"a", "b", "k"}},
        // Enough gaps that the next insertion closes them and moves k.
        {"entries before the replaced one go", "k", AboutToRemove,
         [put](cMapObj& map, QPointer<cObj>&) {
             // After a is gone, x0 to x39 are added and x0 to x34 removed again, which leaves x35
             // to x39, then y. The replaced k has other neighbours than when the store began, so a
             // position remembered from before would be wrong.
             map.setSubObject(nullptr, QStringLiteral("a"), true);
             for (int i = 0; i < 40; ++i)
                 put(map, QStringLiteral("x%1").arg(i), 100 + i);
             for (int i = 0; i < 35; ++i)
                 map.setSubObject(nullptr, QStringLiteral("x%1").arg(i), true);
             put(map, QStringLiteral("y"), 7);
         },
         {"b", "x35", "x36", "x37", "x38", "x39", "y", "k"}},
        {"another node is stored under the key first", "k", AboutToInsert,
         [](cMapObj& map, QPointer<cObj>& other) {
             // At this signal the old k is already out. The receiver's node takes the key, and the
             // outer store must then replace it instead of adding a second k.
             other = new IntLeaf(5);
             map.setSubObject(other, QStringLiteral("k"), true);
         },
         {"a", "b", "k"}},
        {"another node is stored under the new key first", "n", AboutToInsert,
         [](cMapObj& map, QPointer<cObj>& other) {
             // Same as above for a key that was new when the store began, so the check for an
             // existing entry cannot rely on the answer from the start.
             other = new IntLeaf(5);
             map.setSubObject(other, QStringLiteral("n"), true);
         },
         {"a", "k", "b", "n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cMapObj map;
        put(map, QStringLiteral("a"), 1);
        put(map, QStringLiteral("k"), 2);
        put(map, QStringLiteral("b"), 3);
        bool done = false;
        QPointer<cObj> other;
        auto once = [&](const QString&, cMapObj*) {
            if (!done) {
                // Set before the change runs, because the change stores or removes entries itself
                // and would otherwise set off this receiver again without end.
                done = true;
                row.change(map, other);
            }
        };
        if (row.when == AboutToRemove)
            QObject::connect(&map, &cMapObj::childAboutToRemove, once);
        else
            QObject::connect(&map, &cMapObj::childAboutToInsert, once);
        map.setSubObject(new IntLeaf(9), QString::fromLatin1(row.key), true);
        EXPECT_TRUE(done);
        EXPECT_EQ(map.getKeys(), row.keys);
        EXPECT_EQ(valueAt(map, QString::fromLatin1(row.key)), 9);
        // Only the last two rows store a node here. In the first two the pointer is null from the
        // start.
        EXPECT_TRUE(other.isNull()) << "what the receiver stored is replaced and deleted";
    }
}

} // namespace
