/*
 * Checks the registry that maps names and C++ type identities to type objects, the replaceable
 * functions a type carries, and the constructors of the write format. The registry is reached
 * through static functions and the tests do not take their types out again, so names and
 * identities registered here are chosen not to collide with those used elsewhere. Lookups that
 * fail give the void type, which most tests compare against by pointer.
 */
#include "grammarTestSupport.h"
#include "testLeaf.h"

#include "basecore/cObjType.h"
#include "basecore/cWriteFormat.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testtree;

namespace {

// Exists only for its typeid, which is not passed to insert here, so looking it up must fall back
// to void.
struct cNobodyRegisteredThis
{
};
// An identity of its own for the double registration; using int would redirect lookups that expect
// sint32.
struct cIdentityTakenTwice
{
};

class ObjTypeTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureTestTypes(); }
    // Gives null if void is missing from the name map, unlike findType, so the fallback is
    // compared with an independent result.
    cObjType* voidType() const { return cObjType::typesByNames().value(QStringLiteral("void")); }
};

} // namespace

TEST_F(ObjTypeTest, UnknownNamesAndIdentitiesResolveToVoid)
{
    ASSERT_NE(voidType(), nullptr);
    // Names are case-sensitive: "Void" is as unknown as "noSuchType", and both end at the void
    // type.
    for (const char* name : {"", "Void", "void", "noSuchType"})
        EXPECT_EQ(cObjType::findType(QString::fromLatin1(name)), voidType()) << name;
    EXPECT_EQ(cObjType::findType(typeid(cNobodyRegisteredThis)), voidType());
    EXPECT_EQ(cObjType::findType(typeid(int))->getName(), QStringLiteral("sint32"));
}

TEST_F(ObjTypeTest, VoidTypeTakesEveryEmptySlotPath)
{
    cObjType* type = voidType();
    ASSERT_NE(type->getTypeInfo(), nullptr);
    EXPECT_TRUE(*type->getTypeInfo() == typeid(void));
    EXPECT_EQ(type->getFormat(), nullptr);
    // Without a factory the result is null and not the void object, so a caller has to check it.
    EXPECT_EQ(type->newObject(), nullptr);

    IntLeaf leaf(3);
    const char* text = "12";
    // Matches the two characters of the text, so the failed read comes from the empty slot and not
    // from bad input.
    unsigned int length = 2;
    QString out;
    QTextStream stream(&out);
    EXPECT_FALSE(type->readObj(leaf, text, length));
    EXPECT_FALSE(type->writeObj(leaf, stream, 0));
    EXPECT_FALSE(type->assignObj(leaf, leaf));
    // Without an edit function the editor gets the node's text.
    EXPECT_EQ(type->editObj(leaf).toString(), QStringLiteral("3"));
}

TEST_F(ObjTypeTest, DuplicateNameIsRefusedAndFirstStays)
{
    cObjType* first = cObjType::findType(QStringLiteral("sint32"));
    // Constructing a type with a taken name is possible; it is insert() that refuses it.
    auto* second = new cObjType(QStringLiteral("sint32"), std::function<void(cObjType&)>());
    // An error like every other: on the error channel.
    grammartest::TraceCapture errors;
    EXPECT_FALSE(cObjType::insert(second, &typeid(int)));
    EXPECT_EQ(errors.messages(),
              QStringList{QStringLiteral("ERROR: Bad creation of duplicate type 'sint32 Each type object is "
                                         "identified by its name and must be created exactly once")});
    // A refused type is left as it was, without the identity that came with the call.
    EXPECT_EQ(second->getTypeInfo(), nullptr);
    EXPECT_EQ(cObjType::findType(QStringLiteral("sint32")), first);
    EXPECT_EQ(cObjType::findType(typeid(int)), first);
}

TEST_F(ObjTypeTest, NullTypeIsRefusedSilently)
{
    cMessageRecorder messages;
    EXPECT_FALSE(cObjType::insert(nullptr, &typeid(int)));
    EXPECT_TRUE(messages.lines().isEmpty());
}

TEST_F(ObjTypeTest, LaterRegistrationOfAnIdentityWins)
{
    auto* older = new cObjType(QStringLiteral("testIdentityOld"), std::function<void(cObjType&)>());
    auto* newer = new cObjType(QStringLiteral("testIdentityNew"), std::function<void(cObjType&)>());
    ASSERT_TRUE(cObjType::insert(older, &typeid(cIdentityTakenTwice)));
    // Both calls succeed because the names differ. The identity now leads to the newer type, while
    // the older one stays reachable by name and keeps its own type info.
    ASSERT_TRUE(cObjType::insert(newer, &typeid(cIdentityTakenTwice)));
    EXPECT_EQ(cObjType::findType(typeid(cIdentityTakenTwice)), newer);
    EXPECT_EQ(cObjType::findType(QStringLiteral("testIdentityOld")), older);
    EXPECT_TRUE(*older->getTypeInfo() == typeid(cIdentityTakenTwice));
}

TEST_F(ObjTypeTest, TypeNamesAreSortedWithVoidOnce)
{
    const QStringList names = cObjType::typeNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.count(QStringLiteral("void")), 1);
    // As many names as map keys, so void is not added a second time to the list.
    EXPECT_EQ(names.size(), cObjType::typesByNames().size());
    QStringList unique = names;
    // removeDuplicates returns how many it took out; zero means that each name was unique.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    EXPECT_TRUE(names.contains(QStringLiteral("sint32")));
}

TEST_F(ObjTypeTest, SetUpFillsSlotsAndFormatIsOwned)
{
    int assigned = 0;
    // Types live on the heap: the registry's cleanup set owns them.
    cObjType& type = *new cObjType(QStringLiteral("testSlots"), [&](cObjType& created) {
        created.setAssignFunction([&](cObj&, const cObj&) {
            ++assigned;
            return true;
        });
        created.setEditFunction([](const cObj&) { return QVariant(42); });
    });
    IntLeaf leaf;
    EXPECT_TRUE(type.assignObj(leaf, leaf));
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(type.editObj(leaf).toInt(), 42);
    EXPECT_EQ(type.newObject(), nullptr);

    auto* format = new cWriteFormat(true);
    type.setFormat(format);
    type.setFormat(format); // the same format again must not free it
    EXPECT_EQ(type.getFormat(), format);
    EXPECT_TRUE(type.getFormat()->isTyped());
    type.setFormat(nullptr);
    EXPECT_EQ(type.getFormat(), nullptr);

    // An empty function clears the slot again: assignObj then answers false instead of calling the
    // empty function, which would throw.
    type.setAssignFunction(std::function<bool(cObj&, const cObj&)>());
    EXPECT_FALSE(type.assignObj(leaf, leaf));
}

TEST(WriteFormatTest, ConstructorsFillTheirFields)
{
    struct Row
    {
        const char* name;
        cWriteFormat format;
        char fill;
        unsigned char width, precision;
        cWriteFormat::Base base;
        bool typed;
        QTextStream::RealNumberNotation notation;
    };
    // A single argument picks the constructor by its type: a bool sets the typed mark, a Base sets
    // the number base. The base constructor also leaves the precision at 0, where the other short
    // forms use 6.
    const Row rows[] = {
        {"defaults", cWriteFormat(), ' ', 0, 6, cWriteFormat::Base10, false, QTextStream::SmartNotation},
        {"typed", cWriteFormat(true), ' ', 0, 6, cWriteFormat::Base10, true, QTextStream::SmartNotation},
        {"hex base", cWriteFormat(cWriteFormat::Base16), ' ', 0, 0, cWriteFormat::Base16, false,
         QTextStream::SmartNotation},
        {"full", cWriteFormat(8, 3, true, QTextStream::FixedNotation, '0'), '0', 8, 3, cWriteFormat::Base10,
         true, QTextStream::FixedNotation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.format.getFillChar(), row.fill);
        EXPECT_EQ(row.format.getFieldWidth(), row.width);
        EXPECT_EQ(row.format.getPrecision(), row.precision);
        EXPECT_EQ(row.format.getBase(), row.base);
        EXPECT_EQ(row.format.isTyped(), row.typed);
        EXPECT_EQ(row.format.getNotation(), row.notation);
    }
}
