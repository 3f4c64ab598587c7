#pragma once
// Stations of the graph view tests and a fixture with a current, enabled
// project that takes its children away before the project goes.

#include "scopedSetting.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/layoutEngineFactory.h"
#include "graphview/layoutKeys.h"
#include "recordingLayout.h"

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace graphviewtest {

// in "in" (double); out "out" (double), out "text" (QString).
class WorkStation : public cStation
{
public:
    WorkStation() : cStation(QString()) {}
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
    cOPort<QString> text{this, QStringLiteral("text"), 4};
};

// in "in" (QString).
class TextSink : public cStation
{
public:
    TextSink() : cStation(QString()) {}
    cIPort<QString> in{this, QStringLiteral("in")};
};

// in "count" (unsigned int): a double reaches it through a converter.
class CountSink : public cStation
{
public:
    CountSink() : cStation(QString()) {}
    cIPort<unsigned int> count{this, QStringLiteral("count")};
};

// No ports.
class BareStation : public cStation
{
public:
    BareStation() : cStation(QString()) {}
};

inline const QString kWork = QStringLiteral("graphviewTest/work");
inline const QString kTextSink = QStringLiteral("graphviewTest/textSink");
inline const QString kCountSink = QStringLiteral("graphviewTest/countSink");
inline const QString kBare = QStringLiteral("graphviewTest/bare");

inline void registerStations()
{
    static const bool done = [] {
        cStation::registercStation(kWork, [] { return static_cast<cStation*>(new WorkStation); });
        cStation::registercStation(kTextSink, [] { return static_cast<cStation*>(new TextSink); });
        cStation::registercStation(kCountSink, [] { return static_cast<cStation*>(new CountSink); });
        cStation::registercStation(kBare, [] { return static_cast<cStation*>(new BareStation); });
        return true;
    }();
    (void)done;
}

using orvtest::ScopedSetting;

class ProjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStations();
        m_previous = cProjectManager::instance().setProject(project);
        project->setEnabled(true);
    }
    void TearDown() override
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance().setProject(m_previous);
        delete project;
    }

    cStation* station(cGraph* i_graph, const QString& i_type, const QString& i_name)
    {
        cStation* made = i_graph->addStation(i_type, i_name);
        EXPECT_NE(made, nullptr) << i_type.toStdString();
        return made;
    }

    cProject* project = new cProject(QStringLiteral("project"));

private:
    cProject* m_previous = nullptr;
};

// Views on the fixture's project, each with a recording engine (the last one
// made is `engine`); the views go before the project's content does.
class ViewFixture : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        qRegisterMetaType<QPair<cPortBase*, cPortBase*>>();
        m_previousFactory = graphview::setLayoutEngineFactory([this]() -> cDataflowLayout* {
            engine = new RecordingLayout(&log, &tables);
            return engine;
        });
    }
    void TearDown() override
    {
        views.clear();
        graphview::setLayoutEngineFactory(m_previousFactory);
        ProjectFixture::TearDown();
    }

    cDataFlowWidget* open(cDfpNode* i_node)
    {
        views.emplace_back(new cDataFlowWidget(i_node, nullptr));
        return views.back().get();
    }

    static QString key(const cDfpNode* i_node) { return QString::fromLatin1(graphview::nodeKey(i_node)); }
    static QString key(const cPortBase* i_port) { return QString::fromLatin1(graphview::addressKey(i_port)); }
    static QString key(const cChannel* i_channel) { return QString::fromLatin1(graphview::channelKey(i_channel)); }
    static QString key(const cPortBase* i_first, const cPortBase* i_second)
    {
        return QString::fromLatin1(graphview::portPairKey(i_first, i_second));
    }

    QStringList linesStartingWith(const QString& i_prefix) const
    {
        QStringList lines;
        for (const QString& line : log)
            if (line.startsWith(i_prefix))
                lines.append(line);
        return lines;
    }
    // The log from here on.
    QStringList logSince(int i_mark) const { return log.mid(i_mark); }

    QStringList log;
    RecordingLayout::Tables tables;
    RecordingLayout* engine = nullptr;
    std::vector<std::unique_ptr<cDataFlowWidget>> views;

private:
    graphview::LayoutEngineFactory m_previousFactory;
};

// project: a, b (work), sub-graph g; g: w (work), x2 (work), sub-graph h;
// h: x (text sink). Channels a.out -> w.in (import of g), w.out -> b.in
// (export of g), w.text -> x.in (import of h), w.out -> x2.in inside g.
struct Nested
{
    WorkStation* a = nullptr;
    WorkStation* b = nullptr;
    cGraph* g = nullptr;
    WorkStation* w = nullptr;
    WorkStation* x2 = nullptr;
    cGraph* h = nullptr;
    TextSink* x = nullptr;
    cChannel* aw = nullptr;
    cChannel* wb = nullptr;
    cChannel* wx = nullptr;
    cChannel* wx2 = nullptr;
};

inline Nested buildNested(cProject* i_project)
{
    Nested n;
    n.a = static_cast<WorkStation*>(i_project->addStation(kWork, QStringLiteral("a")));
    n.b = static_cast<WorkStation*>(i_project->addStation(kWork, QStringLiteral("b")));
    n.g = i_project->createGraph(nullptr, QStringLiteral("g"));
    n.w = static_cast<WorkStation*>(n.g->addStation(kWork, QStringLiteral("w")));
    n.x2 = static_cast<WorkStation*>(n.g->addStation(kWork, QStringLiteral("x2")));
    n.h = n.g->createGraph(nullptr, QStringLiteral("h"));
    n.x = static_cast<TextSink*>(n.h->addStation(kTextSink, QStringLiteral("x")));
    n.aw = i_project->createChannel(&n.a->out, &n.w->in);
    n.wb = i_project->createChannel(&n.w->out, &n.b->in);
    n.wx = n.g->createChannel(&n.w->text, &n.x->in);
    n.wx2 = n.g->createChannel(&n.w->out, &n.x2->in);
    return n;
}

} // namespace graphviewtest
