#pragma once
// The one main of every benchmark program (bench/common/benchMain.cpp): a
// QCoreApplication for the code that posts or processes events, Google
// Benchmark's flags, and the console reporter unless a program installs its own.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QCoreApplication;

namespace orvbench {

// Replaces the console reporter of this program's run; call it from a static
// initialiser. The main owns the reporter.
bool useReporter(std::unique_ptr<benchmark::BenchmarkReporter> reporter);

// Runs before the first benchmark (the application exists) and after the
// last, in the order of registration; call it from a static initialiser.
bool aroundRuns(std::function<void()> before, std::function<void()> after);

// Time per iteration of each benchmark run, by its full name, in the run's
// own unit.
using RunTimes = std::map<std::string, double>;

// Installs the console reporter, and after its last line hands the times of
// all runs to printRatios, which prints each benchmark against its peer; call
// it from a static initialiser.
bool useRatioReporter(std::function<void(const RunTimes&)> printRatios);

// Makes the program's application object in place of the QCoreApplication
// (a benchmark of widgets needs a QApplication); call it from a static
// initialiser.
bool useApplication(std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> make);

} // namespace orvbench
