#pragma once
// Projects for one test: a project made current while the test runs, the
// parameter maps stations are made with, and registering test stations.

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"

#include <QString>

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace orvtest {

// A map read from the value tree's text form.
inline cMapObj mapOf(const char* i_text)
{
    cMapObj map;
    if (!map.readString(QString::fromLatin1(i_text)))
        ADD_FAILURE() << "unreadable parameter text: " << i_text;
    return map;
}

// A project made current for one test.
class ScopedProject
{
public:
    enum ETeardown
    {
        // The project is deleted as it stands.
        DeleteProject,
        // Removed the way the project manager removes a project, so that
        // links across graph borders go with their nodes.
        RemoveThroughManager
    };

    explicit ScopedProject(const QString& i_name = QStringLiteral("project"), ETeardown i_teardown = DeleteProject)
        : project(new cProject(i_name)), m_teardown(i_teardown)
    {
        m_previous = cProjectManager::instance().setProject(project);
    }
    ~ScopedProject()
    {
        if (m_teardown == RemoveThroughManager) {
            cProjectManager::instance().setProject(project);
            cProjectManager::instance().removeProject();
            cProjectManager::instance().setProject(m_previous);
            return;
        }
        cProjectManager::instance().setProject(m_previous);
        delete project;
    }
    ScopedProject(const ScopedProject&) = delete;
    ScopedProject& operator=(const ScopedProject&) = delete;

    cProject* project;

private:
    const ETeardown m_teardown;
    cProject* m_previous = nullptr;
};

// Registers a test station type under a name once per process. One class
// may stand under several names (test files pick their own), so each name
// counts, not the class alone.
template <typename S>
void registerOnce(const char* i_type)
{
    static std::set<std::string> names;
    if (names.insert(i_type).second)
        cStation::registercStation(QString::fromLatin1(i_type), [] { return new S; });
}

} // namespace orvtest
