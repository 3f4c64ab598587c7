// A read stores each entry under its key as setSubObject would: bare paths
// nest, quoted keys with stray '/' resolve as any caller's path does, a
// repeated key merges into what is there.

#include "grammarTestSupport.h"

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"

#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

using grammartest::TraceCapture;
using grammartest::makeLeaf;

namespace {

struct KeyRow
{
    const char* name;
    const char* before; // entries the map holds first, as text
    const char* key;    // as it stands in the text
};

// The text of the tree and the messages of a store of 7 under key into a
// map that holds the entries of before: the root, or a map inside it.
struct Outcome
{
    QString tree;
    QString messages;
};

QString wrapped(const QString& entries, bool nested)
{
    return nested ? QStringLiteral("{ m = { %1 }; }").arg(entries) : QStringLiteral("{ %1 }").arg(entries);
}

// What every other caller does: look the key up, assign to a leaf that is
// there, store when nothing is.
Outcome byStore(const KeyRow& row, const QString& key, bool nested)
{
    cMapObj root;
    EXPECT_TRUE(root.readString(wrapped(QString::fromLatin1(row.before), nested)));
    cObj* map = nested ? root.getSubObject(QStringLiteral("m")) : &root;
    TraceCapture errors;
    cObj* existing = map->getSubObject(key);
    if (existing->isValid() && !existing->isContainer())
        existing->assign(*std::unique_ptr<cObj>(makeLeaf<int>("sint32", 7)));
    else if (!existing->isValid())
        map->setSubObject(makeLeaf<int>("sint32", 7), key, true);
    return Outcome{root.toString(true), errors.messages().join(QLatin1Char('|'))};
}

Outcome byRead(const KeyRow& row, const QString& keyText, bool nested)
{
    cMapObj root;
    TraceCapture errors;
    EXPECT_TRUE(root.readString(wrapped(QString::fromLatin1(row.before) + QLatin1Char(' ') + keyText + " = 7;", nested)));
    return Outcome{root.toString(true), errors.messages().join(QLatin1Char('|'))};
}

TEST(ReadKeysTest, EachKeyIsStoredAsSetSubObjectStoresIt)
{
    const KeyRow rows[] = {
        {"plain key", "", "a"},
        {"plain key held", "a = 1;", "a"},
        {"path", "", "a/b/c"},
        {"path through a held map", "a = { b = 1; };", "a/c"},
        {"path to a held leaf", "a = { b = 1; };", "a/b"},
        {"path through a leaf", "a = 1;", "a/b"},
        {"quoted path", "", "\"a/b\""},
        {"leading '/'", "a = { b = 1; };", "\"/a/b\""},
        {"leading '/' to a new key", "", "\"/a\""},
        {"doubled '/'", "a = { b = 1; };", "\"a//b\""},
        {"doubled '/' to a new key", "", "\"a//c\""},
        {"trailing '/'", "", "\"a/b/\""},
        {"'/' alone", "", "\"/\""},
    };
    for (const KeyRow& row : rows) {
        for (const bool nested : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(row.name), nested ? "in a new map" : "at the root").toStdString());
            const QString keyText = QString::fromLatin1(row.key);
            const QString key = keyText.startsWith(QLatin1Char('"')) ? keyText.mid(1, keyText.size() - 2) : keyText;
            const Outcome read = byRead(row, keyText, nested);
            const Outcome stored = byStore(row, key, nested);
            EXPECT_EQ(read.tree, stored.tree);
            EXPECT_EQ(read.messages, stored.messages);
        }
    }
}

} // namespace
