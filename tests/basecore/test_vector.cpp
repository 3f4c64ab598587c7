/*
 * Exercises a vector container of the object tree: how it grows, keeps holes, replaces, removes,
 * merges, compares, iterates and moves its entries. Tests typically fill a vector with int leaves,
 * run one operation and compare the entries, rendered as text, with the expected string. Where
 * signals matter, a log is attached after the setup, so that it holds just the signals of the
 * operation under test. A hole reads as the shared void object and not as null, and the helpers
 * and checks rely on this. Entries belong to their vector, so pointer and parent checks show who
 * owns a node after each step.
 */
#include "testLeaf.h"

#include "basecore/cObjIter.h"
#include "basecore/cWriteFormat.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using namespace testtree;

namespace {

// Keeps the vector's signals as text in the order they are emitted, for example "aboutToRemove:1",
// so that one list comparison checks kind, index and order together.
class cVectorSignalLog
{
public:
    explicit cVectorSignalLog(cVectorObj* vector)
    {
        // Builds one slot per signal, each with its own label. The label is kept as a pointer,
        // which works because the callers pass string literals.
        auto record = [this](const char* what) {
            return [this, what](unsigned int index, cVectorObj*) {
                lines << QStringLiteral("%1:%2").arg(QString::fromLatin1(what)).arg(index);
            };
        };
        QObject::connect(vector, &cVectorObj::childAboutToRemove, record("aboutToRemove"));
        QObject::connect(vector, &cVectorObj::childRemoved, record("removed"));
        QObject::connect(vector, &cVectorObj::childAboutToInsert, record("aboutToInsert"));
        QObject::connect(vector, &cVectorObj::childInserted, record("inserted"));
        QObject::connect(vector, &cObj::changed, [this] { lines << QStringLiteral("changed"); });
    }
    QStringList lines;
};

class VectorTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }

    // The entries as text: their values, "-" for a hole.
    static QString shape(const cVectorObj& vector)
    {
        QStringList parts;
        for (unsigned int i = 0; i < vector.getNumEntries(); ++i) {
            // A hole gives the void object, which holds no int, so the pointer is null and the
            // hole prints as "-".
            const int* value = leafValue<int>(*vector.getSubObject(i));
            parts << (value ? QString::number(*value) : QStringLiteral("-"));
        }
        return parts.join(QLatin1Char(','));
    }
    // Builds a vector in which a negative value stands for a hole; the caller owns the result. For
    // {1, -1, 2} only the indexes 0 and 2 are assigned, and the growth to 2 leaves 1 empty. For
    // {1, -1} nothing is assigned after index 0, so the vector still has one entry while index is
    // 2, and touching entry 1 makes the last hole.
    static cVectorObj* make(std::initializer_list<int> values)
    {
        auto* vector = new cVectorObj();
        unsigned int index = 0;
        for (int value : values) {
            if (value >= 0)
                (*vector)[index] = new IntLeaf(value);
            ++index;
        }
        // A trailing hole is made by indexing past it.
        if (index > vector->getNumEntries())
            (*vector)[index - 1];
        return vector;
    }
};

} // namespace

TEST_F(VectorTest, InsertFarBeyondTheEndFillsWithCopies)
{
    cVectorObj vector;
    cVectorSignalLog log(&vector);
    auto* node = new IntLeaf(8);
    // The vector is empty, so the places 0 to 2 have to be filled first. They get copies, while
    // the node itself goes to the requested index 3.
    vector.setSubObject(node, 3, true);
    EXPECT_EQ(shape(vector), QStringLiteral("8,8,8,8"));
    EXPECT_EQ(vector.getSubObject(3), node);
    EXPECT_EQ(vector.getSubObject(0)->getParentObj(), &vector);
    // Every filled place reports its own pair of signals, but changed comes once, after the last
    // of them.
    EXPECT_EQ(log.lines, (QStringList{"aboutToInsert:0", "inserted:0", "aboutToInsert:1", "inserted:1",
                                      "aboutToInsert:2", "inserted:2", "aboutToInsert:3", "inserted:3",
                                      "changed"}));
}

TEST_F(VectorTest, IndexingBeyondTheEndLeavesHoles)
{
    QSignalSpy changedBefore(cObj::voidObject(), &cObj::changed);
    {
        cVectorObj vector;
        cVectorSignalLog log(&vector);
        // Indexing grows the vector without copies: the places 0 to 2 become holes, and no signal
        // announces them.
        vector[3] = new IntLeaf(1);
        EXPECT_EQ(shape(vector), QStringLiteral("-,-,-,1"));
        EXPECT_EQ(vector.getSubObject(0), cObj::voidObject());
        EXPECT_EQ(log.lines, (QStringList{"aboutToInsert:3", "inserted:3", "changed"}));
        // The list keeps an invalid variant for each hole, so positions in it match those in the
        // vector.
        EXPECT_EQ(vector.getVariant().toList().size(), 4);
        EXPECT_FALSE(vector.getVariant().toList().first().isValid());
    }
    // The destructor skipped the holes: the void object is intact.
    EXPECT_FALSE(cObj::voidObject()->isValid());
    EXPECT_EQ(cObj::voidObject()->getParentObj(), nullptr);
}

TEST_F(VectorTest, AppendReplaceAndRemove)
{
    cVectorObj vector;
    vector << new IntLeaf(0);
    vector.append(new IntLeaf(1));
    vector << new IntLeaf(2);
    EXPECT_EQ(shape(vector), QStringLiteral("0,1,2"));

    cVectorSignalLog log(&vector);
    // The QPointer turns null when its object is deleted, which shows that replacing with true
    // frees the old entry.
    QPointer<cObj> replaced = vector.getSubObject(1);
    vector.setSubObject(new IntLeaf(9), 1, true);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(log.lines, (QStringList{"aboutToRemove:1", "removed:1", "aboutToInsert:1", "inserted:1", "changed"}));

    cObj* kept = vector.getSubObject(0);
    // With false the replaced entry is not deleted and the caller has to free it. It still names
    // the vector as its parent, so that link is cut before the delete.
    vector.setSubObject(new IntLeaf(7), 0, false);
    EXPECT_EQ(kept->getParentObj(), &vector) << "handed back, still marked";
    kept->setParentObj(nullptr);
    delete kept;

    log.lines.clear();
    vector.remove(1);
    EXPECT_EQ(shape(vector), QStringLiteral("7,2"));
    EXPECT_EQ(log.lines, (QStringList{"aboutToRemove:1", "removed:1", "changed"}));
    log.lines.clear();
    // An index past the end removes nothing, yet changed is still emitted.
    vector.remove(5);
    EXPECT_EQ(log.lines, QStringList{"changed"});
}

TEST_F(VectorTest, NodeWithAParentIsRefusedButChangedIsEmitted)
{
    cVectorObj home;
    auto* node = new IntLeaf(4);
    home << node;
    cVectorObj other;
    cVectorSignalLog log(&other);
    cMessageRecorder messages;
    // The refused node stays with its first vector, which goes on owning it; the second one stays
    // empty.
    other << node;
    EXPECT_TRUE(messages.contains(QStringLiteral("\"4\" could not be inserted. Object already has a parent.")))
        << messages.lines().join('|').toStdString();
    EXPECT_EQ(other.getNumEntries(), 0u);
    EXPECT_EQ(home.getSubObject(0), node);
    EXPECT_EQ(log.lines, QStringList{"changed"});
}

TEST_F(VectorTest, ImplausibleGrowthIsRefused)
{
    // The three indexes fail in different ways if unchecked: 0x80000000 is negative as a signed
    // 32-bit int, 0xFFFFFFFF plus one wraps to a size of 0, and the last one lies just beyond the
    // growth limit.
    for (unsigned int index : {0x80000000u, 0xFFFFFFFFu, cVectorObj::s_maxGrowth + 5}) {
        SCOPED_TRACE(index);
        cVectorObj vector;
        vector << new IntLeaf(1);
        QPointer<cObj> node = new IntLeaf(2);
        cMessageRecorder messages;
        vector.setSubObject(node, index, true);
        EXPECT_TRUE(node.isNull()) << "an owned node that is refused is freed";
        EXPECT_EQ(vector.getNumEntries(), 1u);
        EXPECT_FALSE(vector.getSubObject(index)->isValid());
        // Assignment through the index has to refuse the growth as well, so together the two
        // attempts leave at least two messages.
        vector[index] = new IntLeaf(3);
        EXPECT_EQ(vector.getNumEntries(), 1u);
        EXPECT_GE(messages.lines().size(), 2);
    }
}

TEST_F(VectorTest, EraseRanges)
{
    struct Row
    {
        const char* name;
        unsigned int index;
        int count;
        const char* expected;
    };
    // Each row starts from 0,1,2,3,4. A count of -1 erases up to the end, and a count that is too
    // large is cut: index 3 with count 9 removes just 3 and 4. An index past the end erases
    // nothing.
    const Row rows[] = {
        {"to the end", 1, -1, "0"},
        {"beyond the end", 7, 2, "0,1,2,3,4"},
        {"count cut at the end", 3, 9, "0,1,2"},
        {"middle", 1, 2, "0,3,4"},
        {"nothing", 0, 0, "0,1,2,3,4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cVectorObj vector;
        for (int i = 0; i < 5; ++i)
            vector << new IntLeaf(i);
        cVectorSignalLog log(&vector);
        vector.erase(row.index, row.count);
        EXPECT_EQ(shape(vector), QString::fromLatin1(row.expected));
        // Unlike remove(), erase() emits none of the logged signals, not even changed.
        EXPECT_TRUE(log.lines.isEmpty());
    }
}

TEST_F(VectorTest, CloneAndAssignKeepHoles)
{
    std::unique_ptr<cVectorObj> source(make({1, -1, 2}));
    source->setFlags(cObj::ObjFlagRemovableEntries);
    source->setFormat(new cWriteFormat(true));
    source->setComment(QStringLiteral("list"));

    std::unique_ptr<cVectorObj> copy(source->clone());
    EXPECT_EQ(shape(*copy), QStringLiteral("1,-,2"));
    EXPECT_EQ(copy->getSubObject(2)->getParentObj(), copy.get());
    EXPECT_EQ(copy->getFlags(), source->getFlags());
    EXPECT_EQ(copy->getComment(), QStringLiteral("list"));
    // A clone takes over flags and comment but not the format.
    EXPECT_EQ(copy->getFormat(), nullptr);

    cVectorObj target;
    target << new IntLeaf(5);
    cVectorSignalLog log(&target);
    EXPECT_TRUE(target.assign(*copy));
    EXPECT_EQ(shape(target), QStringLiteral("1,-,2"));
    // Replacing the whole content is reported by a single changed, without signals for the single
    // entries.
    EXPECT_EQ(log.lines, QStringList{"changed"});
    // The source has a format of its own and the copy had none, so a format does not count in the
    // comparison.
    EXPECT_TRUE(target == *source);
    // Assigning, unlike cloning, brings the format along. Assigning a vector to itself or from a
    // map is refused with false.
    EXPECT_TRUE(target.assign(*source));
    ASSERT_NE(target.getFormat(), nullptr);
    EXPECT_FALSE(target.assign(target));
    EXPECT_FALSE(target.assign(cMapObj()));
}

TEST_F(VectorTest, MergeByPositionOrAppend)
{
    std::unique_ptr<cVectorObj> source(make({1, 2}));
    {
        std::unique_ptr<cVectorObj> target(make({9}));
        cVectorSignalLog log(target.get());
        // Without flags the merge goes by position: 9 at index 0 becomes 1, and 2 is added behind
        // it. The added entry is a copy, since the source keeps its own.
        EXPECT_TRUE(target->merge(source.get(), QFlags<ObjMergeFlag>()));
        EXPECT_EQ(shape(*target), QStringLiteral("1,2"));
        EXPECT_EQ(log.lines.count(QStringLiteral("changed")), 1);
        EXPECT_NE(target->getSubObject(1), source->getSubObject(1));
    }
    {
        std::unique_ptr<cVectorObj> target(make({9}));
        EXPECT_TRUE(target->merge(source.get(), ObjMergeAppend));
        EXPECT_EQ(shape(*target), QStringLiteral("9,1,2"));
    }
    {
        // The source has 1 at index 0, but the hole there is not filled. At index 1 the 5 becomes
        // 2, and the 6 has no counterpart and stays.
        std::unique_ptr<cVectorObj> target(make({-1, 5, 6}));
        EXPECT_TRUE(target->merge(source.get(), QFlags<ObjMergeFlag>()));
        EXPECT_EQ(shape(*target), QStringLiteral("-,2,6")) << "a hole stays, a longer target keeps its tail";
    }
    {
        // Nested containers merge with each other.
        cVectorObj outer;
        outer << make({1});
        cVectorObj other;
        other << make({4, 5});
        EXPECT_TRUE(outer.merge(&other, QFlags<ObjMergeFlag>()));
        EXPECT_EQ(shape(*static_cast<cVectorObj*>(outer.getSubObject(0))), QStringLiteral("4,5"));
    }
    cVectorObj target;
    // Null, the vector itself and a container of another type are all refused.
    EXPECT_FALSE(target.merge(nullptr, QFlags<ObjMergeFlag>()));
    EXPECT_FALSE(target.merge(&target, QFlags<ObjMergeFlag>()));
    cMapObj map;
    EXPECT_FALSE(target.merge(&map, QFlags<ObjMergeFlag>()));
}

TEST_F(VectorTest, EqualityIsByPosition)
{
    std::unique_ptr<cVectorObj> a(make({1, 2}));
    std::unique_ptr<cVectorObj> b(make({2, 1}));
    std::unique_ptr<cVectorObj> c(make({1, 2}));
    std::unique_ptr<cVectorObj> holes(make({1, -1}));
    std::unique_ptr<cVectorObj> holes2(make({1, -1}));
    EXPECT_FALSE(*a == *b);
    EXPECT_TRUE(*a == *c);
    EXPECT_TRUE(*a != *b);
    // Holes at the same position are equal to each other, but a hole differs from a value, as the
    // next check shows.
    EXPECT_TRUE(*holes == *holes2);
    EXPECT_FALSE(*holes == *a);
    EXPECT_TRUE(cVectorObj() == cVectorObj());
    EXPECT_FALSE(cVectorObj() == cMapObj());
}

TEST_F(VectorTest, KeysOfChildrenAndMapPaths)
{
    std::unique_ptr<cVectorObj> vector(make({0, 1, 2}));
    // The key of a child is its index as decimal text; an object that is not in the vector gives
    // an empty key and the index -1.
    EXPECT_EQ(vector->getKeyOfChild(vector->getSubObject(2)), QStringLiteral("2"));
    IntLeaf stranger;
    EXPECT_TRUE(vector->getKeyOfChild(&stranger).isEmpty());
    EXPECT_EQ(vector->indexOf(&stranger), -1);
    EXPECT_FALSE(vector->getSubObject(QStringLiteral("0"))->isValid()) << "keys do not reach into a vector";

    cMapObj map;
    // release() hands the vector over to the map, which owns it from here on.
    map.setSubObject(vector.release(), QStringLiteral("x"), true);
    EXPECT_FALSE(map.getSubObject(QStringLiteral("x/0"))->isValid());
}

TEST_F(VectorTest, IteratorVisitsHolesAndErases)
{
    std::unique_ptr<cVectorObj> vector(make({1, -1, 3}));
    QStringList seen;
    for (cObjIter it(vector.get()); it; ++it)
        seen << it.keyAsString() + QLatin1Char('=') + (it->isValid() ? QStringLiteral("v") : QStringLiteral("-"));
    EXPECT_EQ(seen, (QStringList{"0=v", "1=-", "2=v"}));

    cObjIter it(vector.get());
    // Erasing closes the gap and the iterator stays at index 0, where the former hole now stands.
    // The two further calls remove that hole and the 3, so a hole counts as an entry.
    it.erase();
    EXPECT_EQ(*it, cObj::voidObject());
    EXPECT_EQ(it.keyAsIndex(), 0);
    it.erase();
    it.erase();
    EXPECT_FALSE(it);
    EXPECT_EQ(vector->getNumEntries(), 0u);
}

TEST_F(VectorTest, MovesSwapEntriesSilently)
{
    cVectorObj first;
    first << new IntLeaf(1);
    cVectorSignalLog log(&first);
    // The entries change over to the new vector and get it as their parent; the old one is left
    // empty.
    cVectorObj second(std::move(first));
    EXPECT_EQ(shape(second), QStringLiteral("1"));
    EXPECT_EQ(first.getNumEntries(), 0u);
    EXPECT_EQ(second.getSubObject(0)->getParentObj(), &second);

    cVectorObj third;
    third << new IntLeaf(2);
    // Move assignment swaps, so the 2 that was in the target ends up in the source, again with its
    // parent updated.
    third = std::move(second);
    EXPECT_EQ(shape(third), QStringLiteral("1"));
    EXPECT_EQ(shape(second), QStringLiteral("2"));
    EXPECT_EQ(second.getSubObject(0)->getParentObj(), &second);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(VectorTest, ProxyAssignsRemovesAndCopies)
{
    cVectorObj vector;
    vector[0] = new IntLeaf(1);
    // The right side is a proxy too, and its entry is copied, because a node can have only one
    // parent.
    vector[1] = vector[0];
    EXPECT_EQ(shape(vector), QStringLiteral("1,1"));
    EXPECT_NE(vector.getSubObject(0), vector.getSubObject(1));
    vector[0].remove();
    EXPECT_EQ(shape(vector), QStringLiteral("1"));
    EXPECT_TRUE(cVectorObj::VectorObjProxy(nullptr, 0).isNull());
    QPointer<cObj> orphan = new IntLeaf(1);
    // A proxy without a vector has nowhere to put the node, so it frees it instead of leaking it.
    cVectorObj::VectorObjProxy(nullptr, 0) = orphan.data();
    EXPECT_TRUE(orphan.isNull());

    // Index 1 is one past the end here, so setting a value through the proxy also creates the
    // entry, as a string leaf.
    vector[1].setValData("text", cObj::ObjFlagNotSaved);
    ASSERT_NE(leafValue<QString>(*vector.getSubObject(1)), nullptr);
    EXPECT_EQ(*leafValue<QString>(*vector.getSubObject(1)), QStringLiteral("text"));
}
