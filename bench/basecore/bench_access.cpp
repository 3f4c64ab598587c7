// Typed reads from a value tree: getValue<T> on a path of depth two, once for
// the stored type and once through a converter, against a plain member read.
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTypeConverter.h"

#include <benchmark/benchmark.h>

#include <QVariantMap>
#include <QVector>

#include "benchPeer.h"

namespace {

template <typename T>
void ensureType(const char* i_name)
{
    if (cObjType::findType(typeid(T))->getName() == QLatin1String("void"))
        cObjType::insert(new cObjType(QString::fromLatin1(i_name), nullptr), &typeid(T));
}

// A station-like parameter tree: a few sibling entries on both levels.
struct cParameterTree
{
    cMapObj root;
    cParameterTree()
    {
        if (!cTypeConverterBase::getTypeConverter(typeid(double), typeid(int)))
            registerTypeConverters();
        ensureType<int>("sint32");
        ensureType<double>("float64");
        for (int i = 0; i < 8; ++i) {
            cMapObj* group = new cMapObj;
            for (int j = 0; j < 8; ++j)
                group->setSubObject(new cDataValObj<double>(i * 10 + j + 0.5, 0),
                                    QStringLiteral("value%1").arg(j), true);
            root.setSubObject(group, QStringLiteral("group%1").arg(i), true);
        }
    }
};

struct cMemberHolder
{
    double value = 42.5;
};

void BM_MemberRead(benchmark::State& state)
{
    cMemberHolder holder;
    cMemberHolder* volatile pointer = &holder;
    for (auto _ : state) {
        double value = pointer->value;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_MemberRead);

// The tree stores doubles: reading a double is the exact-type path, reading
// an int goes through the double-to-int converter.
template <typename T>
void BM_GetValue(benchmark::State& state)
{
    cParameterTree tree;
    const QString path = QStringLiteral("group5/value3");
    for (auto _ : state) {
        T value = T();
        benchmark::DoNotOptimize(tree.root.getValue(value, path));
        benchmark::DoNotOptimize(value);
    }
}
// The typed read against a path look-up in nested QVariantMaps holding the
// same values.
void BM_GetValueAgainstVariantMap(benchmark::State& state)
{
    cParameterTree tree;
    QVariantMap variants;
    for (int i = 0; i < 8; ++i) {
        QVariantMap group;
        for (int j = 0; j < 8; ++j)
            group.insert(QStringLiteral("value%1").arg(j), i * 10 + j + 0.5);
        variants.insert(QStringLiteral("group%1").arg(i), group);
    }
    const QString path = QStringLiteral("group5/value3");
    benchpeer::runWithPeer(
        state, "QVariantMap path look-up",
        [&] {
            double value = 0;
            benchmark::DoNotOptimize(tree.root.getValue(value, path));
            benchmark::DoNotOptimize(value);
        },
        [&] {
            const QVector<QStringRef> parts = path.splitRef(QLatin1Char('/'));
            QVariant node = variants;
            for (const QStringRef& part : parts)
                node = node.toMap().value(part.toString());
            double value = node.toDouble();
            benchmark::DoNotOptimize(value);
        });
}
BENCHMARK(BM_GetValueAgainstVariantMap);

BENCHMARK_TEMPLATE(BM_GetValue, double)->Name("BM_GetValueSameType");
BENCHMARK_TEMPLATE(BM_GetValue, int)->Name("BM_GetValueConverted");

} // namespace
