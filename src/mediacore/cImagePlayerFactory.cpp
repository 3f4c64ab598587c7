/*
 * Ties a fixed list of video and image file patterns to one shared factory object. registerFactory
 * passes that object and the list from entries() to the base class's registration. From then on
 * createPlayer can turn a set of files and a station into an image player.
 */
#include "cImagePlayerFactory.h"

#include "mediacore/cImagePlayer.h"

cAbstractPlayer* cImagePlayerFactory::createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station)
{
    // The factory keeps no pointer to the player, so two calls give two independent players.
    return new cImagePlayer(i_files, i_station);
}

const QStringList& cImagePlayerFactory::entries()
{
    // Each entry is a pattern, a semicolon and a description. The list is static because callers
    // get a reference to it.
    static const QStringList s_entries = {
        QStringLiteral("*.m2v;MPEG-2 Video"),
        QStringLiteral("*.m4v;MPEG-4 Video File"),
        QStringLiteral("*.mpeg1;MPEG-1 Video"),
        QStringLiteral("*.mpeg2;MPEG-2 Video"),
        QStringLiteral("*.mts;AVCHD Video File"),
        QStringLiteral("*.divx;DivX Movie"),
        QStringLiteral("*.dv;Digital Video"),
        QStringLiteral("*.flv;Flash Video"),
        QStringLiteral("*.m1v;MPEG-1 Video"),
        QStringLiteral("*.m2ts;MPEG-2 Transport Stream Videos"),
        QStringLiteral("*.mkv;Matroska Video Stream"),
        QStringLiteral("*.mov;Apple QuickTime Movie"),
        QStringLiteral("*.mpeg4; MPEG-4 Video"),
        QStringLiteral("*.mp4; MPEG-4 Video"),
        QStringLiteral("*.vob;DVD Video Object"),
        QStringLiteral("*.3g2;3G Mobile Phone Video"),
        QStringLiteral("*.avi;Audio Video Interleave"),
        QStringLiteral("*.mpeg;MPEG Video"),
        QStringLiteral("*.mpg;MPEG Video"),
        QStringLiteral("*.3gp;3G Mobile Phone Video"),
        QStringLiteral("*.wmv;Windows Media Video"),
        QStringLiteral("*.asf;Advanced Systems Format Video"),
        QStringLiteral("*.tga;Targa Image File"),
    };
    return s_entries;
}

void cImagePlayerFactory::registerFactory()
{
    // Static, because its address is handed on and has to stay valid after this function returns.
    static cImagePlayerFactory s_factory;
    cPlayerFactory::registerFactory(&s_factory, entries());
}
