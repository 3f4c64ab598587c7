#pragma once
// A world of stations made through the registry in a current, enabled project
// that is not started, so that the executions its port groups queue wait
// until the test runs them on its own thread.

#include "projectWorld.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "flowcore/internal/projectRuntime.h"

#include "basecore/cMapObj.h"

#include <QString>

#include <gtest/gtest.h>

namespace orvtest {

class StationWorld
{
public:
    explicit StationWorld(const QString& i_name = QStringLiteral("world"))
        : project(new cProject(i_name))
    {
        project->setEnabled(true);
        m_previous = cProjectManager::instance().setProject(project);
    }
    ~StationWorld()
    {
        // Each child leaves with its channels, so that no group keeps buffers
        // of a sender that is gone.
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance().setProject(m_previous);
        cProject::deleteProject(project);
    }
    StationWorld(const StationWorld&) = delete;
    StationWorld& operator=(const StationWorld&) = delete;

    // A station of a registered type, made through the registry.
    template <typename S = cStation>
    S* add(const char* i_type, const char* i_name, const char* i_params = "{}")
    {
        const cMapObj params = mapOf(i_params);
        cStation* station = project->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name), &params);
        EXPECT_NE(station, nullptr) << i_type;
        S* typed = dynamic_cast<S*>(station);
        EXPECT_NE(typed, nullptr) << i_type;
        return typed;
    }
    // "station.port" to "station.port".
    bool join(const char* i_out, const char* i_in)
    {
        return project->createChannel(QString::fromLatin1(i_out), QString::fromLatin1(i_in)) != nullptr;
    }
    // Runs every queued execution; how many ran.
    int run() { return flowcoreInternal::runPendingExecutions(*project); }

    cProject* project;

private:
    cProject* m_previous = nullptr;
};

} // namespace orvtest
