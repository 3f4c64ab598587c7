#pragma once
// State of a cMsgFileIO handle: the open recording, its counters, the frame
// index and the position cache of the reader.

#include <QDataStream>
#include <QFile>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

#include "basecore/cMsg.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cPrivate.h"

class QTextStream;

class cMsgFileIOPrivate : public QObject, public cPrivate<cMsgFileIO>
{
    Q_OBJECT
public:
    explicit cMsgFileIOPrivate(cMsgFileIO* handle);
    ~cMsgFileIOPrivate() override;

    bool createFile(const QString& fileName, const cMapObj& header);
    void writeMessage(cMsg msg);
    void closeFile();

    bool readRecFile(const QString& fileName, const QString& origFileName, cMapObj& header);
    cMsg readMessage();
    bool setEntry(int entry);
    bool setFrame(int frame);
    bool setStamp(qint64 stamp);
    int getNextFrame();
    void setProgressDialog(QProgressDialog* dialog);

signals:
    void resetProgressDialog();
    void setValue(int value);

private:
    friend class cMsgFileIO;

    bool isBinary() const { return m_stream.device() != nullptr; }
    void resetReading();
    bool readBinary(cMapObj& header);
    bool readFrameIndex(qint64 fileSize);
    void scanBinary(qint64 limit);
    bool readText(cMapObj& header);
    bool readIndexFile();
    void scanText();
    QByteArray lastRecordLine(qint64 fileSize);
    void dropFramesOutside(qint64 fileSize, int recordSize, bool report);
    // One record at the current position, without touching entry or stamp.
    bool readRecord(cMsg& msg);
    bool atDataEnd() const;
    cMsg recordAt(qint64 position);
    void remember(qint64 position, qint64 stamp);
    void computeDatarate(qint64 span, qint64 count);
    void traceError(const QString& text) const;

    QFile m_file;
    QDataStream m_stream;
    std::unique_ptr<QTextStream> m_textWriter;
    QString m_origFileName;
    quint32 m_numEntries = 0;
    QVector<qint64> m_frames;
    // Filled contiguously from the first record, so position order is the
    // order of insertion and a record's place is its index.
    std::vector<QPair<qint64, qint64>> m_cache;
    qint64 m_dataStart = 0;
    qint64 m_firstStamp = 0;
    qint64 m_firstFrameNumber = 0;
    qint64 m_lastStamp = 0;
    double m_datarate = 0.0;
    qint64 m_stamp = -1;
    qint64 m_indexPos = 0;
    bool m_eof = false;
    qint64 m_counterPos = 0;
    qint32 m_entry = -1;
    // Writers on several threads; a standard lock, which ThreadSanitizer sees.
    std::mutex m_writeLock;
    // Not owned; a dialog deleted by its owner reads as null here.
    QPointer<QProgressDialog> m_dialog;
    bool m_created = false;
};
