#include "flowcore/cProjectManager.h"

#include "flowcore/cProject.h"

#include "basecore/cError.h"

cProjectManager& cProjectManager::instance()
{
    // Lives to the end of the process: stations of unloading libraries may
    // still report through it.
    static cProjectManager* manager = new cProjectManager;
    return *manager;
}

cProjectManager::cProjectManager()
{
    // Errors and projects reach the front end through queued connections.
    qRegisterMetaType<cError>("cError");
    qRegisterMetaType<cProject*>("cProject*");
}

cProjectManager::~cProjectManager() = default;

cProject* cProjectManager::setProject(cProject* i_project)
{
    return m_project.exchange(i_project, std::memory_order_acq_rel);
}

namespace {

// A read fills its project on its own thread; the workers of the current
// project go on finding the current one meanwhile.
thread_local cProject* t_buildProject = nullptr;

} // namespace

cProject* cProjectManager::getBuildProject() const
{
    return t_buildProject ? t_buildProject : getProject();
}

cProject* cProjectManager::setBuildProject(cProject* i_project)
{
    cProject* previous = t_buildProject;
    t_buildProject = i_project;
    return previous;
}

void cProjectManager::checkStationDoc()
{
}
