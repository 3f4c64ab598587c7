// "sink/imageSplitter" writing 1,000 640 x 480 PNG files in a running
// project, against calling cImg::writeImg on the same image and names
// directly: the station's overhead (goal: at most 5%).
#include "benchPeer.h"

#include "mediacoreLibrary.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "basecore/cMapObj.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Both sides depend on this count: it is passed to startProject and it bounds the loop of direct
// writes, so the two times cover the same number of images.
constexpr int kImages = 1000;

cImg makeImage()
{
    cImg image(cImgType::UInt8, 640, 480, 1);
    // The pattern is a fixed wrapping gradient, so both sides encode identical pixels. At x = 200,
    // y = 100 the sum is 400, and the mask leaves 144.
    for (unsigned y = 0; y < 480; ++y)
        for (unsigned x = 0; x < 640; ++x)
            *image.getPixelPrivate(x, y) = static_cast<unsigned char>((x + 2 * y) & 0xff);
    return image;
}

// Sends the same image every cycle, as fast as the splitter takes it.
class ImageSource : public cDataSourceStation
{
public:
    ImageSource() : cDataSourceStation(QString()), m_image(makeImage()) {}
    bool supportsPause() const override { return true; }
    bool createData() override
    {
        const cBufferStamp stamp(getCycleCounter());
        // The image and the finish mark carry the same stamp, taken from the cycle counter once
        // per call.
        m_out.send(m_image, stamp);
        m_out.sendFinish(stamp);
        return true;
    }

private:
    // Built once in the constructor, so no cycle pays for filling pixels.
    cImg m_image;
    cOPort<cImg> m_out{this, QStringLiteral("img"), 4};
};

void splitter(benchmark::State& state)
{
    // The splitter is registered when mediacore is loaded; this keeps it linked.
    benchmark::DoNotOptimize(&mediacore::codecMutex());
    // A function-local static registers the type once, however often the benchmark body is
    // entered. The name has to match the one given to addStation below.
    static const bool registered =
        cStation::registercStation(QStringLiteral("bench/imageSource"), [] { return new ImageSource(); });
    (void)registered;
    QTemporaryDir stationDir;
    QTemporaryDir directDir;
    cProject* project = new cProject(QStringLiteral("bench"));
    cProject* previous = cProjectManager::instance().setProject(project);
    cMapObj sourceParams;
    sourceParams.readString(QStringLiteral("{dataRate = 0;}"));
    project->addStation(QStringLiteral("bench/imageSource"), QStringLiteral("images"), &sourceParams);
    cMapObj splitParams;
    // QString::arg replaces the lowest-numbered marker, here %1, so %04d stays in the text as the
    // file name pattern.
    splitParams.readString(QStringLiteral("{delta = 1; folder = \"%1/\"; filenameTemplate = \"frame_%04d.png\";}")
                               .arg(stationDir.path()));
    project->addStation(QStringLiteral("sink/imageSplitter"), QStringLiteral("split"), &splitParams);
    if (!project->createChannel(QStringLiteral("images.img"), QStringLiteral("split.image")))
        state.SkipWithError("cannot connect the splitter");
    const cImg image = makeImage();
    benchpeer::runWithPeer(
        state, "cImg::writeImg directly",
        [&] {
            bool stopped = false;
            // Connected before the start, so that even a very short run cannot end unnoticed.
            auto connection = QObject::connect(project, &cProject::stopped, [&] { stopped = true; });
            project->startProject(kImages);
            // Only the stopped signal ends this wait. Events are processed here because the
            // benchmark occupies the thread that would otherwise run the event loop.
            while (!stopped) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::usleep(200);
            }
            // The lambda holds a reference to the local flag, so the connection must not outlive
            // this call.
            QObject::disconnect(connection);
        },
        [&] {
            for (int n = 0; n < kImages; ++n)
                image.writeImg(directDir.path() + QLatin1Char('/') + QString::asprintf("frame_%04d.png", n));
        });
    state.counters["files"] = double(QDir(stationDir.path()).entryList(QDir::Files).size());
    // The former project goes back first, so the manager is not left with the one deleted next.
    cProjectManager::instance().setProject(previous);
    delete project;
}

// One iteration is already a whole run of 1,000 images.
BENCHMARK(splitter)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
