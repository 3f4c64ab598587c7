// The lifecycle walks of a graph: which children are called, with which
// start reasons, under which lock, and what an exception in a child does.
#include "test_node_support.h"
#include "test_port_support.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cStation.h"

#include <QSignalSpy>

#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// A station that writes every lifecycle call into the test's log, with the
// reasons it got and, for the calls made under the input mutex, whether the
// mutex was held at that moment.
class ProbeStation : public cStation
{
    Q_OBJECT

public:
    // Stations are built by a factory that takes no arguments, so they reach the log of the
    // running test through this pointer. World sets it and clears it again; while it is null
    // nothing is noted.
    static QStringList* s_log;

    ProbeStation()
    {
        m_in.init(this, &m_group, QStringLiteral("in"));
        m_group.ports.append(&m_in);
    }

    // Name of the one call that throws; left empty, none does. Each override notes itself before
    // it may throw, so a failing call still shows in the log.
    QString throwIn;
    bool canStartAnswer = true;
    PortTestGroup& group() { return m_group; }

    bool canStart() override
    {
        note(QStringLiteral("canStart"));
        maybeThrow(QStringLiteral("canStart"));
        return canStartAnswer;
    }
    // The reasons are logged as the number their flags add up to: 2 for the resume the tests pass
    // in, 13 (8 + 4 + 1, without that 2) for a child that has not completed a post-start. Unlike
    // postStart, stop and destroy, this call is logged without the lock state.
    void start(QFlags<EStartReason> i_reason) override
    {
        note(QStringLiteral("start(%1)").arg(int(i_reason)));
        maybeThrow(QStringLiteral("start"));
    }
    void postStart(QFlags<EStartReason> i_reason) override
    {
        note(QStringLiteral("postStart(%1)%2").arg(int(i_reason)).arg(lockText()));
        maybeThrow(QStringLiteral("postStart"));
    }
    void stop() override
    {
        note(QStringLiteral("stop") + lockText());
        maybeThrow(QStringLiteral("stop"));
    }
    // A throw leaves before the base class is reached, so a station told to fail here has not been
    // taken down and keeps its port links. The border port test depends on that.
    void destroy() override
    {
        note(QStringLiteral("destroy") + lockText());
        maybeThrow(QStringLiteral("destroy"));
        cStation::destroy();
    }
    // Only switching off is noted. A station created disabled therefore leaves a line too, one
    // reason why the cases clear the log after building their children.
    void setEnabled(bool i_on) override
    {
        if (!i_on)
            note(QStringLiteral("disable"));
        cStation::setEnabled(i_on);
    }

private:
    void note(const QString& i_what)
    {
        if (s_log)
            s_log->append(getName() + QLatin1Char('.') + i_what);
    }
    void maybeThrow(const QString& i_op)
    {
        if (throwIn == i_op)
            throw std::runtime_error("boom");
    }
    // Another thread can take a recursive mutex only when nobody holds it.
    QString lockText() const
    {
        // The probe thread gives the mutex back at once, so asking does not change who holds it.
        // join() comes before taken is read, which makes a plain bool enough.
        bool taken = false;
        std::thread probe([&] {
            if (getInputMutex()->try_lock()) {
                getInputMutex()->unlock();
                taken = true;
            }
        });
        probe.join();
        return taken ? QStringLiteral("[free]") : QStringLiteral("[locked]");
    }

    // The group is declared before the port and so outlives it; the port was given a pointer to
    // the group in the constructor.
    PortTestGroup m_group;
    cIPort<int> m_in;
};

QStringList* ProbeStation::s_log = nullptr;

// A data source whose stop is noted: the graph must leave it to the project.
class ProbeSource : public cDataSourceStation
{
    Q_OBJECT

public:
    ProbeSource() : cDataSourceStation(QString()) {}
    bool supportsPause() const override { return true; }
    bool createData() override { return false; }
    void stop() override
    {
        if (ProbeStation::s_log)
            ProbeStation::s_log->append(getName() + QStringLiteral(".stop"));
        cDataSourceStation::stop();
    }
};

const QString kProbe = QStringLiteral("test/lifecycleProbe");

const QString kProbeSource = QStringLiteral("test/lifecycleSource");

void registerProbe()
{
    static const bool registered = cStation::registercStation(kProbe, [] { return new ProbeStation; })
                                   && cStation::registercStation(kProbeSource, [] { return new ProbeSource; });
    (void)registered;
}

// A current project holding the stations of one case.
struct World
{
    World()
    {
        registerProbe();
        ProbeStation::s_log = &log;
        project->setEnabled(true);
    }
    ~World()
    {
        // As the manager removes a project: destroyed (a data source leaves
        // the project's table), then its children taken out, which frees
        // their channels and border ports.
        for (auto it = project->childBegin(); it != project->childEnd(); ++it)
            if (auto* probe = qobject_cast<ProbeStation*>(*it))
                probe->throwIn.clear();
        project->destroy();
        // The first child is fetched anew in each round, because removing one can invalidate an
        // iterator held across the call.
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        // The log is a member and dies after this body; clearing the pointer keeps a station that
        // lives longer from writing into it.
        ProbeStation::s_log = nullptr;
    }

    // A null parent means the project. The station is switched on or off explicitly, so no case
    // depends on the state addStation leaves it in.
    ProbeStation* probe(const QString& i_name, cGraph* i_parent = nullptr, bool i_enabled = true)
    {
        cGraph* parent = i_parent ? i_parent : project;
        auto* station = static_cast<ProbeStation*>(parent->addStation(kProbe, i_name));
        EXPECT_NE(station, nullptr);
        station->setEnabled(i_enabled);
        return station;
    }
    cGraph* graph(const QString& i_name, cGraph* i_parent = nullptr)
    {
        cGraph* graph = (i_parent ? i_parent : project)->createGraph(nullptr, i_name);
        graph->setEnabled(true);
        return graph;
    }

    QStringList log;
    TraceLines trace{TraceLines::DropHeldBack};
    ScopedProject scoped;
    cProject* project = scoped.project;
    QSignalSpy errors{&cProjectManager::instance(), &cProjectManager::exceptionOccured};
};

const QFlags<EStartReason> kResume(StartReasonResume);

struct LifecycleCase
{
    const char* name;
    // Builds the children and runs the walks; what it notes in the log
    // besides the stations' own lines is part of the expectation.
    std::function<void(World&)> run;
    QStringList log;
    // Each error line contains one of these, in order.
    QStringList errorLines;
};

// Turns the outcome into text, so that it can stand in the log in sequence with the calls. Another
// type of exception is not caught here and fails the test.
QString threw(const std::function<void()>& i_f)
{
    try {
        i_f();
    } catch (const std::runtime_error& e) {
        return QStringLiteral("threw ") + e.what();
    }
    return QStringLiteral("returned");
}

} // namespace

// In each case run builds children, clears the log of what building left there and drives the
// project by hand; the log must then match line by line. canStart, start and postStart end at the
// first child that throws, while stop and destroy report it and carry on with the rest.
TEST(GraphLifecycle, WalksFollowTheTable)
{
    const LifecycleCase cases[] = {
        {"a disabled child is never called but is disabled again and destroyed",
         [](World& w) {
             w.probe("a");
             w.probe("b", nullptr, false);
             w.probe("c");
             w.log.clear();
             w.log << QString::number(w.project->canStart());
             w.project->start(kResume);
             w.project->postStart(kResume);
             w.project->stop();
             // The destroy walk finishes one child before it turns to the next: switched off, then
             // destroyed. It is the only walk here that reaches b.
             w.project->destroy();
         },
         {"a.canStart", "c.canStart", "1", "a.start(13)", "c.start(13)", "a.postStart(13)[locked]",
          "c.postStart(13)[locked]", "a.stop[locked]", "c.stop[locked]", "a.disable", "a.destroy[locked]",
          "b.disable", "b.destroy[locked]", "c.disable", "c.destroy[locked]"},
         {}},
        {"a new child gets 13 until its post-start, then the graph's reasons",
         [](World& w) {
             w.probe("a");
             w.log.clear();
             // Both rounds pass the same reasons; what changes is the child, which counts as
             // started once its first post-start has returned.
             w.project->start(kResume);
             w.project->postStart(kResume);
             w.project->start(kResume);
             w.project->postStart(kResume);
         },
         {"a.start(13)", "a.postStart(13)[locked]", "a.start(2)", "a.postStart(2)[locked]"},
         {}},
        {"a child added after a run gets 13 while the others get the resume",
         [](World& w) {
             w.probe("a");
             w.project->start(kResume);
             w.project->postStart(kResume);
             w.probe("b");
             w.log.clear();
             w.project->start(kResume);
             w.project->postStart(kResume);
         },
         {"a.start(2)", "b.start(13)", "a.postStart(2)[locked]", "b.postStart(13)[locked]"},
         {}},
        {"a throwing canStart gives one error line, false, and later children are not asked",
         [](World& w) {
             w.probe("a")->throwIn = "canStart";
             w.probe("b");
             w.log.clear();
             w.log << QString::number(w.project->canStart());
         },
         {"a.canStart", "0"},
         {"ErrorLevelException,DataflowStatePostStart,a: boom"}},
        {"a false canStart ends the walk without an error",
         [](World& w) {
             w.probe("a")->canStartAnswer = false;
             w.probe("b");
             w.log.clear();
             w.log << QString::number(w.project->canStart());
         },
         {"a.canStart", "0"},
         {}},
        {"a throwing start is reported and rethrown; later children are not started",
         [](World& w) {
             w.probe("a")->throwIn = "start";
             w.probe("b");
             w.log.clear();
             w.log << threw([&] { w.project->start(kResume); });
         },
         {"a.start(13)", "threw boom"},
         {"ErrorLevelException,DataflowStateStart,a: boom"}},
        {"a throwing post-start leaves the child unstarted, so it gets 13 again",
         [](World& w) {
             ProbeStation* a = w.probe("a");
             a->throwIn = "postStart";
             w.probe("b");
             w.log.clear();
             // a throws before it counts as started and b is not reached, so in the second call
             // both are still new and both get 13.
             w.log << threw([&] { w.project->postStart(kResume); });
             a->throwIn.clear();
             w.project->postStart(kResume);
         },
         {"a.postStart(13)[locked]", "threw boom", "a.postStart(13)[locked]", "b.postStart(13)[locked]"},
         {"ErrorLevelException,DataflowStatePostStart,a: boom"}},
        {"an exception in a sub-graph is reported once per graph level",
         [](World& w) {
             cGraph* g = w.graph("g");
             w.probe("s", g)->throwIn = "start";
             w.log.clear();
             // The exception passes through two walks: that of g reports s and rethrows, then that
             // of the project reports g and rethrows to the caller.
             w.log << threw([&] { w.project->start(kResume); });
         },
         {"s.start(13)", "threw boom"},
         // Each level names its own child: the station, then the sub-graph.
         {"ErrorLevelException,DataflowStateStart,g/s: boom", "ErrorLevelException,DataflowStateStart,g: boom"}},
        {"after a throwing stop the rest still stop",
         [](World& w) {
             w.probe("a")->throwIn = "stop";
             w.probe("b");
             w.log.clear();
             w.project->stop();
         },
         {"a.stop[locked]", "b.stop[locked]"},
         {"ErrorLevelException,DataflowStateStop,a: boom"}},
        {"an enabled data source is left running by stop",
         [](World& w) {
             w.probe("a");
             cStation* source = w.project->addStation(kProbeSource, QStringLiteral("src"));
             ASSERT_NE(source, nullptr);
             source->setEnabled(true);
             w.probe("b");
             w.log.clear();
             // The source would have noted a call as src.stop, so the absence of that line is the
             // point of this case.
             w.project->stop();
             w.log << QString::number(source->isEnabled());
         },
         {"a.stop[locked]", "b.stop[locked]", "1"},
         {}},
        {"after a throwing destroy the rest are still destroyed",
         [](World& w) {
             w.probe("a")->throwIn = "destroy";
             w.probe("b");
             w.log.clear();
             w.project->destroy();
         },
         {"a.disable", "a.destroy[locked]", "b.disable", "b.destroy[locked]"},
         {"ErrorLevelException,DataflowStateDestroy,a: boom"}},
        {"a disabled sub-graph's children are skipped by start and stop",
         [](World& w) {
             cGraph* g = w.graph("g");
             w.probe("s", g);
             // s itself stays enabled, so only the disabled parent can keep it out of the log.
             g->setEnabled(false);
             w.probe("t");
             w.log.clear();
             w.project->start(kResume);
             w.project->stop();
         },
         {"t.start(13)", "t.stop[locked]"},
         {}},
    };

    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        c.run(w);
        EXPECT_EQ(w.log.join(" | ").toStdString(), c.log.join(" | ").toStdString());
        const QStringList errors = w.trace.errors();
        // Fatal, since the loop below indexes both lists by the same number. The errors are read
        // while the World still lives, so those of its teardown do not count.
        ASSERT_EQ(errors.size(), c.errorLines.size()) << errors.join('\n').toStdString();
        for (int i = 0; i < errors.size(); ++i)
            EXPECT_TRUE(errors[i].contains(c.errorLines[i])) << errors[i].toStdString();
        EXPECT_EQ(w.errors.count(), c.errorLines.size());
    }
}

TEST(GraphLifecycle, StartSwitchesTheHistoryOfEveryInputGroupByTheSetting)
{
    struct Row
    {
        const char* name;
        bool withSetting;
        bool collects;
    };
    const Row rows[] = {{"without a history folder the history is off and cleared", false, false},
                        {"with a history folder it is on and cleared", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        ProbeStation* a = w.probe("a");
        ProbeStation* off = w.probe("off", nullptr, false);
        // Both stations start with the history on and one entry in it, so that clearing, switching
        // off and leaving alone can be told apart afterwards.
        a->group().enableAndClearHistory(true);
        a->group().addExecutionTime(5);
        off->group().enableAndClearHistory(true);
        off->group().addExecutionTime(5);
        {
            // The setting is in force only until the end of this block, so the size checked
            // further down shows what start() decided, not a later look at the setting.
            std::unique_ptr<ScopedSetting> setting;
            if (row.withSetting)
                setting.reset(new ScopedSetting("globals/dataflow/historyFilePath", QStringLiteral("/tmp/history")));
            w.project->start(kResume);
        }
        EXPECT_TRUE(a->group().getExecutionTimes().isEmpty());
        // A new entry stays only if the history is on: one with the folder set, none without.
        a->group().addExecutionTime(7);
        EXPECT_EQ(a->group().getExecutionTimes().size(), row.collects ? 1 : 0);
        // A disabled station's groups are left as they were.
        EXPECT_EQ(off->group().getExecutionTimes().size(), 1);
    }
}

TEST(GraphLifecycle, DestroyMarksTheProjectChangedAndDeletesTheSubGraphsBorderPorts)
{
    World w;
    cGraph* g = w.graph("g");
    ProbeStation* s = w.probe("s", g);
    // A station whose destroy fails keeps its ports linked to the border.
    ProbeStation* stuck = w.probe("stuck", g);
    stuck->throwIn = "destroy";
    // Three kinds of border port: one without an inner port, one linked to a station that is
    // destroyed normally, and one linked to the station that fails.
    ASSERT_NE(g->createImport(nullptr, QStringLiteral("declared")), nullptr);
    ASSERT_NE(g->createImport(s->getInport(QStringLiteral("in")), QStringLiteral("linked")), nullptr);
    ASSERT_NE(g->createImport(stuck->getInport(QStringLiteral("in")), QStringLiteral("held")), nullptr);
    // The link has to be there first, or finding none at the end would prove nothing.
    ASSERT_EQ(stuck->getInport(QStringLiteral("in"))->getInwardLinks().size(), 1);
    // Building the graph may have marked the project as changed, so the mark is cleared and the
    // spy attached only now.
    w.project->resetChanged();
    QSignalSpy changed(w.project, &cProject::changedSignal);

    // Called on the sub-graph directly. The exception from stuck does not come out of it, and the
    // border ports go even though one is still linked to that station's port.
    g->destroy();

    EXPECT_TRUE(g->isDestroying());
    EXPECT_EQ(g->getNumInports(), 0);
    EXPECT_EQ(g->inportsBegin(), g->inportsEnd());
    EXPECT_EQ(g->getInport(QStringLiteral("declared")), nullptr);
    EXPECT_TRUE(stuck->getInport(QStringLiteral("in"))->getInwardLinks().isEmpty());
    EXPECT_TRUE(w.project->hasChanged());
    EXPECT_GE(changed.count(), 1);
    // The project keeps its own ports when it is destroyed.
    w.project->destroy();
    // World's destructor calls destroy() on the project once more, so a repeated call has to be
    // harmless.
    EXPECT_TRUE(w.project->isDestroying());
}

#include "test_lifecycle.moc"
