#pragma once
// A player of the tests' own for "*.tst" files: frames every 10 ns, its
// sends logged, so that merging and positioning can be shown without
// decoding anything.

#include "mediacore/cAbstractPlayer.h"
#include "mediacore/cPlayerFactory.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace playertest {

// Frames every 10 ns, up to a count; throws in prepareData when told.
class CountingPlayer : public cAbstractPlayer
{
public:
    CountingPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) : cAbstractPlayer(i_files, i_station) {}
    ~CountingPlayer() override { stopThread(); }

    bool init(const QString& i_name, const cMapObj& i_config) override
    {
        const int claimed = claimedFrames >= 0 ? claimedFrames : frames;
        m_numFrames = unsigned(claimed);
        m_duration = 10 * claimed;
        return cAbstractPlayer::init(i_name, i_config);
    }
    bool setStamp(qint64 i_stamp) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!cAbstractPlayer::setStamp(i_stamp))
            return false;
        m_next = int(i_stamp / 10);
        invalidate();
        m_requestCondition.notify_all();
        return true;
    }
    bool setFrame(int i_frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!cAbstractPlayer::setFrame(i_frame))
            return false;
        m_next = i_frame;
        invalidate();
        m_requestCondition.notify_all();
        return true;
    }
    bool sendData(qint64& o_stamp, int& o_frame) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        waitForPublished(lock);
        if (m_publishedStamp < 0)
            return false;
        o_stamp = m_publishedStamp;
        o_frame = m_publishedFrame;
        m_lastSentStamp = o_stamp;
        if (sent) {
            std::lock_guard<std::mutex> logLock(sentMutex());
            sent->append(qMakePair(m_fileName, o_stamp));
        }
        m_requestedStamp = m_requestedFrame = -1;
        ++m_next;
        m_requestCondition.notify_all();
        return true;
    }
    QString getPrefix() override { return QStringLiteral("count"); }
    qint64 getStartTime() const override { return 0; }

    static std::mutex& sentMutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }
    // Every send of every counting player: file and stamp, in order.
    static inline QList<QPair<QString, qint64>>* sent = nullptr;
    bool throwInPrepare = false;
    // A write through a null pointer in prepareData: a hardware fault.
    bool faultInPrepare = false;
    // The thread of the last preparation (written under the player's lock).
    std::thread::id preparedOn;
    int frames = 5;
    // The frames the player reports; -1: as many as it has.
    int claimedFrames = -1;

protected:
    bool prepareData() override
    {
        preparedOn = std::this_thread::get_id();
        if (throwInPrepare)
            throw std::runtime_error("prepare broke");
        if (faultInPrepare) {
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
        }
        if (!isPreparing())
            return true;
        if (m_next >= frames) {
            m_requestedStamp = m_requestedFrame = -1;
            return false;
        }
        m_requestedStamp = 10 * m_next;
        m_requestedFrame = m_next;
        return true;
    }

private:
    int m_next = 0;
};

class TestFactory : public cPlayerFactory
{
public:
    cAbstractPlayer* createPlayer(const QStringList& i_files, cMultiPlayerStation* i_station) override
    {
        CountingPlayer* player = new CountingPlayer(i_files, i_station);
        const QString file = i_files.value(0);
        // "short" files end early; "cut" ones claim fewer frames than they
        // have, "overstated" ones more.
        if (file.startsWith(QLatin1String("short")) || file.startsWith(QLatin1String("overstated")))
            player->frames = 3;
        if (file.startsWith(QLatin1String("cut")))
            player->claimedFrames = 3;
        if (file.startsWith(QLatin1String("overstated")))
            player->claimedFrames = 5;
        return player;
    }
};

inline void registerTestFactory()
{
    static TestFactory s_factory;
    static const bool registered = (cPlayerFactory::registerFactory(&s_factory, {QStringLiteral("*.tst;Test")}), true);
    (void)registered;
}

} // namespace playertest
