#pragma once
// "i1" times "i2" (or "constant").

#include "samples/cArithmeticStation.h"

#include <QString>

class cMultStation : public cArithmeticStation
{
protected:
    double combine(double i_a, double i_b) const override { return i_b * i_a; }
};
