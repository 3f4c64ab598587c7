#pragma once
// Main windows for the command tests: a fresh shell, registry and user
// settings for each window, a current project, stations to put in it (a
// source with and one without pause, a recorder that can refuse to start,
// a station to look documentation up for), the pages the window opens and
// the lines of the user-invoke channel.

#include "urlCatcher.h"
#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QUrl>

#include <memory>

struct cRegTestAccess
{
    static void reset() { cReg::instance().reset(); }
};

struct OrvellaneWidgetTestAccess
{
    static OrvellaneWidget* make() { return new OrvellaneWidget; }
};

namespace commandstest {

// A source that makes empty cycles quickly; "pause" says whether it can
// resume after a pause.
class Source : public cDataSourceStation
{
public:
    Source() : cDataSourceStation(QString())
    {
        getParams()[QStringLiteral("pause")].setRefData(m_pause, cObj::ObjFlagNone);
        setDataRate(1000.0);
    }
    bool supportsPause() const override { return m_pause; }
    bool createData() override { return true; }

private:
    bool m_pause = true;
};

// Writes nothing; "fail" makes its start fail.
class Recorder : public cAbstractRecorderStation
{
public:
    Recorder() { getParams()[QStringLiteral("fail")].setRefData(m_fail, cObj::ObjFlagNone); }
    QStringList getFileFilters(QString& o_default) const override
    {
        o_default = QStringLiteral("Probe (*.probe)");
        return {QStringLiteral("Text (*.txt)"), o_default};
    }
    bool startRecording() override
    {
        if (getState() != 0)
            return true;
        if (m_fail)
            return false;
        return cAbstractRecorderStation::startRecording();
    }
    void stopRecording() override
    {
        if (getState() == 0)
            return;
        cAbstractRecorderStation::stopRecording();
    }

private:
    bool m_fail = false;
};

// Only its class name matters.
class HelpProbeStation : public cStation
{
};

inline void registerStations()
{
    static const bool done = [] {
        cStation::registercStation(QStringLiteral("commandstest/source"), [] { return new Source; });
        cStation::registercStation(QStringLiteral("sink/commandsRecorder"), [] { return new Recorder; });
        cStation::registercStation(QStringLiteral("commandstest/helpProbe"), [] { return new HelpProbeStation; });
        return true;
    }();
    (void)done;
}

class CommandsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStations();
        cMainWindow::destroyInstance();
        cRegTestAccess::reset();
        QFile::remove(QSettings().fileName());
        QSettings().clear();
        // A changed project is dropped without saving; tests that ask
        // something answer it in their own scope.
        m_answerNo = std::make_unique<cPrompt::HandlerScope>(
            [](const cPrompt::Question&) { return cPrompt::No; });
    }
    void TearDown() override
    {
        if (cProject* running = project(); running && running->isPlaying())
            running->stopProject(EStopReasons(StopReasonUser));
        cMainWindow::destroyInstance();
        m_window.reset();
        cProjectManager::instance().removeProject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings().clear();
        m_answerNo.reset();
    }

    template <typename T>
    void set(const QString& i_path, T i_value)
    {
        cReg::instance().setData(new cDataValObj<T>(i_value, 0), i_path);
    }

    OrvellaneWidget* window()
    {
        if (!m_window)
            m_window.reset(OrvellaneWidgetTestAccess::make());
        return m_window.get();
    }

    static QAction* action(const char* i_name)
    {
        return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
    }

    static cProject* project() { return cProjectManager::instance().getProject(); }

    // A new current project.
    static cProject* newProject()
    {
        return cProjectManager::instance().newProject(QStringLiteral("commands"));
    }

    static cStation* addStation(cGraph* i_graph, const QString& i_type, const QString& i_name,
                                const char* i_params = "{}")
    {
        std::unique_ptr<cObj> params(cObj::createFromString(QString::fromLatin1(i_params)));
        return i_graph->addStation(i_type, i_name, params.get());
    }

    std::unique_ptr<cPrompt::HandlerScope> m_answerNo;
    std::unique_ptr<OrvellaneWidget> m_window;
};

} // namespace commandstest
