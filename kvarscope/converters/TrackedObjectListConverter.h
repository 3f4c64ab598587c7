#pragma once
// Message id 31, the sensor's tracked objects of one frame, in any of the
// five record layouts of the sensor's firmware history and two editions.
// The edition and firmware version set which layouts a message may have.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/TrackedObjectList.h"
#include "kvarscope/camera/zuvoVersion.h"
#include "kvarscope/converters/ConverterBase.h"

class KVARSCOPE_EXPORT TrackedObjectListConverter : public ConverterBase<TrackedObjectList>
{
public:
    bool convert(const cMsg& i_msg, TrackedObjectList& o_record) override;

    void setRSMode(bool i_on) { isRSMode = i_on; }
    void setFirmwareVersion(const zuvoVersion& i_version) { firmwareVersion = i_version; }
    bool getRSMode() const { return isRSMode; }
    const zuvoVersion& getFirmwareVersion() const { return firmwareVersion; }

private:
    bool convertRS(const cMsg& i_msg, TrackedObjectList& o_record) const;
    bool convertM(const cMsg& i_msg, TrackedObjectList& o_record) const;

    bool isRSMode = false;
    zuvoVersion firmwareVersion;
};
