// A project that goes, deleted directly or removed through the manager,
// frees everything its tree made: stations, sub-graphs, the graphs' inputs
// and outputs and every channel.
#include "graphTestStations.h"

#include "flowcore/cProjectManager.h"

#include <QObject>
#include <QPointer>

#include <functional>

using namespace graphtest;

namespace {

// The objects of one tree, watched until they are destroyed.
class Watched
{
public:
    void add(QObject* i_object) { m_objects.append(QPointer<QObject>(i_object)); }
    int alive() const
    {
        int n = 0;
        for (const QPointer<QObject>& object : m_objects)
            n += object.isNull() ? 0 : 1;
        return n;
    }
    int size() const { return m_objects.size(); }

private:
    QList<QPointer<QObject>> m_objects;
};

void watchPorts(const cDfpNode* i_node, Watched& io_watched)
{
    for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
        io_watched.add(*it);
    for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
        io_watched.add(*it);
}

void watchTree(const cGraph* i_graph, Watched& io_watched)
{
    for (auto it = i_graph->channelBegin(); it != i_graph->channelEnd(); ++it)
        io_watched.add(*it);
    for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it) {
        io_watched.add(*it);
        watchPorts(*it, io_watched);
        if ((*it)->isGraph())
            watchTree(static_cast<const cGraph*>(*it), io_watched);
    }
}

// project: src, G (graph: box, H (graph: sink)), out (with an output made
// for it), plain; every channel but the one to plain crosses a border, so G
// and H get ports of their own.
cProject* buildProject()
{
    cProject* project = new cProject(QStringLiteral("owner"));
    auto* src = dynamic_cast<SourceStation*>(project->addStation(kSource, QStringLiteral("src")));
    cGraph* G = project->createGraph(nullptr, QStringLiteral("G"));
    auto* box = dynamic_cast<BoxStation*>(G->addStation(kBox, QStringLiteral("box")));
    cGraph* H = G->createGraph(nullptr, QStringLiteral("H"));
    auto* sink = dynamic_cast<SinkStation*>(H->addStation(kSink, QStringLiteral("sink")));
    auto* out = dynamic_cast<SinkStation*>(project->addStation(kSink, QStringLiteral("out")));
    auto* plain = dynamic_cast<SinkStation*>(project->addStation(kSink, QStringLiteral("plain")));
    EXPECT_TRUE(src && box && sink && out && plain);
    if (!src || !box || !sink || !out || !plain)
        return project;
    EXPECT_NE(project->createChannel(&src->out, &box->in), nullptr);
    EXPECT_NE(project->createChannel(&box->out, &sink->in), nullptr);
    EXPECT_NE(project->createChannel(&box->out, &out->in), nullptr);
    EXPECT_NE(project->createChannel(&src->img, &plain->in), nullptr);
    // An output made for a station apart from it, as a forced channel makes one.
    out->ownPort(sink->in.makeOutport(out, QStringLiteral("made")));
    EXPECT_NE(out->getOutport(QStringLiteral("made")), nullptr);
    return project;
}

TEST(GraphOwnership, AProjectThatGoesFreesEveryStationGraphBorderPortAndChannel)
{
    registerStations();
    struct Row
    {
        const char* name;
        std::function<void(cProject*)> remove;
    };
    const QList<Row> rows = {
        {"deleted directly", [](cProject* i_project) { delete i_project; }},
        {"removed through the manager",
         [](cProject* i_project) {
             cProject* previous = cProjectManager::instance().setProject(i_project);
             cProjectManager::instance().removeProject();
             cProjectManager::instance().setProject(previous);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProject* project = buildProject();
        Watched watched;
        watched.add(project);
        watchTree(project, watched);
        cGraph* G = static_cast<cGraph*>(project->findNode(QStringLiteral("G")));
        cGraph* H = static_cast<cGraph*>(project->findNode(QStringLiteral("G/H")));
        ASSERT_TRUE(G && H);
        // The border ports the channels needed: G's input and output, H's input.
        EXPECT_EQ(G->getNumInports() + G->getNumOutports() + H->getNumInports(), 3);
        const int made = watched.size();
        ASSERT_EQ(watched.alive(), made);

        row.remove(project);
        EXPECT_EQ(watched.alive(), 0) << "of " << made;
    }
}

} // namespace
