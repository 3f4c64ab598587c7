#pragma once
// "sink/cache": keeps the last seconds of a data flow as synchronised
// packets, each one image with the messages and byte arrays stamped since
// the image before, so that a recording can begin with what happened just
// before the record button. "Streaming" forwards packets only while a
// recording runs; "Cache" keeps "cacheSize" seconds and writes them out when
// a recording starts, then stops the recording; "Mix" writes them out and
// records on.

#include "mediacore/mediacore_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include "basecore/cMsg.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class cAbstractRecorderStation;

class MEDIACORE_EXPORT cCacheStation : public cStation
{
    Q_OBJECT

public:
    enum Mode
    {
        Streaming = 0,
        Cache = 1,
        Mix = 2
    };
    Q_ENUM(Mode)

    static constexpr int Inputs = 4;

    template <typename T>
    struct Entry
    {
        Entry() = default;
        // Lets a queue make its entry in place, with one copy of the value.
        Entry(const T& i_value, qint64 i_stamp) : stamp(i_stamp), value(i_value) {}
        // The stamp first: it is written before the value's copy is made,
        // so that less has to be kept across that call.
        qint64 stamp = 0;
        T value;
    };
    struct DataPacket
    {
        Entry<cImg> image;
        std::array<std::vector<Entry<cMsg>>, Inputs> messages;
        std::array<std::vector<Entry<QByteArray>>, Inputs> binaries;
        qint64 stamp = 0;
        qint64 size = 0;
    };

    cCacheStation();
    ~cCacheStation() override;

    void initialize(const cMapObj& i_params) override;
    bool canStart() override;
    void start(QFlags<EStartReason> i_reason) override;
    void stop() override;
    void destroy() override;

    // The packets held, oldest first.
    int getPacketCount() const;

signals:
    void enableRecordButton(bool i_on);

private slots:
    void recordingStarted();
    void recordingStopped();

private:
    template <typename T>
    using Queue = std::vector<Entry<T>>;

    void processImage(int i_input);
    // Called for each buffer of a cycle: a list of the cycle's buffers
    // would be a copy, two atomic operations on every cycle of every input.
    // One function per input, so that the input's queue and state are
    // fixed places and the group passes no index.
    template <int I>
    void processMessageAt(cBufferT<cMsg>* i_buffer);
    template <int I>
    void processDataAt(cBufferT<QByteArray>* i_buffer);
    void processMessage(int i_input, cBufferT<cMsg>* i_buffer);
    void processData(int i_input, cBufferT<QByteArray>* i_buffer);
    void dropChecks();
    template <typename T>
    bool dropIfTooLong(Queue<T>& io_queue, int i_input, const char* i_type);
    // Empties the first of the queues (bits from i_firstBit on in
    // m_spanning) that spans too long.
    template <typename T>
    void dropFirstTooLong(std::array<Queue<T>, Inputs>& io_queues, int i_firstBit, const char* i_type);
    template <typename T>
    void dropQueue(Queue<T>& io_queue, qint64 i_span, int i_input, const char* i_type);
    template <typename T>
    void queueEntry(Queue<T>& io_queue, unsigned int i_bit, const T& i_value, qint64 i_stamp);
    bool inputsCaughtUp(qint64 i_stamp) const;
    // Closes the packets of the waiting images, oldest first, as far as the
    // other inputs have come.
    void closeCaughtUp();
    // The first waiting image's packet goes to the store.
    void closePacket();
    bool keepsNothing() const;
    // The output "status" requests data.
    bool statusWanted() const;
    // Drops the queued entries a packet closed at i_stamp would take.
    void dropPacket(qint64 i_stamp);
    void sendStatus();
    void trim();
    void checkPackets() const;
    // Sends the packets on the outputs in order, splitting the recorders at
    // "maxDuration".
    void writeOut(std::vector<DataPacket>& io_packets);
    void writeOutEnded();
    // The packet store's storage is kept: packets go back to the spares.
    void emptyStore();
    void joinWriter();
    Mode modeOf(const QString& i_text, bool* o_known = nullptr) const;

    std::unique_ptr<cPortGroup<cImg>> m_imageGroup;
    std::array<std::unique_ptr<cPortGroup<cMsg>>, Inputs> m_messageGroups;
    std::array<std::unique_ptr<cPortGroup<QByteArray>>, Inputs> m_dataGroups;
    std::unique_ptr<cOPort<QString>> m_status;
    std::unique_ptr<cOPort<cImg>> m_imageOut;
    std::array<std::unique_ptr<cOPort<cMsg>>, Inputs> m_messageOuts;
    std::array<std::unique_ptr<cOPort<QByteArray>>, Inputs> m_dataOuts;

    double m_cacheSize = 2.0;
    std::vector<DataPacket> m_packets;
    std::vector<DataPacket> m_spare;
    QString m_mode = QStringLiteral("Cache");
    Mode m_activeMode = Cache;
    std::atomic<bool> m_recording{false};
    std::atomic<bool> m_writerBusy{false};
    double m_maxDuration = 0.0;
    qint64 m_splitStart = -1;
    std::vector<cAbstractRecorderStation*> m_recorders;
    std::atomic<bool> m_buttonTaken{false};
    Queue<cImg> m_imageQueue;
    std::array<Queue<cMsg>, Inputs> m_messageQueues;
    std::array<Queue<QByteArray>, Inputs> m_dataQueues;
    // How far each input has come, messages first, then byte arrays: the
    // stamp of its last cycle, -1 before the first, and for an input without
    // a sender the largest stamp, so that an image has everything it waits
    // for when no state is below its stamp.
    std::array<qint64, 2 * Inputs> m_inputStates{};
    // Bit i: message queue i, bit Inputs + i: byte-array queue i, set for a
    // queue holding two entries or more, so that the image cycle's drop
    // checks look only at queues that can span anything. A bit may stay set
    // a while after its queue shrank; the checks clear it.
    unsigned int m_spanning = 0;
    // Set when a byte array is queued and cleared when the drop of a packet
    // finds every byte-array queue empty, so that a flow without byte arrays
    // does not look at their queues on every image.
    bool m_bytesQueued = false;
    int m_maxAllowedTimeDiff = 1000;
    std::vector<DataPacket> m_writing;
    std::thread m_writer;
};
