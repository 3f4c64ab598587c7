/*
 * Sends images from a node to the ports connected to it, using buffers from a limited pool. A
 * sender either passes an image to send, which fetches a buffer itself, or takes a buffer first,
 * fills it and sends that. Image and stamp are put into the buffer before it goes out, and an
 * optional hook then sees the same image. For work in place, getFreeOrDuplicateBuffer decides
 * between reusing a buffer and copying it.
 */
#include "pixcore/cOPortImg.h"

#include "ports/imagePortFormats.h"

#include <utility>

namespace {

constexpr unsigned UnlimitedBuffers = 2147483647u;

} // namespace

cOPort<cImg>::cOPort(cDfpNode* i_node, const QString& i_name, unsigned i_maxBuffers)
    : cOPortBase(i_node, i_name, i_maxBuffers)
{
}

// Leaves the port without node, name or buffers until init supplies them.
cOPort<cImg>::cOPort() : cOPortBase(nullptr, QString(), 0)
{
}

cOPort<cImg>::~cOPort()
{
    m_sendHook = nullptr;
    acceptedTypes.clear();
}

void cOPort<cImg>::addImageType(cImgType::ImageTypes i_type, unsigned i_channels)
{
    acceptedTypes.append(qMakePair(i_type, i_channels));
}

const std::type_info& cOPort<cImg>::getTypeID() const
{
    return typeid(cImg);
}

QString cOPort<cImg>::getTooltip() const
{
    const QString names = acceptedTypes.isEmpty() ? QStringLiteral("Image") : imagePortFormats::joinedNames(acceptedTypes);
    return QStringLiteral("<font color=red><b>") + names + imagePortFormats::helpSuffix(this);
}

bool cOPort<cImg>::checkStaticData(const cPortBase* i_other) const
{
    return imagePortFormats::staticCheck(acceptedTypes, i_other);
}

cOPortBase* cOPort<cImg>::makeOutport(cDfpNode* i_node, const QString& i_name)
{
    return new cOPort<cImg>(i_node, i_name, 5);
}

cIPortBase* cOPort<cImg>::makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cImport<cImg>(i_inner, i_node, i_name);
}

cOPortBase* cOPort<cImg>::makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cExport<cImg>(i_inner, i_node, i_name);
}

cBuffer* cOPort<cImg>::createBuffer()
{
    return new cBufferT<cImg>(this);
}

// Works once: a port that already has a node is left unchanged, as is one given no node or an
// empty name. A limit of 0 means practically unlimited.
void cOPort<cImg>::init(cDfpNode* i_node, const QString& i_name, unsigned i_maxBuffers)
{
    if (getNode() || !i_node || i_name.isEmpty())
        return;
    // Set before the base binds the "poolSize" parameter, so that a value the
    // node keeps for this port still wins.
    setPoolSize(i_maxBuffers == 0 ? UnlimitedBuffers : i_maxBuffers);
    cOPortBase::init(i_node, i_name);
}

// The cast holds because createBuffer makes cBufferT<cImg> objects. The result can be null, which
// the callers here test.
cBufferT<cImg>* cOPort<cImg>::getFreeBuffer(bool i_wait)
{
    return static_cast<cBufferT<cImg>*>(getFreeBufferBase(i_wait));
}

// Asks to wait for a free buffer; if none comes back, the image is dropped without a message.
void cOPort<cImg>::send(const cImg& i_img, cBufferStamp i_stamp)
{
    if (cBufferT<cImg>* buffer = getFreeBuffer(true))
        send(buffer, i_img, i_stamp);
}

// Clears what an earlier use left in the buffer, so the caller starts with an empty image.
cBufferT<cImg>* cOPort<cImg>::takeEmptiedBuffer()
{
    cBufferT<cImg>* buffer = getFreeBuffer(true);
    if (buffer)
        *buffer->getWritableValue() = cImg();
    return buffer;
}

void cOPort<cImg>::send(cBufferT<cImg>* i_buffer, const cImg& i_img, cBufferStamp i_stamp)
{
    *i_buffer->getWritableValue() = i_img;
    // The stamp must be in place before sendBuffer hands the buffer on. The hook runs after that
    // and gets i_img, not the buffer's content.
    i_buffer->setStamp(i_stamp);
    sendBuffer(i_buffer);
    if (m_sendHook)
        m_sendHook(i_img, getPortPath());
}

// Returns a buffer whose image the caller may change, with o_image pointing to that image. A
// shared buffer is left alone and its image and stamp go into a fresh one. If there is no input or
// no free buffer, both results are null.
cBufferT<cImg>* cOPort<cImg>::getFreeOrDuplicateBuffer(cBufferT<cImg>* i_buffer, cImg*& o_image)
{
    o_image = nullptr;
    if (!i_buffer)
        return nullptr;
    if (cImg* own = i_buffer->getWritableValue()) {
        // Held once: the caller works on this image in place.
        i_buffer->ref();
        o_image = own;
        return i_buffer;
    }
    cBufferT<cImg>* fresh = getFreeBuffer(true);
    if (!fresh)
        return nullptr;
    cImg* image = fresh->getWritableValue();
    *image = i_buffer->getValue();
    fresh->setStamp(i_buffer->getStamp());
    o_image = image;
    return fresh;
}

void cOPort<cImg>::setSendHook(SendHook i_hook)
{
    m_sendHook = std::move(i_hook);
}
