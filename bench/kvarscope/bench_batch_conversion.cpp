// Converting a folder of three recordings of 300 frames (640 x 480) through
// the batch station and the image recorder, against the ffmpeg tool
// encoding the same frames with the same codec into three files.
#include "benchMain.h"
#include "benchPeer.h"
#include "benchStationWorld.h"

#include "kvarscope/BatchRecordingStation.h"

#include "basecore/cDataValObj.h"
#include "flowcore/EmptyType.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"
#include "flowcore/internal/projectRuntime.h"
#include "pixcore/cImg.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The batch's dialogs and actions need the widgets.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    // Must be set before the QApplication is constructed, as the platform plug-in is chosen there;
    // it lets the widgets run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

const int kFrames = 300;
const unsigned int kWidth = 640;
const unsigned int kHeight = 480;
// The frames repeat in a cycle of ten: frame 12 of a recording shows pattern 2. This keeps ten
// images in memory instead of 300.
const int kDistinct = 10;
// Frames 0 and 1 of a recording are never written.
const int kFirstWritten = 2;
// The base names return in the results, so a.tar is expected to yield a.avi in the check at the
// end of the benchmark.
const char* const kRecordings[] = {"a.tar", "b.tar", "c.tar"};

// Plays the part of the player: file names, images and end marks leave on separate ports, and the
// benchmark decides their order.
class Source : public cStation
{
public:
    cOPort<QString> names{this, QStringLiteral("names"), 16};
    cOPort<cImg> images{this, QStringLiteral("images"), 16};
    cOPort<EmptyType> ends{this, QStringLiteral("ends"), 16};
};

struct Input
{
    QTemporaryDir dir;
    std::vector<cImg> frames;
    QString raw;
};

// A moving pattern, the same frames for both sides; the tool reads the
// written part of one recording as raw RGB.
const Input& input()
{
    // Built once and kept for the whole process, so the reference handed out and the files in the
    // folder stay valid between calls.
    static const Input* s_input = [] {
        auto* made = new Input;
        for (int k = 0; k < kDistinct; ++k) {
            cImg img(cImgType::RGB24, kWidth, kHeight, 3);
            for (unsigned int y = 0; y < kHeight; ++y) {
                unsigned char* row = img.getLine<unsigned char>(y);
                // x counts bytes, so x / 3 is the pixel and x % 3 the channel. The cast wraps at
                // 256: the last byte of the last row in pattern 9 is 639 + 958 + 81 + 120 = 1798,
                // stored as 6.
                for (unsigned int x = 0; x < kWidth * 3; ++x)
                    row[x] = static_cast<unsigned char>((x / 3) + y * 2 + k * 9 + (x % 3) * 60);
            }
            made->frames.push_back(img);
        }
        for (const char* name : kRecordings) {
            // The recordings are empty files that provide names alone; the pixels reach the
            // stations through the images port.
            QFile marker(QDir(made->dir.path()).filePath(QLatin1String(name)));
            if (!marker.open(QIODevice::WriteOnly))
                std::abort();
        }
        made->raw = QDir(made->dir.path()).filePath(QStringLiteral("frames.rgb"));
        QFile raw(made->raw);
        if (!raw.open(QIODevice::WriteOnly))
            std::abort();
        // Starts at the first frame the recorder writes, so both sides encode the same 298 frames.
        // At 921,600 bytes each, the file holds 274,636,800 bytes.
        for (int k = kFirstWritten; k < kFrames; ++k) {
            cImg& frame = made->frames[size_t(k % kDistinct)];
            // Written row by row with exactly 1920 bytes each, because raw video input has no room
            // for padding between rows.
            for (unsigned int y = 0; y < kHeight; ++y)
                raw.write(reinterpret_cast<const char*>(frame.getLine<unsigned char>(y)), kWidth * 3);
        }
        return made;
    }();
    return *s_input;
}

// Matches the exact label and returns null if no button has it, so callers must check. The dialog
// itself must not be null.
QPushButton* button(QDialog* i_dialog, const char* i_text)
{
    for (QPushButton* found : i_dialog->findChildren<QPushButton*>())
        if (found->text() == QLatin1String(i_text))
            return found;
    return nullptr;
}

bool encodeTool(const QString& i_file)
{
    QProcess tool;
    // The size is spelled out as text here and must follow kWidth and kHeight if they change; a
    // wrong value would split the raw bytes into wrong frames.
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL),
               {"-nostdin", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "640x480", "-r", "25",
                "-i", input().raw, "-c:v", "h263p", i_file});
    // -1 turns off the default time limit, so a long encode is waited for and timed in full.
    tool.waitForFinished(-1);
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

void BM_BatchConversion(benchmark::State& state)
{
    // The static runs the registration once, even if the benchmark function is entered again.
    static const bool registered =
        cStation::registercStation(QStringLiteral("kvarBench/batchSource"), [] { return new Source(); });
    (void)registered;
    const QDir folder(input().dir.path());
    benchworld::World flow;
    // The cast gives null for a missing station as well as for one of another class, and the check
    // below covers both.
    auto* source = dynamic_cast<Source*>(flow.add("kvarBench/batchSource", "src"));
    auto* batch = dynamic_cast<BatchRecordingStation*>(flow.add("KVAR/BatchRecordingStation", "batch"));
    cStation* recorder = flow.add("sink/imgRecorder", "rec");
    QAction* batchAction = cMainWindow::instance().getAction(QStringLiteral("actionBatchRecording"));
    if (!source || !batch || !recorder || !batchAction) {
        state.SkipWithError("no flow");
        return;
    }
    flow.join("src.names", "batch.tarFilename");
    // The images go to two places, the batch station and the recorder; the recorder takes its file
    // name from the batch station.
    flow.join("src.images", "batch.orgImg");
    flow.join("src.images", "rec.img");
    flow.join("src.ends", "batch.endoffile");
    flow.join("batch.recFilename", "rec.filename");
    flow.noHistory();

    qint64 stamp = 0;
    // Sends one value with its finish and then runs what is pending, so each step is handled
    // before the next. The counter is shared by the three ports and never restarts: stamps are
    // 40000000, 80000000 and so on.
    auto send = [&](auto& i_port, const auto& i_value) {
        const cBufferStamp at(++stamp * 40000000, 0);
        i_port.send(i_value, at);
        i_port.sendFinish(at);
        flowcoreInternal::runPendingExecutions(*flow.project);
    };
    // The user played one recording of the folder.
    send(source->names, folder.filePath(QLatin1String(kRecordings[1])));

    // Collects failures from both sides, since the closures cannot end the benchmark themselves;
    // it is read after the runs.
    bool every = true;
    auto ours = [&] {
        // Queued before the action is triggered, so the callback runs from the event loop while
        // the dialog is open and can press its buttons.
        QTimer::singleShot(0, [&] {
            QDialog* dialog = batch->getBatchDialog();
            QPushButton* start = button(dialog, "Start");
            if (!start) {
                // Closing the dialog here lets the triggered action return instead of waiting for
                // a click that will not come.
                every = false;
                dialog->done(1);
                return;
            }
            start->click();
            for (const char* name : kRecordings) {
                // The player announces the file it opened and starts.
                send(source->names, folder.filePath(QLatin1String(name)));
                batch->start(StartReasonRestartData);
                for (int k = 0; k < kFrames; ++k) {
                    // A copy, because the shared frames are const and each one sent needs its own
                    // index: k = 12 sends pattern 2 with index 12.
                    cImg frame = input().frames[size_t(k % kDistinct)];
                    frame.setFrameIndex(unsigned(k));
                    send(source->images, frame);
                }
                // The end mark goes out before the stop, so the batch station receives it while
                // still started.
                send(source->ends, EmptyType());
                batch->stop();
            }
            if (QPushButton* ok = button(dialog, "Ok"))
                ok->click();
            else {
                every = false;
                dialog->done(1);
            }
        });
        batchAction->trigger();
    };
    auto peer = [&] {
        // The tool runs before "every" is tested, so all three files are encoded even after a
        // failure and the peer's work stays the same. The prefix gives names such as tool_a.avi.
        for (const char* name : kRecordings)
            every = encodeTool(folder.filePath(QStringLiteral("tool_") + QFileInfo(QLatin1String(name)).completeBaseName() +
                                               QStringLiteral(".avi"))) &&
                    every;
    };
    benchpeer::runWithPeer(state, "ffmpeg -f rawvideo -s 640x480 -c:v h263p, three files", ours, peer);
    // About 0.667: the goal allows our side to take up to one and a half times as long as the
    // tool.
    state.counters["goal_ratio_at_least"] = 1.0 / 1.5;
    // size() is 0 for a missing file too, so this catches both an absent and an empty result.
    for (const char* name : {"a.avi", "b.avi", "c.avi"})
        every = QFileInfo(folder.filePath(QStringLiteral("Converted/") + QLatin1String(name))).size() > 0 && every;
    if (!every)
        state.SkipWithError("a conversion failed");
}
// A fixed count keeps the library from choosing its own number of iterations for so long a run.
BENCHMARK(BM_BatchConversion)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
