#pragma once
// Stations and helpers of the graph-file reader tests: a registered station
// type with two parameters and one port each way, files in a temporary
// folder, a runtime folder of the program's own, and a project manager that
// asks nothing.

#include "test_node_support.h"
#include "test_port_support.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cGraphFile.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Parameters: value (int, 0) and gain (double, 1).
class ReaderBox : public cStation
{
public:
    static const char* typeName() { return "test/readerBox"; }
    static void registerType()
    {
        static const bool registered =
            cStation::registercStation(QString::fromLatin1(typeName()), [] { return new ReaderBox; });
        (void)registered;
    }

    ReaderBox() : m_out(this, QStringLiteral("out"), 0)
    {
        m_in.init(this, &m_group, QStringLiteral("in"));
        m_group.ports.append(&m_in);
        getParams()[QStringLiteral("value")].setRefData(m_value, cObj::ObjFlagNone);
        getParams()[QStringLiteral("gain")].setRefData(m_gain, cObj::ObjFlagNone);
    }

    int m_value = 0;
    double m_gain = 1.0;

private:
    PortTestGroup m_group;
    cIPort<int> m_in;
    cOPort<int> m_out;
};

// A source that ends at once: enough to be one of a project's sources.
class ReaderSource : public cDataSourceStation
{
public:
    static const char* typeName() { return "test/readerSource"; }
    static void registerType()
    {
        static const bool registered =
            cStation::registercStation(QString::fromLatin1(typeName()), [] { return new ReaderSource; });
        (void)registered;
    }

    ReaderSource() : cDataSourceStation(QString()) {}
    bool supportsPause() const override { return false; }
    bool createData() override { return false; }

private:
    cOPort<int> m_out{this, QStringLiteral("out"), 0};
};

inline int valueOf(const ReaderBox* i_box)
{
    return i_box ? i_box->m_value : -1;
}

inline bool writeFile(const QString& i_path, const QByteArray& i_bytes)
{
    QDir().mkpath(QFileInfo(i_path).absolutePath());
    QFile file(i_path);
    return file.open(QIODevice::WriteOnly) && file.write(i_bytes) == i_bytes.size();
}

inline QByteArray readFile(const QString& i_path)
{
    QFile file(i_path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One runtime folder for the whole program: the registry cannot forget one.
inline QString runtimeFolder()
{
    static QTemporaryDir s_folder;
    static const bool added = cReg::instance().addRuntimePath(s_folder.path());
    (void)added;
    return s_folder.path();
}

class ReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReaderBox::registerType();
        ReaderSource::registerType();
        runtimeFolder();
        cProjectManager::instance().removeProject();
    }
    void TearDown() override
    {
        for (cProject* read : m_read)
            discardProject(read);
        cProjectManager::instance().removeProject();
    }

    // Reads a file without parent; the project it becomes goes with the test.
    cGraph* readProject(const cObj* i_overrides, const QString& i_file)
    {
        cGraph* graph = readGraphFile(i_overrides, i_file, nullptr);
        if (graph && graph->isProject())
            m_read.append(static_cast<cProject*>(graph));
        return graph;
    }

    QString path(const QString& i_name) const { return dir.path() + QLatin1Char('/') + i_name; }
    QString write(const QString& i_name, const QByteArray& i_text)
    {
        const QString file = path(i_name);
        EXPECT_TRUE(writeFile(file, i_text)) << file.toStdString();
        return file;
    }
    static cProject* project() { return cProjectManager::instance().getProject(); }
    static ReaderBox* box(cGraph* i_graph, const QString& i_path)
    {
        cDfpNode* node = i_graph ? i_graph->findNode(i_path) : nullptr;
        return node && node->isStation() ? static_cast<ReaderBox*>(node) : nullptr;
    }

    QList<cProject*> m_read;
    ScopedSetting noQuestions{QStringLiteral("globals/dataflow/askToSave"), false};
    QTemporaryDir dir;
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
};
