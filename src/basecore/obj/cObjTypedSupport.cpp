// The untyped halves of the typed access templates: what they need of the
// value type and the tracer without every user parsing those headers.
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"

#include <cxxabi.h>

#include <cstdlib>

bool cObj::holdsValueOf(const std::type_info& type) const
{
    const std::type_info* identity = getObjType().getTypeInfo();
    return identity && *identity == type;
}

void cObj::reportNoValueType(const char* text, const std::type_info& type, const char* file, int line)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : type.name());
    std::free(readable);
    cTracer::cerr << text << name;
    cTracer::cerr.endMessage(file, line);
}
