#pragma once
// The image output port: flowcore's typed output port written out for cImg.
// Besides the pool of image buffers it carries the list of image formats
// (pixel type, channel count) it produces; the static check at connection
// time and the tooltip read that list.

#include "flowcore/cBufferStamp.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cOPort.h"
#include "flowcore/cOPortBase.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/pixcore_export.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <typeinfo>

extern template class PIXCORE_EXPORT cBufferT<cImg>;

template <>
class PIXCORE_EXPORT cOPort<cImg> : public cOPortBase
{
public:
    // Channel count 0 stands for any count.
    typedef QPair<cImgType::ImageTypes, unsigned> ImageFormat;
    typedef QList<ImageFormat> ImageFormatList;
    typedef std::function<void(const cImg&, const QString&)> SendHook;

    // maxBuffers 0 means 2147483647 buffers.
    cOPort(cDfpNode* i_node, const QString& i_name, unsigned i_maxBuffers);
    // No node and no name; the owner binds it with init().
    cOPort();
    ~cOPort() override;

    void addImageType(cImgType::ImageTypes i_type, unsigned i_channels);
    const ImageFormatList& getSupportedTypes() const { return acceptedTypes; }

    const std::type_info& getTypeID() const override;
    QString getTooltip() const override;
    bool checkStaticData(const cPortBase* i_other) const override;
    cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name) override;
    cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cBuffer* createBuffer() override;

    // Late binding of a default-constructed port; a bound port stays as it is.
    void init(cDfpNode* i_node, const QString& i_name, unsigned i_maxBuffers);

    // Null when the pool is exhausted (without wait) or a stop interrupted the wait.
    cBufferT<cImg>* getFreeBuffer(bool i_wait);
    // Waits for a free buffer; without one (stop) the image is dropped silently.
    void send(const cImg& i_img, cBufferStamp i_stamp);
    // A free buffer (waiting as getFreeBuffer(true)) that has let go of the
    // image it carried last, so that an image made next takes those pixels
    // back from the pool while they are still in cache. Send it with the
    // form below or give it back with releaseAndUnrefBufferAtPort().
    cBufferT<cImg>* takeEmptiedBuffer();
    void send(cBufferT<cImg>* i_buffer, const cImg& i_img, cBufferStamp i_stamp);
    // The buffer itself (one more reference) when the caller holds it alone,
    // else a free buffer of this port with a shared copy of its image and its
    // stamp; o_image points at the image to work on, null with a null result.
    cBufferT<cImg>* getFreeOrDuplicateBuffer(cBufferT<cImg>* i_buffer, cImg*& o_image);

    void setSendHook(SendHook i_hook);

private:
    ImageFormatList acceptedTypes;
    SendHook m_sendHook;
};

// The image input port and the graph border ports of images come with it.
#include "pixcore/cIPortImg.h"
