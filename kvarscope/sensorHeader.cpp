/*
 * Turns text values of a recording's header into version objects and a sensor mode. The version
 * readers and readSensorMode fetch their text through readHeaderText. A version falls back to a
 * default string, while the mode tries its own key first and the firmware text second. No state is
 * kept between calls, so the functions can be called in any order.
 */
#include "kvarscope/sensorHeader.h"

#include "kvarscope/camera/zuvoText.h"

#include "basecore/cObj.h"

#include <string>
#include <vector>

namespace kvarscope {

bool readHeaderText(const cObj& i_header, const QString& i_key, QString& o_text)
{
    return i_header.getValue<QString>(o_text, i_key);
}

namespace {

zuvoVersion readVersion(const cObj& i_header, const QString& i_key, const char* i_default)
{
    QString text;
    if (!readHeaderText(i_header, i_key, text))
        text = QString::fromLatin1(i_default);
    return zuvoVersion(text.toStdString());
}

} // namespace

zuvoVersion readFormatVersion(const cObj& i_header)
{
    return readVersion(i_header, QStringLiteral("FormatVersion"), "1.0.0.0");
}

zuvoVersion readFirmwareVersion(const cObj& i_header)
{
    return readVersion(i_header, QStringLiteral("FirmwareVersion"), "0.0.0.0");
}

int sensorModeFromFirmware(const QString& i_firmware)
{
    std::vector<std::string> parts;
    // The count is checked first because parts[0] and parts[1] are read below; "1" alone ends
    // here.
    if (zuvoText::split(i_firmware.toStdString(), ".", parts, true) < 2)
        return SensorModeUnknown;
    const int first = zuvoText::toInt(parts[0]);
    const int second = zuvoText::toInt(parts[1]);
    // "1.3.7" gives 1 and 3 and so KVAR-M, while "1.4" and "2.0" fall through to KVAR-RS.
    if (first == 1 && second >= 0 && second <= 3)
        return SensorModeKvarM;
    return SensorModeKvarRS;
}

int sensorModeFromText(const QString& i_text)
{
    // The comparison is exact and case-sensitive, so "kvar-m" is unknown.
    if (i_text == QLatin1String("KVAR-M"))
        return SensorModeKvarM;
    if (i_text == QLatin1String("KVAR-RS"))
        return SensorModeKvarRS;
    return SensorModeUnknown;
}

QString sensorModeText(int i_mode)
{
    switch (i_mode) {
    case SensorModeKvarM:
        return QStringLiteral("KVAR-M");
    case SensorModeKvarRS:
        return QStringLiteral("KVAR-RS");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

int readSensorMode(const cObj& i_header)
{
    QString text;
    if (readHeaderText(i_header, QStringLiteral("Mode"), text)) {
        const int mode = sensorModeFromText(text);
        // A Mode text that matches neither name does not end the search; the firmware version is
        // still tried.
        if (mode != SensorModeUnknown)
            return mode;
    }
    if (readHeaderText(i_header, QStringLiteral("FirmwareVersion"), text))
        return sensorModeFromFirmware(text);
    return SensorModeUnknown;
}

} // namespace kvarscope
