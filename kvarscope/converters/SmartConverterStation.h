#pragma once
// "KVAR/SmartConverterStation": answers every played image with the GPIO
// states of its frame. A file list on "filenames" makes it read the list's
// message recording into a table of states per frame; an image on "img"
// gets the row of its frame index, or the default beyond the table.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/GpioStatus.h"

#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QVector>

class KVARSCOPE_EXPORT SmartConverterStation : public cStation
{
public:
    SmartConverterStation();

    void processFileNames(cBufferT<cVectorObj>* i_buffer);
    void processImage(cBufferT<cImg>* i_buffer);

    // One row per frame of the recording last read, for tests.
    const QVector<GpioStatus>& getGpioTable() const { return gpioTable; }

private:
    cPortGroup<cVectorObj> m_filenames{this, &SmartConverterStation::processFileNames, "filenames"};
    cPortGroup<cImg> m_img{this, &SmartConverterStation::processImage, "img"};
    cOPort<GpioStatus> m_gpioStatus{this, QStringLiteral("gpioStatus"), 50000};
    QVector<GpioStatus> gpioTable;
};
