// Layout keys: addresses in unsigned decimal in the fixed formats, the path
// form of a channel key, the animation duration setting, and the engine
// factory seam.
#include "graphview/layoutEngineFactory.h"
#include "graphview/layoutKeys.h"

#include "graphviewStations.h"
#include "recordingLayout.h"

#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"

#include <memory>

using namespace graphview;
using namespace graphviewtest;

namespace {

// Converting through quintptr and qulonglong keeps the whole address and makes it unsigned. The
// tests build their expected keys with this helper, not with the key functions they check.
QByteArray dec(const void* i_object)
{
    return QByteArray::number(qulonglong(quintptr(i_object)));
}

class LayoutKeys : public ProjectFixture
{
};

TEST_F(LayoutKeys, NodeKeysAreUnsignedDecimalAddresses)
{
    cGraph* outer = project->createGraph(nullptr, QStringLiteral("outer"));
    auto* work = static_cast<WorkStation*>(station(outer, kWork, QStringLiteral("w")));
    ASSERT_NE(work, nullptr);

    const QByteArray key = nodeKey(work);
    EXPECT_EQ(key, dec(work));
    bool ok = false;
    EXPECT_EQ(key.toULongLong(&ok), qulonglong(quintptr(work)));
    EXPECT_TRUE(ok);
    // Pins the unsigned form: an address with its top bit set would show a minus sign if it were
    // formatted as a signed number. A leading zero would mean padding or a null address.
    EXPECT_FALSE(key.startsWith('-'));
    EXPECT_FALSE(key.startsWith('0'));

    // The parent key is the node key of the enclosing graph, so the two can be compared directly.
    // The project is the root and gives an empty key, not "0".
    EXPECT_EQ(nodeParentKey(work), nodeKey(outer));
    EXPECT_EQ(nodeParentKey(outer), nodeKey(project));
    EXPECT_TRUE(nodeParentKey(project).isEmpty());
}

TEST_F(LayoutKeys, PortListKeyHoldsInputsThenBarThenOutputsInPortOrder)
{
    auto* work = static_cast<WorkStation*>(station(project, kWork, QStringLiteral("w")));
    cStation* bare = station(project, kBare, QStringLiteral("b"));
    auto* sink = static_cast<TextSink*>(station(project, kTextSink, QStringLiteral("s")));
    ASSERT_TRUE(work && bare && sink);

    // A semicolon follows each port, the last one included, and the bar is written even when a
    // side is empty. Two ports after the bar give "in;|out;text;" with addresses in place of the
    // names, while a station without ports gives just "|".
    struct Case
    {
        const char* name;
        const cDfpNode* node;
        QByteArray expected;
    };
    const Case cases[] = {
        {"inputs and outputs", work, dec(&work->in) + ";|" + dec(&work->out) + ';' + dec(&work->text) + ';'},
        {"no ports", bare, "|"},
        {"input only", sink, dec(&sink->in) + ";|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nodePortsKey(c.node), c.expected);
    }
}

TEST_F(LayoutKeys, ChannelPairAndConnectionKeysShareOneFormat)
{
    cGraph* inner = project->createGraph(nullptr, QStringLiteral("inner"));
    auto* a = static_cast<WorkStation*>(station(inner, kWork, QStringLiteral("a")));
    auto* b = static_cast<WorkStation*>(station(inner, kWork, QStringLiteral("b")));
    ASSERT_TRUE(a && b);
    cChannel* channel = inner->createChannel(&a->out, &b->in);
    ASSERT_NE(channel, nullptr);

    // One end is written as node address, dot, port address, and a semicolon separates the ends
    // with none after the second. Channel, port pair and connection must yield identical bytes, or
    // a lookup by one form would miss an entry stored under another.
    const QByteArray expected = dec(a) + '.' + dec(&a->out) + ';' + dec(b) + '.' + dec(&b->in);
    EXPECT_EQ(channelKey(channel), expected);
    EXPECT_EQ(channelKey(channel, EKeyForm::Address), expected);
    EXPECT_EQ(portPairKey(&a->out, &b->in), expected);
    EXPECT_EQ(connectionKey(qMakePair<cPortBase*, cPortBase*>(&a->out, &b->in)), expected);
    // The path form puts names where the addresses were. The path starts at the graph below the
    // project, so the project's own name does not appear.
    EXPECT_EQ(channelKey(channel, EKeyForm::Path), QByteArray("inner/a.out;inner/b.in"));
    EXPECT_NE(portPairKey(&b->in, &a->out), expected) << "the pair's order is kept";
}

TEST(LayoutAnimationDuration, ReadsTheIntegerSettingWithZeroAsDefault)
{
    const QString path = QStringLiteral("globals/GUI/layoutWindowsAnimationDuration");
    EXPECT_EQ(animationDuration(), 0);
    {
        // The setting lasts only as long as this block. The last check of the test relies on that,
        // expecting 0 again once both scopes have closed.
        ScopedSetting setting(path, 250);
        EXPECT_EQ(animationDuration(), 250);
    }
    {
        // Text that is no integer counts as 0, the same result as a missing setting.
        ScopedSetting setting(path, QStringLiteral("slow"));
        EXPECT_EQ(animationDuration(), 0);
    }
    EXPECT_EQ(animationDuration(), 0);
}

TEST(LayoutEngineFactory, DefaultsToTheDataflowEngineAndTakesAReplacement)
{
    // The factory hands back a raw pointer that the caller owns, hence the unique_ptr around each
    // result.
    std::unique_ptr<cDataflowLayout> engine(createLayoutEngine());
    EXPECT_NE(dynamic_cast<YFilesDataflowWrapperUnmanaged*>(engine.get()), nullptr);

    QStringList log;
    RecordingLayout::Tables tables;
    // Installing a factory returns the one it replaces. Here that is empty, which shows that the
    // default engine is made without any factory being installed.
    const LayoutEngineFactory previous =
        setLayoutEngineFactory([&] { return new RecordingLayout(&log, &tables); });
    EXPECT_FALSE(previous);
    std::unique_ptr<cDataflowLayout> fake(createLayoutEngine());
    ASSERT_NE(dynamic_cast<RecordingLayout*>(fake.get()), nullptr);
    QByteArray error;
    // The log entry proves that the call reached the replacement object, which writes into the
    // local log given to it by the lambda.
    EXPECT_TRUE(fake->init(error));
    EXPECT_EQ(log, QStringList{QStringLiteral("init")});

    // An empty factory brings the default back. The lambda refers to locals of this test, so
    // leaving it installed would let a later caller use them after they are gone.
    setLayoutEngineFactory({});
    std::unique_ptr<cDataflowLayout> again(createLayoutEngine());
    EXPECT_NE(dynamic_cast<YFilesDataflowWrapperUnmanaged*>(again.get()), nullptr);
}

} // namespace
