// The signal generator stations: their registrations, ports and parameters,
// and what they send in a running project: vectors, stamps, the phase that
// carries a wave across cycles and restarts, and the end of a source whose
// parameters the kit refuses.
#include "playerSupport.h"

#include "generators/cJaehneStation.h"
#include "generators/cSlopeStation.h"
#include "generators/cToneStation.h"
#include "generators/cTriangleStation.h"

#include "basecore/cComplex.h"
#include "basecore/cObjIter.h"
#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QSignalSpy>

#include <ipp/ippcore.h>

#include <cmath>
#include <functional>
#include <typeinfo>

using namespace playertest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps every vector it receives with its stamps.
template <typename T>
class VectorSink : public cStation
{
public:
    // One received vector. The first stamp counts the cycles of the source; the project stamp is
    // project time in nanoseconds, which the pacing test relies on.
    struct Seen
    {
        qint64 stamp;
        qint64 projectStamp;
        QVector<T> values;
    };
    // Returns a copy made under the lock, so a test can go through the result without holding the
    // mutex and without seeing vectors that arrive later.
    std::vector<Seen> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    void process(cBufferT<QVector<T>>* i_buffer)
    {
        // Stamps and values are stored as one entry under the lock, so a reader never sees half of
        // one, and the list keeps the order of arrival.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back({i_buffer->getStamp().getStamp(), i_buffer->getStamp().getProjectStamp(), i_buffer->getValue()});
    }
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;

public:
    // Declared last so that the mutex and the list exist before the port does, and outlive it on
    // destruction. The name "in" is the one that channels to a sink must end with.
    cPortGroup<QVector<T>> group{this, &VectorSink::process, "in"};
};

void registerSinks()
{
    // A static local is initialised once per process, so building the fixture for every test
    // registers the types a single time. The && chain stops at the first registration that fails.
    static const bool done = cStation::registercStation(QStringLiteral("mediacoreTest/doubles"), [] { return new VectorSink<double>(); })
        && cStation::registercStation(QStringLiteral("mediacoreTest/floats"), [] { return new VectorSink<float>(); })
        && cStation::registercStation(QStringLiteral("mediacoreTest/ints"), [] { return new VectorSink<int>(); });
    (void)done;
}

class Generators : public ProjectFixture
{
protected:
    // The sink types have to be known before a test body asks the project to add one of them.
    Generators() { registerSinks(); }

    // T has to fit the registered type, such as double for "mediacoreTest/doubles"; otherwise the
    // cast gives null, which is reported and returned. The checks are EXPECT because ASSERT can't
    // be used in a function that returns a value. The source must already be in the project, as
    // the channel is made here.
    template <typename T>
    VectorSink<T>* sinkOn(const QString& i_sinkType, const QString& i_name, const QString& i_from)
    {
        auto* sink = dynamic_cast<VectorSink<T>*>(add(i_sinkType, i_name));
        EXPECT_NE(sink, nullptr);
        EXPECT_NE(project->createChannel(i_from, i_name + QStringLiteral(".in")), nullptr) << i_from.toStdString();
        return sink;
    }

    // Runs the project for that many cycles and waits for it to stop.
    void runCycles(int i_cycles)
    {
        // The spy has to exist before the start, or a short run could stop unnoticed. A limit of 0
        // means that the project runs until something else ends it, for at most 30 seconds. A
        // failed ASSERT leaves this helper but not the test that called it.
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(i_cycles);
        ASSERT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 30000));
    }
};

// Lists the keys in iteration order from i_first to the end, which cuts off what comes before a
// station's own parameters. If i_first is missing, indexOf() gives -1 and mid() returns the whole
// list.
QStringList keysAfter(const cMapObj& i_params, const QString& i_first)
{
    QStringList keys;
    for (cObjIter it(&i_params); it; ++it)
        keys << it.keyAsString();
    return keys.mid(keys.indexOf(i_first));
}

double numberOf(const cObj* i_node)
{
    // A start value that no expected number equals, so a failed read can't pass for a correct
    // default such as 0.
    double value = -12345;
    EXPECT_TRUE(i_node->getValue<double>(value));
    return value;
}

struct StationRow
{
    const char* name;
    std::function<bool(cStation*)> isClass;
    // Objects returned by typeid live as long as the program, so the table can hold a reference
    // here and a pointer below without owning anything.
    const std::type_info& sampleType;
    const std::type_info* phaseType; // null: no "phase" output
    const char* firstParameter;
    // The order counts: the keys are compared as a list with the order in which the station holds
    // them.
    std::vector<std::pair<const char*, double>> parameters; // own parameters in order, with defaults
};

// Makes the class check for one row. The template arguments are part of the class, so a float64
// station registered under a float32 name fails the cast.
template <typename C>
std::function<bool(cStation*)> is()
{
    return [](cStation* s) { return dynamic_cast<C*>(s) != nullptr; };
}

// These lists are shared by all sample types of a family, so a changed default is corrected in one
// place. The first key must match firstParameter in the rows, where keysAfter starts.
const std::vector<std::pair<const char*, double>> kJaehne = {{"magnitude", 100}, {"length", 100}};
const std::vector<std::pair<const char*, double>> kTone = {{"magnitude", 100}, {"frequency", 0.25}, {"length", 100}};
const std::vector<std::pair<const char*, double>> kTriangle = {
    {"magnitude", 100}, {"frequency", 0.25}, {"length", 100}, {"asymmetry", 0}};
const std::vector<std::pair<const char*, double>> kSlope = {{"offset", 0}, {"slope", 1}, {"length", 100}};

using cf = cComplex<float>;
using cd = cComplex<double>;

// Built on the first call and reused after that. The sample type is the type of the whole vector
// the port sends, and the phase type of the tones and triangles is the real type even where the
// samples are complex.
const std::vector<StationRow>& stationRows()
{
    static const std::vector<StationRow> rows = {
        {"source/jaehne/uint8", is<cJaehneStation<unsigned char>>(), typeid(QVector<unsigned char>), nullptr, "magnitude", kJaehne},
        {"source/jaehne/uint16", is<cJaehneStation<unsigned short>>(), typeid(QVector<unsigned short>), nullptr, "magnitude", kJaehne},
        {"source/jaehne/sint16", is<cJaehneStation<short>>(), typeid(QVector<short>), nullptr, "magnitude", kJaehne},
        {"source/jaehne/sint32", is<cJaehneStation<int>>(), typeid(QVector<int>), nullptr, "magnitude", kJaehne},
        {"source/jaehne/float32", is<cJaehneStation<float>>(), typeid(QVector<float>), nullptr, "magnitude", kJaehne},
        {"source/jaehne/float64", is<cJaehneStation<double>>(), typeid(QVector<double>), nullptr, "magnitude", kJaehne},
        {"source/tone/sint16", is<cToneStation<short, short, float>>(), typeid(QVector<short>), &typeid(QVector<float>), "magnitude", kTone},
        {"source/tone/float32", is<cToneStation<float, float, float>>(), typeid(QVector<float>), &typeid(QVector<float>), "magnitude", kTone},
        {"source/tone/float64", is<cToneStation<double, double, double>>(), typeid(QVector<double>), &typeid(QVector<double>), "magnitude", kTone},
        {"source/tone/complex32", is<cToneStation<cf, float, float>>(), typeid(QVector<cf>), &typeid(QVector<float>), "magnitude", kTone},
        {"source/tone/complex64", is<cToneStation<cd, double, double>>(), typeid(QVector<cd>), &typeid(QVector<double>), "magnitude", kTone},
        {"source/triangle/sint16", is<cTriangleStation<short, short, float>>(), typeid(QVector<short>), &typeid(QVector<float>), "magnitude", kTriangle},
        {"source/triangle/float32", is<cTriangleStation<float, float, float>>(), typeid(QVector<float>), &typeid(QVector<float>), "magnitude", kTriangle},
        {"source/triangle/float64", is<cTriangleStation<double, double, double>>(), typeid(QVector<double>), &typeid(QVector<double>), "magnitude", kTriangle},
        {"source/triangle/complex32", is<cTriangleStation<cf, float, float>>(), typeid(QVector<cf>), &typeid(QVector<float>), "magnitude", kTriangle},
        {"source/triangle/complex64", is<cTriangleStation<cd, double, double>>(), typeid(QVector<cd>), &typeid(QVector<double>), "magnitude", kTriangle},
        {"source/slope/uint16", is<cSlopeStation<unsigned short>>(), typeid(QVector<unsigned short>), nullptr, "offset", kSlope},
        {"source/slope/sint16", is<cSlopeStation<short>>(), typeid(QVector<short>), nullptr, "offset", kSlope},
        {"source/slope/sint32", is<cSlopeStation<int>>(), typeid(QVector<int>), nullptr, "offset", kSlope},
        {"source/slope/uint32", is<cSlopeStation<unsigned int>>(), typeid(QVector<unsigned int>), nullptr, "offset", kSlope},
        {"source/slope/float32", is<cSlopeStation<float>>(), typeid(QVector<float>), nullptr, "offset", kSlope},
        {"source/slope/float64", is<cSlopeStation<double>>(), typeid(QVector<double>), nullptr, "offset", kSlope},
    };
    return rows;
}

} // namespace

TEST_F(Generators, EachTypeHasItsClassPortsAndParametersWithTheirDefaults)
{
    // Six jaehne, five tone, five triangle and six slope types. The number guards against a row
    // being dropped from the table unnoticed.
    ASSERT_EQ(stationRows().size(), 22u);
    for (const StationRow& row : stationRows()) {
        SCOPED_TRACE(row.name);
        // Created outside any project, so the test owns the station and deletes it at the end of
        // the row.
        cStation* station = cStation::create(QLatin1String(row.name));
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(row.isClass(station));
        auto* source = dynamic_cast<cDataSourceStation*>(station);
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->supportsPause());
        // Ten cycles a second unless a test overrides it. The jaehne test depends on this default
        // for its 100 ms steps.
        EXPECT_EQ(numberOf(station->getParams().getSubObject(QStringLiteral("dataRate"))), 10.0);

        QStringList expectedKeys;
        for (const auto& [key, value] : row.parameters) {
            expectedKeys << QLatin1String(key);
            EXPECT_EQ(numberOf(station->getParams().getSubObject(QLatin1String(key))), value) << key;
        }
        // Comparing the complete list also catches an additional or misplaced parameter, which the
        // lookup by key above would let through.
        EXPECT_EQ(keysAfter(station->getParams(), QLatin1String(row.firstParameter)), expectedKeys);

        struct Port
        {
            const char* name;
            const std::type_info* type;
        };
        for (const Port& port : {Port{"samples", &row.sampleType}, Port{"phase", row.phaseType}}) {
            cOPortBase* out = station->getOutport(QLatin1String(port.name));
            // For jaehne and slope rows the absence of the port is itself the expectation, so
            // there is no type or pool size to check.
            if (!port.type) {
                EXPECT_EQ(out, nullptr) << port.name;
                continue;
            }
            ASSERT_NE(out, nullptr) << port.name;
            EXPECT_TRUE(out->getTypeID() == *port.type) << port.name;
            unsigned int poolSize = 0;
            EXPECT_TRUE(out->getParams().getValue<unsigned int>(poolSize, QStringLiteral("poolSize")));
            EXPECT_EQ(poolSize, 50000u) << port.name;
        }
        delete source;
    }
}

TEST_F(Generators, JaehneSendsTheSameVectorEveryCycleStampedByCycleAndPacedByProjectTime)
{
    // Added without parameters, so the default data rate of 10 applies; most other runs here set
    // it to 0.
    ASSERT_NE(add(QStringLiteral("source/jaehne/float64"), QStringLiteral("jaehne")), nullptr);
    auto* sink = sinkOn<double>(QStringLiteral("mediacoreTest/doubles"), QStringLiteral("sink"),
                                QStringLiteral("jaehne.samples"));
    runCycles(3);
    const auto seen = sink->seen();
    ASSERT_EQ(seen.size(), 3u);
    for (size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].stamp, qint64(k));
        // Ten cycles a second of project time: cycle k does not start before k * 100 ms.
        EXPECT_GE(seen[k].projectStamp, qint64(k) * 100000000);
        ASSERT_EQ(seen[k].values.size(), 100);
        // Unlike a tone, the wave does not carry on: each vector starts again at n = 0 and equals
        // the first.
        EXPECT_EQ(seen[k].values, seen[0].values);
    }
    // The angle grows with the square of n. For n = 10 it is 0.5 * pi * 100 / 100, a quarter turn,
    // so the sample is 100. The product starts with a double, so the division by 100 is not an
    // integer division.
    for (int n = 0; n < 100; ++n)
        EXPECT_NEAR(seen[0].values[n], 100 * std::sin(0.5 * kPi * n * n / 100), 1e-9) << n;
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(Generators, TheDefaultSlopeCountsFromZeroToNinetyNine)
{
    ASSERT_NE(add(QStringLiteral("source/slope/sint32"), QStringLiteral("slope"), QStringLiteral("{dataRate = 0;}")),
              nullptr);
    auto* sink = sinkOn<int>(QStringLiteral("mediacoreTest/ints"), QStringLiteral("sink"), QStringLiteral("slope.samples"));
    runCycles(2);
    const auto seen = sink->seen();
    ASSERT_EQ(seen.size(), 2u);
    // With offset 0 and slope 1, sample n is simply n. Both vectors are compared with the same
    // ramp because the second cycle starts at the offset again and does not go on with 100.
    QVector<int> ramp(100);
    for (int n = 0; n < 100; ++n)
        ramp[n] = n;
    EXPECT_EQ(seen[0].values, ramp);
    EXPECT_EQ(seen[1].values, ramp);
}

namespace {

// The samples of all vectors in a row, checked against one unbroken cosine;
// the phase vectors: "length" elements, the next phase first, zeros after.
void expectOneUnbrokenTone(const std::vector<VectorSink<float>::Seen>& i_samples,
                           const std::vector<VectorSink<float>::Seen>& i_phases, double i_frequency)
{
    ASSERT_EQ(i_samples.size(), i_phases.size());
    // Not reset between vectors: vector k begins at n = 100 * k, so a wave that jumps at a border
    // misses the expected cosine there.
    int n = 0;
    for (size_t k = 0; k < i_samples.size(); ++k) {
        SCOPED_TRACE("vector " + std::to_string(k));
        EXPECT_EQ(i_samples[k].stamp, qint64(k));
        EXPECT_EQ(i_phases[k].stamp, qint64(k));
        ASSERT_EQ(i_samples[k].values.size(), 100);
        for (float value : i_samples[k].values) {
            // The expected wave uses the frequency rounded to float, like the float station under
            // test. 0.13 has no exact float, and the difference is multiplied by n, so the two
            // waves would drift apart over the vectors.
            EXPECT_NEAR(value, 100 * std::cos(2 * kPi * float(i_frequency) * n), 2e-3) << "sample " << n;
            ++n;
        }
        // At this point n is already the index of the next vector's first sample, and the phase
        // sent along must belong to that one. After the first vector at 0.13, n is 100 and the
        // angle is 13 full turns, so tiny rounding decides between 0 and almost 2 pi.
        const QVector<float>& phase = i_phases[k].values;
        ASSERT_EQ(phase.size(), 100);
        // Equal as angles: 0 and just below 2 pi are the same phase.
        EXPECT_NEAR(std::remainder(phase[0] - 2 * kPi * float(i_frequency) * n, 2 * kPi), 0.0, 1e-4);
        EXPECT_EQ(phase.mid(1), QVector<float>(99, 0.0f));
    }
}

} // namespace

TEST_F(Generators, ConsecutiveToneVectorsJoinWithoutAPhaseJump)
{
    for (const char* frequency : {"0.25", "0.13"}) {
        SCOPED_TRACE(frequency);
        // The point is removed, giving "tone025", because a point separates station and port in
        // the channel names built below.
        const QString name = QStringLiteral("tone") + QString::fromLatin1(frequency).remove('.');
        ASSERT_NE(add(QStringLiteral("source/tone/float32"), name,
                      QStringLiteral("{dataRate = 0; frequency = %1;}").arg(QLatin1String(frequency))),
                  nullptr);
        auto* samples = sinkOn<float>(QStringLiteral("mediacoreTest/floats"), name + QStringLiteral("Samples"),
                                      name + QStringLiteral(".samples"));
        auto* phases = sinkOn<float>(QStringLiteral("mediacoreTest/floats"), name + QStringLiteral("Phases"),
                                     name + QStringLiteral(".phase"));
        runCycles(4);
        expectOneUnbrokenTone(samples->seen(), phases->seen(), QString::fromLatin1(frequency).toDouble());
        // The station stays in the project, so it is disabled to keep it from sending during the
        // run of the next frequency.
        project->findNode(name)->setEnabled(false);
    }
}

TEST_F(Generators, AfterAStopAndANewStartStampsAndPhaseGoOn)
{
    ASSERT_NE(add(QStringLiteral("source/tone/float32"), QStringLiteral("tone"),
                  QStringLiteral("{dataRate = 0; frequency = 0.13;}")),
              nullptr);
    auto* samples = sinkOn<float>(QStringLiteral("mediacoreTest/floats"), QStringLiteral("samples"),
                                  QStringLiteral("tone.samples"));
    auto* phases = sinkOn<float>(QStringLiteral("mediacoreTest/floats"), QStringLiteral("phases"),
                                 QStringLiteral("tone.phase"));
    runCycles(2);
    // Nothing is reset between the runs, and the sinks keep what they have. The helper then sees
    // five vectors with stamps 0 to 4 and one wave of 500 samples, so the second run has to begin
    // with stamp 2 at sample 200.
    runCycles(3);
    expectOneUnbrokenTone(samples->seen(), phases->seen(), 0.13);
}

TEST_F(Generators, ParametersTheKitRefusesEndTheSourceWithTheKitsReasonAndSendNothing)
{
    struct Row
    {
        // Serves as the trace text and also as the station's name in the project, so the names
        // must differ.
        const char* name;
        const char* type;
        const char* params;
        // The end of the sink's type name, which has to match the sample type of the source for
        // the channel to fit.
        const char* sink;
        // The status whose text, as given by the kit itself, must appear in the trace. The test so
        // needs no copy of the wording.
        IppStatus status;
    };
    // Each row changes one parameter and leaves the others at their defaults, so the refusal can
    // only come from that value. The asymmetry of 3.2 lies just above pi.
    const Row rows[] = {
        {"realTone", "source/tone/float32", "frequency = 0.5;", "floats", ippStsToneFreqErr},
        {"silentTriangle", "source/triangle/float32", "magnitude = 0;", "floats", ippStsTrnglMagnErr},
        {"steepTriangle", "source/triangle/float64", "asymmetry = 3.2;", "doubles", ippStsTrnglAsymErr},
        {"emptyTone", "source/tone/float32", "length = 0;", "floats", ippStsSizeErr},
        {"emptyRamp", "source/slope/sint32", "length = 0;", "ints", ippStsSizeErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QLatin1String(row.name);
        cStation* station = add(QLatin1String(row.type), name,
                                QStringLiteral("{dataRate = 0; %1}").arg(QLatin1String(row.params)));
        ASSERT_NE(station, nullptr);
        const QString sinkType = QStringLiteral("mediacoreTest/") + QLatin1String(row.sink);
        const QString sinkName = name + QStringLiteral("Sink");
        // Added directly and not through sinkOn, because the element type is known here only as
        // text from the row.
        ASSERT_NE(add(sinkType, sinkName), nullptr);
        ASSERT_NE(project->createChannel(name + QStringLiteral(".samples"), sinkName + QStringLiteral(".in")), nullptr);
        // No cycle limit: only the refusal ends the run.
        runCycles(0);
        const QString line = station->getPathName() + QStringLiteral(": ") + QLatin1String(ippGetStatusString(row.status));
        // Exactly one line: the reason may be neither missing nor repeated. The trace covers all
        // rows, but the path name at the front keeps the two rows with the same size error apart.
        EXPECT_EQ(trace.errors().count(line), 1) << trace.errors().join('\n').toStdString();
        // The refused cycle is counted, although it sends nothing, and no further one follows it.
        EXPECT_EQ(static_cast<cDataSourceStation*>(station)->getCycleCounter(), 1);
        std::size_t received = 0;
        if (auto* floats = dynamic_cast<VectorSink<float>*>(project->findNode(sinkName)))
            received = floats->seen().size();
        else if (auto* doubles = dynamic_cast<VectorSink<double>*>(project->findNode(sinkName)))
            received = doubles->seen().size();
        else if (auto* ints = dynamic_cast<VectorSink<int>*>(project->findNode(sinkName)))
            received = ints->seen().size();
        EXPECT_EQ(received, 0u);
        // Otherwise this source would take part in the next run and could end it before the source
        // of that row is tested.
        station->setEnabled(false);
    }
}

TEST_F(Generators, AToneKeepsItsPhaseThroughACycleOfLengthZero)
{
    // The concrete class is needed for getPhase(), which the test reads between the runs.
    auto* tone = dynamic_cast<cToneStation<double, double, double>*>(add(
        QStringLiteral("source/tone/float64"), QStringLiteral("tone"), QStringLiteral("{dataRate = 0; frequency = 0.13;}")));
    ASSERT_NE(tone, nullptr);
    runCycles(3);
    const double phase = tone->getPhase();
    // Three cycles of 100 samples advance the wave by 300 * 0.13 turns, and the station keeps the
    // angle reduced to less than one turn.
    EXPECT_NEAR(phase, std::fmod(2 * kPi * 0.13 * 300, 2 * kPi), 1e-9);
    tone->getParams().getSubObject(QStringLiteral("length"))->writeObjValue<unsigned int>(0u, QString());
    // Runs without a cycle limit and therefore relies on the length of zero being refused to come
    // to an end.
    runCycles(0);
    // Compared without a tolerance: the refused cycle must leave the phase untouched, not merely
    // close to its old value.
    EXPECT_EQ(tone->getPhase(), phase);
    tone->getParams().getSubObject(QStringLiteral("length"))->writeObjValue<unsigned int>(50u, QString());
    // The sink joins only now, so its single vector is the one from the last run and values[0] is
    // the first sample after the refused cycle.
    auto* sink = sinkOn<double>(QStringLiteral("mediacoreTest/doubles"), QStringLiteral("sink"),
                                QStringLiteral("tone.samples"));
    runCycles(1);
    ASSERT_EQ(sink->seen().size(), 1u);
    EXPECT_NEAR(sink->seen()[0].values[0], 100 * std::cos(phase), 1e-9);
    // The second sample shows that the wave also moves on from the kept phase by one step of the
    // frequency, 0.13 turns.
    EXPECT_NEAR(sink->seen()[0].values[1], 100 * std::cos(phase + 2 * kPi * 0.13), 1e-9);
}
