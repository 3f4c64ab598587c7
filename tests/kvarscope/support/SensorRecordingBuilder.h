#pragma once
// Sensor recording archives made by the tests: a base folder with a gzipped
// message recording (header, messages, frame markers), a short video, a
// scene naming both and whatever extra files a test adds, packed by the tar
// tool with the base folder first. Also the id-31 payloads of every record
// layout of the tracked-object messages.

#include "kvarscope/TrackedObjectList.h"

#include "basecore/cMapObj.h"
#include "basecore/cMsg.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kvartest {

enum class ETrackedLayout
{
    L60,
    L68,
    RS72,
    M72,
    M100
};

int recordSize(ETrackedLayout i_layout);

// The payload: two words nobody reads, the frame number, the count and the
// packed records. A count of -1 writes the number of objects; another count
// is written as it stands, whatever records follow.
QByteArray encodeTrackedObjects(ETrackedLayout i_layout, qint32 i_frameNumber, const QVector<TrackedObject>& i_objects,
                                qint64 i_count = -1);

class SensorRecordingBuilder
{
public:
    explicit SensorRecordingBuilder(const QString& i_baseName);

    // The recording's header map.
    cMapObj& header() { return m_header; }
    // Frames of video and of the recording (frame markers), at 25 per second.
    void setFrameCount(int i_frames) { m_frames = i_frames; }
    // The video's picture size, 64 x 48 unless set.
    void setVideoSize(int i_width, int i_height)
    {
        m_videoWidth = i_width;
        m_videoHeight = i_height;
    }
    // A message of a frame, stamped at the frame's time.
    void addMessage(int i_frame, unsigned i_id, const QByteArray& i_payload);
    // An extra file of the base folder, as bytes.
    void addFile(const QString& i_relativePath, const QByteArray& i_bytes);
    // An extra "*.rec.gz" holding exactly these bytes once unpacked.
    void addGzFile(const QString& i_relativePath, const QByteArray& i_bytes);
    // No recording, no video or no scene of the builder's own.
    void setWithRecording(bool i_on) { m_withRecording = i_on; }
    void setWithVideo(bool i_on) { m_withVideo = i_on; }
    void setWithScene(bool i_on) { m_withScene = i_on; }
    // Further arguments of the tar tool (a --transform that renames entries).
    void setTarArguments(const QStringList& i_arguments) { m_tarArguments = i_arguments; }

    QString recordingName() const { return m_baseName + QStringLiteral(".rec"); }

    // False, with the reason, when a step failed.
    bool writeTar(const QString& i_tarPath, QString* o_error = nullptr) const;

    static bool gzipFile(const QString& i_target, const QByteArray& i_bytes);

private:
    struct Message
    {
        int frame;
        unsigned id;
        QByteArray payload;
    };

    QString m_baseName;
    cMapObj m_header;
    int m_frames = 5;
    int m_videoWidth = 64;
    int m_videoHeight = 48;
    QList<Message> m_messages;
    QMap<QString, QByteArray> m_files;
    QMap<QString, QByteArray> m_gzFiles;
    bool m_withRecording = true;
    bool m_withVideo = true;
    bool m_withScene = true;
    QStringList m_tarArguments;
};

} // namespace kvartest
