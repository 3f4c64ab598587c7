#pragma once
// Stations of the graph view tests and a fixture with a current, enabled
// project that takes its children away before the project goes.

#include "basecore/cDataValObj.h"
#include "basecore/cReg.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

namespace graphviewtest {

// in "in" (double); out "out" (double), out "text" (QString).
class WorkStation : public cStation
{
public:
    WorkStation() : cStation(QString()) {}
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
    cOPort<QString> text{this, QStringLiteral("text"), 4};
};

// in "in" (QString).
class TextSink : public cStation
{
public:
    TextSink() : cStation(QString()) {}
    cIPort<QString> in{this, QStringLiteral("in")};
};

// in "count" (unsigned int): a double reaches it through a converter.
class CountSink : public cStation
{
public:
    CountSink() : cStation(QString()) {}
    cIPort<unsigned int> count{this, QStringLiteral("count")};
};

// No ports.
class BareStation : public cStation
{
public:
    BareStation() : cStation(QString()) {}
};

inline const QString kWork = QStringLiteral("graphviewTest/work");
inline const QString kTextSink = QStringLiteral("graphviewTest/textSink");
inline const QString kCountSink = QStringLiteral("graphviewTest/countSink");
inline const QString kBare = QStringLiteral("graphviewTest/bare");

inline void registerStations()
{
    static const bool done = [] {
        cStation::registercStation(kWork, [] { return static_cast<cStation*>(new WorkStation); });
        cStation::registercStation(kTextSink, [] { return static_cast<cStation*>(new TextSink); });
        cStation::registercStation(kCountSink, [] { return static_cast<cStation*>(new CountSink); });
        cStation::registercStation(kBare, [] { return static_cast<cStation*>(new BareStation); });
        return true;
    }();
    (void)done;
}

// A value in the registry's configuration for one test.
class ScopedSetting
{
public:
    template <typename T>
    ScopedSetting(const QString& i_path, T i_value) : m_path(i_path)
    {
        cReg::instance().setData(new cDataValObj<T>(i_value, 0), m_path);
    }
    ~ScopedSetting()
    {
        const int slash = m_path.lastIndexOf('/');
        cObj* parent = cReg::instance().getData(m_path.left(slash));
        if (parent && parent->isValid())
            parent->remove(m_path.mid(slash + 1));
    }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    QString m_path;
};

class ProjectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStations();
        m_previous = cProjectManager::instance()->setProject(project);
        project->setEnabled(true);
    }
    void TearDown() override
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
        cProjectManager::instance()->setProject(m_previous);
        delete project;
    }

    cStation* station(cGraph* i_graph, const QString& i_type, const QString& i_name)
    {
        cStation* made = i_graph->addStation(i_type, i_name);
        EXPECT_NE(made, nullptr) << i_type.toStdString();
        return made;
    }

    cProject* project = new cProject(QStringLiteral("project"));

private:
    cProject* m_previous = nullptr;
};

} // namespace graphviewtest
