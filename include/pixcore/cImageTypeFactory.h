#pragma once
// Makes the pixel-type object of an id for a channel count. The library's
// start-up registers one creator per id; afterwards the map is only read.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include <QHash>

#include <functional>

class PIXCORE_EXPORT cImageTypeFactory
{
public:
    typedef std::function<cImgType*(unsigned int)> Creator;

    // Made empty on first use; lives until the process ends.
    static QHash<cImgType::ImageTypes, Creator>& getRegistry();
    // Stores the creator when the id has none; true when the id had none
    // (also for an empty creator, which is not stored), false otherwise.
    static bool registerType(const cImgType::ImageTypes& id, const Creator& creator);
    // A new object the caller owns, or null for an id without a creator.
    static cImgType* create(const cImgType::ImageTypes& id, unsigned int channels);

    cImageTypeFactory& operator=(const cImageTypeFactory&) { return *this; }
    cImageTypeFactory& operator=(cImageTypeFactory&&) { return *this; }

private:
    cImageTypeFactory() = delete;
};
