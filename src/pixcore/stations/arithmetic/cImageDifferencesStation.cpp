/*
 * Sets up two image inputs, "img1" and "img2", and one output, "img".
 */
#include "cImageDifferencesStation.h"

cImageDifferencesStation::cImageDifferencesStation()
    : cFunctorStationT(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("img"), QString())
{
}

cImageDifferencesStation::~cImageDifferencesStation() = default;
