/*
 * Gives processCopyingWith a step that takes the three colour numbers into the functor.
 */
#include "cMultiplyConstantWithImageRGBStation.h"

cMultiplyConstantWithImageRGBStation::cMultiplyConstantWithImageRGBStation() : cConstantStationT("red", "green", "blue") {}

cMultiplyConstantWithImageRGBStation::~cMultiplyConstantWithImageRGBStation() = default;

void cMultiplyConstantWithImageRGBStation::process()
{
    processCopyingWith([this] {
        // The indices follow the constructor's names: 1 is "red", 2 "green", 3 "blue".
        takeValue<1>(m_functor.constantRed);
        takeValue<2>(m_functor.constantGreen);
        takeValue<3>(m_functor.constantBlue);
    });
}
