#pragma once
// Stations and helpers of the graph-writer tests: a registered station type
// with parameters of every kind, one input and one output port, and a
// current project to build graphs in.

#include "test_node_support.h"
#include "test_port_support.h"

#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cStation.h"

#include "basecore/cMapObj.h"
#include "basecore/cObj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Parameters: gain (double, 1), label (text "box"), cache (never written),
// opts (a map a = 1, b = 2, with a never-written entry) and taps (the
// vector [1, 2, 3]).
class WriterBox : public cStation
{
    Q_OBJECT

public:
    static const char* typeName() { return "test/writerBox"; }
    static void registerType()
    {
        static const bool registered =
            cStation::registercStation(QString::fromLatin1(typeName()), [] { return new WriterBox; });
        (void)registered;
    }

    WriterBox() : m_out(this, QStringLiteral("out"), 0)
    {
        m_in.init(this, &m_group, QStringLiteral("in"));
        m_group.ports.append(&m_in);
        getParams()[QStringLiteral("gain")].setRefData(m_gain, cObj::ObjFlagNone);
        getParams()[QStringLiteral("label")].setValData(QStringLiteral("box"), cObj::ObjFlagNone);
        getParams()[QStringLiteral("cache")].setValData(4242, cObj::ObjFlagNotSaved);
        cObj* opts = cObj::createFromString(QStringLiteral("{ a = 1; b = 2; scratch = 777; }"));
        opts->getSubObject(QStringLiteral("scratch"))->setFlag(cObj::ObjFlagNotSaved, true);
        getParams().setSubObject(opts, QStringLiteral("opts"), true);
        getParams().setSubObject(cObj::createFromString(QStringLiteral("[1, 2, 3]")), QStringLiteral("taps"), true);
    }

    cOPort<int>& out() { return m_out; }
    cIPort<int>& in() { return m_in; }
    double m_gain = 1.0;

private:
    PortTestGroup m_group;
    cIPort<int> m_in;
    cOPort<int> m_out;
};

// Reads a whole file as bytes; empty when missing.
inline QByteArray fileBytes(const QString& i_path)
{
    QFile file(i_path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool writeBytes(const QString& i_path, const QByteArray& i_bytes)
{
    QFile file(i_path);
    return file.open(QIODevice::WriteOnly) && file.write(i_bytes) == i_bytes.size();
}

// The files of a folder, sorted, with their bytes.
inline QMap<QString, QByteArray> folderFiles(const QString& i_folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(i_folder).entryList(QDir::Files, QDir::Name))
        files.insert(name, fileBytes(i_folder + QLatin1Char('/') + name));
    return files;
}

// A current project named as asked, enabled, with helpers to fill it.
struct WriterWorld
{
    explicit WriterWorld(const QString& i_name = QStringLiteral("flow")) : scoped(i_name)
    {
        WriterBox::registerType();
        project->setEnabled(true);
    }

    WriterBox* box(const QString& i_name, cGraph* i_parent = nullptr)
    {
        cGraph* parent = i_parent ? i_parent : project;
        auto* station = static_cast<WriterBox*>(parent->addStation(QString::fromLatin1(WriterBox::typeName()), i_name));
        EXPECT_NE(station, nullptr) << i_name.toStdString();
        if (station)
            station->setEnabled(true);
        return station;
    }
    cGraph* graph(const QString& i_name, cGraph* i_parent = nullptr, const char* i_params = nullptr)
    {
        cMapObj params;
        if (i_params)
            params = mapOf(i_params);
        cGraph* graph = (i_parent ? i_parent : project)->createGraph(&params, i_name);
        EXPECT_NE(graph, nullptr);
        graph->setEnabled(true);
        return graph;
    }
    QString path(const QString& i_name) const { return dir.path() + QLatin1Char('/') + i_name; }

    // Deleting a project leaves its channels and border ports: taking the
    // children out first frees them.
    ~WriterWorld()
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
    }

    TraceLines trace{TraceLines::DropHeldBack};
    ScopedProject scoped;
    cProject* project = scoped.project;
    QTemporaryDir dir;
};
