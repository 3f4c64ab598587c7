// Encoding 300 RGB24 1080p frames with the FFmpeg writer (mpeg4, qscale 2)
// against the ffmpeg tool encoding the same bytes with the same settings.
// Thirty distinct frames repeat ten times on both sides, so the raw input
// stays small. Our side's CPU per 300 frames is printed too: the calling
// thread's (it scales the rows the scaler's threads do not take and copies
// whatever it copies) and the whole process's (encoder and scaler threads).
#include "benchPeer.h"

#include "cFFMpegWriter.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <time.h>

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

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of one encoding of ours: the calling thread's and the process's.
struct cCpu
{
    std::vector<double> thread;
    std::vector<double> process;
};

double median(std::vector<double> i_values)
{
    if (i_values.empty())
        return 0.0;
    std::nth_element(i_values.begin(), i_values.begin() + long(i_values.size() / 2), i_values.end());
    return i_values[i_values.size() / 2];
}

bool encodeOurs(const QString& i_file, cCpu& io_cpu)
{
    cMapObj settings;
    settings.setSubObject(new cDataValObj<QString>(QStringLiteral("mpeg4"), 0), QStringLiteral("codec/name"), true);
    settings.setSubObject(new cDataValObj<double>(2.0, 0), QStringLiteral("codec/qscale"), true);
    settings.setSubObject(new cDataValObj<double>(25.0, 0), QStringLiteral("framerate"), true);
    cFFMpegWriter writer;
    if (!writer.open(i_file, input().frames.front(), &settings))
        return false;
    bool ok = true;
    const double thread = threadSeconds();
    const double process = processSeconds();
    for (int k = 0; k < kFrames; ++k)
        ok = writer.writeFrame(input().frames[size_t(k % kDistinct)], unsigned(k)) && ok;
    writer.close();
    io_cpu.thread.push_back(threadSeconds() - thread);
    io_cpu.process.push_back(processSeconds() - process);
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
    cCpu cpu;
    benchpeer::runPairs(
        state, "ffmpeg -f rawvideo -pix_fmt rgb24 -s 1920x1080 -i frames.rgb -c:v mpeg4 -q:v 2 out.avi",
        [&] { every = encodeOurs(ours, cpu) && every; }, [&] { every = encodeTool(peer) && every; });
    state.counters["ours_thread_cpu_ms"] = median(cpu.thread) * 1e3;
    state.counters["ours_process_cpu_ms"] = median(cpu.process) * 1e3;
    if (!every)
        state.SkipWithError("an encoder refused the frames");
}

// One encoding of each side per round, in turns.
BENCHMARK(BM_EncodeMpeg4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
