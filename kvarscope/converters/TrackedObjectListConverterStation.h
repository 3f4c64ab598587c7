#pragma once
// "KVAR/Converter/TrackedObjectListConverter": tracked-object messages (id 31)
// into TrackedObjectList records. The edition and firmware version come on
// "versionData" from the recording header; until the first map arrives the
// converter reads KVAR-M messages of firmware 0.0.0.0.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/ConverterStation.h"
#include "kvarscope/converters/TrackedObjectListConverter.h"

#include "basecore/cMapObj.h"

class KVARSCOPE_EXPORT TrackedObjectListConverterStation : public ConverterStation<TrackedObjectListConverter, 31>
{
public:
    TrackedObjectListConverterStation();

    void processVersionData(cBufferT<cMapObj>* i_buffer);

    // What the converter reads messages with, for the parameter view and tests.
    const TrackedObjectListConverter& getConverter() const { return m_converter; }

private:
    cPortGroup<cMapObj> m_versionData{this, &TrackedObjectListConverterStation::processVersionData, "versionData"};
};
