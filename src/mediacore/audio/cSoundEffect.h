#pragma once
// One loaded sound as the audio station's queue sees it. The station plays
// QSoundEffect objects through it; the tests put their own effects behind it.

#include <QString>

class cSoundEffect
{
public:
    virtual ~cSoundEffect() = default;

    // The resolved sound path, which identifies the sound in the queue.
    virtual QString getPath() const = 0;
    virtual void setLoopCount(quint32 i_loops) = 0;
    virtual void setVolume(double i_volume) = 0;
    // The sound could not be loaded (or played).
    virtual bool isError() const = 0;
    virtual bool isPlaying() const = 0;
    virtual int getLoopsRemaining() const = 0;
    virtual void play() = 0;
    // The queue is done with the effect; it goes when control is back in
    // the event loop, since it may be the sender of the running signal.
    virtual void dispose() = 0;
};
