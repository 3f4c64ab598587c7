/*
 * Receives images for a node and hands them to the callbacks the node has set. A list of accepted
 * formats governs the port: it is compared with the other port through checkStaticData, and
 * checkDynamicData tests an image's actual type and channel count. The receive methods leave the
 * delivery itself to the base templates and supply that test together with the callbacks. The port
 * also creates the matching output, import and export ports and the buffer converter for a foreign
 * source type.
 */
#include "pixcore/cIPortImg.h"

#include "ports/imagePortFormats.h"

#include "flowcore/cIPortDelivery.h"

#include "basecore/cTracer.h"
#include "basecore/cTypeConverterBase.h"

#include <utility>

cIPort<cImg>::cIPort(cDfpNode* i_node, const QString& i_name) : cIPortBase(i_node, i_name)
{
}

cIPort<cImg>::cIPort() : cIPortBase(nullptr, QString())
{
}

cIPort<cImg>::~cIPort()
{
    acceptedTypes.clear();
    m_directCallback = nullptr;
    m_bufferListCallback = nullptr;
    m_finishCallback = nullptr;
}

// A channel count of 0 accepts any number of channels of that type. The first entry added ends the
// state in which an empty list accepts everything.
void cIPort<cImg>::addImageType(cImgType::ImageTypes i_type, unsigned i_channels)
{
    acceptedTypes.append(qMakePair(i_type, i_channels));
}

const std::type_info& cIPort<cImg>::getTypeID() const
{
    return typeid(cImg);
}

QString cIPort<cImg>::getTooltip() const
{
    const QString names = acceptedTypes.isEmpty() ? QStringLiteral("All") : imagePortFormats::joinedNames(acceptedTypes);
    return QStringLiteral("Supported types: <font color=red><b>") + names + imagePortFormats::helpSuffix(this);
}

bool cIPort<cImg>::checkStaticData(const cPortBase* i_other) const
{
    return imagePortFormats::staticCheck(acceptedTypes, i_other);
}

cOPortBase* cIPort<cImg>::makeOutport(cDfpNode* i_node, const QString& i_name)
{
    // The 5 is the limit on buffers given to the new port.
    return new cOPort<cImg>(i_node, i_name, 5);
}

cIPortBase* cIPort<cImg>::makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cImport<cImg>(i_inner, i_node, i_name);
}

cOPortBase* cIPort<cImg>::makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name)
{
    return new cExport<cImg>(i_inner, i_node, i_name);
}

// Gives null when no converter from the source type to cImg is found. Otherwise the new buffer
// converter gets a clone, not the converter that the lookup returned.
cBufferConverterBase* cIPort<cImg>::makeBufferConverter(const std::type_info& i_source)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(i_source, typeid(cImg));
    if (!converter)
        return nullptr;
    return new cBufferConverter<cImg>(converter->clone());
}

// Also drops the finish callback, so a node that wants both must call setFinishCallback after
// this.
void cIPort<cImg>::setBufferListCallback(BufferListCallback i_callback)
{
    m_bufferListCallback = std::move(i_callback);
    m_finishCallback = nullptr;
}

void cIPort<cImg>::setFinishCallback(FinishCallback i_callback)
{
    m_finishCallback = std::move(i_callback);
}

void cIPort<cImg>::setDirectCallback(DirectCallback i_callback)
{
    m_directCallback = std::move(i_callback);
}

// One matching entry is enough. With only UInt8 and 1 channel listed, a UInt8 image of 3 channels
// is traced and refused; listed with 0 channels, it passes. An image without a type counts as
// Invalid with 0 channels, yet an empty list lets even that through.
bool cIPort<cImg>::checkDynamicData(const cImg& i_img) const
{
    if (acceptedTypes.isEmpty())
        return true;
    const cImgType* type = i_img.getImgType();
    const cImgType::ImageTypes id = type ? type->getTypeId() : cImgType::Invalid;
    const unsigned channels = type ? type->getNumChannels() : 0u;
    for (const ImageFormat& format : acceptedTypes)
        if (format.first == id && (format.second == channels || format.second == 0))
            return true;
    cTracer::cerr << getPortPath() << " does not support images of type: " << cImgType::typeName(id) << " with "
                  << channels << " channels.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

void cIPort<cImg>::receiveBuffer(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit)
{
    deliver<cBufferT<cImg>>(i_buffers, i_converter, i_audit, m_directCallback, m_bufferListCallback,
                            [this](const cBufferT<cImg>& i_image) { return checkDynamicData(i_image.getValue()); });
}

// Differs from receiveBuffer in passing the finish callback instead of the list callback, along
// with the stamp, the sender and the async flag.
void cIPort<cImg>::receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                                 const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async)
{
    deliverFinish<cBufferT<cImg>>(i_buffers, i_converter, i_audit, i_stamp, i_sender, i_async, m_directCallback,
                                  m_finishCallback,
                                  [this](const cBufferT<cImg>& i_image) { return checkDynamicData(i_image.getValue()); });
}
