/*
 * Adds just a constructor and a destructor to the time stamp patcher base.
 */
#include "stations/cDelayImg.h"

cDelayImg::cDelayImg() = default;

cDelayImg::~cDelayImg() = default;
