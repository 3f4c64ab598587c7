/*
 * Remaps each camera image through a lookup table that arrives on a second port group.
 * processTable keeps a copy, brings its merged map up to date and takes over the parameters sent
 * with it; processImage then writes the result into a buffer of the output port. Images that come
 * before the first table are traced and dropped, even with Active off, when an image would
 * otherwise go out as a plain copy.
 */
#include "kvarscope/TransformByLutStation.h"

#include "kvarscope/kvarscopeLibrary.h"

#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <cstring>

namespace {

cIPortSpec paramsSpec()
{
    // The tables' sender need not send parameters.
    cIPortSpec spec(QStringLiteral("params"));
    spec.required = false;
    return spec;
}

void zeroImage(cImg& io_img)
{
    const size_t rowBytes = size_t(io_img.getWidth()) * io_img.getXPitch();
    for (unsigned y = 0; y < io_img.getHeight(); ++y)
        std::memset(io_img.getLine<uint8_t>(y), 0, rowBytes);
}

} // namespace

TransformByLutStation::TransformByLutStation()
    : m_tableGroup(this, &TransformByLutStation::processTable, cIPortSpec(QStringLiteral("lut")), paramsSpec())
{
    getParams()[QStringLiteral("Active")].setRefData(m_active, cObj::ObjFlagNone);
    m_tableGroup.registerOutPorts({});
    m_imageGroup.registerOutPorts({&m_out});
}

TransformByLutStation::~TransformByLutStation() = default;

void TransformByLutStation::processTable()
{
    m_lut = m_tableGroup.getValue<0>();
    // The merged map depends on the deviation limit, so a changed limit marks it invalid and the
    // next test rebuilds it. A table that arrives with this limit and a valid map skips the work.
    if (m_lut.rowDeviationLimit() != kRowDeviationLimit) {
        m_lut.setRowDeviationLimit(kRowDeviationLimit);
        m_lut.setMergedMapValid(false);
    }
    if (!m_lut.isMergedMapValid()) {
        m_lut.buildMergedMap();
        m_lut.setMergedMapValid(true);
    }
    getParams().merge(m_tableGroup.getValue<1>(), ObjMergeDefault);
    m_lutReceived = true;
}

bool TransformByLutStation::remapInput(cImg& o_output) const
{
    if (m_input.isKindOf(cImgType::RGB24))
        return m_lut.remapRgb24(m_input, o_output);
    return m_lut.remap(m_input, o_output);
}

void TransformByLutStation::processImage(cBufferT<cImg>* i_img)
{
    m_input = i_img ? i_img->getValue() : cImg();
    if (!m_lutReceived) {
        cTracer& error = kvarscope::tracer(kvarscope::ETrace::TransformByLutError);
        error << "No lut received!";
        error.endMessage(__FILE__, __LINE__);
        return;
    }
    const cImgType* type = m_input.getImgType();
    if (!type || !m_input.isValid())
        return;
    // The result is written into the pooled buffer's own image: once no
    // receiver holds an earlier frame of it, a frame allocates nothing.
    cBufferT<cImg>* buffer = m_out.getFreeBuffer(true);
    if (!buffer)
        return;
    cImg* output = buffer->getWritableValue();
    // sendBuffer is not reached on this path, so the buffer taken above has to be given back here.
    if (!output) {
        buffer->releaseAndUnrefBufferAtPort();
        return;
    }
    if (m_active) {
        // A new image is allocated only when type or layout differs from the input; in a steady
        // stream the pooled memory is reused.
        if (!output->isKindOf(type->getTypeId()) || !output->isStructOf(m_input)) {
            const bool rgb = m_input.isKindOf(cImgType::RGB24);
            *output = cImg(type->getTypeId(), m_input.getWidth(), m_input.getHeight(), rgb ? 3 : 1);
        }
        // A refused image leaves as zeros: no stale pixels of an earlier
        // frame, and the stamp stream stays whole.
        if (!remapInput(*output))
            zeroImage(*output);
    } else {
        *output = m_input.clone();
    }
    // Needed after a remap above all, since a reused image still carries the index of an earlier
    // frame.
    output->setFrameIndex(m_input.getFrameIndex());
    m_out.sendBuffer(buffer, m_imageGroup.getStamp());
}
