// The untyped halves of the typed access templates: what they need of the
// value type and the tracer without every user parsing those headers.
#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTracer.h"

#include <cxxabi.h>
#include <cstdlib>

QString demangledTypeName(const std::type_info& i_type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(i_type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : i_type.name());
    std::free(readable);
    return name;
}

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
