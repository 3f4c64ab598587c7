#pragma once
// Reads a raw binary recording: its header, its index for positioning by
// stamp and by record number, and its records one stamp at a time. An
// unusable file has no records (getRecordCount() 0); open reports nothing
// else.

#include "mediacore/internal/cRawFileStream.h"

#include <QFile>

class cObj;

class MEDIACORE_EXPORT cRawFileReader
{
public:
    cRawFileReader() = default;
    ~cRawFileReader();
    cRawFileReader(const cRawFileReader&) = delete;
    cRawFileReader& operator=(const cRawFileReader&) = delete;

    // The header settings go into o_settings.
    void open(const QString& i_fileName, cObj& o_settings);

    // The first index entry not below io_stamp; io_stamp becomes its stamp.
    bool seekToStamp(qint64& io_stamp);
    // The i-th index entry in index order.
    bool seekToIndex(int i_index, qint64& o_stamp);
    // The file's first record, whatever its place in the index; false for a
    // file without records.
    bool seekToFirstRecord();
    cRawFileStream::Records readRecords();
    // The next group appended, its payloads in spares where they fit; false
    // when there was none.
    bool readRecordsInto(cRawFileStream::RecordBatch& io_records, cRawFileStream::Spares* io_spares = nullptr);
    // Groups appended as the stream's readGroups does, each with its record
    // number; i_nextFrame is the number the first should have.
    bool readGroupsInto(cRawFileStream::RecordBatch& io_records, cRawFileStream::Spares* io_spares, int i_maxGroups,
                        qint64 i_maxBytes, std::vector<cRawFileStream::Group>& io_groups, int i_nextFrame);
    // The place in writing order of the record at the file position (the
    // number of records before it); i_expected, when it is that place,
    // spares the search.
    int getRecordNumber(int i_expected = -1) const;
    // The same for the first record of the group read last.
    int getLastGroupRecordNumber(int i_expected) const;
    bool isAtEnd() const { return m_stream.isAtEnd(); }

    qint64 getStartStamp() const { return m_stream.startStamp; }
    qint64 getDuration() const { return m_stream.duration; }
    int getRecordCount() const { return m_stream.offsets.size(); }
    int getIndexSize() const { return m_stream.indexSize(); }
    qint64 getCurrentStamp() const { return m_currentStamp; }
    const cRawFileStream& getStream() const { return m_stream; }

private:
    int recordNumberAt(qint64 i_at, int i_expected) const;

    QFile m_file;
    cRawFileStream m_stream;
    qint64 m_currentStamp = 0;
};
