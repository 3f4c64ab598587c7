#pragma once
// The factory of the message player, for ".rec" and ".recbin".

#include "mediacore/cPlayerFactory.h"

class cMessagePlayerFactory : public cPlayerFactory
{
public:
    cAbstractPlayer* createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) override;

    static const QStringList& entries();
    // Creates the one factory and registers it.
    static void registerFactory();
};
