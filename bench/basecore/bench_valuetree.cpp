// Map container costs: insertion, replacement, lookup and merge over 1k to
// 100k keys. Each should grow about linearly with the number of keys.

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariantMap>

#include "benchPeer.h"

namespace {

// The cheapest possible leaf, so that the figures show the map itself.
class cBenchLeaf : public cObj
{
public:
    cBenchLeaf()
        : cObj(nullptr)
    {
    }
    cObj* clone() const override { return new cBenchLeaf(); }
    bool assign(const cObj&) override { return true; }
};

QStringList makeKeys(int count, const char* prefix)
{
    QStringList keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    return keys;
}

void fill(cMapObj& map, const QStringList& keys)
{
    for (const QString& key : keys)
        map.setSubObject(new cBenchLeaf(), key, true);
}

// Against a QVariantMap that gets a value per key, the same keys in the
// same order.
void BM_MapInsert(benchmark::State& state)
{
    const QStringList keys = makeKeys(static_cast<int>(state.range(0)), "key");
    benchpeer::runWithPeer(
        state, "QVariantMap::insert",
        [&] {
            cMapObj map;
            fill(map, keys);
            benchmark::DoNotOptimize(map.getNumEntries());
        },
        [&] {
            QVariantMap map;
            for (const QString& key : keys)
                map.insert(key, QVariant(1.5));
            benchmark::DoNotOptimize(map.size());
        });
    state.SetComplexityN(state.range(0));
}

void BM_MapReplace(benchmark::State& state)
{
    const QStringList keys = makeKeys(static_cast<int>(state.range(0)), "key");
    cMapObj map;
    fill(map, keys);
    for (auto _ : state) {
        // Replacing in insertion order moves every key to the end once.
        fill(map, keys);
        benchmark::DoNotOptimize(map.getNumEntries());
    }
    state.SetComplexityN(state.range(0));
}

void BM_MapLookup(benchmark::State& state)
{
    const QStringList keys = makeKeys(static_cast<int>(state.range(0)), "key");
    cMapObj map;
    fill(map, keys);
    for (auto _ : state) {
        for (const QString& key : keys)
            benchmark::DoNotOptimize(map.getSubObject(key));
    }
    state.SetComplexityN(state.range(0));
}

void BM_MapMerge(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    cMapObj target;
    fill(target, makeKeys(count, "key"));
    // Half of the source's keys are in the target, half are new.
    cMapObj source;
    fill(source, makeKeys(count / 2, "key"));
    fill(source, makeKeys(count - count / 2, "new"));
    for (auto _ : state) {
        state.PauseTiming();
        cMapObj copy(target);
        state.ResumeTiming();
        copy.merge(source, QFlags<ObjMergeFlag>());
        benchmark::DoNotOptimize(copy.getNumEntries());
        state.PauseTiming();
        copy.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_MapInsert)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapReplace)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapLookup)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapMerge)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
