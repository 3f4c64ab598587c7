#pragma once
// A QSoundEffect as the audio queue's effect: no parent, named after its
// sound path, its source the local file of that path. Without a sound
// output the effect counts as one that cannot be loaded: it would stop at
// once without a sound.

#include "mediacore/mediacore_export.h"

#include "audio/cSoundEffect.h"

#include <QSoundEffect>

class MEDIACORE_EXPORT cQtSoundEffect : public QSoundEffect, public cSoundEffect
{
public:
    explicit cQtSoundEffect(const QString& i_path);
    // Sets the source; called once the effect's signals are connected.
    void load();

    // The event's loop count and volume as QSoundEffect takes them: a count
    // beyond int stays a count (QSoundEffect reads -2 as "loop forever"),
    // and the volume lies in [0, 1].
    static int toLoopCount(quint32 i_loops);
    static qreal toVolume(double i_volume);

    QString getPath() const override { return objectName(); }
    void setLoopCount(quint32 i_loops) override { QSoundEffect::setLoopCount(toLoopCount(i_loops)); }
    void setVolume(double i_volume) override { QSoundEffect::setVolume(toVolume(i_volume)); }
    bool isError() const override;
    bool isPlaying() const override { return QSoundEffect::isPlaying(); }
    int getLoopsRemaining() const override { return loopsRemaining(); }
    void play() override { QSoundEffect::play(); }
    // Quiet from here on: no signal of it reaches the station any more.
    void dispose() override;
};
