#pragma once
// The thread that prepares a player's next portion ahead of time. Hardware
// faults inside it become exceptions the player reports.
//
// The threads are kept for the process and lent to one player at a time,
// the one that ran last first: a new flow's player decodes on a thread
// whose allocator arena still holds what the decoder freed before, where a
// new thread's arena would fault in every zero-filled decoder buffer anew
// (hundreds of page faults per 4K frame).

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>

class cAbstractPlayer;

class PrerollThread
{
public:
    explicit PrerollThread(cAbstractPlayer* i_player) : m_player(i_player) {}
    // Waits for a run under way.
    ~PrerollThread();
    PrerollThread(const PrerollThread&) = delete;
    PrerollThread& operator=(const PrerollThread&) = delete;

    // The name the lent thread carries while it runs for this player.
    void setObjectName(const QString& i_name);
    // Runs the player's preparation on a kept thread; nothing while a run is
    // under way.
    void start();
    // Until the run started last has ended.
    void wait();

private:
    // On the lent thread: the run, then, once the thread is offered again,
    // its end.
    void run();
    void ended();

    cAbstractPlayer* m_player;
    QByteArray m_name;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
};
