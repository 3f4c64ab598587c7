/*
 * Pins the value semantics of cData, a name and a port joined to a map of values that it owns. The
 * tests hand in heap maps and then watch when the object frees, copies or replaces them. The last
 * one writes a set to text, reads it back through a second object and compares the two maps by
 * their text.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "basecore/cData.h"
#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "grammarTestSupport.h"

#include <QTextStream>

TEST(MsgDataSet, TakesMapsOnly)
{
    cData empty;
    ASSERT_NE(empty.getValues(), nullptr);
    EXPECT_EQ(empty.getPort(), 1);
    EXPECT_TRUE(empty.getName().isEmpty());

    cMapObj* map = new cMapObj;
    cData owner(QStringLiteral("set"), map);
    EXPECT_EQ(owner.getValues(), map);

    // The vector lives on the stack, so an object that took it over as its values would later
    // delete memory that did not come from new. The comparison goes through cObj, the common base,
    // because neither pointer type converts to the other.
    cVectorObj vector;
    cData refused(QStringLiteral("set"), &vector);
    ASSERT_NE(refused.getValues(), nullptr);
    EXPECT_NE(static_cast<cObj*>(refused.getValues()), static_cast<cObj*>(&vector));

    QPointer<cMapObj> old(owner.getValues());
    cMapObj* replacement = new cMapObj;
    owner.set(QStringLiteral("other"), replacement);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(owner.getValues(), replacement);
    EXPECT_EQ(owner.getName(), QStringLiteral("other"));

    // Handing back the map already held must not free it first, as happened to the old map above;
    // the stored pointer would dangle.
    owner.set(QStringLiteral("same"), owner.getValues());
    EXPECT_EQ(owner.getValues(), replacement);
}

TEST(MsgDataSet, CopiesAreDeepAndCompareByContent)
{
    cMapObj* values = new cMapObj;
    (*values)[QStringLiteral("inner")] = new cMapObj;
    cData original(QStringLiteral("set"), values);
    original.setPort(4);

    cData copy(original);
    EXPECT_NE(copy.getValues(), original.getValues());
    EXPECT_EQ(copy.getPort(), 4);
    EXPECT_TRUE(copy == original);

    (*copy.getValues())[QStringLiteral("more")] = new cMapObj;
    EXPECT_TRUE(copy != original);

    cData assigned;
    assigned = original;
    EXPECT_TRUE(assigned == original);
    assigned.setName(QStringLiteral("renamed"));
    EXPECT_TRUE(assigned != original);
}

TEST(MsgDataSet, TextFormRoundTrip)
{
    cMapObj* values = new cMapObj;
    (*values)[QStringLiteral("gain")] = grammartest::makeLeaf<int>("sint32", 7);
    (*values)[QStringLiteral("odd key")] = grammartest::makeLeaf<int>("sint32", 1);
    (*values)[QStringLiteral("inner")] = new cMapObj;
    cData original(QStringLiteral("camera"), values);

    QString text;
    {
        // The stream buffers its output and flushes it when it is destroyed, so the block ends
        // before text is examined.
        QTextStream out(&text);
        EXPECT_TRUE(original.write(out));
    }
    EXPECT_TRUE(text.startsWith(QStringLiteral("camera {gain=")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"odd key\"=")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("}")));

    QTextStream in(&text, QIODevice::ReadOnly);
    cData back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.getName(), QStringLiteral("camera"));
    EXPECT_EQ(back.getValues()->toString(false), original.getValues()->toString(false));

    // A key beyond ASCII is quoted, so that the reader takes it back.
    cMapObj* wide = new cMapObj;
    (*wide)[QString::fromUtf8("größe")] = grammartest::makeLeaf<int>("sint32", 3);
    const cData accented(QStringLiteral("lens"), wide);
    QString accentedText;
    {
        QTextStream out(&accentedText);
        EXPECT_TRUE(accented.write(out));
    }
    EXPECT_TRUE(accentedText.contains(QString::fromUtf8("\"größe\"="))) << accentedText.toStdString();
    QTextStream accentedIn(&accentedText, QIODevice::ReadOnly);
    cData accentedBack;
    ASSERT_TRUE(accentedBack.read(accentedIn));
    EXPECT_EQ(accentedBack.getValues()->getKeys(), QStringList{QString::fromUtf8("größe")});

    // The value after gain= is missing and the brace stays open. A failed read may not leave the
    // object without a map.
    QString broken = QStringLiteral("camera {gain=;");
    QTextStream bad(&broken, QIODevice::ReadOnly);
    EXPECT_FALSE(back.read(bad));
    EXPECT_NE(back.getValues(), nullptr);
}
