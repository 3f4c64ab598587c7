/*
 * Registers one shared factory for the two message file patterns; it makes a new message player
 * for each request.
 */
#include "cMessagePlayerFactory.h"

#include "mediacore/cMessagePlayer.h"

cAbstractPlayer* cMessagePlayerFactory::createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
{
    return new cMessagePlayer(i_files, i_station);
}

const QStringList& cMessagePlayerFactory::entries()
{
    static const QStringList s_entries = {QStringLiteral("*.rec;Orvellane Message File"),
                                          QStringLiteral("*.recbin;Orvellane Binary Message File")};
    return s_entries;
}

void cMessagePlayerFactory::registerFactory()
{
    // Lives until the program ends, since the registration is given its address.
    static cMessagePlayerFactory s_factory;
    cPlayerFactory::registerFactory(&s_factory, entries());
}
