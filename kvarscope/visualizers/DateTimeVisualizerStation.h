#pragma once
// "KVAR/DateTimeVisualizer": the wall-clock time of the current frame (the
// recording's start time plus the frame's stamp) as a red text item near the
// top left corner of the image viewer.

#include "kvarscope/kvarscope_export.h"

#include "viewcore/cTextViscom.h"
#include "viewcore/cViscomPort.h"

#include "basecore/cMapObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cImg.h"
#include "pixcore/cIPortImg.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QString>

#include <mutex>

class cImageWidget;

class KVARSCOPE_EXPORT DateTimeVisualizerStation : public cStation
{
    Q_OBJECT

public:
    DateTimeVisualizerStation();
    ~DateTimeVisualizerStation() override;

    // For the tests: the item the viewer was last sent, if any.
    QExplicitlySharedDataPointer<cTextViscom> getTimeText() const;

private slots:
    void imgWidgetAdded(cImageWidget* i_widget);

private:
    void processStartTime(cBufferT<cMapObj>* i_buffer);
    void processTimeImage(cBufferT<cImg>* i_buffer);

    cPortGroup<cMapObj> m_headerGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    QString m_formatString;
    QDateTime m_startTime;
    // Replaced on the GUI thread when an image widget is added, used by the
    // image handler on a worker thread.
    mutable std::mutex m_textMutex;
    QExplicitlySharedDataPointer<cTextViscom> m_timeText;
};
