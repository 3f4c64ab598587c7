#pragma once
// Helpers of the image port tests: the shared port world with image ports,
// images of a given format and a collector of what an input port hands on.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "portWorld.h"
#include "traceCapture.h"

#include <QList>
#include <QString>
#include <QStringList>

using ImagePortNode = PortTestNode;

// The port world with image ports; an output holds five buffers unless told.
class ImagePortWorld : public PortWorld
{
public:
    cOPort<cImg>& out(cDfpNode& i_node, const QString& i_name, unsigned i_maxBuffers = 5)
    {
        return PortWorld::out<cImg>(i_node, i_name, i_maxBuffers);
    }
    cIPort<cImg>& in(cDfpNode& i_node, const QString& i_name) { return PortWorld::in<cImg>(i_node, i_name); }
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
