// The sensor player in a started project: it is ready once an archive gave
// it its scene, and then plays the archive's video and recording to their
// end; an archive that cannot be listed leaves it without streams. And its
// ports go with its graph's destroy.

#include "kvarscope/KVARPlayerStation.h"

#include "SensorRecordingBuilder.h"
#include "projectWorld.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cMsg.h"
#include "flowcore/EmptyType.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cOPortBase.h"
#include "pixcore/cImg.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pixtest;
using kvartest::SensorRecordingBuilder;

namespace {

// Wires a sensor player's video, message and end-of-sequence ports to three recorders in a fresh
// project, so that a test hands the player an archive, starts the project and then reads what
// arrived. The constructor points TMPDIR at a private folder before the player exists, and the
// destructor stops a project that still plays before it restores the variable. playToTheEnd()
// covers a whole run, from start to the stop the project makes by itself. The lifecycle test at
// the end does without all this and builds its own project, because it destroys the graph itself.
class PlayerRunning : public ::testing::Test
{
protected:
    PlayerRunning()
    {
        m_savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        registerOnce<Recorder<cImg>>("kvartest/runImages");
        registerOnce<Recorder<cMsg>>("kvartest/runMessages");
        registerOnce<Recorder<EmptyType>>("kvartest/runMarkers");
        project->setEnabled(true);
        // The cast gives null both for a station that was not created and for one of another type;
        // the check after the four casts catches either.
        player = dynamic_cast<KVARPlayerStation*>(add("KVAR/KVARPlayerStation", "player"));
        images = dynamic_cast<Recorder<cImg>*>(add("kvartest/runImages", "images"));
        messages = dynamic_cast<Recorder<cMsg>*>(add("kvartest/runMessages", "messages"));
        ends = dynamic_cast<Recorder<EmptyType>*>(add("kvartest/runMarkers", "ends"));
        // EXPECT, because the ASSERT macros return from their function and cannot be used in a
        // constructor.
        EXPECT_TRUE(player && images && messages && ends);
        for (const auto& channel : {std::make_pair("player.video_img", "images.in"),
                                    std::make_pair("player.rec_msg", "messages.in"),
                                    std::make_pair("player.endofseq", "ends.in")})
            EXPECT_NE(project->createChannel(QLatin1String(channel.first), QLatin1String(channel.second)), nullptr);
    }
    ~PlayerRunning() override
    {
        // A test that failed halfway can leave the project playing, so it is stopped and waited
        // for while the members its stations work with still exist.
        if (project->isPlaying()) {
            project->stopProject(EStopReasons(StopReasonUser));
            orvtest::waitUntil([this] { return !project->isPlaying(); });
        }
        qputenv("TMPDIR", m_savedTmp);
    }
    cStation* add(const char* i_type, const char* i_name)
    {
        return project->addStation(QLatin1String(i_type), QLatin1String(i_name));
    }
    // Starts the project and waits until it stopped by itself.
    bool playToTheEnd()
    {
        // The spy has to listen before the start, or the stop of a very short run could be missed.
        QSignalSpy stopped(project, &cProject::stopped);
        project->startProject(0);
        return orvtest::waitUntil([&] { return stopped.count() >= 1 && !project->isPlaying(); }, 30000);
    }

    // Members are destroyed in reverse order: the project goes first, then the temporary folder it
    // may still use, and the trace last, so it covers setup and teardown.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
    orvtest::ScopedProject scoped;
    cProject* project = scoped.project;
    KVARPlayerStation* player = nullptr;
    Recorder<cImg>* images = nullptr;
    Recorder<cMsg>* messages = nullptr;
    Recorder<EmptyType>* ends = nullptr;
};

} // namespace

TEST_F(PlayerRunning, AnArchiveThatCannotBeListedLeavesThePlayerNotReady)
{
    EXPECT_FALSE(project->canStart()) << "no archive yet";
    QFile placeholder(QDir(m_tmp.path()).filePath(QStringLiteral("placeholder.tar")));
    ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    placeholder.close();
    // Answers each question with Ok while it is in scope, so opening the archive cannot wait for a
    // user.
    cPrompt::HandlerScope prompts([](const cPrompt::Question&) { return cPrompt::Ok; });
    player->openTarFile(placeholder.fileName(), true);
    EXPECT_FALSE(project->canStart());
    project->startProject(0);
    EXPECT_TRUE(orvtest::waitUntil(
        [&] { return trace.errors().contains(QStringLiteral("Not all stations are ready to start.")); }, 5000));
    EXPECT_FALSE(project->isPlaying());
    EXPECT_TRUE(images->items().isEmpty());
}

TEST_F(PlayerRunning, ABuilderArchivePlaysItsVideoAndRecordingToTheEnd)
{
    const int frames = 20;
    SensorRecordingBuilder builder(QStringLiteral("recRun"));
    builder.setFrameCount(frames);
    // Sixteen zero bytes are a bare header: the record count at byte 12 is 0, so no record
    // follows.
    builder.addMessage(7, 31, QByteArray(16, '\0'));
    const QString path = QDir(m_tmp.path()).filePath(QStringLiteral("run.tar"));
    QString error;
    ASSERT_TRUE(builder.writeTar(path, &error)) << error.toStdString();
    player->openTarFile(path, false);
    // The scene's two streams are opened as soon as the play list is set.
    ASSERT_TRUE(project->canStart()) << trace.errors().join('\n').toStdString();
    ASSERT_TRUE(playToTheEnd());

    // ASSERT, because the loop below indexes the list up to frames - 1.
    ASSERT_EQ(images->items().size(), frames);
    for (int k = 0; k < frames; ++k)
        EXPECT_EQ(images->items()[k].value.getFrameIndex(), unsigned(k)) << k;
    // Each comparison adds 0 or 1, so 20 frames and the one added message have to give 20 markers
    // and 1 result.
    int markers = 0, results = 0;
    for (const auto& item : messages->items()) {
        markers += item.value.getType() == cMsg::Frame;
        results += item.value.getID() == 31;
    }
    EXPECT_EQ(markers, frames);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(ends->items().size(), 1);
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST(PlayerLifecycle, ADestroyedPlayerLetsGoOfItsPortsAndStaysQuietAfterwards)
{
    cProject project(QStringLiteral("lifecycle"));
    auto* player = dynamic_cast<KVARPlayerStation*>(
        project.addStation(QStringLiteral("KVAR/KVARPlayerStation"), QStringLiteral("player")));
    ASSERT_NE(player, nullptr);
    // A QPointer turns null when its object is deleted, so the ports can be checked after the
    // destroy without touching freed memory.
    QList<QPointer<cOPortBase>> ports;
    for (const char* name : {"tarFilename", "show", "video_img"})
        ports.append(player->getOutport(QLatin1String(name)));
    // A port that was never found would also be null at the end and pass for a deleted one.
    for (const QPointer<cOPortBase>& port : ports)
        ASSERT_FALSE(port.isNull());
    // The graph's destroy comes before the station is deleted.
    project.destroy();
    for (const QPointer<cOPortBase>& port : ports)
        EXPECT_TRUE(port.isNull());
    // No expectation follows: the emit passes if nothing still connected to the signal trips over
    // the destroyed graph.
    cImageWidget widget;
    emit cMainWindow::instance().imageWidgetAdded(&widget);
}
