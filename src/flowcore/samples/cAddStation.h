#pragma once
// "i1" plus "i2" (or "constant").

#include "samples/cArithmeticStation.h"

#include <QString>

class cAddStation : public cArithmeticStation
{
protected:
    double combine(double i_a, double i_b) const override { return i_a + i_b; }
};
