// mediacore's load-time object: the one place where the library starts up.
// Its registration list runs in a fixed order, so everything the library
// offers is known before the first graph is read.
#include "mediacoreLibrary.h"

#include "mediacore/internal/cCacheHandler.h"
#include "cCacheStation.h"
#include "cImagePlayerFactory.h"
#include "cImgIOPrivate.h"
#include "cMessagePlayerFactory.h"
#include "cMsgRecorderStation.h"
#include "cRawPlayerFactory.h"
#include "cRawRecorderStation.h"
#include "cSceneFileStation.h"
#include "cSerialPort.h"
#include "cTcpReceiver.h"
#include "cUdpReceiver.h"
#include "cSvgIo.h"
#include "mediacoreImgIoEmf.h"
#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cPlayerGUI.h"
#include "mediacore/cRecorderStation.h"
#include "mediacore/mediacoreImgIoPgm.h"
#include "audio/AudioPlaybackStation.h"
#include "generators/registerGenerators.h"
#include "splitter/SplitStation.h"

#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QColor>
#include <QDebug>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <array>
#include <memory>

namespace mediacore {
namespace {

struct cMediacoreLibrary
{
    cMediacoreLibrary();
    ~cMediacoreLibrary();

    // In the order of ETrace; created disabled.
    std::array<std::unique_ptr<cTracer>, 6> tracers;
    std::mutex codecMutex;
};

// Each image handler is a prototype that lives as long as the library; the
// registry hands out copies.
template <typename Handler>
void registerHandler()
{
    static Handler s_prototype;
    cImgIO::registerFileIO(&s_prototype);
}

// Everything the library offers, in one fixed order; the rows of later parts
// of the library take their places in it.
void registerAll()
{
    registerHandler<cBmpIo>();
    cRawPlayerFactory::registerFactory();
    cStation::registercStation(QStringLiteral("sink/cache"), [] { return new cCacheStation(); });
    cImagePlayerFactory::registerFactory();
    cStation::registercStation(QStringLiteral("source/player"), [] { return new cMultiPlayerStation(); });
    cStation::registercStation(QStringLiteral("sink/imgRecorder"), [] { return new cRecorderStation(); });
    registerHandler<mediacoreImgIoEmf>();
    registerHandler<cGifIo>();
    registerHandler<cIcoIo>();
    registerHandler<cJpgIo>();
    registerHandler<mediacoreImgIoPgm>();
    registerHandler<cPngIo>();
    registerHandler<cSvgIo>();
    registerHandler<cTgaIo>();
    registerHandler<cTifIo>();
    cMessagePlayerFactory::registerFactory();
    cStation::registercStation(QStringLiteral("sink/binaryRecorder"), [] { return new cRawRecorderStation(); });
    cStation::registercStation(QStringLiteral("sink/msgRecorder"), [] { return new cMsgRecorderStation(); });
    cStation::registercStation(QStringLiteral("sink/sceneFile"), [] { return new cSceneFileStation(); });
    cStation::registercStation(QStringLiteral("sink/audio"), [] { return new orvellane::io::AudioPlaybackStation(); });
    cStation::registercStation(QStringLiteral("source/serialPort"), [] { return new cSerialPort(); });
    registerGeneratorStations();
    cStation::registercStation(QStringLiteral("source/udp"), [] { return new cUdpReceiver(); });
    cStation::registercStation(QStringLiteral("source/tcp"), [] { return new cTcpReceiver(); });
    cStation::registercStation(QStringLiteral("sink/imageSplitter"),
                               [] { return new orvellane::imageLibrary::SplitStation(); });
}

cMediacoreLibrary::cMediacoreLibrary()
{
    tracers[int(ETrace::AudioStatus)].reset(new cTracer(Qt::blue, QStringLiteral("Orvellane/Audio/Status"), false));
    tracers[int(ETrace::FileIOCache)].reset(new cTracer(Qt::black, QStringLiteral("Orvellane/FileIO/Cache"), false));
    tracers[int(ETrace::PlayerFFmpegError)].reset(
        new cTracer(Qt::darkCyan, QStringLiteral("Orvellane/Player/FFmpeg/Error"), false));
    tracers[int(ETrace::PlayerFFmpegDebug)].reset(
        new cTracer(Qt::darkCyan, QStringLiteral("Orvellane/Player/FFmpeg/Debug"), false));
    tracers[int(ETrace::RecorderFFmpegError)].reset(
        new cTracer(Qt::darkCyan, QStringLiteral("Orvellane/Recorder/FFmpeg/Error"), false));
    tracers[int(ETrace::RecorderFFmpegDebug)].reset(
        new cTracer(Qt::darkCyan, QStringLiteral("Orvellane/Recorder/FFmpeg/Debug"), false));

    registerAll();

    qDebug() << "Starting" << "mediacore" << "....";
    // The play lists are read by the player station itself, not by a factory.
    cReg::instance().getPlayerExtensions() << QStringLiteral("*.cseq;Orvellane Continuous Sequence File")
                                           << QStringLiteral("*.scene;Orvellane Scene File")
                                           << QStringLiteral("*.seq;Orvellane Sequence File");
    // The player dock exists from now on; it builds its widgets once the
    // application has started.
    playerGuiInstance();
    // The formats register themselves; the capture devices do not.
    avdevice_register_all();
}

cMediacoreLibrary::~cMediacoreLibrary()
{
    qDebug() << "Terminating" << "mediacore" << "...";
}

cMediacoreLibrary s_library;

} // namespace

cTracer& tracer(ETrace i_which)
{
    return *s_library.tracers[int(i_which)];
}

std::mutex& codecMutex()
{
    return s_library.codecMutex;
}

} // namespace mediacore
