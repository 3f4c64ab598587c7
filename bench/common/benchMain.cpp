/*
 * Runs a benchmark program from start to end, with hooks that the program sets beforehand. Static
 * initialisers store a reporter, an application maker and before/after pairs in function-local
 * statics, and main reads them once it starts. The ratio reporter gathers times while results are
 * printed and hands them on after the last line.
 */
#include "benchMain.h"

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace orvbench {
namespace {

// A function-local static is built on first use, so a static initialiser in another source file
// can fill it whatever order the files are initialised in.
std::unique_ptr<benchmark::BenchmarkReporter>& installedReporter()
{
    static std::unique_ptr<benchmark::BenchmarkReporter> reporter;
    return reporter;
}

std::function<std::unique_ptr<QCoreApplication>(int&, char**)>& applicationMaker()
{
    static std::function<std::unique_ptr<QCoreApplication>(int&, char**)> make;
    return make;
}

struct Around
{
    std::function<void()> before;
    std::function<void()> after;
};

std::vector<Around>& arounds()
{
    static std::vector<Around> list;
    return list;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::function<void(const RunTimes&)> printRatios) : m_printRatios(std::move(printRatios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Aggregates such as mean or median are left out, as are runs without iterations.
        // Repetitions share a name, so the last one's time stays.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_printRatios)
            m_printRatios(m_times);
    }

private:
    std::function<void(const RunTimes&)> m_printRatios;
    RunTimes m_times;
};

} // namespace

bool useRatioReporter(std::function<void(const RunTimes&)> printRatios)
{
    return useReporter(std::make_unique<RatioReporter>(std::move(printRatios)));
}

bool aroundRuns(std::function<void()> before, std::function<void()> after)
{
    arounds().push_back(Around{std::move(before), std::move(after)});
    return true;
}

bool useApplication(std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> make)
{
    applicationMaker() = std::move(make);
    return true;
}

bool useReporter(std::unique_ptr<benchmark::BenchmarkReporter> reporter)
{
    installedReporter() = std::move(reporter);
    return true;
}

} // namespace orvbench

int main(int argc, char** argv)
{
    // The application comes first because Qt removes the arguments it recognises, which would
    // otherwise be reported as unrecognised below.
    std::unique_ptr<QCoreApplication> app = orvbench::applicationMaker()
                                                ? orvbench::applicationMaker()(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const auto& around : orvbench::arounds())
        if (around.before)
            around.before();
    // A null reporter makes the library use its default one.
    benchmark::RunSpecifiedBenchmarks(orvbench::installedReporter().get());
    benchmark::Shutdown();
    for (const auto& around : orvbench::arounds())
        if (around.after)
            around.after();
    return 0;
}
