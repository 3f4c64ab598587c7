// The bundled video demo: its graph is what the graph writer writes, and
// played offscreen it shows every frame of the demo video in the viewer.
// Run with ORV_WRITE_DEMO=1 to write the files into runtime/graphs.
#include "playerSupport.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cGraphFile.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cViewerCapture.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace playertest;

namespace {

QByteArray contents(const QString& i_file)
{
    QFile f(i_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + i_file.toUtf8() + ">");
}

// The demo's video, made with the arguments the build uses.
QString demoVideo()
{
    const QString file = Videos::instance().path(QStringLiteral("demo.avi"));
    if (!QFile::exists(file))
        orvtest::makeTestVideo(file, QStringLiteral("testsrc2=size=320x240:rate=25"),
                               {"-t", "4", "-c:v", "mpeg4", "-bf", "2", "-g", "25"});
    return file;
}

bool writeDemo(const QString& i_folder)
{
    cProject project(QStringLiteral("video"));
    const cMapObj params = mapOf(QStringLiteral("{filenames = [\"%1\"];}").arg(demoVideo()));
    cStation* player = project.addStation(QStringLiteral("source/player"), QStringLiteral("player"), &params);
    cStation* viewer = project.addStation(QStringLiteral("view/img"), QStringLiteral("viewer"));
    if (!player || !viewer)
        return false;
    cChannel* channel = project.createChannel(QStringLiteral("player.video_img"), QStringLiteral("viewer.img"));
    if (!channel)
        return false;
    // The processed picture beside the plain one: a high-pass filter, and
    // its viewer in a graph of its own whose audited input names every
    // filtered frame.
    cStation* edges = project.addStation(QStringLiteral("ipp/image/filtering/hipass"), QStringLiteral("edges"));
    cChannel* toFilter = project.createChannel(QStringLiteral("player.video_img"), QStringLiteral("edges.img"));
    cGraph* filtered = project.createGraph(nullptr, QStringLiteral("filtered"));
    cStation* edgeViewer = filtered ? filtered->addStation(QStringLiteral("view/img"), QStringLiteral("edgeViewer")) : nullptr;
    if (!edges || !toFilter || !edgeViewer)
        return false;
    cIPortBase* shown = filtered->createImport(edgeViewer->getInport(QStringLiteral("img")), QStringLiteral("img"));
    if (!shown || !project.createChannel(QStringLiteral("edges.img"), QStringLiteral("filtered.img")))
        return false;
    shown->enableAudit(true);
    // The shipped graph names the video by its place in the runtime folders.
    cVectorObj* files = dynamic_cast<cVectorObj*>(player->getParams().getSubObject(QStringLiteral("filenames")));
    if (!files)
        return false;
    files->setSubObject(new cDataValObj<QString>(QStringLiteral("demo.avi"), 0), 0, true);
    // Forced only now: a player that lets its video go disables its forced
    // channels, and the shipped channel is an enabled one.
    channel->getParams().writeObjValue<bool>(true, QStringLiteral("force"));
    toFilter->getParams().writeObjValue<bool>(true, QStringLiteral("force"));
    const bool written = project.writeGraph(QDir(i_folder).filePath(QStringLiteral("video.cgraph")), false, false, false);
    project.destroy();
    return written;
}

// The demo makes its own project, so the test holds none.
class VideoDemo : public ::testing::Test
{
protected:
    VideoDemo() { registerTestStations(); }
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};

} // namespace

TEST_F(VideoDemo, ShippedFilesAreWhatTheWriterWrites)
{
    if (qEnvironmentVariableIsSet("ORV_WRITE_DEMO")) {
        ASSERT_TRUE(writeDemo(QStringLiteral(ORV_RUNTIME_GRAPHS)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(writeDemo(dir.path()));
    for (const char* name : {"video.cgraph", "video.cfg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(contents(QDir(QStringLiteral(ORV_RUNTIME_GRAPHS)).filePath(QLatin1String(name))),
                  contents(dir.filePath(QLatin1String(name))));
    }
    const QByteArray graph = contents(dir.filePath(QStringLiteral("video.cgraph")));
    EXPECT_TRUE(graph.contains("Channel (player.video_img -> viewer.img\n    {\n      force = true;\n    }\n  )"))
        << graph.constData();
    EXPECT_TRUE(contents(dir.filePath(QStringLiteral("video.cfg"))).contains("\"demo.avi\""));
}

TEST_F(VideoDemo, TheViewerPresentsEveryFrameWithItsStampThenTheSequenceEnds)
{
    // The shipped graph with the shipped parameters, the video taken from
    // where this test made it.
    cMapObj companion;
    ASSERT_TRUE(companion.readFile(QDir(QStringLiteral(ORV_RUNTIME_GRAPHS)).filePath(QStringLiteral("video.cfg"))));
    cObj* param = companion.getSubObject(QStringLiteral("autostart/video/param"));
    ASSERT_TRUE(param->isValid());
    cVectorObj* files = dynamic_cast<cVectorObj*>(param->getSubObject(QStringLiteral("player/filenames")));
    ASSERT_NE(files, nullptr);
    files->setSubObject(new cDataValObj<QString>(demoVideo(), 0), 0, true);

    cViewerCapture capture;
    capture.attachAll();
    QList<qint64> stamps;
    QObject::connect(&capture, &cViewerCapture::recorded, [&](qint64 i_stamp) { stamps << i_stamp; });

    ASSERT_TRUE(cProjectManager::instance().openProject(
        QDir(QStringLiteral(ORV_RUNTIME_GRAPHS)).filePath(QStringLiteral("video.cgraph")), param));
    cProject* demo = cProjectManager::instance().getProject();
    ASSERT_NE(demo, nullptr);
    auto* station = dynamic_cast<cMultiPlayerStation*>(demo->findNode(QStringLiteral("player")));
    ASSERT_NE(station, nullptr);
    QSignalSpy ended(station, &cMultiPlayerStation::endOfSequence);
    QSignalSpy stopped(demo, &cProject::stopped);
    demo->startProject(0);
    EXPECT_TRUE(waitUntil([&] { return stopped.count() >= 1; }, 30000));
    // Both viewers, the plain one and the filtered one, get every frame.
    // A viewer that is still busy with one frame lets a newer one replace
    // the waiting one (a loaded machine does that), so each frame is either
    // presented or counted as superseded, and the last one always shows.
    const auto superseded = [] {
        quint64 n = 0;
        for (cImageWidget* widget : cImageWidget::allWidgets())
            n += widget->supersededCount();
        return int(n);
    };
    EXPECT_TRUE(waitUntil([&] { return stamps.size() + superseded() >= 200; }, 5000));
    ASSERT_EQ(stamps.size() + superseded(), 200);
    std::sort(stamps.begin(), stamps.end());
    for (int k = 0; k < stamps.size(); ++k) {
        EXPECT_EQ(stamps[k] % 40000000, 0) << k;
        EXPECT_LT(stamps[k], qint64(100) * 40000000) << k;
        EXPECT_LE(stamps.count(stamps[k]), 2) << k;
    }
    EXPECT_EQ(stamps.count(qint64(99) * 40000000), 2);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("End of file reached.")), 1);
    EXPECT_EQ(trace.countContaining(cTracer::cout, QStringLiteral("100 entries. (25 entries per second)")), 1);
    cProjectManager::instance().removeProject();
}
