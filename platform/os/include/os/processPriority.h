#pragma once
// Process priority classes of the configuration ("globals/dataflow/priority")
// as Linux nice values. Nice belongs to each thread, so the value is applied
// to every thread the process has at the time of the call.

#include "os/os_export.h"

#include <QtGlobal>

namespace orvos {

// The nice value of a priority class: 64 idle 19, 16384 below normal 10,
// 32 normal 0, 32768 above normal -5, 128 high -10, 256 real time -20.
// False for any other value.
OS_EXPORT bool niceForPriorityClass(quint32 priorityClass, int& o_nice);

// Sets the class's nice value on every thread of /proc/self/task. True only
// when the class is known and every thread holds that value afterwards.
OS_EXPORT bool setProcessPriorityClass(quint32 priorityClass);

} // namespace orvos
