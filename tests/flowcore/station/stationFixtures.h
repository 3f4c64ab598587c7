#pragma once
// Stations of the station tests: a plain one with parameters, one with
// input port groups and outputs, and access to the manager's station help.

#include "flowcore/SEHException.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include "test_port_support.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <stdexcept>

// Declares "gain" (1.5, with a comment of its own) and "offset" (0), both
// bound to members, and records every enableChanged call.
class PlainStation : public cStation
{
public:
    explicit PlainStation(const QString& i_pixmap = QString()) : cStation(i_pixmap)
    {
        getParams().setSubObject(new cDataRefObj<double>(gain, 0), QStringLiteral("gain"), true);
        getParams().getSubObject(QStringLiteral("gain"))->setComment(QStringLiteral("from the constructor"));
        getParams().setSubObject(new cDataRefObj<int>(offset, 0), QStringLiteral("offset"), true);
    }

    void enableChanged(bool i_on) override { events.append(i_on ? "changed:on" : "changed:off"); }

    double gain = 1.5;
    int offset = 0;
    QStringList events;
};

// A station whose initialize throws what the test chose.
class ThrowingInitStation : public cStation
{
public:
    enum What { Standard, Fault, Other };
    static What s_what;

    void initialize(const cMapObj& i_params) override
    {
        cStation::initialize(i_params);
        switch (s_what) {
        case Standard:
            throw std::runtime_error("init failed");
        case Fault:
            throw SEHException(0xc0000094u, QString(), 0);
        case Other:
            throw 42;
        }
    }
};

// Inputs "in1" (and "in2") in one or two port groups, and "out1", "out2"
// as many as asked for. With preRegistered the first group registered its
// outputs itself in the constructor.
class GroupStation : public cStation
{
public:
    GroupStation(int i_groups, int i_outputs, bool i_preRegistered = false)
    {
        in1.init(this, &group1, QStringLiteral("in1"));
        group1.ports.append(&in1);
        if (i_groups > 1) {
            in2.init(this, &group2, QStringLiteral("in2"));
            group2.ports.append(&in2);
        }
        if (i_outputs > 0)
            out1.init(this, QStringLiteral("out1"));
        if (i_outputs > 1)
            out2.init(this, QStringLiteral("out2"));
        if (i_preRegistered)
            group1.registerOutPorts(QList<cOPortBase*>());
    }

    // The groups outlive the ports that point at them.
    PortTestGroup group1;
    PortTestGroup group2;
    cIPort<double> in1;
    cIPort<double> in2;
    cOPort<double> out1;
    cOPort<double> out2;
};

struct cProjectManagerTestAccess
{
    // Forgets the help read so far; the next request reads the runtime
    // folders again.
    static void resetHelp()
    {
        cProjectManager* manager = &cProjectManager::instance();
        manager->m_stationHelp.clear();
        manager->m_stationHelpRead = false;
    }
    // Marks the help as read, so that only files the test hands over count.
    static void useOnlyGivenFiles()
    {
        resetHelp();
        cProjectManager::instance().m_stationHelpRead = true;
    }
    static bool readFile(const QString& i_file) { return cProjectManager::instance().readXMLHelpFile(i_file); }
    static cMapObj& help() { return cProjectManager::instance().m_stationHelp; }
};

// The text at a '/'-separated path of a tree; "<none>" when nothing is
// there, "<map>" for a container.
inline QString textAt(const cObj& i_tree, const QString& i_path)
{
    const cObj* node = i_tree.getSubObject(i_path);
    if (node == cObj::voidObject() || !node->isValid())
        return QStringLiteral("<none>");
    if (node->isContainer())
        return QStringLiteral("<map>");
    const QString* text = node->getValuePtr<QString>();
    return text ? *text : QStringLiteral("<not text>");
}

inline bool writeTextFile(const QString& i_path, const QByteArray& i_content)
{
    QDir().mkpath(QFileInfo(i_path).absolutePath());
    QFile file(i_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(i_content) == i_content.size();
}

// One station description of a help file.
inline QByteArray stationXml(const QString& i_type, const QString& i_brief, const QString& i_body = QString())
{
    QString text = QStringLiteral("  <station>\n");
    if (!i_type.isNull())
        text += QStringLiteral("    <typename>%1</typename>\n").arg(i_type);
    if (!i_brief.isNull())
        text += QStringLiteral("    <brief>%1</brief>\n").arg(i_brief);
    text += i_body;
    text += QStringLiteral("  </station>\n");
    return text.toUtf8();
}

inline QByteArray helpDocument(const QByteArray& i_stations)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<stations>\n") + i_stations + QByteArray("</stations>\n");
}
