#include "benchMain.h"

#include <QCoreApplication>

namespace orvbench {
namespace {

std::unique_ptr<benchmark::BenchmarkReporter>& installedReporter()
{
    static std::unique_ptr<benchmark::BenchmarkReporter> reporter;
    return reporter;
}

} // namespace

bool useReporter(std::unique_ptr<benchmark::BenchmarkReporter> reporter)
{
    installedReporter() = std::move(reporter);
    return true;
}

} // namespace orvbench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(orvbench::installedReporter().get());
    benchmark::Shutdown();
    return 0;
}
