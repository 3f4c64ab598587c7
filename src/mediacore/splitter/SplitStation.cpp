/*
 * Counts the images it receives and writes a regular selection of them to files named by the
 * checked template. The parameters are bound to the members, process() advances the number for
 * skipped images too, and start() resets it only for a restart, so after other starts the count
 * goes on.
 */
#include "splitter/SplitStation.h"

#include "splitter/filenameTemplate.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

namespace orvellane {
namespace imageLibrary {

SplitStation::SplitStation()
{
    getParams()[QStringLiteral("offset")].setRefData(m_offset, cObj::ObjFlagNone);
    getParams()[QStringLiteral("delta")].setRefData(m_delta, cObj::ObjFlagNone);
    getParams()[QStringLiteral("folder")].setRefData(m_folder, cObj::ObjFlagNone);
    getParams()[QStringLiteral("filenameTemplate")].setRefData(m_filenameTemplate, cObj::ObjFlagNone);
}

SplitStation::~SplitStation() = default;

bool SplitStation::canStart()
{
    if (filenameTemplate::check(m_filenameTemplate) != filenameTemplate::EIntegerLength::Invalid)
        return true;
    cTracer::cerr << getPathName()
                  << ": The file name template must hold exactly one integer conversion (such as %04d).";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

void SplitStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    if (i_reason.testFlag(StartReasonRestart))
        m_imageNumber = 0;
}

void SplitStation::process(cBufferT<cImg>* i_buffer)
{
    const quint32 number = m_imageNumber++;
    const quint32 step = m_delta > 1 ? m_delta : 1;
    // With an offset of 3 and a delta of 2 the images 3, 5 and 7 are written. The first test keeps
    // the unsigned subtraction from wrapping, and a delta of 0 counts as 1, so the remainder is
    // defined.
    if (number < m_offset || (number - m_offset) % step != 0)
        return;
    // The template may have changed since the start: a name that no longer
    // passes the check is not written.
    const QString name = filenameTemplate::format(m_filenameTemplate, number);
    if (!name.isEmpty())
        i_buffer->getValue().writeImg(m_folder + name);
}

} // namespace imageLibrary
} // namespace orvellane
