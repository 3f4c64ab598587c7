#pragma once
// The factory of the video and image player, with its 23 file types.

#include "mediacore/cPlayerFactory.h"

class cImagePlayerFactory : public cPlayerFactory
{
public:
    cAbstractPlayer* createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) override;

    // The file types in the order they are offered.
    static const QStringList& entries();
    // Creates the one factory and registers it.
    static void registerFactory();
};
