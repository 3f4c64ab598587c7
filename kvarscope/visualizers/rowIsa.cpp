/*
 * Asks the processor about each feature set once and keeps the answer for later calls.
 */
#include "kvarscope/visualizers/rowIsa.h"

namespace rowIsa {

bool hasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return has;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace rowIsa
