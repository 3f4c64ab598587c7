// The signals a read emits: the caller's root tells its watchers of every
// entry it gains, as any other insertion would; the nodes the reader makes
// for itself stay silent until they are handed over, since nobody can have
// connected to them before.

#include "grammarTestSupport.h"

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cVectorObj.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

// Qt's hook for signal tracing (what a test's signal dump uses): it sees
// every emission, connected or not.
struct QSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(QObject* caller, int signalOrMethodIndex, void** argv);
    typedef void (*EndCallback)(QObject* caller, int signalOrMethodIndex);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
void qt_register_signal_spy_callbacks(QSignalSpyCallbackSet* callbacks);

namespace {

// Counts the signals of value nodes other than the root while it lives.
class OtherNodesSignals
{
public:
    explicit OtherNodesSignals(const QObject* root)
    {
        s_root = root;
        s_count = 0;
        // Qt keeps the pointer, not a copy.
        static QSignalSpyCallbackSet s_callbacks = {&onSignal, nullptr, nullptr, nullptr};
        qt_register_signal_spy_callbacks(&s_callbacks);
    }
    ~OtherNodesSignals() { qt_register_signal_spy_callbacks(nullptr); }
    int count() const { return s_count; }

private:
    static void onSignal(QObject* caller, int, void**)
    {
        if (caller != s_root && qobject_cast<cObj*>(caller))
            ++s_count;
    }

    static const QObject* s_root;
    static int s_count;
};

const QObject* OtherNodesSignals::s_root = nullptr;
int OtherNodesSignals::s_count = 0;

using grammartest::watchRoot;

struct SignalRow
{
    const char* name;
    bool vectorRoot;
    const char* before; // what the root holds before the read
    const char* text;
    QStringList root; // what the root's watchers see
    int others;       // signals of the other nodes
};

TEST(ReadSignalsTest, OnlyTheRootAndWhatItsWatchersCanReachEmit)
{
    const SignalRow rows[] = {
        {"entries of every kind into an empty map", false, "",
         "{ a = 1; b = { c = 2; d = [1, 2]; e/f = 3; }; s = \"x\"; t = true; v = [[1], {k = 2;}]; }",
         {"+? a", "+ a", "changed", "+? b", "+ b", "changed", "+? s", "+ s", "changed",
          "+? t", "+ t", "changed", "+? v", "+ v", "changed"},
         0},
        // The map made for the path is handed to the root before its entries
        // go in, so a watcher of the root may already watch it.
        {"path keys at the root", false, "", "{ p/q = 1; p/r = 2; }", {"+? p", "+ p", "changed"}, 5},
        // The later values are assigned to the leaf the root already holds;
        // only a value that differs changes it.
        {"repeated key at the root", false, "", "{ a = 1; a = 2; a = 2; }", {"+? a", "+ a", "changed"}, 1},
        // A repeated key goes through the held node's own assign and merge,
        // which emit as they always do: the held node may have come from a
        // command, which may have connected to it.
        {"repeated keys inside a new map", false, "",
         "{ m = { a = 1; a = 2; n = { x = 1; }; n = { y = 2; }; }; }", {"+? m", "+ m", "changed"}, 4},
        {"typed values", false, "", "{ a = sint32(5); b = float64(2.5); c = QString(\"q\"); d = QSize(2, 3); }",
         {"+? a", "+ a", "changed", "+? b", "+ b", "changed", "+? c", "+ c", "changed", "+? d", "+ d", "changed"}, 0},
        {"elements into an empty vector", true, "", "[1, [2, 3], { k = 4; }]",
         {"+? 0", "+ 0", "changed", "+? 1", "+ 1", "changed", "+? 2", "+ 2", "changed"}, 0},
        // A root that holds entries is filled only once the whole text has
        // been read (into a map of the reader's own, whose signals nobody sees).
        {"map that held entries", false, "{ old = 1; }", "{ a = 1; b = { c = 2; }; }",
         {"changed", "+? a", "+ a", "changed", "+? b", "+ b", "changed"}, 0},
    };
    for (const SignalRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<cObj> root(row.vectorRoot ? static_cast<cObj*>(new cVectorObj())
                                                  : static_cast<cObj*>(new cMapObj()));
        if (*row.before) {
            ASSERT_TRUE(root->readString(QString::fromLatin1(row.before)));
        }
        const std::shared_ptr<QStringList> log = watchRoot(*root);
        bool ok = false;
        int others = 0;
        {
            OtherNodesSignals spy(root.get());
            ok = root->readString(QString::fromLatin1(row.text));
            others = spy.count();
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(*log, row.root);
        EXPECT_EQ(others, row.others);
    }
}

} // namespace
