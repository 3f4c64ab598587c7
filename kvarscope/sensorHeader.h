#pragma once
// The readers of a sensor recording's header: its format and firmware
// versions and the sensor edition (mode) that made the recording.
// Sensor modes: 0 unknown, 1 KVAR-M, 2 KVAR-RS.

#include "kvarscope/camera/zuvoVersion.h"
#include "kvarscope/kvarscope_export.h"

#include <QString>

class cObj;

namespace kvarscope {

enum ESensorMode
{
    SensorModeUnknown = 0,
    SensorModeKvarM = 1,
    SensorModeKvarRS = 2
};

// The text of a key of the header; false when the header is the void
// object, the key is missing or names a container, or the value has no
// text form.
KVARSCOPE_EXPORT bool readHeaderText(const cObj& i_header, const QString& i_key, QString& o_text);

// "FormatVersion", or 1.0.0.0 when it cannot be read.
KVARSCOPE_EXPORT zuvoVersion readFormatVersion(const cObj& i_header);
// "FirmwareVersion", or 0.0.0.0 when it cannot be read.
KVARSCOPE_EXPORT zuvoVersion readFirmwareVersion(const cObj& i_header);
// An explicit "Mode" of "KVAR-M" or "KVAR-RS" wins; otherwise the firmware
// version decides; without either the mode is unknown.
KVARSCOPE_EXPORT int readSensorMode(const cObj& i_header);
// Firmware 1.0 to 1.3 is KVAR-M; any other two-part version KVAR-RS; a
// single number says nothing.
KVARSCOPE_EXPORT int sensorModeFromFirmware(const QString& i_firmware);
KVARSCOPE_EXPORT int sensorModeFromText(const QString& i_text);
KVARSCOPE_EXPORT QString sensorModeText(int i_mode);

} // namespace kvarscope
