/*
 * Reports free and maximum space for a storage path.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>
#include <QtGlobal>

namespace orvellane {
namespace events {

class BASECORE_EXPORT DiskUsageEvent : public cEvent
{
public:
    // The caller's category is combined with storage and media rather than replacing them:
    // CategoryWarning yields warning, storage and media together. Free space comes before the
    // maximum, and both are qint64.
    DiskUsageEvent(qint64 freeBytes, qint64 maxBytes, const QString& path, EventCategory category)
        : cEvent(DiskUsageEventType, category | CategoryStorage | CategoryMedia),
          m_freeBytes(freeBytes), m_maxBytes(maxBytes), m_path(path) {}
    qint64 freeBytes() const { return m_freeBytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    const QString& path() const { return m_path; }

private:
    qint64 m_freeBytes;
    qint64 m_maxBytes;
    QString m_path;
};

} // namespace events
} // namespace orvellane
