#include "PrerollThread.h"

#include "mediacore/cAbstractPlayer.h"

#include "flowcore/SEHException.h"

#include <pthread.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

class cKeptThreads;

// A job's work, and what tells its end once the thread is offered again.
struct cJob
{
    std::function<void()> work;
    std::function<void()> ended;
};

// One kept thread: it runs the job it is given, offers itself again and
// only then tells the job's end, so that a start right after a wait is lent
// this same thread.
class cKeptThread
{
public:
    explicit cKeptThread(cKeptThreads& i_owner) : m_owner(i_owner), m_thread([this] { loop(); }) {}

    void give(cJob&& i_job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = std::move(i_job);
        m_wake.notify_one();
    }

private:
    void loop();

    cKeptThreads& m_owner;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    cJob m_job;
    std::thread m_thread; // last: it starts once the rest is there
};

class cKeptThreads
{
public:
    // Never destroyed: a player left running at exit must not hold up the
    // exit in a join, and an idle thread just waits until the process ends.
    static cKeptThreads& instance()
    {
        static cKeptThreads* threads = new cKeptThreads;
        return *threads;
    }

    void run(cJob&& i_job)
    {
        cKeptThread* thread = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_idle.empty()) {
                thread = m_idle.back();
                m_idle.pop_back();
            } else {
                m_all.push_back(std::make_unique<cKeptThread>(*this));
                thread = m_all.back().get();
            }
        }
        thread->give(std::move(i_job));
    }
    // The thread offered last is lent first: its arena is the warmest.
    void offer(cKeptThread* i_thread)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.push_back(i_thread);
    }

private:
    std::mutex m_mutex; // leaf lock
    std::vector<std::unique_ptr<cKeptThread>> m_all;
    std::vector<cKeptThread*> m_idle;
};

void cKeptThread::loop()
{
    for (;;) {
        cJob job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return bool(m_job.work); });
            job = std::move(m_job);
            m_job = cJob();
        }
        job.work();
        m_owner.offer(this);
        // A job given meanwhile waits in m_job until this one has ended.
        job.ended();
    }
}

} // namespace

PrerollThread::~PrerollThread()
{
    wait();
}

void PrerollThread::setObjectName(const QString& i_name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The system keeps 15 bytes of a thread's name.
    m_name = i_name.toLocal8Bit().left(15);
}

void PrerollThread::start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running)
            return;
        m_running = true;
    }
    cKeptThreads::instance().run({[this] { run(); }, [this] { ended(); }});
}

void PrerollThread::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return !m_running; });
}

void PrerollThread::run()
{
    QByteArray name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        name = m_name;
    }
    pthread_setname_np(pthread_self(), name.isEmpty() ? "preroll" : name.constData());
    const seTranslatorScope faults;
    m_player->threadRun();
}

void PrerollThread::ended()
{
    // The last step: once the run counts as ended, this object may go.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_ended.notify_all();
}
