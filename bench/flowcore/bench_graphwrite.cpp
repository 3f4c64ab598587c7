// Writing graph files: a generated project of 1000 stations written with its
// changed parameters into one file, and the same stations spread over 50
// sub-graphs written one file per sub-graph. The peer turns an equivalent
// JSON document made by the same generator into text (QJsonDocument::toJson)
// and commits it the same way, one file per graph, in the same run; the
// counters give its time per write and the ratio peer time / our time.
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"

#include "benchPeer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const QString kType = QStringLiteral("bench/write/box");
constexpr int kStations = 1000;
constexpr int kSubGraphs = 50;

// Parameters of three kinds, as stations declare them: numbers, a text, a
// map and a vector. Its icon name names no file, so that no pixmap is made
// in this program without a GUI application.
class BenchBox : public cStation
{
public:
    BenchBox() : cStation(QStringLiteral(":/bench/none.svg"))
    {
        getParams()[QStringLiteral("gain")].setRefData(gain, cObj::ObjFlagNone);
        getParams()[QStringLiteral("offset")].setRefData(offset, cObj::ObjFlagNone);
        getParams()[QStringLiteral("label")].setRefData(label, cObj::ObjFlagNone);
        getParams().setSubObject(cObj::createFromString(QStringLiteral("{ a = 1; b = 2; c = 3; }")),
                                 QStringLiteral("opts"), true);
        getParams().setSubObject(cObj::createFromString(QStringLiteral("[1, 2, 3, 4]")), QStringLiteral("taps"),
                                 true);
    }

    double gain = 1.0;
    int offset = 0;
    QString label = QStringLiteral("box");
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 0};
};

const bool s_registered = cStation::registercStation(kType, [] { return static_cast<cStation*>(new BenchBox); });

// What the generator says of one station: its changed values.
struct StationSpec
{
    QString name;
    double gain;
    int offset;
    QString label;
    int optB;
};

std::vector<StationSpec> generate()
{
    std::vector<StationSpec> specs;
    for (int i = 0; i < kStations; ++i) {
        StationSpec spec;
        spec.name = QStringLiteral("s%1").arg(i);
        spec.gain = i % 3 == 0 ? 1.0 + i * 0.25 : 1.0;
        spec.offset = i % 4 == 0 ? i : 0;
        spec.label = i % 5 == 0 ? QStringLiteral("box %1").arg(i) : QStringLiteral("box");
        spec.optB = i % 7 == 0 ? i : 2;
        specs.push_back(spec);
    }
    return specs;
}

// The project: the stations in order, each one's output joined to the next
// station's input in the same graph; with sub-graphs, 20 stations to each.
std::unique_ptr<cGraph> buildGraph(const std::vector<StationSpec>& i_specs, int i_subGraphs)
{
    std::unique_ptr<cGraph> root(new cGraph(nullptr, QStringLiteral("flow")));
    root->setEnabled(true);
    const int perGraph = i_subGraphs > 0 ? int(i_specs.size()) / i_subGraphs : int(i_specs.size());
    cGraph* graph = root.get();
    BenchBox* previous = nullptr;
    for (int i = 0; i < int(i_specs.size()); ++i) {
        if (i_subGraphs > 0 && i % perGraph == 0) {
            graph = root->createGraph(nullptr, QStringLiteral("g%1").arg(i / perGraph));
            graph->setEnabled(true);
            previous = nullptr;
        }
        const StationSpec& spec = i_specs[std::size_t(i)];
        auto* box = static_cast<BenchBox*>(graph->addStation(kType, spec.name));
        box->setEnabled(true);
        box->gain = spec.gain;
        box->offset = spec.offset;
        box->label = spec.label;
        box->getParams().getSubObject(QStringLiteral("opts"))
            ->setSubObject(cObj::createFromString(QString::number(spec.optB)), QStringLiteral("b"), true);
        if (previous)
            graph->createChannel(&previous->out, &box->in);
        previous = box;
    }
    return root;
}

// The same content as JSON: per graph its stations with their changed
// values and its channels.
QJsonObject stationJson(const StationSpec& i_spec)
{
    QJsonObject params;
    if (i_spec.gain != 1.0)
        params.insert(QStringLiteral("gain"), i_spec.gain);
    if (i_spec.offset != 0)
        params.insert(QStringLiteral("offset"), i_spec.offset);
    if (i_spec.label != QStringLiteral("box"))
        params.insert(QStringLiteral("label"), i_spec.label);
    if (i_spec.optB != 2)
        params.insert(QStringLiteral("opts"), QJsonObject{{QStringLiteral("b"), i_spec.optB}});
    return QJsonObject{{QStringLiteral("type"), kType}, {QStringLiteral("name"), i_spec.name},
                       {QStringLiteral("params"), params}};
}

std::vector<QJsonDocument> buildJson(const std::vector<StationSpec>& i_specs, int i_subGraphs)
{
    std::vector<QJsonDocument> documents;
    const int graphs = i_subGraphs > 0 ? i_subGraphs : 1;
    const int perGraph = int(i_specs.size()) / graphs;
    QJsonArray references;
    for (int g = 0; g < graphs; ++g) {
        QJsonArray stations;
        QJsonArray channels;
        for (int i = g * perGraph; i < (g + 1) * perGraph; ++i) {
            stations.append(stationJson(i_specs[std::size_t(i)]));
            if (i > g * perGraph)
                channels.append(QJsonArray{i_specs[std::size_t(i - 1)].name + QStringLiteral(".out"),
                                           i_specs[std::size_t(i)].name + QStringLiteral(".in")});
        }
        QJsonObject graph{{QStringLiteral("stations"), stations}, {QStringLiteral("channels"), channels}};
        if (i_subGraphs > 0) {
            graph.insert(QStringLiteral("name"), QStringLiteral("g%1").arg(g));
            documents.push_back(QJsonDocument(graph));
            references.append(QStringLiteral("flowg%1").arg(g));
        } else {
            graph.insert(QStringLiteral("name"), QStringLiteral("flow"));
            documents.push_back(QJsonDocument(graph));
        }
    }
    if (i_subGraphs > 0)
        documents.push_back(QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("flow")},
                                                      {QStringLiteral("graphs"), references}}));
    return documents;
}

bool commitJson(const std::vector<QJsonDocument>& i_documents, const QString& i_folder)
{
    bool ok = true;
    int n = 0;
    for (const QJsonDocument& document : i_documents) {
        QSaveFile file(i_folder + QStringLiteral("/json%1.json").arg(n++));
        const QByteArray bytes = document.toJson(QJsonDocument::Indented);
        ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit() && ok;
    }
    return ok;
}

void runWrite(benchmark::State& state, int i_subGraphs, bool i_multipleFiles)
{
    const std::vector<StationSpec> specs = generate();
    const std::unique_ptr<cGraph> graph = buildGraph(specs, i_subGraphs);
    const std::vector<QJsonDocument> documents = buildJson(specs, i_subGraphs);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/flow.cgraph");
    bool ok = true;
    benchpeer::runWithPeer(
        state, "QJsonDocument::toJson + QSaveFile",
        [&] { ok = graph->writeGraph(file, true, i_multipleFiles, true) && ok; },
        [&] { ok = commitJson(documents, dir.path()) && ok; });
    if (!ok)
        state.SkipWithError("a file could not be written");
    state.counters["stations"] = double(specs.size());
    state.counters["files"] = double(QDir(dir.path()).entryList({QStringLiteral("*.cgraph")}, QDir::Files).size());
}

void BM_WriteGraph_ChangedOneFile(benchmark::State& state)
{
    runWrite(state, 0, false);
}
BENCHMARK(BM_WriteGraph_ChangedOneFile)->Unit(benchmark::kMillisecond);

void BM_WriteGraph_50SubGraphsMultipleFiles(benchmark::State& state)
{
    runWrite(state, kSubGraphs, true);
}
BENCHMARK(BM_WriteGraph_50SubGraphsMultipleFiles)->Unit(benchmark::kMillisecond);

} // namespace
