/*
 * Chooses a player by the extension of the first file. Factories enter themselves in a shared map
 * under their joined patterns, create walks that map, and cImagePlayer takes what no factory
 * accepts. A factory must be registered before create is called to be considered.
 */
#include "mediacore/cPlayerFactory.h"

#include "mediacore/cImagePlayer.h"
#include "mediacore/cRawPlayer.h"

#include "basecore/cFileSystem.h"
#include "basecore/cReg.h"

QMap<QString, cPlayerFactory*>& cPlayerFactory::factories()
{
    // Built on the first call, so factories can register during static initialisation, whatever
    // the order of the source files.
    static QMap<QString, cPlayerFactory*> s_factories;
    return s_factories;
}

void cPlayerFactory::registerFactory(cPlayerFactory* i_factory, const QStringList& i_entries)
{
    // The joined entries are the key: a second factory with the same entries replaces the first in
    // the map.
    factories().insert(i_entries.join(QLatin1Char(';')), i_factory);
    cReg::instance().getPlayerExtensions() << i_entries;
}

cAbstractPlayer* cPlayerFactory::create(const QStringList& i_files, cMultiPlayerStation* i_station)
{
    const QString ext = cFileSystem::extractExtension(i_files.value(0)).toLower();
    if (!ext.isEmpty()) {
        // The map is sorted by key, so when two factories share an extension the key order
        // decides, not the order of registration.
        for (auto it = factories().constBegin(); it != factories().constEnd(); ++it) {
            // Patterns at even places; the descriptions between them never match.
            const QStringList parts = it.key().split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
            for (int i = 0; i < parts.size(); i += 2)
                if (ext.compare(parts[i].mid(1), Qt::CaseInsensitive) == 0) {
                    cAbstractPlayer* player = it.value()->createPlayer(i_files, i_station);
                    // A raw recording of another data id is for another
                    // player: the search goes on.
                    const cRawPlayer* raw = dynamic_cast<const cRawPlayer*>(player);
                    if (raw && !raw->isSupported()) {
                        // Whether the recording is supported is known only once the player exists.
                        // It has not been handed out yet, so it is deleted here.
                        delete player;
                        continue;
                    }
                    return player;
                }
        }
    }
    return new cImagePlayer(i_files, i_station);
}
