#pragma once
// The world of the station benchmarks: a current project that is not
// started, with stations made through the registry and joined by name.

#include "flowcore/cDfpNode.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <cstdio>
#include <cstdlib>

namespace benchworld {

// A current project that is not started: the frame's executions wait in the
// project's queue until the benchmark runs them on its own thread.
class World
{
public:
    World() : project(new cProject(QStringLiteral("bench")))
    {
        project->setEnabled(true);
        previous = cProjectManager::instance().setProject(project);
    }
    ~World()
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance().setProject(previous);
        cProject::deleteProject(project);
    }
    cStation* add(const char* i_type, const char* i_name)
    {
        const cMapObj params;
        return project->addStation(QString::fromLatin1(i_type), QString::fromLatin1(i_name), &params);
    }
    void join(const char* i_out, const char* i_in)
    {
        if (!project->createChannel(QString::fromLatin1(i_out), QString::fromLatin1(i_in))) {
            std::fprintf(stderr, "cannot connect %s to %s\n", i_out, i_in);
            std::abort();
        }
    }

    // As a start without a history folder leaves the ports.
    void noHistory()
    {
        for (cDfpNode* node : project->getChildren(true)) {
            for (auto in = node->inportsBegin(); in != node->inportsEnd(); ++in)
                (*in)->enableAndClearHistory(false);
            for (auto out = node->outportsBegin(); out != node->outportsEnd(); ++out)
                (*out)->enableAndClearHistory(false);
        }
    }

    cProject* project;
    cProject* previous = nullptr;
};

} // namespace benchworld
