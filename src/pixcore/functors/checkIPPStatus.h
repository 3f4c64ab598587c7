#pragma once
// Kit statuses into exceptions: every non-zero status, warnings included.

#include <ipp/ippcore.h>

#include <QString>

#include <stdexcept>

inline void checkIPPStatus(IppStatus status)
{
    if (status == ippStsNoErr)
        return;
    const QString text = QStringLiteral("%1: %2").arg(QStringLiteral("checkIPPStatus"),
                                                       QString::fromLatin1(ippGetStatusString(status)));
    throw std::runtime_error(text.toLocal8Bit().toStdString());
}
