// The untyped halves of the typed access templates: what they need of the
// value type and the tracer without every user parsing those headers.
#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"

bool cObj::holdsValueOf(const std::type_info& type) const
{
    const std::type_info* identity = getObjType().getTypeInfo();
    return identity && *identity == type;
}

void cObj::reportNoValueType(const char* text, const std::type_info& type, const char* file, int line)
{
    cTracer::cerr << text << demangledTypeName(type);
    cTracer::cerr.endMessage(file, line);
}
