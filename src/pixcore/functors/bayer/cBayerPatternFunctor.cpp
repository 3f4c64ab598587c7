/*
 * Gives cBayerPatternFunctor its defaulted constructor and destructor, without further logic.
 */
#include "pixcore/cBayerPatternFunctor.h"

cBayerPatternFunctor::cBayerPatternFunctor() = default;

cBayerPatternFunctor::~cBayerPatternFunctor() = default;
