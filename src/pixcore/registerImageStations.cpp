// The image library's station list. The order carries no meaning; each
// station's issue adds its line here.
#include "stations/registerImageStations.h"

#include "stations/cDelayImg.h"

void registerImageStations()
{
    registerImageStation<cDelayImg>(QStringLiteral("img/timeStampPatcher"));
}
