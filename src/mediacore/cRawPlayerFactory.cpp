/*
 * Creates raw players for the files that match its one name pattern.
 */
#include "cRawPlayerFactory.h"

#include "mediacore/cRawPlayer.h"

cAbstractPlayer* cRawPlayerFactory::createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
{
    return new cRawPlayer(i_files, i_station);
}

const QStringList& cRawPlayerFactory::entries()
{
    // The pattern alone: the dialogs describe it by itself.
    static const QStringList s_entries = {QStringLiteral("*.bin")};
    return s_entries;
}

void cRawPlayerFactory::registerFactory()
{
    // The registration gets a plain pointer, so the factory is static and outlives this call;
    // further calls pass the same object.
    static cRawPlayerFactory s_factory;
    cPlayerFactory::registerFactory(&s_factory, entries());
}
