// "sink/audio": the queue of requested sounds and its order, the sounds it
// cannot play, its trace lines, and the real QSoundEffect behind it.
#include "playerSupport.h"

#include "audio/AudioPlaybackStation.h"
#include "audio/cQtSoundEffect.h"
#include "audio/cSoundEffect.h"
#include "mediacoreLibrary.h"

#include "basecore/AudioPlaybackEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cTracer.h"

#include <QAudioDeviceInfo>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

using namespace playertest;
using orvellane::io::AudioPlaybackStation;

namespace {

// Plays for a set time once started; a path holding "broken" cannot be
// loaded. Everything it does goes into the shared log.
class TestEffect : public cSoundEffect
{
public:
    // Held through a shared_ptr by the fixture and by each effect, because an effect deletes
    // itself and its entries must still be readable afterwards.
    struct Log
    {
        QStringList played;
        QStringList disposed;
        // Counts constructions, so an effect whose load fails is counted too although it never
        // reaches played.
        int made = 0;
    };

    // i_station is the address of the fixture's station pointer, not its value: the effect reads
    // it at the moment it reports, and so reaches whichever station the fixture holds then.
    TestEffect(const QString& i_path, int i_playMs, std::shared_ptr<Log> i_log, AudioPlaybackStation** i_station)
        : m_path(i_path), m_playMs(i_playMs), m_log(std::move(i_log)), m_station(i_station),
          m_error(i_path.contains(QLatin1String("broken")))
    {
        ++m_log->made;
    }

    QString getPath() const override { return m_path; }
    void setLoopCount(quint32 i_loops) override { loops = i_loops; }
    void setVolume(double i_volume) override { volume = i_volume; }
    bool isError() const override { return m_error; }
    bool isPlaying() const override { return m_playing; }
    int getLoopsRemaining() const override { return m_remaining; }
    // Each loop is one run of a single-shot timer. A loop count of 0 plays once, because max(0, 1)
    // leaves one loop to finish.
    void play() override
    {
        m_playing = true;
        m_remaining = int(std::max(loops, 1u));
        m_log->played << m_path;
        m_timer.reset(new QTimer());
        m_timer->setSingleShot(true);
        // The lambda holds a bare this. That works because the timer is a member: it dies with the
        // effect, and no timeout can arrive after dispose().
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { finishLoop(); });
        m_timer->start(m_playMs);
    }
    // Logs first, since m_path is gone after the delete. The caller must not use the effect again,
    // and the pointer kept in the fixture's effects map dangles from here on.
    void dispose() override
    {
        m_log->disposed << m_path;
        delete this;
    }

    // The load fails after the effect was queued.
    void failLater()
    {
        // Set before the station is told, so that isError() already answers true if the station
        // asks during the call.
        m_error = true;
        (*m_station)->effectStatusChanged(this, 3, true);
    }

    quint32 loops = 0;
    // -1 lies outside the volume range, so a volume that was not set can be told from a silent
    // one.
    double volume = -1;

private:
    // Three loops of 40 ms count 3, 2, 1, 0: the timer is restarted twice and the station hears of
    // the end once, after about 120 ms.
    void finishLoop()
    {
        if (--m_remaining > 0) {
            m_timer->start(m_playMs);
            return;
        }
        // Cleared before the station is told, so that isPlaying() is false during that call. The
        // station may dispose of the effect there, so nothing may touch a member after it.
        m_playing = false;
        (*m_station)->effectPlayingChanged(this);
    }

    QString m_path;
    int m_playMs;
    std::shared_ptr<TestEffect::Log> m_log;
    AudioPlaybackStation** m_station;
    bool m_error;
    bool m_playing = false;
    int m_remaining = 0;
    std::unique_ptr<QTimer> m_timer;
};

// The status channel is silent by default; a test hears it while this lives.
struct StatusChannel
{
    StatusChannel() : tracer(mediacore::tracer(mediacore::ETrace::AudioStatus)) { tracer.enableTracer(true); }
    ~StatusChannel() { tracer.enableTracer(false); }
    cTracer& tracer;
};

class AudioSink : public ProjectFixture
{
protected:
    // The files stay empty: they have to exist for the station to find them, but TestEffect looks
    // at nothing except the path.
    AudioSink()
    {
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "broken.wav"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            // EXPECT, because the ASSERT macros return from the function and cannot be used in a
            // constructor.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        makeStation(40);
    }
    // Runs while log and effects are still alive, as members are destroyed after this body. A test
    // that deleted the station itself must have set the pointer to null.
    ~AudioSink() override { delete station; }

    // The earlier station goes first, so that two do not compete for the posted events. Tests call
    // this again to choose another play time than the constructor's 40 ms.
    void makeStation(int i_playMs)
    {
        delete station;
        station = new AudioPlaybackStation([this, i_playMs](const QString& i_path) -> cSoundEffect* {
            auto* effect = new TestEffect(i_path, i_playMs, log, &station);
            // The entry is not removed when the effect is disposed of; a test may follow it only
            // while it knows that the effect is still queued.
            effects[i_path] = effect;
            return effect;
        });
    }

    QString path(const char* i_name) const { return dir.filePath(QLatin1String(i_name)); }

    // The event is posted, not delivered: nothing has happened in the station when this returns,
    // which is why the tests wait for an effect, a trace or a played path afterwards.
    static void post(const QString& i_file, quint32 i_priority, quint32 i_loops = 1, double i_volume = 0.5)
    {
        auto* event = new orvellane::events::AudioPlaybackEvent(i_file, i_volume);
        event->setPriority(i_priority);
        event->setLoopCount(i_loops);
        cEventManager::postEvent(event, 0);
    }

    QTemporaryDir dir;
    std::shared_ptr<TestEffect::Log> log = std::make_shared<TestEffect::Log>();
    QMap<QString, TestEffect*> effects;
    AudioPlaybackStation* station = nullptr;
};

} // namespace

// Sound a starts because nothing else plays, although b has the higher priority. After it comes b
// with 5, then d before c, as both have 1 and d was queued later.
TEST_F(AudioSink, TheFirstSoundStartsAtOnceAndTheHighestPriorityPlaysNextLatestQueuedFirst)
{
    post(path("a.wav"), 1);
    post(path("b.wav"), 5);
    ASSERT_TRUE(waitUntil([&] { return log->made == 2; }));
    EXPECT_EQ(log->played, QStringList{path("a.wav")});
    // The sound being played still counts as part of the queue, so a and b make two.
    EXPECT_EQ(station->getQueue().size(), 2);
    // Queued while the first plays, both below the waiting priority-5 sound.
    post(path("c.wav"), 1);
    post(path("d.wav"), 1);
    // Four sounds of 40 ms need about 160 ms; the long limit just leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return log->played.size() == 4 && station->getQueue().size() == 0; }, 10000));
    EXPECT_EQ(log->played, (QStringList{path("a.wav"), path("b.wav"), path("d.wav"), path("c.wav")}));
    EXPECT_EQ(log->disposed.size(), 4);
    EXPECT_EQ(station->getQueue().getCurrent(), nullptr);
}

TEST_F(AudioSink, ASoundThatIsQueuedOnlyTakesTheNewLoopCountAndVolume)
{
    // With 300 ms, a is still playing when both posts for b are handled, so the second finds b
    // waiting in the queue.
    makeStation(300);
    post(path("a.wav"), 1, 1, 0.5);
    post(path("b.wav"), 1, 1, 0.5);
    post(path("b.wav"), 9, 4, 0.25);
    // contains() has to come first: operator[] on the map would insert a null pointer for a
    // missing path, and reading loops through it would crash.
    ASSERT_TRUE(waitUntil([&] { return effects.contains(path("b.wav")) && effects[path("b.wav")]->loops == 4; }));
    // Three posts but two effects: the third changed b from 1 loop to 4 and from volume 0.5 to
    // 0.25 instead of making another.
    EXPECT_EQ(log->made, 2);
    EXPECT_EQ(station->getQueue().size(), 2);
    EXPECT_EQ(effects[path("b.wav")]->volume, 0.25);
}

TEST_F(AudioSink, ASoundPlaysAllItsLoopsBeforeTheNextOne)
{
    post(path("a.wav"), 1, 3);
    post(path("b.wav"), 1);
    ASSERT_TRUE(waitUntil([&] { return log->made == 2; }));
    // Three loops of 40 ms: b waits until a has left the queue.
    ASSERT_TRUE(waitUntil([&] { return log->played.size() == 2; }, 10000));
    // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(log->disposed.value(0), path("a.wav"));
}

TEST_F(AudioSink, ASoundThatIsNotFoundIsTracedWithTheNoteAndNotQueued)
{
    post(QStringLiteral("no-such-sound.wav"), 1);
    // The trace is what to wait for, because no effect is ever made for a path that was not found.
    ASSERT_TRUE(waitUntil([&] { return trace.countContaining(cTracer::cerr, QStringLiteral("Could not open: ")) == 1; }));
    EXPECT_EQ(log->made, 0);
    EXPECT_EQ(station->getQueue().size(), 0);
}

TEST_F(AudioSink, ASoundThatCannotBeLoadedIsTracedDeletedAndNotQueued)
{
    post(path("broken.wav"), 1);
    // An effect is made even for the broken file and reports its error at once. The checks below
    // do not wait, so the trace and the disposal have to belong to the same step as the creation.
    ASSERT_TRUE(waitUntil([&] { return log->made == 1; }));
    EXPECT_EQ(trace.errors().count(path("broken.wav") + QStringLiteral(": Status changed to Error")), 1);
    EXPECT_EQ(log->disposed, QStringList{path("broken.wav")});
    EXPECT_EQ(station->getQueue().size(), 0);
    // A playable sound afterwards shows that the failed one did not leave the station waiting for
    // it.
    post(path("a.wav"), 1);
    ASSERT_TRUE(waitUntil([&] { return log->played.size() == 1; }));
}

TEST_F(AudioSink, ASoundWhoseLoadingFailsLaterMakesWayForTheNext)
{
    // At 5000 ms a cannot end by itself during the test, so b can start only because of the
    // failure.
    makeStation(5000);
    post(path("a.wav"), 1);
    post(path("b.wav"), 1);
    ASSERT_TRUE(waitUntil([&] { return log->made == 2; }));
    // Calls the station directly, so the results are there when it returns and are checked without
    // waiting. The map's pointer to a must not be used after this.
    effects[path("a.wav")]->failLater();
    EXPECT_EQ(log->disposed, QStringList{path("a.wav")});
    EXPECT_EQ(log->played, (QStringList{path("a.wav"), path("b.wav")}));
    EXPECT_EQ(station->getQueue().size(), 1);
}

TEST_F(AudioSink, TracesPlayingAndStatusOnItsOwnChannel)
{
    // Has to exist before the sound is posted, or the channel would still be off when the first
    // lines are traced.
    StatusChannel status;
    post(path("a.wav"), 1);
    ASSERT_TRUE(waitUntil([&] { return log->made == 1; }));
    // Reports a status that is no error, so it is to appear on the status channel by its number
    // and leave the error channel empty.
    station->effectStatusChanged(effects[path("a.wav")], 2, false);
    ASSERT_TRUE(waitUntil([&] { return log->disposed.size() == 1; }, 10000));
    const QStringList lines = trace.textsOf(status.tracer);
    EXPECT_EQ(lines, (QStringList{path("a.wav") + QStringLiteral(": Status changed to 2"),
                                  path("a.wav") + QStringLiteral(": Playing changed to 0"),
                                  path("a.wav") + QStringLiteral(": Loop count remaining 0")}));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}

TEST_F(AudioSink, AfterDestructionEventsReachNoStationAndQueuedSoundsAreDeleted)
{
    makeStation(5000);
    post(path("a.wav"), 1);
    post(path("b.wav"), 1);
    ASSERT_TRUE(waitUntil([&] { return log->made == 2; }));
    delete station;
    // Keeps the fixture's destructor from deleting the station a second time.
    station = nullptr;
    EXPECT_EQ(log->disposed.size(), 2);
    post(path("c.wav"), 1);
    // Delivers the event for c. A second round also takes what was posted while the first one ran.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(log->made, 2);
}

TEST_F(AudioSink, TheRegisteredTypeIsTheStationWithoutPortsOrParametersOfItsOwn)
{
    // Created by its registered name instead of its constructor, so this also covers the
    // registration.
    cStation* made = cStation::create(QStringLiteral("sink/audio"));
    auto* audio = dynamic_cast<AudioPlaybackStation*>(made);
    ASSERT_NE(audio, nullptr);
    // Without its own Q_OBJECT the class would report the name of its base here.
    EXPECT_STREQ(audio->metaObject()->className(), "orvellane::io::AudioPlaybackStation");
    EXPECT_EQ(audio->getOutport(QStringLiteral("samples")), nullptr);
    delete audio;
}

TEST(AudioSinkLevels, LoopCountsAndVolumesAreHandedOverInQSoundEffectsRange)
{
    struct LoopRow
    {
        quint32 loops;
        int expected;
    };
    // Counts up to 2147483647 pass unchanged; 0xfffffffe is 4294967294 and is cut to that limit.
    for (const LoopRow& row : {LoopRow{0, 0}, LoopRow{1, 1}, LoopRow{1000, 1000},
                               LoopRow{quint32(std::numeric_limits<int>::max()), std::numeric_limits<int>::max()},
                               // Read as int this would be -2, QSoundEffect's "loop forever".
                               LoopRow{0xfffffffeu, std::numeric_limits<int>::max()}})
        EXPECT_EQ(cQtSoundEffect::toLoopCount(row.loops), row.expected) << row.loops;
    struct VolumeRow
    {
        double volume;
        double expected;
    };
    // Values are clamped to 0..1: -0.5 gives 0 and 7 gives 1. NaN needs a row of its own because
    // each ordering comparison with it is false, so a plain clamp could let it through.
    for (const VolumeRow& row : {VolumeRow{0.5, 0.5}, VolumeRow{0, 0}, VolumeRow{1, 1}, VolumeRow{-0.5, 0},
                                 VolumeRow{7, 1}, VolumeRow{std::nan(""), 0}})
        EXPECT_EQ(cQtSoundEffect::toVolume(row.volume), row.expected) << row.volume;
}

namespace {

// A mono 16-bit PCM WAV file of a 440 Hz tone.
bool writeWav(const QString& i_file, int i_milliseconds)
{
    const int rate = 22050;
    // 200 ms give 22050 * 200 / 1000 = 4410 samples. The product is an int and would overflow from
    // 97392 ms on.
    const int samples = rate * i_milliseconds / 1000;
    QFile file(i_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes, because operator<< for a C string would put a length in front of the text.
    out.writeRawData("RIFF", 4);
    // The size of everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, then two per sample. With 4410 samples that is 36 + 8820 = 8856.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, 44100 bytes per second,
    // 2 bytes per frame, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // The peak of 8000 stays well inside the 16-bit range of 32767.
    for (int n = 0; n < samples; ++n)
        out << qint16(std::lround(8000 * std::sin(2 * 3.14159265358979 * 440 * n / rate)));
    return out.status() == QDataStream::Ok;
}

} // namespace

TEST_F(AudioSink, TheRealEffectLoadsAGeneratedWavFileOrFailsWithItsTrace)
{
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(writeWav(wav, 200));
    StatusChannel status;
    // Built without a factory, so this station makes the real effects instead of TestEffect.
    AudioPlaybackStation real;
    post(wav, 1);
    if (QAudioDeviceInfo::defaultOutputDevice().isNull()) {
        // No sound device: the effect fails to load, is traced and leaves
        // nothing behind in the queue.
        ASSERT_TRUE(waitUntil([&] { return trace.errors().contains(wav + QStringLiteral(": Status changed to Error")); },
                              10000))
            << trace.errors().join('\n').toStdString() << trace.textsOf(status.tracer).join('\n').toStdString();
        EXPECT_EQ(real.getQueue().size(), 0);
        GTEST_SKIP() << "this machine has no audio output: the sound was not played";
    }
    // The queue is empty before the event arrives too, so the test first has to see the sound in
    // it; waiting for 0 alone would succeed at once.
    ASSERT_TRUE(waitUntil([&] { return real.getQueue().size() == 1; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return real.getQueue().size() == 0; }, 10000));
    EXPECT_TRUE(trace.errors().isEmpty()) << trace.errors().join('\n').toStdString();
}
