#pragma once
// The thread that prepares a player's next portion ahead of time. Hardware
// faults inside it become exceptions the player reports.

#include <QThread>

class cAbstractPlayer;

class PrerollThread : public QThread
{
public:
    explicit PrerollThread(cAbstractPlayer* i_player) : m_player(i_player) {}

protected:
    void run() override;

private:
    cAbstractPlayer* m_player;
};
