#ifndef BASECORE_CTYPECONVERTERBASE_H
#define BASECORE_CTYPECONVERTERBASE_H

#include "basecore/basecore_export.h"

#include <QMap>
#include <QPair>

#include <typeindex>
#include <typeinfo>

// Converts a value of one native type into a value of another, through
// untyped pointers. The class is also the process-wide registry in which
// every converter is found by the pair (source identity, destination
// identity). Type identities compare by type name, so an identity taken in
// another library finds the converter registered here.
//
// The registry is filled while libraries start and only read afterwards; it
// takes no lock. A registered converter belongs to the registry.
class BASECORE_EXPORT cTypeConverterBase
{
public:
    // With i_register true the new object is entered under
    // (i_source, i_destination); a converter already registered for that
    // pair is no longer found, and is freed with the others by
    // deleteTypeConverter(). With false nothing is registered.
    cTypeConverterBase(bool i_register, const std::type_info& i_source,
                       const std::type_info& i_destination);
    // A copy is never registered.
    cTypeConverterBase(const cTypeConverterBase&);
    cTypeConverterBase& operator=(const cTypeConverterBase&);
    // Never touches the registry: a registered converter is freed only by
    // deleteTypeConverter().
    virtual ~cTypeConverterBase();

    // Converts the source value into the existing destination object; the
    // caller guarantees both types, having found the converter under them.
    virtual void convert(void* o_destination, const void* i_source) const = 0;
    // A new converter of the same pair, not registered, owned by the caller.
    virtual cTypeConverterBase* clone() const = 0;
    virtual const std::type_info& getTypeInfoSrc() const;
    virtual const std::type_info& getTypeInfoDst() const;

    // The registered converter for exactly this ordered pair, or null. The
    // caller does not own it; clone() it for a private copy.
    static cTypeConverterBase* getTypeConverter(const std::type_info& i_source,
                                                const std::type_info& i_destination);
    // Frees every converter the registry holds, displaced ones included, and
    // empties the registry.
    static void deleteTypeConverter();

private:
    typedef QMap<QPair<std::type_index, std::type_index>, cTypeConverterBase*> ConverterMap;
    static ConverterMap& converterList();
};

#endif // BASECORE_CTYPECONVERTERBASE_H
