#pragma once
// The image input port: flowcore's typed input port written out for cImg.
// It carries the list of image formats (pixel type, channel count) it
// accepts: the static check at connection time compares it with the peer's
// list, and every received image is checked against it before the port
// group sees it.

#include "pixcore/cOPortImg.h"

#include "flowcore/cBuffer.h"
#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferConverterBase.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cImport.h"
#include "flowcore/cPortGroup.h"

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"
#include "pixcore/pixcore_export.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <typeinfo>

template <>
class PIXCORE_EXPORT cIPort<cImg> : public cIPortBase
{
public:
    // Channel count 0 stands for any count.
    typedef QPair<cImgType::ImageTypes, unsigned> ImageFormat;
    typedef QList<ImageFormat> ImageFormatList;
    typedef std::function<void(const QList<cBufferT<cImg>*>&)> BufferListCallback;
    typedef std::function<void(cBufferT<cImg>*)> DirectCallback;
    typedef std::function<void(cBufferT<cImg>* const*, int, const cBufferStamp*, bool)> FinishCallback;

    cIPort(cDfpNode* i_node, const QString& i_name);
    // The port group that embeds the port binds it later with init().
    cIPort();
    ~cIPort() override;

    void addImageType(cImgType::ImageTypes i_type, unsigned i_channels);
    const ImageFormatList& getSupportedTypes() const { return acceptedTypes; }

    const std::type_info& getTypeID() const override;
    QString getTooltip() const override;
    bool checkStaticData(const cPortBase* i_other) const override;
    cOPortBase* makeOutport(cDfpNode* i_node, const QString& i_name) override;
    cIPortBase* makeExport(cIPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    cOPortBase* makeExport(cOPortBase* i_inner, cDfpNode* i_node, const QString& i_name) override;
    bool hasDirectCallback() const override { return bool(m_directCallback); }
    cBufferConverterBase* makeBufferConverter(const std::type_info& i_source) override;
    // Images the list does not accept are traced and released here, on the
    // direct road too; so is every buffer that reaches a port without
    // callbacks.
    void receiveBuffer(cBufferSpan i_buffers, cBufferConverterBase* i_converter,
                       bool i_audit) override;
    void receiveFinish(cBufferSpan i_buffers, cBufferConverterBase* i_converter, bool i_audit,
                       const cBufferStamp& i_stamp, const cOPortBase* i_sender, bool i_async) override;

    // The list callback takes over one reference of every buffer it gets;
    // after a direct callback the port drops its reference itself.
    // A list callback set after a finish callback replaces it.
    void setBufferListCallback(BufferListCallback i_callback);
    void setDirectCallback(DirectCallback i_callback);
    // A port group's: the typed images and the stamp a finish passes on, at once.
    void setFinishCallback(FinishCallback i_callback);

private:
    bool checkDynamicData(const cImg& i_img) const;

    ImageFormatList acceptedTypes;
    BufferListCallback m_bufferListCallback;
    DirectCallback m_directCallback;
    FinishCallback m_finishCallback;
};

// Compiled once in pixcore; every other user finds them there.
extern template class PIXCORE_EXPORT cImport<cImg>;
extern template class PIXCORE_EXPORT cExport<cImg>;
extern template class PIXCORE_EXPORT cBufferConverter<cImg>;

// The groups over one image and over two images, compiled once in pixcore
// too. Declared here, where every group over images finds them: a source
// that built its own copy would hide pixcore's from the other libraries.
#define PIXCORE_PORT_GROUP_LISTS(HOW)        \
    FLOWCORE_PORT_GROUP_ONE(HOW, cImg)       \
    FLOWCORE_PORT_GROUP_TWO(HOW, cImg, cImg)

PIXCORE_PORT_GROUP_LISTS(extern template class PIXCORE_EXPORT)
