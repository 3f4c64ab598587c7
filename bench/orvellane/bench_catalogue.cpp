// The station catalogue at 2,000 generated types 3 to 5 levels deep:
// building the tree, and filtering tree and list for "ipp", "or" and "",
// each against a QStandardItemModel under a QSortFilterProxyModel
// (recursive, case-insensitive substring) on the same types; the visible
// list with 100 hidden prefixes against a plain startsWith filter.
#include "benchWidgets.h"

#include "catalogue/cStationSelectListWidget.h"
#include "catalogue/cStationSelectWidget.h"
#include "catalogue/getVisibleStationTypes.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cStation.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>

namespace {

// The variable exists for its initializer, which calls useWidgets while the file's statics are set
// up, before a benchmark body creates a widget.
const bool s_application = orvbench::useWidgets(false);

constexpr int kTypes = 2000;
// An upper limit: hiddenPrefixes stops once it has collected this many.
constexpr int kHidden = 100;

// Names like "ipp/image/logical/or12", 3 to 5 segments, a few shared roots.
QStringList generatedTypes()
{
    static const char* const roots[] = {"ipp", "img", "source", "sink", "view", "KVAR"};
    static const char* const words[] = {"image", "logical", "or", "arithmetic", "add", "filter", "colour",
                                        "geometry", "convert", "morph", "stat", "edge"};
    QStringList types;
    // The seed is fixed, so every call returns the same list. hiddenPrefixes relies on this: it
    // generates the names again and must get prefixes of the types in the registry.
    unsigned seed = 12345;
    // A linear congruential generator on wrapping unsigned arithmetic. The result is taken from
    // bits 16 to 30 because the low bits of such a generator repeat after short periods. The first
    // draw is 21468.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < kTypes; ++i) {
        // The remainder 0, 1 or 2 gives 3, 4 or 5 segments. The first draw, 21468, is divisible by
        // 3, so the first type has three.
        const int depth = 3 + static_cast<int>(next() % 3);
        QString name = QLatin1String(roots[next() % 6]);
        // Adds the depth - 2 middle segments between the root and the last one: for depth 4, d
        // runs over 1 and 2.
        for (int d = 1; d + 1 < depth; ++d)
            name += QLatin1Char('/') + QLatin1String(words[next() % 12]);
        // No word contains a digit, so the trailing index keeps all names distinct even when the
        // words repeat, and the registry gets 2,000 separate keys.
        name += QLatin1Char('/') + QLatin1String(words[next() % 12]) + QString::number(i);
        types.append(name);
    }
    return types;
}

// The registry holds the generated types while the benchmarks run.
void installTypes()
{
    // Each benchmark calls this first, in whatever order or selection they run; only the first
    // call touches the registry.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Drops whatever was registered before, so that the catalogue holds the generated types alone.
    cStation::getRegistry().clear();
    // The factories return null: these entries serve as names to list and filter, and no station
    // can be created from them.
    for (const QString& type : generatedTypes())
        cStation::getRegistry().insert(type, [] { return static_cast<cStation*>(nullptr); });
    // Comes after the registry has its final contents. BM_Visible_Hidden calls it again whenever
    // it has changed the hidden prefixes.
    orvellane::resetVisibleStationTypes();
}

// The peer's model: the same category tree as QStandardItems.
std::unique_ptr<QStandardItemModel> standardTree(const QStringList& i_types)
{
    auto model = std::make_unique<QStandardItemModel>();
    // A sorted copy, so the caller's list keeps its order and types of one category follow each
    // other.
    QStringList sorted = i_types;
    std::sort(sorted.begin(), sorted.end());
    for (const QString& type : sorted) {
        QStandardItem* parent = model->invisibleRootItem();
        // Walks down from the root one segment at a time and reuses a node that already exists.
        // After "ipp/image/or12", the type "ipp/image/add13" adds only its last segment.
        for (const QString& part : type.split(QLatin1Char('/'))) {
            QStandardItem* found = nullptr;
            for (int r = 0; r < parent->rowCount() && !found; ++r)
                if (parent->child(r)->text() == part)
                    found = parent->child(r);
            if (!found) {
                found = new QStandardItem(part);
                // appendRow hands the item to its parent, so the model frees the whole tree.
                parent->appendRow(found);
            }
            parent = found;
        }
    }
    return model;
}

// Indexed by the benchmark argument: DenseRange(0, 2) has to cover exactly these entries, and the
// labels in the ratio reporter follow the same order.
const char* const kFilters[] = {"ipp", "or", ""};

void BM_Tree_Build(benchmark::State& state)
{
    installTypes();
    for (auto _ : state) {
        // Created and destroyed inside the loop, so the time includes tearing the tree down; the
        // peer's model is handled the same way.
        cStationSelectWidget tree;
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_Tree_Build)->Unit(benchmark::kMillisecond);

void BM_Tree_BuildPeer(benchmark::State& state)
{
    installTypes();
    // Fetched before the loop, so the peer's time covers only copying, sorting and building.
    const QStringList types = getVisibleStationTypes();
    for (auto _ : state) {
        auto model = standardTree(types);
        benchmark::DoNotOptimize(model->rowCount());
    }
}
BENCHMARK(BM_Tree_BuildPeer)->Unit(benchmark::kMillisecond);

void BM_Tree_Filter(benchmark::State& state)
{
    installTypes();
    cStationSelectWidget tree;
    const QString text = QLatin1String(kFilters[state.range(0)]);
    for (auto _ : state) {
        tree.textChanged(text);
        // No generated name contains this text, so it empties the view and the next pass has to
        // bring the matches back instead of setting the same filter twice. The reported time is
        // for both changes together.
        tree.textChanged(QStringLiteral("zz-nothing"));
    }
    // An empty filter is shown as a pair of quotes, since an empty label would not be visible in
    // the output.
    state.SetLabel(text.isEmpty() ? "\"\"" : text.toStdString());
}
BENCHMARK(BM_Tree_Filter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_List_Filter(benchmark::State& state)
{
    installTypes();
    cStationSelectListWidget list;
    const QString text = QLatin1String(kFilters[state.range(0)]);
    for (auto _ : state) {
        list.textChanged(text);
        // As in BM_Tree_Filter, each pass undoes the filter, so one iteration is two changes.
        list.textChanged(QStringLiteral("zz-nothing"));
    }
    state.SetLabel(text.isEmpty() ? "\"\"" : text.toStdString());
}
BENCHMARK(BM_List_Filter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void filterPeer(benchmark::State& state, bool i_tree)
{
    installTypes();
    const QStringList types = getVisibleStationTypes();
    std::unique_ptr<QStandardItemModel> model;
    if (i_tree) {
        model = standardTree(types);
    } else {
        model = std::make_unique<QStandardItemModel>();
        // One flat row per type. The added text contains neither "ipp" nor "or", so it lengthens
        // the strings searched without adding matches.
        for (const QString& type : types)
            model->appendRow(new QStandardItem(type + QStringLiteral(" - No help available.")));
    }
    QSortFilterProxyModel proxy;
    // Keeps a category visible when something below it matches. The flat list has no children, so
    // there it changes nothing in the result.
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The proxy does not own its source model. The model is declared earlier and therefore
    // destroyed after the proxy.
    proxy.setSourceModel(model.get());
    const QString text = QLatin1String(kFilters[state.range(0)]);
    for (auto _ : state) {
        proxy.setFilterFixedString(text);
        // Asking for the row count makes the proxy work out its mapping, which it otherwise puts
        // off until needed.
        benchmark::DoNotOptimize(proxy.rowCount());
        proxy.setFilterFixedString(QStringLiteral("zz-nothing"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetLabel(text.isEmpty() ? "\"\"" : text.toStdString());
}

void BM_Tree_FilterPeer(benchmark::State& state)
{
    filterPeer(state, true);
}
BENCHMARK(BM_Tree_FilterPeer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_List_FilterPeer(benchmark::State& state)
{
    filterPeer(state, false);
}
BENCHMARK(BM_List_FilterPeer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// 100 hidden prefixes: the first three segments of deeper types, so that
// no prefix lies below another.
QStringList hiddenPrefixes()
{
    QStringList prefixes;
    for (const QString& type : generatedTypes()) {
        if (prefixes.size() >= kHidden)
            break;
        // A three-segment type would be its own prefix, so only types of four or five segments
        // count. "ipp/image/or/add7" gives "ipp/image/or".
        if (type.count(QLatin1Char('/')) < 3)
            continue;
        const QString prefix = type.section(QLatin1Char('/'), 0, 2);
        // Different types often share their first three segments. There are 6 x 12 x 12 = 864
        // possible prefixes, enough to find 100 different ones.
        if (!prefixes.contains(prefix))
            prefixes.append(prefix);
    }
    return prefixes;
}

void BM_Visible_Hidden(benchmark::State& state)
{
    installTypes();
    const QStringList prefixes = hiddenPrefixes();
    // Set before the timing starts. The prefix keeps its slashes, so "ipp/image/or" is stored at
    // globals/GUI/hiddenStation/ipp/image/or.
    for (const QString& prefix : prefixes)
        cReg::instance().setData(new cDataValObj<bool>(true, 0), QStringLiteral("globals/GUI/hiddenStation/") + prefix);
    for (auto _ : state) {
        // Reset in every pass, so that no iteration can be answered with the list of the one
        // before.
        orvellane::resetVisibleStationTypes();
        benchmark::DoNotOptimize(getVisibleStationTypes().size());
    }
    // These settings sit in a process-wide instance. Left in place, they would shorten the
    // catalogue for benchmarks that run later.
    cObj* gui = cReg::instance().getData(QStringLiteral("globals/GUI"));
    if (gui && gui->isValid())
        gui->remove(QStringLiteral("hiddenStation"));
    orvellane::resetVisibleStationTypes();
}
BENCHMARK(BM_Visible_Hidden)->Unit(benchmark::kMicrosecond);

void BM_Visible_HiddenPeer(benchmark::State& state)
{
    installTypes();
    const QStringList prefixes = hiddenPrefixes();
    for (auto _ : state) {
        QStringList kept;
        // Tests each type against the prefixes until one fits, at most 2,000 x 100 = 200,000
        // comparisons per pass.
        for (auto it = cStation::getRegistry().keyBegin(); it != cStation::getRegistry().keyEnd(); ++it) {
            bool hidden = false;
            for (const QString& prefix : prefixes)
                if (it->startsWith(prefix)) {
                    hidden = true;
                    break;
                }
            if (!hidden)
                kept.append(*it);
        }
        benchmark::DoNotOptimize(kept.size());
    }
}
BENCHMARK(BM_Visible_HiddenPeer)->Unit(benchmark::kMicrosecond);

const bool s_ratios = orvbench::useRatioReporter([](const orvbench::RunTimes& times) {
    std::printf("\nTime relative to the peer (above 1: ours takes longer)\n");
    auto find = [&](const std::string& name) {
        const auto it = times.find(name);
        // -1 marks a benchmark that did not run, for example because a filter left it out. The
        // line is then skipped, as it is for a zero time, so nothing is divided by zero.
        return it == times.end() ? -1.0 : it->second;
    };
    auto line = [&](const char* what, const std::string& ours, const std::string& peer) {
        const double a = find(ours);
        const double b = find(peer);
        if (a > 0 && b > 0)
            std::printf("  %-44s %7.2f\n", what, a / b);
    };
    line("tree build vs QStandardItemModel", "BM_Tree_Build", "BM_Tree_BuildPeer");
    const char* labels[] = {"\"ipp\"", "\"or\"", "\"\""};
    for (int i = 0; i < 3; ++i) {
        // Google Benchmark appends the argument to the name, so "BM_Tree_Filter/1" is the run for
        // "or".
        const std::string arg = "/" + std::to_string(i);
        line((std::string("tree filter ") + labels[i] + " vs proxy").c_str(), "BM_Tree_Filter" + arg,
             "BM_Tree_FilterPeer" + arg);
        line((std::string("list filter ") + labels[i] + " vs proxy").c_str(), "BM_List_Filter" + arg,
             "BM_List_FilterPeer" + arg);
    }
    line("visible types, 100 hidden vs startsWith", "BM_Visible_Hidden", "BM_Visible_HiddenPeer");
});

} // namespace
