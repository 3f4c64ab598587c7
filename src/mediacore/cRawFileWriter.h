#pragma once
// Writes a raw binary recording in place: the header when the first data
// arrives, then the records; close() appends the index and the offset list
// and fills in the header values. A file whose writer never closed it is
// still readable (the reader rebuilds what close() would have written).

#include "mediacore/internal/cRawFileStream.h"

#include <QFile>

class cObj;

class MEDIACORE_EXPORT cRawFileWriter
{
public:
    cRawFileWriter() = default;
    ~cRawFileWriter();
    cRawFileWriter(const cRawFileWriter&) = delete;
    cRawFileWriter& operator=(const cRawFileWriter&) = delete;

    // Truncates an existing file.
    bool open(const QString& i_fileName);
    bool writeHeader(const cObj* i_settings, const QString& i_id);
    bool writeRecord(qint64 i_stamp, const QByteArray& i_payload);
    bool close();
    bool isOpen() const { return m_file.isOpen(); }

private:
    QFile m_file;
    cRawFileStream m_stream;
};
