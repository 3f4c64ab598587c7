#pragma once
// The state of one general-purpose input or output (message ids 36 and 42).

#include <QtGlobal>

struct GpioStatusMsg_t
{
    quint32 gpioIndex = 0;
    qint32 gpioValue = 0;
};
