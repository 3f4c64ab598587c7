#include "pixcore/cIPortImg.h"

#include "ports/imagePortFormats.h"

#include "basecore/cTracer.h"
#include "basecore/cTypeConverterBase.h"

#include <deque>
#include <utility>

namespace {

// The accepted images of one delivery, per thread and per nesting depth (a
// callback may deliver to further ports on the same thread), so that the
// list keeps its capacity from one delivery to the next. A deque, so that a
// nested delivery that adds a level leaves the outer list in place.
struct DeliveryScratch
{
    std::deque<QList<cBufferT<cImg>*>> lists;
    size_t depth = 0;
};

DeliveryScratch& deliveryScratch()
{
    static thread_local DeliveryScratch perThread;
    return perThread;
}

// Empties the list without giving up its storage, unless a callback kept a
// copy that shares it.
void emptyList(QList<cBufferT<cImg>*>& io_list)
{
    if (io_list.isDetached())
        io_list.erase(io_list.begin(), io_list.end());
    else
        io_list = QList<cBufferT<cImg>*>();
}

} // namespace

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
}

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

cBufferConverterBase* cIPort<cImg>::makeBufferConverter(const std::type_info& i_source)
{
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(i_source, typeid(cImg));
    if (!converter)
        return nullptr;
    return new cBufferConverter<cImg>(converter->clone());
}

void cIPort<cImg>::setBufferListCallback(BufferListCallback i_callback)
{
    m_bufferListCallback = std::move(i_callback);
}

void cIPort<cImg>::setDirectCallback(DirectCallback i_callback)
{
    m_directCallback = std::move(i_callback);
}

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

void cIPort<cImg>::receiveBuffer(const QList<cBuffer*>& i_buffers, cBufferConverterBase* i_converter, bool i_audit)
{
    const bool audit = i_audit && m_audit;
    const bool history = collectHistory();

    if (m_directCallback) {
        // The direct road skips the format check.
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            if (audit)
                buffer->audit(this, buffer->getStamp(), buffer->toString());
            cBuffer* typed = i_converter ? i_converter->convert(buffer) : buffer;
            if (!typed)
                continue;
            m_directCallback(static_cast<cBufferT<cImg>*>(typed));
            typed->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    if (!m_bufferListCallback) {
        // Nobody takes the buffers: the sender's reference goes at once, so
        // that its pool does not drain until the producer blocks for good.
        for (cBuffer* buffer : i_buffers) {
            if (history)
                updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
            buffer->releaseAndUnrefBufferAtPort();
        }
        return;
    }

    DeliveryScratch& own = deliveryScratch();
    if (own.lists.size() <= own.depth)
        own.lists.resize(own.depth + 1);
    QList<cBufferT<cImg>*>& list = own.lists[own.depth];
    emptyList(list);
    list.reserve(i_buffers.size());
    for (cBuffer* buffer : i_buffers) {
        if (history)
            updateHistory(buffer->getStamp().getStamp(), GraphHistoryEntry::ReceiveBuffer);
        if (audit)
            buffer->audit(this, buffer->getStamp(), buffer->toString());
        cBuffer* typed = i_converter ? i_converter->convert(buffer) : buffer;
        if (!typed)
            continue;
        cBufferT<cImg>* image = static_cast<cBufferT<cImg>*>(typed);
        if (checkDynamicData(image->getValue()))
            list.append(image);
        else
            image->releaseAndUnrefBufferAtPort();
    }
    if (list.isEmpty())
        return;
    ++own.depth;
    struct DepthGuard
    {
        DeliveryScratch& s;
        ~DepthGuard() { --s.depth; }
    } guard{own};
    m_bufferListCallback(list);
    emptyList(list);
}
