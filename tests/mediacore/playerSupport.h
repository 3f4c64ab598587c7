/*
 * Gives a test a current project and a way to look at what flows through it. The fixture registers
 * the sink type and swaps its own project in; a test then adds stations by type name and parameter
 * text, runs the project and reads the images' metadata from the sink. The sink's records are
 * guarded by a mutex, so they can be read while the project runs.
 */
#pragma once
// What the player and station tests share: a project made current for the
// test, a sink that keeps the images it receives, waiting on the GUI thread,
// and small videos made once per program.

#include "mediaFixtures.h"
#include "guiWait.h"
#include "traceCapture.h"

#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cMapObj.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "pixcore/cOPortImg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace playertest {

class ImageSink : public cStation
{
public:
    struct Seen
    {
        qint64 stamp;
        unsigned frameIndex;
        unsigned width;
    };
    // Returns a copy made under the lock, so a caller can walk it while process() goes on
    // appending.
    std::vector<Seen> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    void process(cBufferT<cImg>* i_buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back({i_buffer->getStamp().getStamp(), i_buffer->getValue().getFrameIndex(),
                          i_buffer->getValue().getWidth()});
    }
    mutable std::mutex m_mutex;
    std::vector<Seen> m_seen;

public:
    // Declared after the mutex and the vector that process() uses, so it is built after them and
    // destroyed before them.
    cPortGroup<cImg> group{this, &ImageSink::process, "img"};
};

inline void registerTestStations()
{
    // The static initialiser runs once per program, though every fixture constructor calls this
    // function.
    static const bool done = cStation::registercStation(QStringLiteral("mediacoreTest/imageSink"),
                                                        [] { return new ImageSink(); });
    (void)done;
}

using orvtest::waitUntil;

// Unreadable text marks the test as failed but does not end it; the map is still returned.
inline cMapObj mapOf(const QString& i_text)
{
    cMapObj map;
    if (!map.readString(i_text))
        ADD_FAILURE() << "unreadable parameter text: " << i_text.toStdString();
    return map;
}

// Videos of the lavfi test source, 64 x 48 at 25 frames per second, made
// once: "a.mp4" 100 frames, "b.mp4" 50 frames, key frames every 25.
class Videos
{
public:
    static Videos& instance()
    {
        static Videos s_videos;
        return s_videos;
    }
    QString path(const QString& i_name) const { return m_dir.filePath(i_name); }
    // An existing file is returned as it is, whatever i_frames says, so each frame count needs its
    // own name.
    QString make(const QString& i_name, int i_frames)
    {
        const QString file = path(i_name);
        if (!QFile::exists(file))
            orvtest::makeTestVideo(file, QStringLiteral("testsrc2=size=64x48:rate=25"),
                                   {"-frames:v", QString::number(i_frames), "-c:v", "mpeg4", "-g", "25"});
        return file;
    }

private:
    QTemporaryDir m_dir;
};

// A project made current while the test runs.
class ProjectFixture : public ::testing::Test
{
protected:
    ProjectFixture() : project(new cProject(QStringLiteral("playerProject")))
    {
        registerTestStations();
        // Keeps the project that was current before, for the destructor to put back.
        m_previous = cProjectManager::instance().setProject(project);
    }
    ~ProjectFixture() override
    {
        // A playing project is stopped and waited for before it is deleted below.
        if (project->isPlaying()) {
            project->stopProject(EStopReasons(StopReasonUser));
            waitUntil([this] { return !project->isPlaying(); });
        }
        cProjectManager::instance().setProject(m_previous);
        delete project;
    }
    cStation* add(const QString& i_type, const QString& i_name, const QString& i_params = QStringLiteral("{}"))
    {
        const cMapObj params = mapOf(i_params);
        return project->addStation(i_type, i_name, &params);
    }
    cMultiPlayerStation* addPlayer(const QStringList& i_files, const QString& i_more = QString())
    {
        QString list;
        // Files a and b become "a", "b", which gives {filenames = ["a", "b"]; } when i_more is
        // empty.
        for (const QString& file : i_files)
            list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char('"') + file + QLatin1Char('"');
        // The two-argument arg() fills both places in one pass, so a %2 inside a file name stays
        // as it is. The cast yields null if the station is of another type.
        return dynamic_cast<cMultiPlayerStation*>(
            add(QStringLiteral("source/player"), QStringLiteral("player"),
                QStringLiteral("{filenames = [%1]; %2}").arg(list, i_more)));
    }

    // Declared before the project, so it exists before the project is made and outlasts its
    // deletion.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    cProject* project;

private:
    cProject* m_previous = nullptr;
};

} // namespace playertest
