#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QSet>

namespace {

// Converters pushed out of the map by a later registration of their pair.
// Others may still hold them, so they live on until the registry is torn
// down.
QList<cTypeConverterBase*>& displacedConverters()
{
    static QList<cTypeConverterBase*>* list = new QList<cTypeConverterBase*>;
    return *list;
}

} // namespace

cTypeConverterBase::cTypeConverterBase(bool i_register, const std::type_info& i_source,
                                       const std::type_info& i_destination)
{
    if (!i_register)
        return;
    ConverterMap& map = converterList();
    const ConverterMap::key_type key{std::type_index(i_source), std::type_index(i_destination)};
    ConverterMap::iterator it = map.find(key);
    if (it == map.end()) {
        map.insert(key, this);
        return;
    }
    if (it.value() && it.value() != this)
        displacedConverters().append(it.value());
    it.value() = this;
}

cTypeConverterBase::cTypeConverterBase(const cTypeConverterBase&)
{
}

cTypeConverterBase& cTypeConverterBase::operator=(const cTypeConverterBase&)
{
    return *this;
}

cTypeConverterBase::~cTypeConverterBase()
{
}

const std::type_info& cTypeConverterBase::getTypeInfoSrc() const
{
    return typeid(void);
}

const std::type_info& cTypeConverterBase::getTypeInfoDst() const
{
    return typeid(void);
}

cTypeConverterBase* cTypeConverterBase::getTypeConverter(const std::type_info& i_source,
                                                         const std::type_info& i_destination)
{
    // Read through a const reference so that a lookup never detaches the map.
    const ConverterMap& map = converterList();
    ConverterMap::const_iterator it =
        map.constFind(ConverterMap::key_type(std::type_index(i_source), std::type_index(i_destination)));
    return it == map.constEnd() ? nullptr : it.value();
}

void cTypeConverterBase::deleteTypeConverter()
{
    // Unhook everything before deleting, so that no entry ever points at a
    // freed converter, and free each object once.
    QSet<cTypeConverterBase*> owned;
    ConverterMap& map = converterList();
    for (ConverterMap::const_iterator it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.value())
            owned.insert(it.value());
    for (cTypeConverterBase* displaced : displacedConverters())
        owned.insert(displaced);
    map.clear();
    displacedConverters().clear();
    for (cTypeConverterBase* converter : owned)
        delete converter;
}

cTypeConverterBase::ConverterMap& cTypeConverterBase::converterList()
{
    // Created on first use, also from static initialisers of other
    // libraries, and never destroyed.
    static ConverterMap* map = new ConverterMap;
    return *map;
}
