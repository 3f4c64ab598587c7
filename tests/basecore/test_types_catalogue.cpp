// The value-type catalogue, the per-type operations and the Qt meta-types.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QSignalSpy>
#include <QtNumeric>

#include <memory>

#include "basecore/cMapObj.h"
#include "basecore/cValueTypes.h"
#include "basecore/cDataValObj.h"
#include "basecore/cVectorObj.h"
#include "basecore/cWriteFormat.h"
#include "typesTestSupport.h"

namespace {

// Reads text into a node through its value type, as the grammar does.
bool readInto(cObj& node, const QByteArray& text, unsigned* length = nullptr)
{
    // The length works both ways: it goes in as the number of bytes available and comes back as
    // the number the value used, which may be less than the text.
    unsigned n = unsigned(text.size());
    const bool ok = node.getObjType().readObj(node, text.constData(), n);
    if (length)
        *length = n;
    return ok;
}

// Writes through the node and not through its type, so a format set on the node shows in the text.
QString plainText(const cObj& node)
{
    return writeWith([&](QTextStream& s) { node.write(s, true, 0); });
}

} // namespace

// Holds the 60 leaf types of the round-trip test plus the containers cMapObj and cVectorObj.
// "void" is not listed; it is what a failed lookup answers with, and it is checked apart.
const char* const catalogue[] = {
    "cSInt32List", "cFloat64List", "cStringList", "cObjList", "bool", "sint8", "uint8", "sint16", "uint16",
    "sint32", "uint32", "sint64", "uint64", "float32", "float64", "QString", "QImage", "cMapObj", "cVectorObj",
    "QColor", "QSize", "QSizeF", "QFont", "c2DIntLine", "c2DFltLine", "c2DDblLine", "c2DIntPoint",
    "c2DDblPoint", "c2DFltPoint", "c3DIntLine", "c3DFltLine", "c3DDblLine", "c3DIntPoint", "c3DDblPoint",
    "c3DFltPoint", "cIntCircle", "cFltCircle", "cDblCircle", "cDblComplex", "cFltComplex", "cIntEllipse",
    "cFltEllipse", "cDblEllipse", "cIntMatrix", "cDblMatrix", "cFltMatrix", "cIntPolygon", "cFltPolygon",
    "cDblPolygon", "cIntRange", "cFltRange", "cDblRange", "cFltPlane", "cDblPlane", "cIntRect", "cFltRect",
    "cDblRect", "cFltRotatedRect", "cDblRotatedRect", "cIntVector", "cFltVector", "cDblVector"};

TEST(ValueTypeCatalogue, NamesAndIdentities)
{
    // Other tests of this program add types of their own; the catalogue's
    // names are all there, each bound to a native type.
    ASSERT_EQ(std::size(catalogue), 62u);
    const QStringList names = cObjType::typeNames();
    EXPECT_TRUE(names.contains("void"));
    for (const char* name : catalogue) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.contains(name));
        // Goes from the name to the type, to its native type info and back to a name. If two names
        // shared one native type, the way back would give the same answer for both and one of them
        // would fail.
        EXPECT_EQ(cObjType::findType(*cObjType::findType(QString(name))->getTypeInfo())->getName(), name);
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType));
    }
    // A lookup that finds nothing returns the "void" type, not null, so its result can be used
    // without a check. The C++ names "float" and "int" are unknown here; the catalogue calls them
    // float32 and sint32.
    for (const char* name : {"float", "int", "", "char"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cObjType::findType(QString(name))->getName(), "void");
    }
    // In C++ char is a type of its own, different from both signed char and unsigned char, so it
    // has no entry although sint8 and uint8 exist.
    EXPECT_EQ(cObjType::findType(typeid(char))->getName(), "void");
    EXPECT_EQ(cObjType::findType(typeid(signed char))->getName(), "sint8");
    EXPECT_EQ(cObjType::findType(typeid(unsigned char))->getName(), "uint8");
    EXPECT_EQ(cObjType::findType(typeid(cRange<double>))->getName(), "cDblRange");
    EXPECT_EQ(cMapObj().getObjType().getName(), "cMapObj");
    EXPECT_EQ(cVectorObj().getObjType().getName(), "cVectorObj");
}

// The types fall into three groups: those with a typed default format, those with an untyped one,
// and those with none. A caller of getFormat must therefore be ready for null.
TEST(ValueTypeCatalogue, DefaultFormats)
{
    for (const char* name : {"sint8", "uint8", "sint16", "uint16", "sint64", "uint64", "cStringList",
                             "cSInt32List", "cFloat64List"}) {
        SCOPED_TRACE(name);
        const cWriteFormat* format = cObjType::findType(QString(name))->getFormat();
        // ASSERT, because the lines after it dereference the pointer.
        ASSERT_NE(format, nullptr);
        EXPECT_TRUE(format->isTyped());
        EXPECT_EQ(format->getPrecision(), 6);
    }
    for (const char* name : {"sint32", "uint32", "float32", "float64", "bool", "QString", "cMapObj", "cVectorObj"}) {
        SCOPED_TRACE(name);
        const cWriteFormat* format = cObjType::findType(QString(name))->getFormat();
        ASSERT_NE(format, nullptr);
        EXPECT_FALSE(format->isTyped());
    }
    for (const char* name : {"QColor", "QImage", "cObjList", "c2DIntPoint", "cDblMatrix"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cObjType::findType(QString(name))->getFormat(), nullptr);
    }
}

// Besides the leaf types this goes through the two containers, which are in the catalogue too.
TEST(ValueTypeCatalogue, EveryLeafTypeCreatesItsOwnNodes)
{
    for (const char* name : catalogue) {
        SCOPED_TRACE(name);
        const cObjType* type = cObjType::findType(QString(name));
        // newObject hands the node to the caller, who has to delete it; the node has no parent
        // that would do so.
        std::unique_ptr<cObj> node(type->newObject());
        ASSERT_NE(node, nullptr);
        // Compares addresses: the node must refer to the very type object the lookup returned, not
        // to an equal one.
        EXPECT_EQ(&node->getObjType(), type);
        EXPECT_EQ(node->getParentObj(), nullptr);
    }
}

TEST(ValueTypeMetaTypes, NamesResolveToOneId)
{
    // The catalogue name is an alias. Both spellings give one id, but Qt reports that id back
    // under "QList<sint32>", so text that stores a type name holds that form.
    EXPECT_EQ(QMetaType::type("cSInt32List"), QMetaType::type("QList<sint32>"));
    EXPECT_STREQ(QMetaType::typeName(QMetaType::type("cSInt32List")), "QList<sint32>");
    EXPECT_EQ(QMetaType::type("cFloat64List"), qMetaTypeId<QList<double>>());
    // The template type for double answers to the project's spelling "QList<float64>", not to the
    // C++ one.
    EXPECT_STREQ(QMetaType::typeName(qMetaTypeId<QList<double>>()), "QList<float64>");
    // Names of types Qt already knows lead to its built-in ids rather than to new user types, so
    // variants made by Qt itself carry the matching type.
    EXPECT_EQ(QMetaType::type("uint16"), int(QMetaType::UShort));
    EXPECT_EQ(QMetaType::type("sint32"), int(QMetaType::Int));
    EXPECT_EQ(QMetaType::type("cObjList"), int(QMetaType::QVariantList));
    EXPECT_EQ(QMetaType::type("cStringList"), int(QMetaType::QStringList));
    EXPECT_EQ(QMetaType::type("c2DIntPoint"), qMetaTypeId<c2DPoint<int>>());
    const int mapId = QMetaType::type("cMapObj");
    // QMetaType::type returns 0 for an unknown name, and the flags of such an id would say nothing
    // about cMapObj.
    ASSERT_NE(mapId, 0);
    // An exact comparison of the flags: declaring the type movable, for instance, would add a flag
    // and fail here.
    EXPECT_EQ(QMetaType::typeFlags(mapId), QMetaType::NeedsConstruction | QMetaType::NeedsDestruction);
}

// A successful read and a change are two things. Reading "5" into a node that holds 5 returns true
// and uses one byte, but sends no signal.
TEST(ValueTypeOperations, ReadEmitsChangedOnlyForANewValue)
{
    cDataValObj<int> node(5, {});
    QSignalSpy spy(&node, &cObj::changed);
    unsigned length = 0;
    EXPECT_TRUE(readInto(node, "5", &length));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(readInto(node, "7"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(*node.getValuePtr<int>(), 7);
    // A failed read returns false and sends nothing, so the count stays at 1 from the step before.
    EXPECT_FALSE(readInto(node, "x"));
    EXPECT_EQ(spy.count(), 1);

    // Within the float tolerance of the point's equality nothing changed.
    cDataValObj<c2DPoint<float>> fltPoint(c2DPoint<float>(1, 2), {});
    QSignalSpy fltSpy(&fltPoint, &cObj::changed);
    // 1.00005 differs from 1 by 0.00005, which float points count as equal. The same text read
    // into a double point below does send the signal, so whether a read counts as a change depends
    // on the element type.
    EXPECT_TRUE(readInto(fltPoint, "1.00005, 2"));
    EXPECT_EQ(fltSpy.count(), 0);
    cDataValObj<c2DPoint<double>> dblPoint(c2DPoint<double>(1, 2), {});
    QSignalSpy dblSpy(&dblPoint, &cObj::changed);
    EXPECT_TRUE(readInto(dblPoint, "1.00005, 2"));
    EXPECT_EQ(dblSpy.count(), 1);

    // NaN is not equal to itself, so reading "nan" into a node that already holds NaN counts as a
    // new value each time and sends the signal.
    cDataValObj<double> nan(qQNaN(), {});
    QSignalSpy nanSpy(&nan, &cObj::changed);
    EXPECT_TRUE(readInto(nan, "nan"));
    EXPECT_EQ(nanSpy.count(), 1);
}

TEST(ValueTypeOperations, ReadAndWriteRefuseOtherTypes)
{
    cDataValObj<int> node(5, {});
    // Any value that a read of "1.5" would not leave behind will do; it shows that a refused read
    // does not touch the length.
    unsigned length = 9;
    EXPECT_FALSE(cObjType::findType("float64")->readObj(node, "1.5", length));
    EXPECT_EQ(length, 9u);
    QString text;
    QTextStream stream(&text);
    EXPECT_FALSE(cObjType::findType("float64")->writeObj(node, stream, 0));
    // The void object is refused like any node of another type, here by sint32.
    EXPECT_FALSE(cObjType::findType("sint32")->writeObj(*cObj::voidObject(), stream, 0));

    // Images and variant lists have no text form. Reading succeeds but uses none of the 5 bytes
    // offered, so a caller cannot take true as a sign that the text was consumed; writing gives
    // nothing.
    for (cObj* image : {static_cast<cObj*>(new cDataValObj<QImage>()), static_cast<cObj*>(new cDataValObj<QVariantList>())}) {
        std::unique_ptr<cObj> owned(image);
        SCOPED_TRACE(owned->getObjType().getName().toStdString());
        unsigned n = 5;
        EXPECT_TRUE(owned->getObjType().readObj(*owned, "1, 2)", n));
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(plainText(*owned), "");
    }
}

// A format set on one node replaces the type's default for it: 42 turns from "42U" into "0x2a", as
// 2 * 16 + 10 = 42.
TEST(ValueTypeOperations, OwnFormatChangesTheText)
{
    cDataValObj<unsigned int> node(42u, {});
    EXPECT_EQ(plainText(node), "42U");
    node.setFormat(new cWriteFormat(cWriteFormat::Base16));
    EXPECT_EQ(plainText(node), "0x2a");
    // With the hexadecimal format the value to edit is the formatted text and no longer a number,
    // so an editor shows what would be written.
    EXPECT_EQ(node.getObjType().editObj(node), QVariant(QString("0x2a")));

    // The typed default format of uint8 has no such effect: the value to edit keeps its own type.
    cDataValObj<unsigned char> byte(200, {});
    EXPECT_EQ(byte.getObjType().editObj(byte).userType(), int(QMetaType::UChar));
}

TEST(ValueTypeOperations, EditOffersTheChoice)
{
    // Without an enumeration the value itself is offered for editing.
    cDataValObj<int> node(3, {});
    EXPECT_EQ(node.getObjType().editObj(node), QVariant(3));

    // With a string list as enumeration the entries are offered instead of the value 3, in the
    // order of the list and unsorted: "b" stays before "a".
    node.setEnumeration(new cDataValObj<QStringList>(QStringList{"b", "a"}, {}));
    const QVariant choice = node.getObjType().editObj(node);
    EXPECT_EQ(choice.userType(), int(QMetaType::QVariantList));
    EXPECT_EQ(choice.toList(), (QVariantList{QString("b"), QString("a")}));

    // An empty choice is still a choice: the result is a valid variant with an empty list. That
    // differs from the invalid variant at the end of this test.
    node.setEnumeration(new cDataValObj<QStringList>(QStringList{}, {}));
    const QVariant none = node.getObjType().editObj(node);
    EXPECT_TRUE(none.isValid());
    EXPECT_TRUE(none.toList().isEmpty());

    // A variant list serves as well, and its entries may be of different types.
    node.setEnumeration(new cDataValObj<QVariantList>(QVariantList{1, "x"}, {}));
    EXPECT_EQ(node.getObjType().editObj(node).toList().size(), 2);

    // A single number is no list to choose from. The answer is an invalid variant; it does not
    // fall back to the node's value.
    node.setEnumeration(new cDataValObj<int>(1, {}));
    EXPECT_FALSE(node.getObjType().editObj(node).isValid());
}

// Every leaf type: its text, read back through its type, gives the value.
TEST(ValueTypeOperations, EveryTypeRoundTrips)
{
    // The owning pointer makes a row movable but not copyable, which is why the rows sit in a
    // plain array and are passed by reference in the loops.
    struct Row
    {
        const char* name;
        std::unique_ptr<cObj> node;
    };
    cPolygon<double> polygon {c2DPoint<double>(1.5, -2), c2DPoint<double>(0, 1e-3)};
    // Four numbers for a 2 by 2 matrix; the sizes passed along with the pointer have to match this
    // count, as the pointer does not carry it.
    const double m[] = {1, 2.5, -3, 4};
    QFont font("Sans Serif", 11);
    font.setItalic(true);
    // Many values sit at a limit or contain a separator: -128 and 255, the smallest sint32 and
    // sint64, "c,d" and an empty string in a list, "a (b), c" as text, a range that runs from 5
    // down to 2. The flags are written as cObj::EObjFlags() because make_unique cannot deduce a
    // type from empty braces.
    Row rows[] = {
        {"cSInt32List", std::make_unique<cDataValObj<QList<int>>>(QList<int>{1, -2, 3}, cObj::EObjFlags())},
        {"cFloat64List", std::make_unique<cDataValObj<QList<double>>>(QList<double>{0.5, -1e-3}, cObj::EObjFlags())},
        {"cStringList", std::make_unique<cDataValObj<QStringList>>(QStringList{"a b", "c,d", ""}, cObj::EObjFlags())},
        {"cObjList", std::make_unique<cDataValObj<QVariantList>>()},
        {"bool", std::make_unique<cDataValObj<bool>>(true, cObj::EObjFlags())},
        {"sint8", std::make_unique<cDataValObj<signed char>>(-128, cObj::EObjFlags())},
        {"uint8", std::make_unique<cDataValObj<unsigned char>>(255, cObj::EObjFlags())},
        {"sint16", std::make_unique<cDataValObj<short>>(-300, cObj::EObjFlags())},
        {"uint16", std::make_unique<cDataValObj<unsigned short>>(65535, cObj::EObjFlags())},
        {"sint32", std::make_unique<cDataValObj<int>>(-2147483647 - 1, cObj::EObjFlags())},
        {"uint32", std::make_unique<cDataValObj<unsigned int>>(4294967295u, cObj::EObjFlags())},
        {"sint64", std::make_unique<cDataValObj<long long>>(-9223372036854775807LL - 1, cObj::EObjFlags())},
        {"uint64", std::make_unique<cDataValObj<unsigned long long>>(18446744073709551615ULL, cObj::EObjFlags())},
        {"float32", std::make_unique<cDataValObj<float>>(-1.25f, cObj::EObjFlags())},
        {"float64", std::make_unique<cDataValObj<double>>(1e-5, cObj::EObjFlags())},
        {"QString", std::make_unique<cDataValObj<QString>>(QString("a (b), c"), cObj::EObjFlags())},
        {"QImage", std::make_unique<cDataValObj<QImage>>()},
        {"QColor", std::make_unique<cDataValObj<QColor>>(QColor(10, 20, 30, 40), cObj::EObjFlags())},
        {"QSize", std::make_unique<cDataValObj<QSize>>(QSize(640, 480), cObj::EObjFlags())},
        {"QSizeF", std::make_unique<cDataValObj<QSizeF>>(QSizeF(0.5, 2), cObj::EObjFlags())},
        {"QFont", std::make_unique<cDataValObj<QFont>>(font, cObj::EObjFlags())},
        {"c2DIntLine", std::make_unique<cDataValObj<c2DLine<int>>>(c2DLine<int>(1, 2, 3, 4), cObj::EObjFlags())},
        {"c2DFltLine", std::make_unique<cDataValObj<c2DLine<float>>>(c2DLine<float>(0.5f, 2, 3, -4), cObj::EObjFlags())},
        {"c2DDblLine", std::make_unique<cDataValObj<c2DLine<double>>>(c2DLine<double>(1, 2, 3, 4.25), cObj::EObjFlags())},
        {"c2DIntPoint", std::make_unique<cDataValObj<c2DPoint<int>>>(c2DPoint<int>(1, -2), cObj::EObjFlags())},
        {"c2DDblPoint", std::make_unique<cDataValObj<c2DPoint<double>>>(c2DPoint<double>(0.1, 2), cObj::EObjFlags())},
        {"c2DFltPoint", std::make_unique<cDataValObj<c2DPoint<float>>>(c2DPoint<float>(0.1f, 2), cObj::EObjFlags())},
        {"c3DIntLine", std::make_unique<cDataValObj<c3DLine<int>>>(c3DLine<int>(1, 2, 3, 4, 5, 6), cObj::EObjFlags())},
        {"c3DFltLine", std::make_unique<cDataValObj<c3DLine<float>>>(c3DLine<float>(1, 2, 3, 4, 5, 6.5f), cObj::EObjFlags())},
        {"c3DDblLine", std::make_unique<cDataValObj<c3DLine<double>>>(c3DLine<double>(1, 2, 3, 4, 5, -6), cObj::EObjFlags())},
        {"c3DIntPoint", std::make_unique<cDataValObj<c3DPoint<int>>>(c3DPoint<int>(1, 2, 3), cObj::EObjFlags())},
        {"c3DDblPoint", std::make_unique<cDataValObj<c3DPoint<double>>>(c3DPoint<double>(1, 2, 3.5), cObj::EObjFlags())},
        {"c3DFltPoint", std::make_unique<cDataValObj<c3DPoint<float>>>(c3DPoint<float>(1, 2, 3.5f), cObj::EObjFlags())},
        {"cIntCircle", std::make_unique<cDataValObj<cCircle<int>>>(cCircle<int>(1, 2, 3), cObj::EObjFlags())},
        {"cFltCircle", std::make_unique<cDataValObj<cCircle<float>>>(cCircle<float>(1, 2, 3.5f), cObj::EObjFlags())},
        {"cDblCircle", std::make_unique<cDataValObj<cCircle<double>>>(cCircle<double>(1, 2, 3.5), cObj::EObjFlags())},
        {"cDblComplex", std::make_unique<cDataValObj<cComplex<double>>>(cComplex<double>(1.5, -2), cObj::EObjFlags())},
        {"cFltComplex", std::make_unique<cDataValObj<cComplex<float>>>(cComplex<float>(1.5f, -2), cObj::EObjFlags())},
        {"cIntEllipse", std::make_unique<cDataValObj<cEllipse<int>>>(cEllipse<int>(1, 2, 3, 4, 5), cObj::EObjFlags())},
        {"cFltEllipse", std::make_unique<cDataValObj<cEllipse<float>>>(cEllipse<float>(1, 2, 3, 4, 30), cObj::EObjFlags())},
        {"cDblEllipse", std::make_unique<cDataValObj<cEllipse<double>>>(cEllipse<double>(1, 2, 3, 4, 30), cObj::EObjFlags())},
        {"cIntMatrix", std::make_unique<cDataValObj<cMatrix<int>>>(cMatrix<int>(2, 2, nullptr) = 3, cObj::EObjFlags())},
        {"cDblMatrix", std::make_unique<cDataValObj<cMatrix<double>>>(cMatrix<double>(2, 2, m), cObj::EObjFlags())},
        {"cFltMatrix", std::make_unique<cDataValObj<cMatrix<float>>>(cMatrix<float>(1, 3, nullptr), cObj::EObjFlags())},
        {"cIntPolygon", std::make_unique<cDataValObj<cPolygon<int>>>(cPolygon<int>{c2DPoint<int>(1, 2)}, cObj::EObjFlags())},
        {"cFltPolygon", std::make_unique<cDataValObj<cPolygon<float>>>(cPolygon<float>(), cObj::EObjFlags())},
        {"cDblPolygon", std::make_unique<cDataValObj<cPolygon<double>>>(polygon, cObj::EObjFlags())},
        {"cIntRange", std::make_unique<cDataValObj<cRange<int>>>(cRange<int>(5, 2), cObj::EObjFlags())},
        {"cFltRange", std::make_unique<cDataValObj<cRange<float>>>(cRange<float>(-0.5f, 2), cObj::EObjFlags())},
        {"cDblRange", std::make_unique<cDataValObj<cRange<double>>>(cRange<double>(0.25, 1e3), cObj::EObjFlags())},
        {"cFltPlane", std::make_unique<cDataValObj<cPlane<float>>>(cPlane<float>(1, cVector<float>(0, 0, 2)), cObj::EObjFlags())},
        {"cDblPlane", std::make_unique<cDataValObj<cPlane<double>>>(cPlane<double>(-1, cVector<double>(0, 1, 0)), cObj::EObjFlags())},
        {"cIntRect", std::make_unique<cDataValObj<cRect<int>>>(cRect<int>(10, 20, 5, 5), cObj::EObjFlags())},
        {"cFltRect", std::make_unique<cDataValObj<cRect<float>>>(cRect<float>(0.5f, 1, 2, 3), cObj::EObjFlags())},
        {"cDblRect", std::make_unique<cDataValObj<cRect<double>>>(cRect<double>(0.5, 1, 2, 3), cObj::EObjFlags())},
        {"cFltRotatedRect", std::make_unique<cDataValObj<cRotatedRect<float>>>(cRotatedRect<float>(1, 2, 3, 4, 45), cObj::EObjFlags())},
        {"cDblRotatedRect", std::make_unique<cDataValObj<cRotatedRect<double>>>(cRotatedRect<double>(1, 2, 3, 4, -45), cObj::EObjFlags())},
        {"cIntVector", std::make_unique<cDataValObj<cVector<int>>>(cVector<int>(0, 0, 0), cObj::EObjFlags())},
        {"cFltVector", std::make_unique<cDataValObj<cVector<float>>>(cVector<float>(0.5f, 1), cObj::EObjFlags())},
        {"cDblVector", std::make_unique<cDataValObj<cVector<double>>>(cVector<double>(), cObj::EObjFlags())},
    };
    // The 62 names of the catalogue without cMapObj and cVectorObj, which the tree further down
    // covers. A new leaf type needs a row here and a new count.
    ASSERT_EQ(std::size(rows), 60u);
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Guards against a row whose label and node type do not belong together; the label also
        // serves as the key in the tree below.
        ASSERT_EQ(row.node->getObjType().getName(), row.name);
        const QByteArray text = plainText(*row.node).toLatin1();
        // A new node of the same type with its default value, so an equal value afterwards can
        // only come from the text, unless the row itself holds the default.
        std::unique_ptr<cObj> back(row.node->getObjType().newObject());
        unsigned length = 0;
        // The added bracket stands for the text that follows a value inside a larger one. The
        // value must stop before it: for the text of length 5 the read reports 5, not 6.
        ASSERT_TRUE(readInto(*back, text + ")", &length)) << text.constData();
        if (row.node->getObjType().getName() != "QImage" && row.node->getObjType().getName() != "cObjList") {
            EXPECT_EQ(length, unsigned(text.size())) << text.constData();
        }
        EXPECT_TRUE(*back == *row.node) << text.constData();
    }

    // The same values in a tree, with nested containers, written as a file
    // would hold them and as one line, come back through the grammar.
    cMapObj tree;
    // The tree gets copies, as the rows keep owning their nodes through unique_ptr. The row names
    // differ from each other, so each copy gets an entry of its own.
    for (Row& row : rows)
        tree.setSubObject(row.node->clone(), row.name, true);
    // Nesting goes vector, map, then an empty map inside, with an empty vector beside it. The key
    // "my key" contains a space, so the grammar has to handle keys that are not plain words.
    auto* vector = new cVectorObj();
    auto* inner = new cMapObj();
    inner->setSubObject(new cDataValObj<QString>(QString("x"), 0), "my key", true);
    inner->setSubObject(new cMapObj(), "empty", true);
    *vector << new cDataValObj<int>(1, 0) << inner << new cVectorObj();
    // Makes 61 entries at the top of the tree: the 60 leaf types and this vector.
    tree.setSubObject(vector, "vec", true);
    const QString text = writeWith([&](QTextStream& s) { tree.write(s); });
    // The two forms differ in layout only and must give the same tree, so one loop checks both.
    for (const QString& form : {text, tree.toString(false)}) {
        // Starts empty for each form, so entries read from the first text cannot hide something
        // missing in the second.
        cMapObj back;
        ASSERT_TRUE(back.readString(form)) << form.toStdString();
        // Compared before the full equality, because a differing count tells more about a lost
        // entry than a failed comparison of two whole trees.
        EXPECT_EQ(back.getNumEntries(), tree.getNumEntries());
        EXPECT_TRUE(back == tree) << form.toStdString();
    }
}
