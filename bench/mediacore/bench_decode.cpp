// Decoding a 1080p H.264 file (libx264, 300 frames) to RGB24 images with the
// video reader against the ffmpeg tool decoding the same file to nothing,
// with and without conversion to rgb24; both on FFmpeg's own threads.
#include "benchPeer.h"

#include "mediacore/cVideoReader.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kFrames = 300;

QString runTool(const QStringList& i_args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                            QStringLiteral("error")} + i_args);
    tool.waitForFinished(-1);
    return tool.exitCode() == 0 ? QString() : QString::fromLocal8Bit(tool.readAll());
}

const QString& testFile()
{
    static QTemporaryDir s_dir;
    static const QString s_file = [] {
        const QString file = s_dir.filePath(QStringLiteral("f.mp4"));
        runTool({"-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-frames:v", QString::number(kFrames), "-c:v", "libx264",
                 "-preset", "veryfast", file});
        return file;
    }();
    return s_file;
}

// The frames decoded.
int decodeAll()
{
    std::unique_ptr<cVideoReader> reader(cVideoReader::createReader(QString()));
    reader->open(testFile(), testFile());
    int frames = 0;
    while (reader->getImage().isValid())
        ++frames;
    return frames;
}

void BM_DecodeToRGB24(benchmark::State& state)
{
    testFile();
    bool every = true;
    const auto ours = [&every] { every = decodeAll() == kFrames && every; };
    if (state.range(0) == 0)
        benchpeer::runPairs(state, "ffmpeg -threads 0 -i f.mp4 -f null -", ours, [] {
            runTool({"-threads", "0", "-i", testFile(), "-f", "null", "-"});
        });
    else
        benchpeer::runPairs(state, "ffmpeg -threads 0 -i f.mp4 -pix_fmt rgb24 -f null -", ours, [] {
            runTool({"-threads", "0", "-i", testFile(), "-pix_fmt", "rgb24", "-f", "null", "-"});
        });
    if (!every)
        state.SkipWithError("the reader did not give every frame");
}

// One decoding of each side per round, in turns.
BENCHMARK(BM_DecodeToRGB24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
