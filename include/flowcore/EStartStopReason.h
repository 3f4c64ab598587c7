#pragma once
// Why a data flow starts and why it stopped. Both are flag sets: the runtime
// accumulates stop reasons and derives the start reasons from them.

#include <QFlags>
#include <QMetaType>

enum EStartReason
{
    StartReasonFirstStart = 0x1, // first start of this project
    StartReasonResume = 0x2,     // resume after a pause
    StartReasonRestartData = 0x4, // restart after an error or the end of the data
    StartReasonRestart = 0x8     // restart after a user stop or changed thread groups
};
Q_DECLARE_FLAGS(EStartReasons, EStartReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(EStartReasons)

enum EStopReason
{
    StopReasonNone = 0x1,      // no reason given since the last start
    StopReasonPause = 0x2,     // stopped, able to resume
    StopReasonEndOfData = 0x4, // an error or the end of the data
    StopReasonUser = 0x8       // stopped, unable to resume
};
Q_DECLARE_FLAGS(EStopReasons, EStopReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(EStopReasons)

// Stop requests travel between threads in queued signals under this name.
Q_DECLARE_METATYPE(EStopReasons)
