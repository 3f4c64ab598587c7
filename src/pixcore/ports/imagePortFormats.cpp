/*
 * Turns image format lists into text and compares two of them. staticCheck() gets the other port's
 * list from peerFormats() and answers true at the first shared pair; joinedNames() is called there
 * just to word the mismatch message. No state is kept between calls.
 */
#include "ports/imagePortFormats.h"

#include "pixcore/cIPortImg.h"

#include "basecore/cTracer.h"

#include <QStringList>

namespace imagePortFormats {

QString joinedNames(const FormatList& i_formats)
{
    // Few entries: a linear search for repeats keeps the list order.
    FormatList distinct;
    QStringList names;
    for (const cOPort<cImg>::ImageFormat& format : i_formats) {
        if (distinct.contains(format))
            continue;
        distinct.append(format);
        names.append(cImgType::typeName(format.first));
    }
    return names.join(QLatin1Char(','));
}

const FormatList* peerFormats(const cPortBase* i_peer)
{
    if (const cOPort<cImg>* out = dynamic_cast<const cOPort<cImg>*>(i_peer))
        return &out->getSupportedTypes();
    if (const cIPort<cImg>* in = dynamic_cast<const cIPort<cImg>*>(i_peer))
        return &in->getSupportedTypes();
    // Null input ends here too, since dynamic_cast turns a null pointer into null.
    return nullptr;
}

bool staticCheck(const FormatList& i_own, const cPortBase* i_peer)
{
    const FormatList* peer = peerFormats(i_peer);
    // With nothing to compare, the answer is true, so a peer that is no image port passes.
    if (!peer || peer->isEmpty() || i_own.isEmpty())
        return true;
    // Whole pairs: the wildcard count 0 only applies to received images.
    for (const cOPort<cImg>::ImageFormat& format : i_own)
        if (peer->contains(format))
            return true;
    cTracer::cerr << "Image types do not match: " << joinedNames(i_own) << " and " << joinedNames(*peer);
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

QString helpSuffix(const cPortBase* i_port)
{
    // The port is used unchecked, so it must not be null.
    const QString help = i_port->getHelpInfo();
    if (help.isEmpty())
        return QString();
    return QStringLiteral("</b><br><font color=blue>%1").arg(help);
}

} // namespace imagePortFormats
