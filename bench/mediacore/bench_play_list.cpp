// Reading a ".seq" of 10,000 lines, half of them with a frame or time
// range, into its scenes, against reading the same lines with
// QTextStream::readLine. The sequence reader does more per line (grammar,
// path resolution, a readability check, a scene, the progress dialog), so
// the goal is half the peer's speed: ratio >= 0.5.
#include "benchPeer.h"
#include "benchMain.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cSceneFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The progress dialog is part of the reading, so it exists here too.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

const int kLines = 10000;
const int kFiles = 100;

// The play list and the files it names, made once.
QString sequenceFile()
{
    static QTemporaryDir s_dir;
    static const QString s_file = [] {
        for (int i = 0; i < kFiles; ++i) {
            QFile clip(s_dir.filePath(QStringLiteral("clip_%1.avi").arg(i)));
            clip.open(QIODevice::WriteOnly);
        }
        QFile list(s_dir.filePath(QStringLiteral("long.seq")));
        list.open(QIODevice::WriteOnly);
        QTextStream out(&list);
        for (int i = 0; i < kLines; ++i) {
            out << "clip_" << (i % kFiles) << ".avi";
            if (i % 4 == 1)
                out << "|" << i << ":" << (i + 250);
            else if (i % 4 == 3)
                out << "| 1.5s : " << (i % 60) << ".25s";
            out << "\n";
        }
        return list.fileName();
    }();
    return s_file;
}

void BM_ReadSequenceFile(benchmark::State& state)
{
    const QString file = sequenceFile();
    int scenes = 0, lines = 0;
    benchpeer::runWithPeer(
        state, "QTextStream::readLine",
        [&] {
            cMultiPlayerStation::s_callstack.clear();
            QList<cSceneFile> list;
            cSceneFile::readSequenceFile(list, file);
            scenes = list.size();
            benchmark::DoNotOptimize(list);
        },
        [&] {
            QFile in(file);
            in.open(QIODevice::ReadOnly | QIODevice::Text);
            QTextStream stream(&in);
            QStringList read;
            while (!stream.atEnd())
                read << stream.readLine();
            lines = read.size();
            benchmark::DoNotOptimize(read);
        });
    state.counters["scenes"] = scenes;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ReadSequenceFile)->Unit(benchmark::kMillisecond);

} // namespace
