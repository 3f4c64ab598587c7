// Code that faults on purpose, built into its own shared library.
extern "C" __attribute__((visibility("default"))) int orvFaultLibDivide(volatile int *divisor)
{
    volatile int numerator = 7;
    return numerator / *divisor;
}

extern "C" __attribute__((visibility("default"))) void orvFaultLibWrite(int *volatile target)
{
    *target = 1;
}
