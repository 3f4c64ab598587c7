/*
 * Pins down the contract of the base node class using small test leaves, maps and vectors. Much of
 * it concerns ownership: a QPointer turns null once its node is deleted, so the tests can see who
 * frees what and when. QSignalSpy and cChangeCounter count notifications, which shows both that a
 * signal comes and that it stays away. The shared void object is the common answer to failed
 * lookups, so two tests check that neither setters nor connections leave a trace on it. The
 * generated moc source is included after the last test because a class with Q_OBJECT is declared
 * here.
 */
#include "testLeaf.h"

#include "basecore/cObjIter.h"
#include "basecore/cWriteFormat.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <QSignalSpy>

using namespace testtree;

namespace {

// A plain node of a given type, for the base-class behaviour.
class cPlainNode : public cObj
{
public:
    // A null type is allowed; such a node reports the void type and still counts as valid.
    explicit cPlainNode(const cObjType* type)
        : cObj(type)
    {
    }
};

// connectChangedSignal takes its slot as SLOT() text, so the receiver has to be a QObject with a
// declared slot; a lambda would not do.
class cChangeCounter : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    void onChanged() { ++count; }
};

// Calls ensureTestTypes before each test, because the bodies rely on type names such as sint32
// being known.
class ObjTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }
};

} // namespace

TEST_F(ObjTest, VoidObjectIsSharedAndInvalid)
{
    cObj* v = cObj::voidObject();
    EXPECT_EQ(v, cObj::voidObject());
    EXPECT_FALSE(v->isValid());
    EXPECT_EQ(v->getObjType().getName(), QStringLiteral("void"));
    // Cloning the void object gives back the same shared pointer, so code that deletes its clones
    // has to leave this one alone.
    EXPECT_EQ(v->clone(), v);
    IntLeaf leaf(1);
    EXPECT_TRUE(*v == *cObj::voidObject());
    EXPECT_FALSE(*v == leaf);
    EXPECT_TRUE(*v != leaf);

    // Type and validity are separate matters: without a type the node shares the void type, yet
    // only the void object itself is invalid here.
    cPlainNode untyped(nullptr);
    EXPECT_EQ(&untyped.getObjType(), &v->getObjType());
    EXPECT_TRUE(untyped.isValid());
}

TEST_F(ObjTest, VoidObjectNeverChanges)
{
    cObj* v = cObj::voidObject();
    // Watches the whole sequence of setters below; the count must still be zero at the end.
    QSignalSpy meta(v, &cObj::metaDataChanged);
    cMapObj holder;

    v->setFlags(cObj::ObjFlagHidden);
    v->setFlag(cObj::ObjFlagNotSaved, true);
    v->setFormat(new cWriteFormat(true));
    v->setParentObj(&holder);
    QPointer<cObj> entry = new IntLeaf(4);
    v->setMetaData(QStringLiteral("k"), entry);
    QPointer<cObj> map = new cMapObj();
    v->setMetaData(map);
    v->setComment(QStringLiteral("c"));
    IntLeaf other(5);
    other.setComment(QStringLiteral("has metadata"));
    EXPECT_FALSE(v->assign(other));
    // copyProps writes from the receiver into its argument, the opposite direction to assign, so
    // here the void object is the target.
    other.copyProps(*v);

    EXPECT_EQ(v->getFlags(), QFlags<cObj::EObjFlag>());
    EXPECT_EQ(v->getFormat(), nullptr);
    EXPECT_EQ(v->getParentObj(), nullptr);
    // The void object answers itself as its metadata, so chained lookups end on a usable pointer
    // and not on null.
    EXPECT_EQ(v->getMetaData(), v);
    EXPECT_TRUE(v->getComment().isEmpty());
    EXPECT_EQ(meta.count(), 0);
    // What was handed to it is freed, not leaked.
    EXPECT_TRUE(entry.isNull());
    EXPECT_TRUE(map.isNull());
}

TEST_F(ObjTest, FlagsAndFormatEmitNothing)
{
    IntLeaf leaf;
    QSignalSpy changed(&leaf, &cObj::changed);
    // setFlags sets the whole group at once, while setFlag touches a single bit. After Hidden is
    // cleared again, NotSaved and AddEntry remain, and together they make 0x440.
    leaf.setFlags(cObj::ObjFlagHidden | cObj::ObjFlagNotSaved);
    leaf.setFlag(cObj::ObjFlagAddEntry, true);
    leaf.setFlag(cObj::ObjFlagHidden, false);
    EXPECT_EQ(int(leaf.getFlags()), 0x440);

    auto* format = new cWriteFormat(cWriteFormat::Base16);
    leaf.setFormat(format);
    // Storing the pointer already held must keep the format alive; freeing the old one first would
    // leave the node with a dangling pointer.
    leaf.setFormat(format);
    EXPECT_EQ(leaf.getFormat(), format);
    leaf.setFormat(nullptr);
    EXPECT_EQ(leaf.getFormat(), nullptr);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ObjTest, MetadataEntriesAndReplacement)
{
    IntLeaf leaf;
    QSignalSpy meta(&leaf, &cObj::metaDataChanged);
    // A node without metadata answers with an invalid node instead of null, which is why the
    // result can be dereferenced straight away.
    EXPECT_FALSE(leaf.getMetaData()->isValid());
    EXPECT_FALSE(leaf.getMetaData(QStringLiteral("unit"))->isValid());

    QPointer<cObj> unit = new StringLeaf(QStringLiteral("mm"));
    leaf.setMetaData(QStringLiteral("unit"), unit);
    EXPECT_EQ(leaf.getMetaData(QStringLiteral("unit")), unit.data());
    // The node owns its entries: storing under a used key deletes the former entry. The first
    // store and the replacement each emit once, which gives the count of 2.
    leaf.setMetaData(QStringLiteral("unit"), new StringLeaf(QStringLiteral("px")));
    EXPECT_TRUE(unit.isNull()) << "a replaced metadata entry is deleted";
    EXPECT_EQ(meta.count(), 2);

    QPointer<cObj> oldMap = leaf.getMetaData();
    cObj* held = oldMap.data();
    // Handing back the map already held still emits, taking the count from 2 to 3, but must not
    // delete the map. Only a different map, as stored below, frees the old one.
    leaf.setMetaData(held);
    EXPECT_FALSE(oldMap.isNull()) << "the map already held stays";
    EXPECT_EQ(meta.count(), 3);
    leaf.setMetaData(new cMapObj());
    EXPECT_TRUE(oldMap.isNull());
    EXPECT_EQ(meta.count(), 4);
}

TEST_F(ObjTest, CommentIsAStringEntry)
{
    IntLeaf leaf;
    QSignalSpy meta(&leaf, &cObj::metaDataChanged);
    leaf.setComment(QStringLiteral("width of the border"));
    EXPECT_EQ(leaf.getComment(), QStringLiteral("width of the border"));
    EXPECT_EQ(meta.count(), 1);
    // A null string is ignored: the old comment stays and nothing is emitted, so this call cannot
    // be used to clear a comment.
    leaf.setComment(QString());
    EXPECT_EQ(leaf.getComment(), QStringLiteral("width of the border"));
    EXPECT_EQ(meta.count(), 1);

    // The comment is an ordinary metadata entry under the key "#comment", so storing there
    // directly replaces it. getComment answers with an empty text when the entry holds something
    // other than a string.
    leaf.setMetaData(QStringLiteral("#comment"), new IntLeaf(3));
    EXPECT_TRUE(leaf.getComment().isEmpty()) << "a comment that is not a string is no comment";

    // The enumeration goes under the key "choice", and the very node passed in is stored, not a
    // copy.
    cVectorObj* choice = new cVectorObj();
    leaf.setEnumeration(choice);
    EXPECT_EQ(leaf.getMetaData(QStringLiteral("choice")), choice);
}

TEST_F(ObjTest, CopyPropsGivesSeparateCopies)
{
    IntLeaf source(1);
    source.setComment(QStringLiteral("note"));
    source.setFormat(new cWriteFormat(4, 2, true, QTextStream::FixedNotation, '0'));
    source.setFlags(cObj::ObjFlagHidden);

    IntLeaf target(2);
    QSignalSpy meta(&target, &cObj::metaDataChanged);
    // Metadata and format are duplicated, so each node can free its own. The target emits
    // metaDataChanged once for the whole transfer.
    source.copyProps(target);
    EXPECT_EQ(target.getComment(), QStringLiteral("note"));
    EXPECT_NE(target.getMetaData(), source.getMetaData());
    ASSERT_NE(target.getFormat(), nullptr);
    EXPECT_NE(target.getFormat(), source.getFormat());
    EXPECT_EQ(target.getFormat()->getFieldWidth(), 4);
    EXPECT_EQ(target.getFlags(), source.getFlags());
    EXPECT_EQ(meta.count(), 1);

    // The properties are treated differently when the source has none: metadata and format of the
    // target survive, while its flags are always overwritten, here from Hidden back to none.
    IntLeaf bare(3);
    bare.copyProps(target);
    EXPECT_EQ(target.getComment(), QStringLiteral("note")) << "missing metadata leaves the target's";
    EXPECT_NE(target.getFormat(), nullptr);
    EXPECT_EQ(target.getFlags(), QFlags<cObj::EObjFlag>());
}

TEST_F(ObjTest, BaseAssignUsesTheTypesAssignFunction)
{
    // The type's assign function reads this variable by reference, so flipping it later changes
    // the answer for nodes that already exist.
    bool accept = true;
    cObjType* type = new cObjType(QStringLiteral("testPlainAssign"), [&](cObjType& created) {
        created.setAssignFunction([&](cObj&, const cObj&) { return accept; });
    });
    cPlainNode node(type);
    cPlainNode source(type);
    source.setComment(QStringLiteral("copied"));
    QSignalSpy changed(&node, &cObj::changed);
    QSignalSpy meta(&node, &cObj::metaDataChanged);

    // When the type's function accepts, the base class also copies the properties, hence the
    // comment on the target, and emits each signal once.
    EXPECT_TRUE(node.assign(source));
    EXPECT_EQ(node.getComment(), QStringLiteral("copied"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(meta.count(), 1);

    accept = false;
    // The operator takes the same route as assign. A refusal must not emit changed(), so the count
    // stays at 1.
    node = source;
    EXPECT_EQ(changed.count(), 1);
    // The function would still refuse at this point, so the success shows that its answer does not
    // decide a self-assignment.
    EXPECT_TRUE(node.assign(node)) << "assigning a node to itself succeeds";
}

TEST_F(ObjTest, FindValueSearchesDepthFirstInInsertionOrder)
{
    cMapObj root;
    auto* first = new cMapObj();
    auto* hit = new IntLeaf(7);
    first->setSubObject(new IntLeaf(1), QStringLiteral("a"), true);
    first->setSubObject(hit, QStringLiteral("b"), true);
    root.setSubObject(first, QStringLiteral("z"), true);
    // A second 7 that is nearer to the root and whose key sorts before "z". Getting hit
    // nevertheless proves both rules: an earlier entry is searched to its bottom first, and
    // insertion order counts, not key order.
    root.setSubObject(new IntLeaf(7), QStringLiteral("a"), true);
    // Writing to index 2 of an empty vector leaves indices 0 and 1 as holes; the search for an
    // empty text below must not stop at them.
    auto* list = new cVectorObj();
    (*list)[2] = new IntLeaf(9);
    root.setSubObject(list, QStringLiteral("list"), true);

    EXPECT_EQ(root.findValue(QStringLiteral("7")), hit);
    EXPECT_EQ(root.findValue(QStringLiteral("9")), list->getSubObject(2));
    EXPECT_FALSE(root.findValue(QStringLiteral("8"))->isValid());
    EXPECT_FALSE(root.findValue(QString())->isValid()) << "holes are not values";
    EXPECT_FALSE(hit->findValue(QStringLiteral("7"))->isValid()) << "a leaf has nothing below it";
}

TEST_F(ObjTest, RecursiveConnectionCoversTheSubtreeAsItIs)
{
    cMapObj root;
    auto* inner = new cMapObj();
    auto* leaf = new IntLeaf(1);
    inner->setSubObject(leaf, QStringLiteral("x"), true);
    root.setSubObject(inner, QStringLiteral("inner"), true);

    cChangeCounter counter;
    // The last argument extends the connection to root, inner and leaf. One signal from the leaf
    // counts once although its ancestors are connected too, so a change is not passed up the tree.
    root.connectChangedSignal(&counter, SLOT(onChanged()), true);
    leaf->fireChangedSignal();
    EXPECT_EQ(counter.count, 1);

    auto* later = new IntLeaf(2);
    inner->setSubObject(later, QStringLiteral("later"), true); // inner emits changed()
    EXPECT_EQ(counter.count, 2);
    later->fireChangedSignal();
    EXPECT_EQ(counter.count, 2) << "a leaf inserted afterwards is not connected";

    // Disconnecting has to be recursive as well, or the leaf would go on reporting to the counter.
    root.disconnectChangedSignal(&counter, SLOT(onChanged()), true);
    leaf->fireChangedSignal();
    root.fireChangedSignal();
    EXPECT_EQ(counter.count, 2);

    // A null receiver or a null slot makes the call do nothing; the count must not move.
    root.connectChangedSignal(nullptr, SLOT(onChanged()), true);
    root.connectChangedSignal(&counter, nullptr, true);
    root.fireChangedSignal();
    EXPECT_EQ(counter.count, 2);
}

TEST_F(ObjTest, BaseProxyFollowsTheContainerKind)
{
    cMapObj map;
    // Through this reference operator[] is looked up in cObj, so the base class has to find out
    // for itself which kind of container it serves.
    cObj& asNode = map;
    asNode[QStringLiteral("a")] = new IntLeaf(1);
    // On a map a number turns into its text and becomes an ordinary key, here "7".
    asNode[7u] = new IntLeaf(2);
    EXPECT_EQ(map.getKeys(), (QStringList{"a", "7"}));
    EXPECT_EQ(asNode[QStringLiteral("a")]->getObjType().getName(), QStringLiteral("sint32"));

    // Nothing exists under "sub" yet; storing through the second proxy creates the map in between.
    asNode[QStringLiteral("sub")][QStringLiteral("leaf")] = new IntLeaf(3);
    EXPECT_TRUE(map.getSubObject(QStringLiteral("sub"))->isMap());
    EXPECT_TRUE(map.getSubObject(QStringLiteral("sub/leaf"))->isValid());

    cVectorObj vector;
    cObj& asVector = vector;
    vector << new IntLeaf(0) << new IntLeaf(1) << new IntLeaf(2);
    QPointer<cObj> middle = vector.getSubObject(1);
    // On a vector the text "1" is read as index 1. remove() deletes the node and closes the gap,
    // leaving 2 of 3 entries, whereas deleting a child directly leaves a hole.
    asVector[QStringLiteral("1")].remove();
    EXPECT_TRUE(middle.isNull());
    EXPECT_EQ(vector.getNumEntries(), 2u);

    // Nobody takes a node given to a proxy without container; it is freed.
    IntLeaf leaf;
    cObj::ObjProxy none = leaf[QStringLiteral("x")];
    QPointer<cObj> orphan = new IntLeaf(5);
    none = orphan.data();
    EXPECT_TRUE(orphan.isNull());
    EXPECT_FALSE(none.ptr()->isValid());
    EXPECT_TRUE(cObj::ObjProxy().isNull());
}

TEST_F(ObjTest, ProxySetValDataStoresAStringLeaf)
{
    cMapObj map;
    cObj& asNode = map;
    asNode[QStringLiteral("name")].setValData("camera", cObj::ObjFlagHidden);
    cObj* stored = map.getSubObject(QStringLiteral("name"));
    // Has to stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(leafValue<QString>(*stored), nullptr);
    EXPECT_EQ(*leafValue<QString>(*stored), QStringLiteral("camera"));
    EXPECT_EQ(stored->getFlags(), QFlags<cObj::EObjFlag>(cObj::ObjFlagHidden));

    cChangeCounter counter;
    // The last two arguments connect the new leaf to a slot. Storing the value is not reported
    // itself, so the count of 1 comes from the signal fired afterwards.
    map[QStringLiteral("watched")].setValData("x", {}, &counter, SLOT(onChanged()));
    map.getSubObject(QStringLiteral("watched"))->fireChangedSignal();
    EXPECT_EQ(counter.count, 1);
}

TEST_F(ObjTest, HandleWalksAnyNode)
{
    IntLeaf leaf;
    // A leaf has nothing to walk, so the iterator is at its end from the start. Reading it there
    // is still defined: void object, empty key, index 0.
    cObjIter onLeaf(&leaf);
    EXPECT_FALSE(onLeaf);
    EXPECT_EQ(*onLeaf, cObj::voidObject());
    EXPECT_TRUE(onLeaf.keyAsString().isEmpty());
    EXPECT_EQ(onLeaf.keyAsIndex(), 0);
    EXPECT_FALSE(cObjIter(nullptr));

    cMapObj map;
    for (const char* key : {"b", "a", "c"})
        map.setSubObject(new IntLeaf(1), QString::fromLatin1(key), true);
    QStringList seen;
    cObjIter it(&map);
    cObjIter copy(it);
    for (; it; ++it)
        seen << QStringLiteral("%1@%2").arg(it.keyAsString()).arg(it.keyAsIndex());
    EXPECT_EQ(seen, (QStringList{"b@0", "a@1", "c@2"}));
    EXPECT_TRUE(copy) << "a copy walks on its own";
    EXPECT_EQ(copy.keyAsString(), QStringLiteral("b"));

    // erase() moves on to the following entry by itself, from "b" to "a"; an increment after it
    // would skip one.
    copy.erase();
    EXPECT_EQ(copy.keyAsString(), QStringLiteral("a"));
    EXPECT_EQ(map.getKeys(), (QStringList{"a", "c"}));
}

TEST_F(ObjTest, DeletedChildLeavesItsContainer)
{
    cMapObj map;
    auto* doomed = new IntLeaf(1);
    map.setSubObject(doomed, QStringLiteral("a"), true);
    map.setSubObject(new IntLeaf(2), QStringLiteral("b"), true);
    // Attached after the insertions, so that the single signal counted is the one for the
    // deletion.
    QSignalSpy changed(&map, &cObj::changed);
    delete doomed;
    EXPECT_EQ(map.getKeys(), QStringList{"b"});
    EXPECT_FALSE(map.getSubObject(QStringLiteral("a"))->isValid());
    EXPECT_EQ(changed.count(), 1);

    cVectorObj vector;
    vector << new IntLeaf(0) << new IntLeaf(1) << new IntLeaf(2);
    // Unlike a map, a vector keeps the slot of a deleted child as a hole, so index 2 still finds
    // its node.
    delete vector.getSubObject(1);
    ASSERT_EQ(vector.getNumEntries(), 3u) << "the others keep their indices";
    EXPECT_FALSE(vector.getSubObject(1)->isValid());
    EXPECT_TRUE(vector.getSubObject(2)->isValid());

    // A child unlinked without deletion may outlive its former container.
    auto* kept = new IntLeaf(3);
    {
        cMapObj shortLived;
        shortLived.setSubObject(kept, QStringLiteral("k"), true);
        // Null removes the entry, and false as the last argument keeps the old node from being
        // deleted; ownership goes back to the caller.
        shortLived.setSubObject(nullptr, QStringLiteral("k"), false);
    }
    EXPECT_EQ(kept->getParentObj(), nullptr);
    delete kept;
}

// A child that its container unlinks without deleting keeps naming the
// container; whichever of the two dies first, the other is left sound.
TEST_F(ObjTest, UnlinkedChildNeverNamesADestroyedContainer)
{
    // Which tie is cut first: the container is destroyed, the child is destroyed, or the child's
    // parent field is set to null by hand.
    enum Ending { ContainerFirst, ChildFirst, FieldClearedFirst };
    struct Row
    {
        const char* name;
        bool vector;
        bool byReplacement; // unlinked by storing another node in its place
        Ending ending;
    };
    const Row rows[] = {
        {"map entry removed, map dies first", false, false, ContainerFirst},
        {"map entry replaced, map dies first", false, true, ContainerFirst},
        {"map entry removed, child dies first", false, false, ChildFirst},
        {"map entry replaced, field cleared first", false, true, FieldClearedFirst},
        {"vector entry removed, vector dies first", true, false, ContainerFirst},
        {"vector entry replaced, vector dies first", true, true, ContainerFirst},
        {"vector entry replaced, child dies first", true, true, ChildFirst},
        {"vector entry removed, field cleared first", true, false, FieldClearedFirst},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* kept = new IntLeaf(1);
        auto* other = new IntLeaf(2);
        // Held by a pointer so that each row can choose the moment the container dies.
        std::unique_ptr<cObj> container(row.vector ? static_cast<cObj*>(new cVectorObj())
                                                   : static_cast<cObj*>(new cMapObj()));
        const QString key = QStringLiteral("k");
        if (row.vector) {
            container->setSubObject(kept, 0u, true);
            container->setSubObject(row.byReplacement ? static_cast<cObj*>(new IntLeaf(3)) : nullptr, 0u, false);
            // Appending at the current count keeps this insertion clear of slot 0, whatever the
            // step before has left there.
            container->setSubObject(other, container->getNumEntries(), true);
        } else {
            container->setSubObject(kept, key, true);
            container->setSubObject(row.byReplacement ? static_cast<cObj*>(new IntLeaf(3)) : nullptr, key, false);
            container->setSubObject(other, QStringLiteral("o"), true);
        }
        EXPECT_EQ(kept->getParentObj(), container.get());
        const unsigned int entries = container->getNumEntries();
        switch (row.ending) {
        case ContainerFirst:
            // The container has to clear the parent field even of a child it no longer holds;
            // otherwise kept would name freed memory.
            container.reset();
            EXPECT_EQ(kept->getParentObj(), nullptr);
            delete kept;
            break;
        case ChildFirst:
            delete kept;
            // The count was taken before the child died, so a container that wrongly dropped an
            // entry for it would show here.
            EXPECT_EQ(container->getNumEntries(), entries) << "the container never held it any more";
            EXPECT_EQ(other->getParentObj(), container.get());
            container.reset();
            break;
        case FieldClearedFirst:
            kept->setParentObj(nullptr);
            container.reset();
            EXPECT_EQ(kept->getParentObj(), nullptr);
            // Free again: another container takes it.
            {
                // The new map holds kept when this block ends, which is why this case, unlike the
                // other two, has no delete of its own.
                cMapObj next;
                next.setSubObject(kept, key, true);
                EXPECT_EQ(kept->getParentObj(), &next);
            }
            break;
        }
    }
}

TEST_F(ObjTest, VoidObjectCarriesNoNotifications)
{
    // Every missing lookup answers the void object: a watcher connected to
    // it, or a change fired on it, would reach unrelated code.
    cChangeCounter counter;
    cMapObj map;
    // The lookup fails and yields the shared void object, so this connection must come to nothing.
    // Otherwise the failed lookup of "other" below would notify the counter.
    map.getSubObject(QStringLiteral("missing"))->connectChangedSignal(&counter, SLOT(onChanged()), true);
    cObj::voidObject()->fireChangedSignal();
    map.getSubObject(QStringLiteral("other"))->fireChangedSignal();
    EXPECT_EQ(counter.count, 0);
}

TEST_F(ObjTest, BaseProxyChainingThroughAPathKeepsWhatIsThere)
{
    cMapObj map;
    map.setSubObject(new IntLeaf(1), QStringLiteral("a/b/keep"), true);
    cObj& asNode = map;
    // The first key is a path to an existing map. Chaining has to go down into that map; putting a
    // fresh one at "a/b" would lose "keep".
    asNode[QStringLiteral("a/b")][QStringLiteral("new")] = new IntLeaf(2);
    EXPECT_TRUE(map.getSubObject(QStringLiteral("a/b/keep"))->isValid());
    EXPECT_TRUE(map.getSubObject(QStringLiteral("a/b/new"))->isValid());
    // Here neither "c" nor "d" exists, and both levels are created by the store.
    asNode[QStringLiteral("c/d")][QStringLiteral("e")] = new IntLeaf(3);
    EXPECT_TRUE(map.getSubObject(QStringLiteral("c/d/e"))->isValid());
}

#include "test_obj.moc"
