// Registers the value types while basecore loads, so that every node made
// afterwards finds its type.

#include "basecore/cValueTypes.h"

namespace {

struct ValueTypesStartup
{
    ValueTypesStartup() { registerValueTypes(); }
};

const ValueTypesStartup s_valueTypesStartup;

} // namespace
