/*
 * Converts a number on the value input into a colour before it reaches the functor.
 */
#include "cSubtractConstantFromImageRGBStation.h"

#include <QtGlobal>

cSubtractConstantFromImageRGBStation::cSubtractConstantFromImageRGBStation() = default;

cSubtractConstantFromImageRGBStation::~cSubtractConstantFromImageRGBStation() = default;

void cSubtractConstantFromImageRGBStation::process()
{
    processCopyingWith([this] { takeValue<1>(m_functor.constant, &packedColour); });
}

QColor cSubtractConstantFromImageRGBStation::packedColour(double i_value)
{
    // The casts keep the low 32 bits: 16711680 (0xFF0000) gives red 255, green 0, blue 0, and -1
    // becomes 0xFFFFFFFF, which is white.
    const quint32 packed = quint32(quint64(functorChecks::saturateConstant<qint64>(i_value)));
    return QColor(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF));
}
