#pragma once
// The project plays a constant source while the scope lives; the GUI tests
// use it to check what is refused while a flow runs.

#include "flowcore/cProject.h"

#include <QString>
#include <QTest>

namespace orvtest {

class PlayingScope
{
public:
    explicit PlayingScope(cProject* i_project) : m_project(i_project)
    {
        m_project->addStation(QStringLiteral("source/numbers/const"), QStringLiteral("playingSource"));
        m_project->startProject(0);
        for (int i = 0; i < 500 && !m_project->isPlaying(); ++i)
            QTest::qWait(10);
    }
    ~PlayingScope()
    {
        m_project->stopProject(EStopReasons(StopReasonUser));
        for (int i = 0; i < 500 && m_project->isPlaying(); ++i)
            QTest::qWait(10);
    }
    PlayingScope(const PlayingScope&) = delete;
    PlayingScope& operator=(const PlayingScope&) = delete;
    bool playing() const { return m_project->isPlaying(); }

private:
    cProject* m_project;
};

} // namespace orvtest
