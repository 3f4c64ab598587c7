// What loading mediacore leaves behind: its start-up line and its six trace
// channels, created silent.
#include "mediacoreLibrary.h"

#include "basecore/cTracer.h"
#include "basecore/cReg.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cStation.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

// The test program runs itself as a child that lists the tests and ends. The child loads and
// unloads the library without running a test, so it does not start children of its own.
TEST(MediacoreStartup, TheStartingLineAppearsOncePerProcess)
{
    QProcess self;
    // With both channels merged, the lines are counted whether they go to standard output or
    // standard error.
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(self.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(self.readAll());
    // A second start line fails as much as a missing one. A failure prints at most 2000 characters
    // of the output.
    EXPECT_EQ(output.count(QStringLiteral("Starting mediacore ....")), 1) << qPrintable(output.left(2000));
    EXPECT_EQ(output.count(QStringLiteral("Terminating mediacore ...")), 1);
}

TEST(MediacoreStartup, TheSixChannelsExistSilentUnderTheirNames)
{
    struct Row
    {
        mediacore::ETrace which;
        const char* name;
    };
    const Row rows[] = {
        {mediacore::ETrace::AudioStatus, "Orvellane/Audio/Status"},
        {mediacore::ETrace::FileIOCache, "Orvellane/FileIO/Cache"},
        {mediacore::ETrace::PlayerFFmpegError, "Orvellane/Player/FFmpeg/Error"},
        {mediacore::ETrace::PlayerFFmpegDebug, "Orvellane/Player/FFmpeg/Debug"},
        {mediacore::ETrace::RecorderFFmpegError, "Orvellane/Recorder/FFmpeg/Error"},
        {mediacore::ETrace::RecorderFFmpegDebug, "Orvellane/Recorder/FFmpeg/Debug"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The channel is fetched by its enum value and then by its name. Comparing addresses shows
        // that both ways lead to one object, not to two of the same name.
        cTracer& channel = mediacore::tracer(row.which);
        EXPECT_EQ(channel.getName(), QString::fromLatin1(row.name));
        EXPECT_EQ(&cTracerManager::instance().getTracer(QString::fromLatin1(row.name)), &channel);
        // This reads the state as it is now, so it relies on nothing earlier in the process having
        // enabled the channel.
        EXPECT_FALSE(channel.getState().testFlag(cTracer::TracerStateEnabled));
    }
}

TEST(MediacoreStartup, TheRecordingsHavePlayerFileTypesAndRecorderStations)
{
    // An entry may carry a description after a semicolon, and the whole text has to match.
    // Counting to 1 also catches a type that was registered twice.
    const QStringList types = cReg::instance().getPlayerExtensions();
    for (const char* type :
         {"*.bin", "*.rec;Orvellane Message File", "*.recbin;Orvellane Binary Message File"})
        EXPECT_EQ(types.count(QLatin1String(type)), 1) << type;
    for (const char* type : {"sink/binaryRecorder", "sink/msgRecorder"})
        EXPECT_TRUE(cStation::getRegistry().contains(QLatin1String(type))) << type;
}
