// Encoding 300 RGB24 1080p frames with the FFmpeg writer (mpeg4, qscale 2)
// against the ffmpeg tool encoding the same bytes with the same settings.
// Thirty distinct frames repeat ten times on both sides, so the raw input
// stays small.
#include "benchPeer.h"

#include "cFFMpegWriter.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int kDistinct = 30;
const int kFrames = 300;
const unsigned int kWidth = 1920;
const unsigned int kHeight = 1080;

struct Input
{
    QTemporaryDir dir;
    std::vector<cImg> frames;
    QString raw;
};

const Input& input()
{
    static Input s_input;
    static const bool s_made = [] {
        Input& made = s_input;
        made.raw = made.dir.filePath(QStringLiteral("frames.rgb"));
        QFile raw(made.raw);
        raw.open(QIODevice::WriteOnly);
        for (int k = 0; k < kDistinct; ++k) {
            cImg img(cImgType::RGB24, kWidth, kHeight, 3);
            for (unsigned int y = 0; y < kHeight; ++y) {
                unsigned char* row = img.getLine<unsigned char>(y);
                for (unsigned int x = 0; x < kWidth * 3; ++x)
                    row[x] = static_cast<unsigned char>((x / 3) * 2 + y + k * 4 + (x % 3) * 70);
                raw.write(reinterpret_cast<const char*>(row), kWidth * 3);
            }
            made.frames.push_back(img);
        }
        return true;
    }();
    (void)s_made;
    return s_input;
}

bool encodeOurs(const QString& i_file)
{
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(QStringLiteral("mpeg4"), 0), QStringLiteral("codec/name"), true);
    settings.setSubObject(new cDataValObj<double>(2.0, 0), QStringLiteral("codec/qscale"), true);
    settings.setSubObject(new cDataValObj<double>(25.0, 0), QStringLiteral("framerate"), true);
    cFFMpegWriter writer;
    if (!writer.open(i_file, input().frames.front(), &settings))
        return false;
    bool ok = true;
    for (int k = 0; k < kFrames; ++k)
        ok = writer.writeFrame(input().frames[size_t(k % kDistinct)], unsigned(k)) && ok;
    writer.close();
    return ok;
}

bool encodeTool(const QString& i_file)
{
    QProcess tool;
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL),
               {"-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "1920x1080", "-r", "25",
                "-stream_loop", QString::number(kFrames / kDistinct - 1), "-i", input().raw, "-c:v", "mpeg4", "-q:v",
                "2", i_file});
    tool.waitForFinished(-1);
    return tool.exitCode() == 0;
}

void BM_EncodeMpeg4(benchmark::State& state)
{
    const QString ours = input().dir.filePath(QStringLiteral("ours.avi"));
    const QString peer = input().dir.filePath(QStringLiteral("out.avi"));
    bool every = true;
    benchpeer::runPairs(
        state, "ffmpeg -f rawvideo -pix_fmt rgb24 -s 1920x1080 -i frames.rgb -c:v mpeg4 -q:v 2 out.avi",
        [&] { every = encodeOurs(ours) && every; }, [&] { every = encodeTool(peer) && every; });
    if (!every)
        state.SkipWithError("an encoder refused the frames");
}

// One encoding of each side per round, in turns.
BENCHMARK(BM_EncodeMpeg4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
