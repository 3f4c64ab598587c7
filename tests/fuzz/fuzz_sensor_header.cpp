// A recording's header as the sensor tools read it: with bit 0 of the first
// byte clear, the rest as attribute text read into the header map (as a
// recording's header is); with it set, the rest's lines as the texts of
// "FormatVersion", "FirmwareVersion" and "Mode". The versions and the
// sensor mode are then read from it.
#include "fuzzSupport.h"

#include "kvarscope/sensorHeader.h"

#include "basecore/cDataValObj.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size < 1)
        return 0;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    cMapObj header;
    if ((data[0] & 1) == 0) {
        header.readString(text);
    } else {
        const QStringList lines = text.split(QLatin1Char('\n'));
        const char* const keys[] = {"FormatVersion", "FirmwareVersion", "Mode"};
        for (int i = 0; i < 3 && i < lines.size(); ++i)
            header[QLatin1String(keys[i])] = new cDataValObj<QString>(lines[i], 0);
    }
    (void)kvarscope::readFormatVersion(header);
    const zuvoVersion firmware = kvarscope::readFirmwareVersion(header);
    const int mode = kvarscope::readSensorMode(header);
    fuzzsupport::require(mode >= kvarscope::SensorModeUnknown && mode <= kvarscope::SensorModeKvarRS,
                         "the mode is one of the three");
    fuzzsupport::require(kvarscope::sensorModeFromText(kvarscope::sensorModeText(mode)) == mode,
                         "the mode's text names it");
    fuzzsupport::require(zuvoVersion(firmware.toString()) == firmware, "a version reads back from its text");
    (void)kvarscope::sensorModeFromFirmware(text);
    return 0;
}
