/*
 * Records messages to a file and plays them back through a single object whose state sits behind a
 * private pointer. A recording runs from createFile through writeMessage to closeFile; playback
 * starts with readRecFile, then readMessage steps until isEof, and setEntry, setFrame or setStamp
 * choose another position.
 */
#pragma once
// Writes and reads message recordings: a header map followed by cMsg
// records, either as text (".rec") or binary (".recbin").

#include "basecore/basecore_export.h"

#include <QString>

#include <memory>

#include "basecore/cMsg.h"

class cMapObj;
class cMsgFileIOPrivate;
class QProgressDialog;

class BASECORE_EXPORT cMsgFileIO
{
public:
    cMsgFileIO();
    ~cMsgFileIO();

    cMsgFileIO(const cMsgFileIO&) = delete;
    cMsgFileIO& operator=(const cMsgFileIO&) = delete;

    // Writing.
    bool createFile(const QString& fileName, const cMapObj& header);
    void writeMessage(cMsg msg);
    void closeFile();

    // Reading.
    bool readRecFile(const QString& fileName, const QString& origFileName, cMapObj& header);
    cMsg readMessage();
    bool isEof() const;

    bool setEntry(int entry);
    bool setFrame(int frame);
    bool setStamp(qint64 stamp);
    int getNextFrame();

    qint32 getEntry() const;
    quint32 getNumEntries() const;
    quint32 getNumFrames() const;
    qint64 getFirstStamp() const;
    qint64 getStamp() const;
    qint64 getDuration() const;
    double getDatarate() const;
    QString getFilename();
    QString getOrigFilename();

    void setProgressDialog(QProgressDialog* dialog);

private:
    // The private class is incomplete here, so the destructor must be defined where it is
    // complete, or unique_ptr cannot delete it.
    std::unique_ptr<cMsgFileIOPrivate> d;
};
