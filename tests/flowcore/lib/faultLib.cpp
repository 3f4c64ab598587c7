// Code that faults on purpose, built into a shared library of its own.
#include <cfenv>

#define FAULT_LIB_EXPORT extern "C" __attribute__((visibility("default")))

FAULT_LIB_EXPORT int orvFaultLibDivide(volatile int* divisor)
{
    volatile int numerator = 7;
    return numerator / *divisor;
}

FAULT_LIB_EXPORT void orvFaultLibWrite(volatile int* volatile target)
{
    *target = 1;
}

FAULT_LIB_EXPORT void orvFaultLibIllegal()
{
    __asm__ volatile("ud2");
}

// Division of floats traps only while the exception is unmasked; it is masked
// again by the caller, since a throw leaves this function early.
FAULT_LIB_EXPORT double orvFaultLibFloatDivide(volatile double* divisor)
{
    feenableexcept(FE_DIVBYZERO);
    volatile double numerator = 1.0;
    return numerator / *divisor;
}
