#pragma once
// Stations of the graph tests, registered once under the type names below,
// and a fixture with a current, enabled project that removes its children
// (and with them every channel) before the project goes.

#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "test_node_support.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace graphtest {

// Type names.
extern const QString kBox;     // "ipp/image/filtering/boxFilter": in "in", out "out" (double)
extern const QString kSource;  // "source/number": out "out", out "img" (double)
extern const QString kSink;    // "sink/number": in "in" (double), in "text" (QString)
extern const QString kImage;   // "img/Picture": out "img" (double), out "text" (QString)
extern const QString kViewer;  // "view/number": in "text" (QString), "count" (unsigned int), "value" (double)
extern const QString kPicker;  // "img/picker": in "first" (double), in "second" (double)
extern const QString kBare;    // "sink/bare": no ports at all

// Makes sure the registrations of this program ran.
void registerStations();

// A station with typed ports as members, as stations declare them.
class NumberStation : public cStation
{
    Q_OBJECT

public:
    NumberStation() : cStation(QString()) {}
};

class BoxStation : public NumberStation
{
    Q_OBJECT

public:
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 0};
};

class SourceStation : public NumberStation
{
    Q_OBJECT

public:
    cOPort<double> out{this, QStringLiteral("out"), 0};
    cOPort<double> img{this, QStringLiteral("img"), 0};
};

class SinkStation : public NumberStation
{
    Q_OBJECT

public:
    cIPort<double> in{this, QStringLiteral("in")};
    cIPort<QString> text{this, QStringLiteral("text")};
};

class ImageStation : public NumberStation
{
    Q_OBJECT

public:
    cOPort<double> img{this, QStringLiteral("img"), 0};
    cOPort<QString> text{this, QStringLiteral("text"), 0};
};

class ViewerStation : public NumberStation
{
    Q_OBJECT

public:
    cIPort<QString> text{this, QStringLiteral("text")};
    cIPort<unsigned int> count{this, QStringLiteral("count")};
    cIPort<double> value{this, QStringLiteral("value")};
};

class PickerStation : public NumberStation
{
    Q_OBJECT

public:
    cIPort<double> first{this, QStringLiteral("first")};
    cIPort<double> second{this, QStringLiteral("second")};
};

class BareStation : public NumberStation
{
    Q_OBJECT
};

// A current project, enabled, with helpers that fail the test when a
// station cannot be made.
class GraphFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStations();
        project->setEnabled(true);
    }
    void TearDown() override
    {
        while (project->getNumChildren() > 0)
            project->removeChild(*project->childBegin());
    }

    cStation* station(cGraph* i_graph, const QString& i_type, const QString& i_name = QString())
    {
        cStation* made = i_graph->addStation(i_type, i_name);
        EXPECT_NE(made, nullptr) << i_type.toStdString();
        return made;
    }
    template <typename T>
    T* typed(cGraph* i_graph, const QString& i_type, const QString& i_name = QString())
    {
        return dynamic_cast<T*>(station(i_graph, i_type, i_name));
    }
    cGraph* graph(cGraph* i_parent, const QString& i_name)
    {
        return i_parent->createGraph(nullptr, i_name);
    }

    static QStringList childNames(const cGraph* i_graph)
    {
        QStringList names;
        for (auto it = i_graph->childBegin(); it != i_graph->childEnd(); ++it)
            names.append((*it)->getName());
        return names;
    }
    static QStringList channelNames(const cGraph* i_graph)
    {
        QStringList names;
        for (auto it = i_graph->channelBegin(); it != i_graph->channelEnd(); ++it)
            names.append((*it)->getSymbolicName());
        return names;
    }
    static QStringList outportNames(const cDfpNode* i_node)
    {
        QStringList names;
        for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
            names.append((*it)->getName());
        return names;
    }
    static QStringList inportNames(const cDfpNode* i_node)
    {
        QStringList names;
        for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
            names.append((*it)->getName());
        return names;
    }

    ScopedProject scoped;
    cProject* project = scoped.project;
};

} // namespace graphtest
