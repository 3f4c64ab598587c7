// The station base: icon, thread-group parameter, tooltip, the enabled
// switch and the hand-over of executions to the project.

#include "stationFixtures.h"

#include "flowcore/cProject.h"
#include "basecore/cError.h"
#include "runtime/cProjectPrivate.h"

#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// The station is built directly, not through cStation::createStation, so it has no type name, no
// name and no graph.
std::unique_ptr<PlainStation> plainStation(const QString& i_pixmap = QString())
{
    return std::unique_ptr<PlainStation>(new PlainStation(i_pixmap));
}

} // namespace

TEST(StationBase, AnEmptyIconNameGivesTheDefaultIconAndItsPngImage)
{
    struct Row
    {
        const char* name;
        const char* given;
        const char* expectedName;
        bool hasImage;
    };
    const Row rows[] = {
        {"empty name", "", ":/Resources/54_Station.svg", true},
        {"the default given explicitly", ":/Resources/54_Station.svg", ":/Resources/54_Station.svg", true},
        {"a name without image", ":/Resources/nothing.svg", ":/Resources/nothing.svg", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto station = plainStation(QString::fromLatin1(row.given));
        EXPECT_EQ(station->getPixmapName(), QString::fromLatin1(row.expectedName));
        // A name without an image is still handed back unchanged by getPixmapName; just the pixmap
        // is null.
        EXPECT_EQ(!station->getPixmap().isNull(), row.hasImage);
    }
    // The image is the PNG beside the SVG name.
    const QPixmap expected(QStringLiteral(":/Resources/54_Station.png"));
    ASSERT_FALSE(expected.isNull());
    // QPixmap has no comparison by content, so both sides become a QImage, whose == compares the
    // pixels.
    EXPECT_EQ(plainStation()->getPixmap().toImage(), expected.toImage());
}

TEST(StationBase, TheThreadGroupIsAHiddenParameterBoundToTheStation)
{
    auto station = plainStation();
    cObj* parameter = station->getParams().getSubObject(QStringLiteral("threadGroup"));
    ASSERT_TRUE(parameter->isValid());
    EXPECT_TRUE(parameter->getFlags().testFlag(cObj::ObjFlagHidden));
    EXPECT_EQ(station->getThreadGroup(), 0u);

    // The value is read back through getThreadGroup, not from the parameter, which shows that
    // writing the parameter reaches the station itself.
    station->initialize(mapOf("{ threadGroup = 5; }"));
    EXPECT_EQ(station->getThreadGroup(), 5u);
}

TEST(StationBase, BasicsOfEveryStation)
{
    auto station = plainStation();
    EXPECT_TRUE(station->isStation());
    EXPECT_FALSE(station->isGraph());
    EXPECT_EQ(station->getView(), nullptr);
    EXPECT_TRUE(station->getTypename().isEmpty());
    EXPECT_EQ(station->getName(), QString());
    EXPECT_EQ(station->getGraph(), nullptr);
    // PlainStation has no Q_OBJECT macro, so its meta object is the one of cStation.
    EXPECT_STREQ(station->metaObject()->className(), "cStation");
    EXPECT_TRUE(station->inherits("cDfpNode"));
    EXPECT_NE(station->qt_metacast("cStation"), nullptr);

    // A processing function may lock the input mutex again on its thread.
    std::recursive_mutex* mutex = station->getInputMutex();
    // The guard holds the mutex while try_lock takes it a second time on the same thread, which a
    // non-recursive mutex does not permit. The unlock below balances the try_lock, and the guard
    // releases its own hold at the end.
    std::lock_guard<std::recursive_mutex> outer(*mutex);
    EXPECT_TRUE(mutex->try_lock());
    mutex->unlock();
}

TEST(StationBase, TheTooltipShowsTypeAndHelp)
{
    cStation* station = cStation::createStation(nullptr, QStringLiteral("test/plain"), nullptr, QStringLiteral("t"));
    ASSERT_NE(station, nullptr);
    std::unique_ptr<cDfpNode> keep(station);
    // The help contains "%1" on purpose: a tooltip built by chained QString::arg calls could
    // replace it with a later argument, but the text must come through untouched.
    station->setHelpInfo(QStringLiteral("Adds %1 things"));
    EXPECT_EQ(station->getTooltip(),
              QStringLiteral("<font color = blue><b>test/plain</b><font color = red><br>Adds %1 things"));
}

TEST(StationBase, SetEnabledReactsOnlyToAChange)
{
    struct Row
    {
        const char* name;
        bool initial;
        bool requested;
        // Expected calls in order: the enableToggled signal comes before the virtual
        // enableChanged.
        QStringList events;
        bool projectChanged;
    };
    const Row rows[] = {
        {"switched on", false, true, {"toggled:on", "changed:on"}, true},
        {"switched off", true, false, {"toggled:off", "changed:off"}, true},
        {"on again", true, true, {}, false},
        {"off again", false, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProject scope;
        auto station = plainStation();
        // Bringing the station into its initial state can itself record an event and mark the
        // project as changed. Both are cleared before the tested call, and the signal is connected
        // after this one, so that the row sees the effects of the second setEnabled alone.
        station->setEnabled(row.initial);
        station->events.clear();
        scope.project->resetChanged();
        // The slot appends to the same list as enableChanged, so one comparison checks both calls
        // and their order.
        QObject::connect(station.get(), &cDfpNode::enableToggled, station.get(),
                         [&](bool i_on) { station->events.append(i_on ? "toggled:on" : "toggled:off"); });

        station->setEnabled(row.requested);

        EXPECT_EQ(station->events, row.events);
        EXPECT_EQ(scope.project->hasChanged(), row.projectChanged);
        EXPECT_EQ(station->isEnabled(), row.requested);
    }
}

TEST(StationBase, AnExecutionGoesToTheCurrentProject)
{
    ScopedProject scope;
    auto station = plainStation();
    int runs = 0;

    // Queuing must not run the function: runs stays 0 until the project works off its pending
    // executions, then becomes 1.
    station->add2CallbackQueue([&runs] { return ++runs > 0; }, nullptr, 10);
    EXPECT_EQ(runs, 0);

    EXPECT_EQ(cProjectPrivate::of(scope.project)->runPendingExecutions(), 1);
    EXPECT_EQ(runs, 1);
}

TEST(StationBase, WithoutAProjectAnExecutionIsDropped)
{
    // The project manager is shared by the whole process, so the previous project is kept here and
    // put back at the end for the tests that follow.
    cProject* previous = cProjectManager::instance().setProject(nullptr);
    auto station = plainStation();
    bool ran = false;

    station->add2CallbackQueue([&ran] { return ran = true; }, nullptr, 1);

    EXPECT_FALSE(ran);
    cProjectManager::instance().setProject(previous);
}

TEST(ProjectManager, SignalsAreDeclaredInTheirOrder)
{
    const QMetaObject* meta = &cProjectManager::staticMetaObject;
    QStringList signalNames;
    // Starting at methodOffset leaves out what QObject declares, such as destroyed. The index
    // follows the order of declaration, with slots filtered out by the method type.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames.append(QString::fromLatin1(meta->method(i).methodSignature()));
    // These are Qt's normalized signatures, without spaces and with a const reference written as
    // the plain type, so "cError" also matches a const cError& parameter.
    EXPECT_EQ(signalNames, (QStringList{"projectCreated(cProject*,bool)", "projectStopped()", "projectStarted(int)",
                                        "dataSourceCountChanged(uint)", "working(uint)", "exceptionOccured(cError)",
                                        "projectLoaded()"}));
}

TEST(ProjectManager, AnErrorCrossesThreadsThroughAQueuedConnection)
{
    QObject receiver;
    QString origin;
    // A queued connection copies the argument into an event, which needs cError to be known to
    // Qt's meta type system. The lambda then runs in the receiver's thread, which is the test's.
    QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &receiver,
                     [&origin](const cError& i_error) { origin = i_error.getOrigin(); }, Qt::QueuedConnection);

    // The join ensures that the event is posted before processEvents looks for it.
    std::thread([] {
        emit cProjectManager::instance().exceptionOccured(
            cError(cError::ErrorLevelException, cError::DataflowStateCallback, QStringLiteral("m"),
                   QStringLiteral("from/worker")));
    }).join();
    QCoreApplication::processEvents();

    EXPECT_EQ(origin, QStringLiteral("from/worker"));
}
