/*
 * Encodes tracked objects into one of several binary record layouts, and packs a made-up recording
 * into a tar file. The add calls only collect messages and files in memory; writeTar() then lays
 * everything out in a temporary folder, runs the video tool and tar as child processes, and lets
 * the folder vanish when it returns. For records, offsetsOf() and recordSize() describe the same
 * layouts and must change together, since encodeTrackedObjects() takes positions from one and the
 * length from the other.
 */
#include "SensorRecordingBuilder.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cVectorObj.h"

#include <quazip/quagzipfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace kvartest {
namespace {

// The byte offsets of a layout's words; -1 for a field the layout lacks.
struct Offsets
{
    int leading, trackId, px, py, pz, sx, sy, sz, left, top, right, bottom, dwell, aux, objectClass, state, height,
        extra1, extra2;
};

// The initialisers are positional, so they must follow the member order of Offsets exactly.
// Layouts may leave gaps: M72 has its class at 56 and its state at 64, with nothing at 60.
Offsets offsetsOf(ETrackedLayout i_layout)
{
    switch (i_layout) {
    case ETrackedLayout::L60:
        return {0, 4, 8, 24, 12, 16, -1, 20, 28, 32, 36, 40, 44, 48, 52, 56, 24, -1, -1};
    case ETrackedLayout::L68:
        return {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, -1, -1};
    case ETrackedLayout::RS72:
        return {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, -1};
    case ETrackedLayout::M72:
        return {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 68, -1, -1};
    case ETrackedLayout::M100:
        return {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 68, -1, 72};
    }
    return {};
}

// Writes four bytes, little-endian on any host. An offset of -1 is skipped, which lets the encoder
// write the same field list for every layout; other offsets must leave four bytes of room, as
// nothing checks it here.
void put(QByteArray& io_bytes, int i_at, qint32 i_value)
{
    if (i_at < 0)
        return;
    qToLittleEndian<qint32>(i_value, io_bytes.data() + i_at);
}

// Waits up to 60 seconds; a failed start, a timeout, a crash and a non-zero exit code all count as
// failure. Both output channels are merged so that the error text holds what the program printed
// on either. o_error may be null.
bool run(const QString& i_program, const QStringList& i_arguments, const QString& i_folder, QString* o_error)
{
    QProcess process;
    process.setWorkingDirectory(i_folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(i_program, i_arguments);
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (o_error)
        *o_error = i_program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return false;
}

} // namespace

// Must be at least the layout's highest offset plus 4: RS72 ends with a word at 68, hence 72.
int recordSize(ETrackedLayout i_layout)
{
    switch (i_layout) {
    case ETrackedLayout::L60:
        return 60;
    case ETrackedLayout::L68:
        return 68;
    case ETrackedLayout::RS72:
    case ETrackedLayout::M72:
        return 72;
    case ETrackedLayout::M100:
        return 100;
    }
    return 0;
}

// Gives a 16-byte header followed by the records without padding between them: two L68 objects
// take 16 + 2 * 68 = 152 bytes.
QByteArray encodeTrackedObjects(ETrackedLayout i_layout, qint32 i_frameNumber, const QVector<TrackedObject>& i_objects,
                                qint64 i_count)
{
    const int size = recordSize(i_layout);
    QByteArray bytes(16 + size * i_objects.size(), '\0');
    put(bytes, 0, 0x11111111);
    put(bytes, 4, 0x22222222);
    put(bytes, 8, i_frameNumber);
    // A negative i_count means the real number of objects. Any other value is written as it is, so
    // the header can claim more or fewer records than follow; the cast through quint32 keeps the
    // bits of counts above the signed range.
    put(bytes, 12, qint32(quint32(i_count < 0 ? i_objects.size() : i_count)));
    const Offsets o = offsetsOf(i_layout);
    for (int i = 0; i < i_objects.size(); ++i) {
        const TrackedObject& t = i_objects[i];
        // Starts zeroed, so bytes without a field, such as 76 to 99 in M100, are 0 in the output.
        QByteArray record(size, '\0');
        put(record, o.leading, t.leadingWord);
        put(record, o.trackId, t.trackId);
        put(record, o.px, qint32(t.position.getX()));
        put(record, o.pz, qint32(t.position.getZ()));
        put(record, o.sx, qint32(t.secondPoint.getX()));
        put(record, o.sy, qint32(t.secondPoint.getY()));
        put(record, o.sz, qint32(t.secondPoint.getZ()));
        put(record, o.left, qint32(t.boundingBox.getLeft()));
        put(record, o.top, qint32(t.boundingBox.getTop()));
        put(record, o.right, qint32(t.boundingBox.getRight()));
        put(record, o.bottom, qint32(t.boundingBox.getBottom()));
        put(record, o.dwell, t.dwell);
        put(record, o.aux, t.auxWord);
        put(record, o.objectClass, t.objectClass);
        put(record, o.state, t.stateFlag ? 1 : 0);
        // The old layout's Y is its height word; written last, it wins.
        put(record, o.py, qint32(t.position.getY()));
        // In L60 this is offset 24 again, so the record keeps t.height there and not the
        // position's Y. Swapping the two calls would change the bytes.
        put(record, o.height, t.height);
        put(record, o.extra1, t.extraWord1);
        put(record, o.extra2, t.extraWord2);
        // Replaces as many bytes as it inserts, so the array keeps its length and later records
        // stay in place. Record 2 of L60 starts at 16 + 2 * 60 = 136.
        bytes.replace(16 + i * size, size, record);
    }
    return bytes;
}

SensorRecordingBuilder::SensorRecordingBuilder(const QString& i_baseName)
    : m_baseName(i_baseName)
{
    m_header[QStringLiteral("FormatVersion")].setValData(QStringLiteral("1.0.0.0"), cObj::ObjFlagNone);
}

// Messages may be added in any frame order, since writeTar() picks them out by frame; one whose
// frame is outside 0 to m_frames - 1 is not written.
void SensorRecordingBuilder::addMessage(int i_frame, unsigned i_id, const QByteArray& i_payload)
{
    m_messages.append(Message{i_frame, i_id, i_payload});
}

void SensorRecordingBuilder::addFile(const QString& i_relativePath, const QByteArray& i_bytes)
{
    m_files.insert(i_relativePath, i_bytes);
}

// The path is used as given, with no suffix added. writeTar() makes no folder for it, so a
// subfolder must already come from an addFile() entry.
void SensorRecordingBuilder::addGzFile(const QString& i_relativePath, const QByteArray& i_bytes)
{
    m_gzFiles.insert(i_relativePath, i_bytes);
}

bool SensorRecordingBuilder::gzipFile(const QString& i_target, const QByteArray& i_bytes)
{
    QuaGzipFile gzip(i_target);
    if (!gzip.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure, but the file is closed in either case.
    const bool written = gzip.write(i_bytes) == i_bytes.size();
    gzip.close();
    return written;
}

// Stops at the first step that fails and returns false. o_error is filled only when the recording
// cannot be created or a child process fails, so a caller may see false with no text.
bool SensorRecordingBuilder::writeTar(const QString& i_tarPath, QString* o_error) const
{
    QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    const QDir root(staging.path());
    root.mkpath(m_baseName);
    const QDir base(root.absoluteFilePath(m_baseName));

    if (m_withRecording) {
        const QString rec = base.absoluteFilePath(recordingName());
        cMsgFileIO writer;
        if (!writer.createFile(rec, m_header)) {
            if (o_error)
                *o_error = QStringLiteral("cannot write ") + rec;
            return false;
        }
        // Each frame begins with its marker, then its messages in the order they were added, all
        // with one stamp. At 0.04 seconds a frame, frame 3 is stamped 0.12, which matches the
        // video's rate of 25.
        for (int frame = 0; frame < m_frames; ++frame) {
            const double stamp = frame * 0.04;
            cMsg marker(cMsg::Frame, 0, 0, nullptr, stamp);
            marker.setFrameNumber(frame);
            writer.writeMessage(marker);
            for (const Message& m : m_messages)
                if (m.frame == frame)
                    writer.writeMessage(cMsg(cMsg::Msg, m.id, unsigned(m.payload.size()),
                                             reinterpret_cast<const unsigned char*>(m.payload.constData()), stamp));
        }
        // The writer must be done with the file before it is read back for compression. The plain
        // copy is then removed, so the tar holds only the .gz one.
        writer.closeFile();
        QFile plain(rec);
        if (!plain.open(QIODevice::ReadOnly) || !gzipFile(rec + QStringLiteral(".gz"), plain.readAll()))
            return false;
        plain.close();
        plain.remove();
    }
    // Makes a test pattern with exactly m_frames frames, one for each marker in the recording.
    // With no frames the tool is not run.
    if (m_withVideo && m_frames > 0 &&
        !run(QStringLiteral(ORV_FFMPEG_TOOL),
             {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(m_videoWidth).arg(m_videoHeight), "-frames:v",
              QString::number(m_frames), "-c:v", "mpeg4", base.absoluteFilePath(QStringLiteral("video.avi"))},
             base.path(), o_error))
        return false;
    if (m_withScene) {
        cVectorObj scene;
        auto entry = [&scene](const QString& i_file, const QString& i_prefix) {
            auto* map = new cMapObj;
            (*map)[QStringLiteral("filename")].setValData(i_file, cObj::ObjFlagNone);
            (*map)[QStringLiteral("prefix")].setValData(i_prefix, cObj::ObjFlagNone);
            scene.append(map);
        };
        if (m_withVideo)
            entry(QStringLiteral("video.avi"), QStringLiteral("video"));
        // The scene names the recording without the .gz suffix that the packed file carries.
        if (m_withRecording)
            entry(recordingName(), QStringLiteral("rec"));
        if (!scene.write(base.absoluteFilePath(m_baseName + QStringLiteral(".scene"))))
            return false;
    }
    // Written after the generated files, so an added file with the same path, such as video.avi,
    // takes the place of the generated one.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        const QString path = base.absoluteFilePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    for (auto it = m_gzFiles.cbegin(); it != m_gzFiles.cend(); ++it)
        if (!gzipFile(base.absoluteFilePath(it.key()), it.value()))
            return false;

    // The tar path is made absolute because tar runs inside the staging folder, where a relative
    // path would end up and be deleted with it. With -C the entries start at m_baseName and not at
    // the temporary path; the extra arguments come before both.
    QStringList arguments = {QStringLiteral("-cf"), QFileInfo(i_tarPath).absoluteFilePath()};
    arguments << m_tarArguments << QStringLiteral("-C") << root.path() << m_baseName;
    return run(QStringLiteral("/usr/bin/tar"), arguments, root.path(), o_error);
}

} // namespace kvartest
