/*
 * Tells how many frames a named source dropped, filed as a warning about a data source and its
 * data.
 */
#pragma once

#include "basecore/basecore_export.h"
#include "basecore/cEvent.h"

#include <QString>
#include <QtGlobal>

namespace orvellane {
namespace events {

class BASECORE_EXPORT FrameDropEvent : public cEvent
{
public:
    FrameDropEvent(const QString& sourceName, quint32 droppedFrames)
        : cEvent(FrameDropEventType, CategoryWarning | CategoryDataSource | CategoryData),
          m_droppedFrames(droppedFrames), m_sourceName(sourceName) {}
    // The count is stored as given; nothing here adds up successive events.
    quint32 droppedFrames() const { return m_droppedFrames; }
    const QString& sourceName() const { return m_sourceName; }

private:
    quint32 m_droppedFrames;
    QString m_sourceName;
};

} // namespace events
} // namespace orvellane
