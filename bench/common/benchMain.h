#pragma once
// The one main of every benchmark program (bench/common/benchMain.cpp): a
// QCoreApplication for the code that posts or processes events, Google
// Benchmark's flags, and the console reporter unless a program installs its own.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace orvbench {

// Replaces the console reporter of this program's run; call it from a static
// initialiser. The main owns the reporter.
bool useReporter(std::unique_ptr<benchmark::BenchmarkReporter> reporter);

// Runs before the first benchmark (the application exists) and after the
// last, in the order of registration; call it from a static initialiser.
bool aroundRuns(std::function<void()> before, std::function<void()> after);

} // namespace orvbench
