#pragma once
// A raw player that keeps the payloads it is given instead of sending them.

#include "mediacore/cRawPlayer.h"

#include <QByteArray>
#include <QList>

namespace rawtest {

class PayloadPlayer : public cRawPlayer
{
public:
    using cRawPlayer::cRawPlayer;
    // The preroll thread calls through the vtable; it must be gone before
    // this object stops being a PayloadPlayer.
    ~PayloadPlayer() override { stopThread(); }
    bool sendRawData(const QByteArray& i_data, long long&, int&) override
    {
        seen.append(i_data);
        return true;
    }
    QList<QByteArray> seen;
};

} // namespace rawtest
