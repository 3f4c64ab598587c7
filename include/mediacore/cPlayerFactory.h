#pragma once
// The registry of player factories, keyed by file-type filter ("pattern;
// description;pattern;description..."). The first file's extension picks the
// factory; what no factory claims plays in the image player.

#include "mediacore/mediacore_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class cAbstractPlayer;
class cMultiPlayerStation;

class MEDIACORE_EXPORT cPlayerFactory : public QObject
{
public:
    // A new player for the files, never null; owned by the caller.
    static cAbstractPlayer* create(const QStringList& i_files, cMultiPlayerStation* i_station);

    // A new player, no file opened yet.
    virtual cAbstractPlayer* createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) = 0;

    // Enters the factory under its entries joined with ";" and adds the
    // entries to the registry's player file types.
    static void registerFactory(cPlayerFactory* i_factory, const QStringList& i_entries);

protected:
    static QMap<QString, cPlayerFactory*>& factories();
};
