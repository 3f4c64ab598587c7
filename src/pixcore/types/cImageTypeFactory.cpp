/*
 * Maps image type ids to creator functions, filled by registerType() and read by create().
 */
#include "pixcore/cImageTypeFactory.h"

QHash<cImgType::ImageTypes, cImageTypeFactory::Creator>& cImageTypeFactory::getRegistry()
{
    // A function-local static is built on first use, so registrations run during static
    // initialisation find it ready.
    static QHash<cImgType::ImageTypes, Creator> registry;
    return registry;
}

bool cImageTypeFactory::registerType(const cImgType::ImageTypes& id, const Creator& creator)
{
    QHash<cImgType::ImageTypes, Creator>& registry = getRegistry();
    // The first registration of an id wins; a later one gets false and changes nothing.
    if (registry.contains(id))
        return false;
    if (creator)
        registry.insert(id, creator);
    return true;
}

cImgType* cImageTypeFactory::create(const cImgType::ImageTypes& id, unsigned int channels)
{
    const QHash<cImgType::ImageTypes, Creator>& registry = getRegistry();
    const auto it = registry.constFind(id);
    if (it == registry.constEnd())
        return nullptr;
    return it.value()(channels);
}
