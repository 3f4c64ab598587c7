#pragma once
// Helpers of the image port tests: plain nodes of a project that is the
// current one, image ports on them, images of a given format and a
// collector of what an input port hands on.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "traceCapture.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

// A station-like node without ports of its own.
class ImagePortNode : public cDfpNode
{
public:
    ImagePortNode(cGraph* i_parent, const QString& i_name) : cDfpNode(i_parent, i_name) { setEnabled(true); }
};

// A current project with nodes and ports; channels go before the ports.
class ImagePortWorld
{
public:
    ImagePortWorld() : project(QStringLiteral("proj"))
    {
        project.setEnabled(true);
        m_previous = cProjectManager::instance().setProject(&project);
    }
    ~ImagePortWorld()
    {
        for (cPortBase* port : m_ports)
            port->removeChannels();
        for (auto it = m_ports.rbegin(); it != m_ports.rend(); ++it)
            delete *it;
        m_nodes.clear();
        cProjectManager::instance().setProject(m_previous);
    }

    ImagePortNode& node(const QString& i_name)
    {
        m_nodes.emplace_back(new ImagePortNode(&project, i_name));
        return *m_nodes.back();
    }
    template <typename P>
    P& adopt(P* i_port)
    {
        m_ports.push_back(i_port);
        return *i_port;
    }
    cOPort<cImg>& out(cDfpNode& i_node, const QString& i_name, unsigned i_maxBuffers = 5)
    {
        return adopt(new cOPort<cImg>(&i_node, i_name, i_maxBuffers));
    }
    cIPort<cImg>& in(cDfpNode& i_node, const QString& i_name) { return adopt(new cIPort<cImg>(&i_node, i_name)); }

    // What a start does for the ports: no history, receivers rebuilt.
    void prepare()
    {
        for (cPortBase* port : m_ports)
            port->enableAndClearHistory(false);
        for (cPortBase* port : m_ports)
            if (port->isOutport())
                static_cast<cOPortBase*>(port)->resetReceiver();
        for (cPortBase* port : m_ports)
            if (port->isInport()) {
                static_cast<cIPortBase*>(port)->resetActiveSenders();
                static_cast<cIPortBase*>(port)->clearPendingStamps();
            }
    }

    cProject project;

private:
    cProject* m_previous = nullptr;
    std::vector<std::unique_ptr<ImagePortNode>> m_nodes;
    std::vector<cPortBase*> m_ports;
};

typedef cIPort<cImg>::ImageFormatList FormatList;

inline cImg namedImage(cImgType::ImageTypes i_type, unsigned i_channels, const QString& i_name)
{
    cImg image(i_type, 4, 3, i_channels);
    image.setName(i_name);
    return image;
}

// What the input port hands to its list callback: the names of the images,
// list by list; the buffers are kept until release().
struct ImageCollector
{
    void attach(cIPort<cImg>& i_port)
    {
        i_port.setBufferListCallback([this](const QList<cBufferT<cImg>*>& i_list) {
            QStringList names;
            for (cBufferT<cImg>* buffer : i_list) {
                names.append(buffer->getValue().getName());
                held.append(buffer);
            }
            lists.append(names);
        });
    }
    void release()
    {
        for (cBufferT<cImg>* buffer : held)
            buffer->releaseAndUnrefBufferAtPort();
        held.clear();
    }
    ~ImageCollector() { release(); }

    QList<QStringList> lists;
    QList<cBufferT<cImg>*> held;
};

class ErrorLines : public orvtest::TraceCapture
{
public:
    ErrorLines() : TraceCapture(DropHeldBack) {}
};
