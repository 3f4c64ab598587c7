// The application event bus: categories of the event classes, the order of
// delivery, registration and unregistration, and delivery across threads.
#include "basecore/AudioPlaybackEvent.h"
#include "basecore/DatarateEvent.h"
#include "basecore/DiskUsageEvent.h"
#include "basecore/FrameDropEvent.h"
#include "basecore/PlaybackErrorEvent.h"
#include "basecore/RecorderStartedEvent.h"
#include "basecore/RecorderStoppedEvent.h"
#include "basecore/RecordingErrorEvent.h"
#include "basecore/RecordingStartedEvent.h"
#include "basecore/RecordingStoppedEvent.h"
#include "basecore/TimeoutEvent.h"
#include "basecore/UnexpectedValueEvent.h"
#include "basecore/WarningEvent.h"
#include "basecore/cEventManager.h"
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>
#include <vector>

using namespace orvellane::events;

namespace {

// Registers through the manager and unregisters whatever is left at the end,
// so that no test's handler sees another test's events.
class EventBusTest : public ::testing::Test
{
protected:
    // The recorders hold a pointer to this fixture, so they have to leave the manager before it is
    // destroyed. Ids a test has already unregistered are simply refused with false.
    void TearDown() override
    {
        for (quint64 id : m_ids)
            cEventManager::unregisterEventHandler(id);
    }

    // Registers a recorder that appends the given name, so m_calls ends up as the order of
    // delivery. The id is returned for tests that unregister early.
    quint64 onType(cEvent::EventType type, const QString& name)
    {
        return keep(cEventManager::registerEventHandler(type, recorder(name)));
    }

    // Takes a plain number so that a combined mask such as 0x12, which is 0x10 and 0x2 together,
    // can be registered too.
    quint64 onCategory(quint32 category, const QString& name)
    {
        return keep(cEventManager::registerEventHandler(cEvent::EventCategory(category), recorder(name)));
    }

    // Any id obtained directly from the manager should pass through here, or its handler stays
    // registered for the tests that follow.
    quint64 keep(quint64 id)
    {
        m_ids.push_back(id);
        return id;
    }

    // Delivers at once what is queued for the manager and leaves other objects' events alone. It
    // has to run in the manager's thread, as Qt requires of sendPostedEvents().
    static void deliver() { QCoreApplication::sendPostedEvents(&cEventManager::instance()); }

    cEventManager::Handler recorder(const QString& name)
    {
        return [this, name](cEvent*) { m_calls.append(name); };
    }

    QStringList m_calls;
    std::vector<quint64> m_ids;
};

} // namespace

TEST(EventClasses, TypeAndCategoriesOfEachClass)
{
    struct Row
    {
        const char* name;
        cEvent* event;
        int type;
        quint32 categories;
    };
    // The categories are bit masks: 0x32 is 0x20, 0x10 and 0x2 together. A disk usage event has
    // 0x180 of its own and adds the category it is given, so CategoryError makes 0x184 and
    // CategoryNone leaves 0x180.
    const Row rows[] = {
        {"warning", new WarningEvent("w"), 1000, 0x2},
        {"frameDrop", new FrameDropEvent("src", 3), 1001, 0x32},
        {"diskUsageWithError", new DiskUsageEvent(1, 2, "/x", cEvent::CategoryError), 1002, 0x184},
        {"diskUsageWithNone", new DiskUsageEvent(1, 2, "/x", cEvent::CategoryNone), 1002, 0x180},
        {"recordingStarted", new RecordingStartedEvent(QDateTime::currentDateTime()), 1003, 0x81},
        {"recordingStopped", new RecordingStoppedEvent, 1004, 0x81},
        {"recorderStarted", new RecorderStartedEvent("st", "f"), 1005, 0x81},
        {"recorderStopped", new RecorderStoppedEvent("st", 1, 2, 3, 4), 1006, 0x81},
        {"timeout", new TimeoutEvent("src", 1, 2), 1007, 0x32},
        {"datarate", new DatarateEvent("src", 1, 2), 1008, 0x32},
        {"recordingError", new RecordingErrorEvent("m", "s"), 1009, 0x4},
        {"playbackError", new PlaybackErrorEvent("m", "s"), 1010, 0x4},
        {"unexpectedValue", new UnexpectedValueEvent("a", "b", "c", "d"), 1011, 0x22},
        {"audioPlayback", new AudioPlaybackEvent("f.wav", 0.5), 1012, 0x100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(int(row.event->type()), row.type);
        // Reads the number through the QEvent base as well, because that is the type Qt itself
        // sees when it delivers the event.
        EXPECT_EQ(int(static_cast<QEvent*>(row.event)->type()), row.type);
        EXPECT_EQ(quint32(row.event->category()), row.categories);
        // These events are never posted, so the test still owns them. A posted event belongs to
        // Qt's queue and must not be deleted here.
        delete row.event;
    }
}

TEST(EventClasses, FieldsKeepTheirConstructorOrder)
{
    const FrameDropEvent drop("camera", 7);
    EXPECT_EQ(drop.sourceName(), "camera");
    EXPECT_EQ(drop.droppedFrames(), 7u);

    // All four numbers differ, so two arguments swapped in the constructor or in a getter would
    // show.
    const RecorderStoppedEvent stopped("graph/rec", 10, 2000, 30, 4000);
    EXPECT_EQ(stopped.stationName(), "graph/rec");
    EXPECT_EQ(stopped.currentDataCount(), 10u);
    EXPECT_EQ(stopped.currentDuration(), 2000);
    EXPECT_EQ(stopped.totalDataCount(), 30u);
    EXPECT_EQ(stopped.totalDuration(), 4000);

    AudioPlaybackEvent audio("beep.wav", 0.25);
    EXPECT_EQ(audio.loopCount(), 0u);
    EXPECT_EQ(audio.priority(), 0u);
    audio.setLoopCount(3);
    audio.setPriority(2);
    // Copied after the setters ran, so the copy has to take over the changed loop count and
    // priority, not the initial zeros.
    const AudioPlaybackEvent copy(audio);
    EXPECT_EQ(copy.loopCount(), 3u);
    EXPECT_EQ(copy.priority(), 2u);
    EXPECT_EQ(copy.filename(), "beep.wav");
    EXPECT_EQ(int(copy.type()), 1012);
}

TEST_F(EventBusTest, TypeHandlersFirstThenCategoriesInAscendingOrder)
{
    // Registered out of order on purpose: the order of delivery is the
    // manager's, not the order of registration.
    onCategory(0x20, "0x20");
    onCategory(0x12, "0x12");
    onCategory(0x2, "0x2");
    onCategory(0x10, "0x10");
    onCategory(0x100, "0x100");
    // A handler for category 0 shares no bit with any event, and accordingly none of the rows
    // lists it.
    onCategory(0x0, "0x0");
    onType(cEvent::FrameDropEventType, "type1001");
    onType(cEvent::WarningEventType, "type1000");

    struct Row
    {
        const char* name;
        cEvent* event;
        QStringList calls;
    };
    // The frame drop carries 0x32, which shares bits with 0x2, 0x10, 0x12 and 0x20 but not with
    // 0x100. The audio event carries 0x100, so the smaller values are passed over for want of a
    // common bit. The error carries 0x4, which 0x2 does not share, and 0x10 is already larger.
    const Row rows[] = {
        {"frameDropReachesEveryBitItCarries", new FrameDropEvent("src", 1), {"type1001", "0x2", "0x10", "0x12", "0x20"}},
        // 0x12 shares the bit 0x2, but the walk stops at 0x10 > 0x2.
        {"warningStopsBeforeLargerValues", new WarningEvent("w"), {"type1000", "0x2"}},
        {"audioReachesOnlyItsCategory", new AudioPlaybackEvent("f", 1.0), {"0x100"}},
        {"errorReachesNobody", new RecordingErrorEvent("m", "s"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The registrations serve all rows, so only the recorded calls are reset between events.
        m_calls.clear();
        cEventManager::postEvent(row.event, 0);
        deliver();
        EXPECT_EQ(m_calls, row.calls);
    }
}

TEST_F(EventBusTest, EventsBelowTheSystemsRangeAreNotDispatched)
{
    // 999 lies just below QEvent::User, which is 1000. Both a handler for this very type and one
    // for the event's category are registered, and neither may be called.
    onType(cEvent::EventType(999), "type999");
    onCategory(0x2, "0x2");
    cEventManager::postEvent(new cEvent(QEvent::Type(999), cEvent::CategoryWarning), 0);
    deliver();
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(EventBusTest, PostedEventWaitsForTheEventLoop)
{
    onType(cEvent::WarningEventType, "warning");
    cEventManager::postEvent(new WarningEvent("early"), 0);
    EXPECT_TRUE(m_calls.isEmpty());
    // Uses the ordinary event processing instead of deliver(), to show that a running event loop
    // is enough for delivery.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_calls, QStringList{"warning"});
}

TEST_F(EventBusTest, SameFunctionTwiceGivesTwoRegistrations)
{
    const cEventManager::Handler handler = recorder("h");
    // A registration is identified by its id, not by its function, so the same handler runs twice
    // per event until one id is withdrawn.
    const quint64 first = keep(cEventManager::registerEventHandler(cEvent::TimeoutEventType, handler));
    const quint64 second = keep(cEventManager::registerEventHandler(cEvent::TimeoutEventType, handler));
    ASSERT_NE(first, second);
    // 0 is not handed out as an id, so callers can use it for "not registered"; unregistering 0
    // returns false, as the next test checks.
    EXPECT_NE(first, 0u);

    cEventManager::postEvent(new TimeoutEvent("s", 1, 2), 0);
    deliver();
    EXPECT_EQ(m_calls.size(), 2);

    EXPECT_TRUE(cEventManager::unregisterEventHandler(first));
    // The second attempt finds nothing and must not take the other registration with it: the next
    // event still gives one call.
    EXPECT_FALSE(cEventManager::unregisterEventHandler(first));
    m_calls.clear();
    cEventManager::postEvent(new TimeoutEvent("s", 1, 2), 0);
    deliver();
    EXPECT_EQ(m_calls.size(), 1);
}

TEST_F(EventBusTest, UnregisteringTheOnlyTypeHandlerLeavesTheCategories)
{
    const quint64 id = onType(cEvent::DatarateEventType, "type");
    onCategory(0x10, "0x10");
    // Removing the last handler of a type must not cut the category walk short. The datarate event
    // carries 0x32 and therefore still reaches 0x10.
    EXPECT_TRUE(cEventManager::unregisterEventHandler(id));
    cEventManager::postEvent(new DatarateEvent("s", 1, 2), 0);
    deliver();
    EXPECT_EQ(m_calls, QStringList{"0x10"});
    EXPECT_FALSE(cEventManager::unregisterEventHandler(0));
}

TEST_F(EventBusTest, HandlerMayRegisterAndAThrowingOneStopsNobody)
{
    TraceLines lines;
    keep(cEventManager::registerEventHandler(cEvent::UnexpectedValueEventType, [this](cEvent*) {
        m_calls.append("registering");
        // 0x20 is among the event's categories (0x22), and categories come after the types. The
        // new handler would thus run within this same dispatch if the set of handlers were not
        // settled beforehand.
        onCategory(0x20, "added");
    }));
    // Placed between two other handlers, so that "after" is recorded only if the exception is
    // caught around the single call.
    keep(cEventManager::registerEventHandler(cEvent::UnexpectedValueEventType, [](cEvent*) {
        throw std::runtime_error("handler broke");
    }));
    onType(cEvent::UnexpectedValueEventType, "after");

    cEventManager::postEvent(new UnexpectedValueEvent("a", "b", "c", "d"), 0);
    deliver();
    // The handler added during the dispatch takes part from the next event on.
    EXPECT_EQ(m_calls, (QStringList{"registering", "after"}));
    const QStringList errors = lines.textsOf("Orvellane/cerr");
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.last().contains("handler broke"));

    m_calls.clear();
    // This event makes the first handler register once more, so the check asks only whether
    // "added" occurs and not for an exact list.
    cEventManager::postEvent(new UnexpectedValueEvent("a", "b", "c", "d"), 0);
    deliver();
    EXPECT_TRUE(m_calls.contains("added"));
}

TEST_F(EventBusTest, EventsPostedFromAnotherThreadRunInTheMainThread)
{
    QThread* handlerThread = nullptr;
    QString message;
    keep(cEventManager::registerEventHandler(cEvent::WarningEventType, [&](cEvent* event) {
        handlerThread = QThread::currentThread();
        // The text is copied out during the call, because Qt deletes a posted event once it has
        // been delivered.
        message = static_cast<WarningEvent*>(event)->message();
    }));
    std::unique_ptr<QThread> poster(QThread::create([] { cEventManager::postEvent(new WarningEvent("from worker"), 0); }));
    poster->start();
    // Once the worker has finished, its event is certain to be in the queue, so one deliver() is
    // enough and no waiting loop is needed.
    ASSERT_TRUE(poster->wait(5000));
    deliver();
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(message, "from worker");
}

TEST(EventManager, FurtherTypesComeFromQtsRegistry)
{
    const int type = cEventManager::registerEvent();
    // Qt's registry answers -1 when no number is free. Otherwise the number must lie above
    // QEvent::User, whose value 1000 is already the type of WarningEvent.
    EXPECT_TRUE(type == -1 || type > int(QEvent::User));
}
