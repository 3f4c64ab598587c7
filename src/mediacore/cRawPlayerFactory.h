#pragma once
// The factory of the raw player, for "*.bin".

#include "mediacore/cPlayerFactory.h"

class cRawPlayerFactory : public cPlayerFactory
{
public:
    cAbstractPlayer* createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) override;

    static const QStringList& entries();
    // Creates the one factory and registers it.
    static void registerFactory();
};
