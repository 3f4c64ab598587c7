#pragma once
// The start-stop detector's motion state (message id 38).

#include <QtGlobal>

struct MotionState
{
    qint32 state = 0;
};
