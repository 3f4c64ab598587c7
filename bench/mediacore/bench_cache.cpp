// The file cache and the cache station, each against its peer:
// - copying a 512 MB file by the cache's copy job (pre-caching, so in this
//   thread) against QFile read/write with the same 1 MiB blocks;
// - getCachedName for a cached, current file (a hit, which rewrites the
//   index) against one QFileInfo look-up of the same file, with 10 and with
//   10,000 index entries;
// - the cache station's cost per image ("Streaming", no recording, 3840 x
//   2160 images and four message inputs) against the same image and
//   messages hopping to a bare sink; each image shares its stamp with its
//   messages. Two rows: the messages handled before their image (sent, run,
//   then the image), and all five queued together, where the executions
//   queued last run first, so that the image waits for the next one.
// The files lie in /dev/shm: memory, as a local disk at its best.
#include "benchMain.h"
#include "benchPeer.h"
#include "benchStationWorld.h"

#include "mediacore/internal/cCacheHandler.h"
#include "cCacheStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMsg.h"
#include "basecore/cReg.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/internal/projectRuntime.h"
#include "os/remoteFolder.h"
#include "pixcore/cOPortImg.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The handler offers its switch on the main window's actions.
const bool s_application = orvbench::useApplication([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
});

const qint64 kBlock = 1 << 20;

// A cache folder and a folder the cache takes for a share.
struct Folders
{
    Folders() : root(QStringLiteral("/dev/shm/orvellane-cache-bench-XXXXXX"))
    {
        QDir(root.path()).mkpath(QStringLiteral("cache"));
        QDir(root.path()).mkpath(QStringLiteral("remote"));
        cache = QFileInfo(root.filePath(QStringLiteral("cache"))).canonicalFilePath();
        remote = QFileInfo(root.filePath(QStringLiteral("remote"))).canonicalFilePath();
        const QString share = remote;
        orvos::setRemoteFolderPredicate([share](const QString& i_folder) { return i_folder.startsWith(share); });
    }
    ~Folders() { orvos::setRemoteFolderPredicate(nullptr); }
    QTemporaryDir root;
    QString cache;
    QString remote;
};

void setting(const char* i_key, cObj* i_value)
{
    cReg::instance().setData(i_value, QString::fromLatin1(i_key));
}

std::unique_ptr<cCacheHandler> makeHandler(const Folders& i_folders, unsigned int i_sizeMB, bool i_preCaching)
{
    setting("globals/fileIO/cacheDir", new cDataValObj<QString>(i_folders.cache, 0));
    setting("globals/fileIO/cacheSize", new cDataValObj<unsigned int>(i_sizeMB, 0));
    setting("globals/fileIO/preCaching", new cDataValObj<bool>(i_preCaching, 0));
    std::unique_ptr<cCacheHandler> handler(new cCacheHandler());
    setting("globals/fileIO/cacheDir", new cDataValObj<QString>(QString(), 0));
    return handler;
}

bool copyPeer(const QString& i_from, const QString& i_to)
{
    QFile source(i_from);
    QFile copy(i_to);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (qint64 read = source.read(buffer.get(), kBlock); read > 0; read = source.read(buffer.get(), kBlock))
        if (copy.write(buffer.get(), read) != read)
            return false;
    return true;
}

void BM_CopyJob512MB(benchmark::State& state)
{
    Folders folders;
    const QString file = folders.remote + QStringLiteral("/big.bin");
    {
        QFile big(file);
        big.open(QIODevice::WriteOnly);
        QByteArray block(int(kBlock), 0);
        for (int k = 0; k < 512; ++k) {
            block.fill(char(k));
            big.write(block);
        }
    }
    auto cache = makeHandler(folders, 4000, true);
    const QString copy = cache->copyPathOf(file);
    const QString peerCopy = folders.cache + QStringLiteral("/peer.bin");
    bool every = true;
    benchpeer::runWithPeer(
        state, "QFile read/write in 1 MiB blocks",
        [&] {
            QFile::remove(copy);
            every = cache->getCachedName(file) == copy && every;
        },
        [&] {
            every = copyPeer(file, peerCopy) && every;
            QFile::remove(peerCopy);
        });
    if (!every)
        state.SkipWithError("a copy failed");
    state.counters["goal_ratio_at_least"] = 0.95;
}
BENCHMARK(BM_CopyJob512MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// N remote files with current copies in the index; the copies are sparse,
// so that 10,000 of a megabyte each take no room.
void seedIndex(const Folders& i_folders, int i_entries)
{
    QByteArray index;
    const QDateTime when = QDateTime::currentDateTime().addSecs(-60);
    for (int k = 0; k < i_entries; ++k) {
        const QString source = i_folders.remote + QStringLiteral("/f%1.bin").arg(k, 5, 10, QLatin1Char('0'));
        const QString copy = i_folders.cache + source;
        QDir().mkpath(QFileInfo(copy).path());
        for (const QString& name : {source, copy}) {
            QFile file(name);
            file.open(QIODevice::WriteOnly);
            file.resize(1000000);
            file.setFileTime(when, QFileDevice::FileModificationTime);
        }
        index += (source + QLatin1Char('\t') + copy + QStringLiteral("\t1\t1\t-\n")).toLocal8Bit();
    }
    QFile file(i_folders.cache + QStringLiteral("/database.dat"));
    file.open(QIODevice::WriteOnly);
    file.write(index);
}

void BM_CachedNameHit(benchmark::State& state)
{
    const int entries = int(state.range(0));
    Folders folders;
    seedIndex(folders, entries);
    auto cache = makeHandler(folders, unsigned(entries) * 2 + 10, false);
    const QString file = folders.remote + QStringLiteral("/f00000.bin");
    const QString copy = cache->copyPathOf(file);
    bool every = true;
    qint64 sizes = 0;
    benchpeer::runWithPeer(
        state, "one QFileInfo look-up of the file", [&] { every = cache->getCachedName(file) == copy && every; },
        [&] { sizes += QFileInfo(file).size(); });
    if (!every || sizes == 0)
        state.SkipWithError("the hit did not answer the copy");
    state.counters["entries"] = entries;
}
BENCHMARK(BM_CachedNameHit)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(200);

class FrameSource : public cStation
{
public:
    cOPort<cImg> img{this, QStringLiteral("img"), 8};
    std::array<cOPort<cMsg>, 4> msg{{{this, QStringLiteral("msg0"), 8},
                                     {this, QStringLiteral("msg1"), 8},
                                     {this, QStringLiteral("msg2"), 8},
                                     {this, QStringLiteral("msg3"), 8}}};
};

// Takes the image and the messages and does nothing with them.
class BareSink : public cStation
{
    void image(cBufferT<cImg>*) {}
    void message(cBufferT<cMsg>*) {}

public:
    BareSink()
    {
        m_image.registerOutPorts({});
        for (auto& group : m_messages)
            group.registerOutPorts({});
    }
    cPortGroup<cImg> m_image{this, &BareSink::image, "img0"};
    std::array<cPortGroup<cMsg>, 4> m_messages{{{this, &BareSink::message, "msg0"},
                                                {this, &BareSink::message, "msg1"},
                                                {this, &BareSink::message, "msg2"},
                                                {this, &BareSink::message, "msg3"}}};
};

// A source with its image and four messages joined to a station.
struct StationFlow
{
    explicit StationFlow(const char* i_type)
    {
        static const bool registered =
            cStation::registercStation(QStringLiteral("mediacoreBench/cacheSource"), [] { return new FrameSource(); })
            && cStation::registercStation(QStringLiteral("mediacoreBench/bareSink"), [] { return new BareSink(); });
        (void)registered;
        source = dynamic_cast<FrameSource*>(world.add("mediacoreBench/cacheSource", "src"));
        cMapObj params;
        params.readString(QStringLiteral("{mode = \"Streaming\";}"));
        target = dynamic_cast<cStation*>(
            world.project->addStation(QString::fromLatin1(i_type), QStringLiteral("dst"), &params));
        world.join("src.img", "dst.img0");
        for (int i = 0; i < 4; ++i) {
            const QByteArray out = QByteArray("src.msg") + QByteArray::number(i);
            const QByteArray in = QByteArray("dst.msg") + QByteArray::number(i);
            world.join(out.constData(), in.constData());
        }
        world.noHistory();
        target->start(QFlags<EStartReason>(StartReasonFirstStart));
    }
    ~StationFlow() { target->stop(); }
    void cycle(const cImg& i_image, const cMsg& i_message, bool i_messagesFirst)
    {
        for (cOPort<cMsg>& port : source->msg) {
            port.send(i_message, cBufferStamp(stamp));
            port.sendFinish(cBufferStamp(stamp));
        }
        if (i_messagesFirst)
            flowcoreInternal::runPendingExecutions(*world.project);
        source->img.send(i_image, cBufferStamp(stamp));
        source->img.sendFinish(cBufferStamp(stamp));
        flowcoreInternal::runPendingExecutions(*world.project);
        stamp += 40000000;
    }
    benchworld::World world;
    FrameSource* source = nullptr;
    cStation* target = nullptr;
    qint64 stamp = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Both flows run whole on this thread, so each side is timed by the
// thread's CPU clock: the time the thread waits for a core, which on a
// loaded machine swings a turn's wall time far more than the station's cost
// does, counts for neither side.
void BM_CacheStationPerImage(benchmark::State& state)
{
    const cImg image(cImgType::RGB24, 3840, 2160, 3);
    const cMsg message(cMsg::Msg, 1, QStringLiteral("state"), 0.0);
    const int images = 1000;
    const bool messagesFirst = state.range(0) == 1;
    StationFlow ours("sink/cache");
    StationFlow peer("mediacoreBench/bareSink");
    const auto turn = [&](StationFlow& io_flow) {
        const double start = threadCpuSeconds();
        for (int k = 0; k < images; ++k)
            io_flow.cycle(image, message, messagesFirst);
        return threadCpuSeconds() - start;
    };
    benchpeer::cTurns how;
    how.spread = benchpeer::ESpread::quartiles;
    benchpeer::runInTurns(state, "the same image and messages hopping to a bare sink, thread CPU time, median of turns",
                          benchpeer::selfTimedSide([&] { return turn(ours); }),
                          {{"ratio", benchpeer::selfTimedSide([&] { return turn(peer); })}}, how);
    state.counters["overhead_percent"] = (1.0 / state.counters["ratio"] - 1.0) * 100.0;
    state.counters["goal_overhead_percent_at_most"] = 5.0;
}
// 1: the messages run before their image; 0: all five queued together.
BENCHMARK(BM_CacheStationPerImage)
    ->ArgName("messagesFirst")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseManualTime();

} // namespace
