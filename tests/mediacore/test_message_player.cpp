// The message player on recordings written by the message file writer:
// steps in frame mode, positioning over several recordings, unreadable
// files and the factory's choice.
#include "playerSupport.h"

#include "mediacore/cMessagePlayer.h"
#include "mediacore/cPlayerFactory.h"

#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace playertest;

namespace {

// Keeps every message delivered to it, at once, on the sending thread.
class MsgSink : public cStation
{
public:
    MsgSink()
    {
        // The tests call sendData() on their own thread, and the callback stores the message
        // during that call, so seen can be read right afterwards without waiting or locking.
        group.getPort<0>().setDirectCallback([this](cBufferT<cMsg>* i_buffer) { seen.append(i_buffer->getValue()); });
    }
    QList<cMsg> seen;

private:
    // Does nothing on purpose: the port group is built with a handler, but the direct callback
    // above has already kept the message.
    void process() {}

public:
    cPortGroup<cMsg> group{this, &MsgSink::process, "msg"};
};

// The id shows up in the payload too: id 10 carries "m10". Stamps are in seconds.
cMsg text(unsigned i_id, double i_stamp)
{
    return cMsg(cMsg::Msg, i_id, QStringLiteral("m%1").arg(i_id), i_stamp);
}

// The frame number takes the place of the id, and there is no payload.
cMsg frame(int i_number, double i_stamp)
{
    return cMsg(cMsg::Frame, unsigned(i_number), 0, nullptr, i_stamp);
}

class MessagePlayers : public ProjectFixture
{
protected:
    MessagePlayers()
    {
        static const bool done =
            cStation::registercStation(QStringLiteral("mediacoreTest/msgSink"), [] { return new MsgSink(); });
        (void)done;
        // A station without files: the tests build the message players themselves and only lend
        // them this station to send through.
        station = addPlayer({});
        sink = dynamic_cast<MsgSink*>(add(QStringLiteral("mediacoreTest/msgSink"), QStringLiteral("sink")));
    }
    // The file is closed before its name is returned, so a player opened on it finds the complete
    // recording.
    QString record(const char* i_name, const QList<cMsg>& i_messages)
    {
        const QString name = dir.filePath(QLatin1String(i_name));
        cMsgFileIO file;
        EXPECT_TRUE(file.createFile(name, cMapObj()));
        for (const cMsg& message : i_messages)
            file.writeMessage(message);
        file.closeFile();
        return name;
    }
    // Does by hand what a player needs before start(): init() under the prefix "rec", then the
    // ranges, then the channel from the port that carries this prefix, "rec_msg".
    std::unique_ptr<cMessagePlayer> player(const QStringList& i_files, const QString& i_config = QStringLiteral("{}"))
    {
        std::unique_ptr<cMessagePlayer> p(new cMessagePlayer(i_files, station));
        EXPECT_TRUE(p->init(QStringLiteral("rec"), mapOf(i_config)));
        // The cast drops a fraction of the duration; the added 1 keeps the end of the range beyond
        // the last message.
        p->setRange(cRange<qint64>(0, qint64(p->getDuration()) + 1), cRange<qint64>(0, p->getNumFrames()));
        EXPECT_NE(project->createChannel(QStringLiteral("player.rec_msg"), QStringLiteral("sink.msg")), nullptr);
        return p;
    }
    // Five messages 0.1 s apart from i_first s, ids from i_id.
    QList<cMsg> five(unsigned i_id, double i_first)
    {
        // The five stamps span 0.4 s, which is the duration the tests reckon with: from 1.0 to
        // 1.4, for instance.
        QList<cMsg> messages;
        for (int i = 0; i < 5; ++i)
            messages.append(text(i_id + unsigned(i), i_first + 0.1 * i));
        return messages;
    }
    QTemporaryDir dir;
    cMultiPlayerStation* station = nullptr;
    MsgSink* sink = nullptr;
};

} // namespace

TEST_F(MessagePlayers, AFrameModeStepIsEveryMessageUpToItsFrame)
{
    // The reader numbers a recording's frames from its first Frame message
    // on; the player adds the frames of the recordings before.
    const QList<cMsg> messages = {text(1, 0.1), text(2, 0.2), frame(7, 0.3), text(3, 0.4), frame(8, 0.5)};
    // The same messages twice, each with two Frame messages: 2 + 2 = 4 frames.
    auto p = player({record("a.recbin", messages), record("b.recbin", messages)}, QStringLiteral("{frameMode = true;}"));
    EXPECT_EQ(p->getNumFrames(), 4u);
    p->start();
    // -1 is no valid result, so a sendData() that left its output arguments alone would be
    // noticed.
    qint64 stamp = -1;
    int frame = -1;
    ASSERT_TRUE(p->sendData(stamp, frame));
    // The two texts before the first Frame message belong to its step: 2 + 1 = 3. The frame was
    // written as 7 and arrives as 0.
    ASSERT_EQ(sink->seen.size(), 3);
    EXPECT_EQ(sink->seen[0].getID(), 1u);
    EXPECT_EQ(sink->seen[1].getID(), 2u);
    EXPECT_EQ(sink->seen[2].getType(), cMsg::Frame);
    EXPECT_EQ(sink->seen[2].getFrameNumber(), 0);
    EXPECT_EQ(frame, 0);
    struct Step
    {
        int messages; // seen after the step
        int frame;
    };
    // Step 1 adds text 3 and its frame (3 + 2 = 5). Step 2 is the first of the second recording
    // with three messages (8), its frame 0 shifted by the two frames before it. Step 3 adds the
    // last two (10).
    for (const Step& step : {Step{5, 1}, Step{8, 2}, Step{10, 3}}) {
        ASSERT_TRUE(p->sendData(stamp, frame));
        EXPECT_EQ(sink->seen.size(), step.messages);
        EXPECT_EQ(frame, step.frame);
        EXPECT_EQ(sink->seen.last().getFrameNumber(), step.frame);
    }
    EXPECT_FALSE(p->sendData(stamp, frame));
}

TEST_F(MessagePlayers, TheSecondRecordingFollowsWithTheFirstsDurationAdded)
{
    auto p = player({record("a.recbin", five(10, 1.0)), record("b.rec", five(20, 7.0))});
    // Without frameMode each message counts as a frame: 5 + 5.
    EXPECT_EQ(p->getNumFrames(), 10u);
    p->start();
    qint64 stamp = -1;
    int frame = -1;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(p->sendData(stamp, frame)) << i;
        EXPECT_EQ(frame, i);
    }
    ASSERT_EQ(sink->seen.size(), 10);
    // b's first message at 7 s plays 0.4 s (a's duration) later.
    EXPECT_EQ(sink->seen[5].getID(), 20u);
    EXPECT_NEAR(sink->seen[5].getStamp(), 7.4, 1e-9);
}

TEST_F(MessagePlayers, PositioningByFrameSearchesFromTheFirstRecording)
{
    auto p = player({record("a.recbin", five(10, 1.0)), record("b.recbin", five(20, 7.0))});
    p->start();
    qint64 stamp = -1;
    int frame = -1;
    // The first recording holds frames 0 to 4, so frame 7 is index 7 - 5 = 2 of the second one,
    // whose ids start at 20: id 22.
    ASSERT_TRUE(p->setFrame(7));
    ASSERT_TRUE(p->sendData(stamp, frame));
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(sink->seen.last().getID(), 22u);
    // The second recording is current; frame 3 is in the first.
    ASSERT_TRUE(p->setFrame(3));
    ASSERT_TRUE(p->sendData(stamp, frame));
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(sink->seen.last().getID(), 13u);
}

TEST_F(MessagePlayers, AnUnreadableFirstFileSkipsTheWholeStream)
{
    // The bad file must come first in the list, since the test is about what its failure does to
    // the readable ones behind it.
    const QString bad = dir.filePath("bad.recbin");
    {
        // The inner block ends the file's life, which closes it and puts its content on disk
        // before the player reads it.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a recording");
    }
    const QStringList files = {bad, record("b.recbin", five(1, 0)), record("c.recbin", five(1, 0))};
    // Built directly, because the fixture's player() expects init() to succeed.
    cMessagePlayer p(files, station);
    EXPECT_FALSE(p.init(QStringLiteral("rec"), cMapObj()));
    // One report for each of the three files, although the second and third are sound recordings.
    for (const QString& file : files)
        EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("An error occurred while parsing the rec file. ")
                                                           + file + QStringLiteral(" is skipped.")),
                  1)
            << file.toStdString();
}

TEST_F(MessagePlayers, TheFactoryTakesBothMessageFormats)
{
    // No such files are created, so the choice rests on the name; "x.RECBIN" shows that upper case
    // is accepted.
    for (const char* name : {"x.rec", "x.RECBIN"}) {
        std::unique_ptr<cAbstractPlayer> p(cPlayerFactory::create({QLatin1String(name)}, station));
        EXPECT_NE(dynamic_cast<cMessagePlayer*>(p.get()), nullptr) << name;
        EXPECT_EQ(p->getPrefix(), QStringLiteral("rec"));
    }
}
