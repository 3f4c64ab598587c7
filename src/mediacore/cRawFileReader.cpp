/*
 * Reads recordings through cRawFileStream and translates file offsets into record numbers. open
 * comes first, since it attaches the file and loads settings and offsets; a seek then places the
 * stream, and the read methods go on from there. m_currentStamp changes only when a seek or read
 * has brought a result.
 */
#include "mediacore/internal/cRawFileReader.h"

#include "basecore/cObj.h"

#include <algorithm>

cRawFileReader::~cRawFileReader()
{
    if (m_file.isOpen())
        m_file.close();
}

void cRawFileReader::open(const QString& i_fileName, cObj& o_settings)
{
    m_file.setFileName(i_fileName);
    // Records are read through the stream's own window, a block at a time:
    // the device's buffer would only copy them once more.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    m_stream.reset(&m_file);
    // The order is fixed: readSettings starts where the id ends and notes dataStart, from which
    // readOffsetsAndIndex works. If either fails, o_settings stays untouched.
    if (!m_stream.readVersionAndId() || !m_stream.readSettings())
        return;
    o_settings.readString(cRawFileStream::decodeSettings(m_stream.settings));
    m_stream.readOffsetsAndIndex();
}

// Goes to the first stamp at or after the wanted one and returns it in io_stamp: with stamps 100
// and 200, asking for 150 gives 200. Beyond the last stamp it returns false.
bool cRawFileReader::seekToStamp(qint64& io_stamp)
{
    if (!m_stream.seekToStamp(io_stamp))
        return false;
    m_currentStamp = io_stamp;
    return true;
}

// i_index counts in stamp order, as the sorted index has it, whereas getRecordNumber counts in the
// order of the offset list.
bool cRawFileReader::seekToIndex(int i_index, qint64& o_stamp)
{
    if (!m_stream.seekToIndex(i_index, o_stamp))
        return false;
    m_currentStamp = o_stamp;
    return true;
}

bool cRawFileReader::seekToFirstRecord()
{
    if (m_stream.offsets.isEmpty())
        return false;
    m_stream.seekToRecordAt(m_stream.offsets.first());
    m_currentStamp = m_stream.startStamp;
    return true;
}

int cRawFileReader::getRecordNumber(int i_expected) const
{
    return recordNumberAt(m_stream.recordPosition(), i_expected);
}

int cRawFileReader::getLastGroupRecordNumber(int i_expected) const
{
    return recordNumberAt(m_stream.lastGroupPosition(), i_expected);
}

// Tries the expected number first and searches only if it is wrong; the search needs ascending
// offsets. With offsets 40, 90 and 140, position 90 gives 1 at once for a guess of 1, and by
// search for a guess of 0. Position 150 gives 3, the list's size.
int cRawFileReader::recordNumberAt(qint64 i_at, int i_expected) const
{
    const QList<qint64>& offsets = m_stream.offsets;
    if (i_expected >= 0 && i_expected < offsets.size() && offsets[i_expected] == i_at &&
        (i_expected == 0 || offsets[i_expected - 1] < i_at))
        return i_expected;
    return int(std::lower_bound(offsets.constBegin(), offsets.constEnd(), i_at) - offsets.constBegin());
}

cRawFileStream::Records cRawFileReader::readRecords()
{
    cRawFileStream::Records records;
    m_stream.readRecordsAtStamp(records);
    if (!records.isEmpty())
        m_currentStamp = records.first().first;
    return records;
}

bool cRawFileReader::readGroupsInto(cRawFileStream::RecordBatch& io_records, cRawFileStream::Spares* io_spares,
                                    int i_maxGroups, qint64 i_maxBytes, std::vector<cRawFileStream::Group>& io_groups,
                                    int i_nextFrame)
{
    const size_t first = io_groups.size();
    int begin = int(io_records.size());
    if (!m_stream.readGroups(io_records, io_spares, i_maxGroups, i_maxBytes, io_groups))
        return false;
    // Only the groups just added are numbered. Each end is an index into io_records, so end minus
    // begin is the group's record count and leads to the next guess: with empty lists, ends 2 and
    // 5 and i_nextFrame 10, the guesses are 10 and 12.
    for (size_t i = first; i < io_groups.size(); ++i) {
        cRawFileStream::Group& group = io_groups[i];
        group.frame = recordNumberAt(group.at, i_nextFrame);
        i_nextFrame = group.frame + (group.end - begin);
        begin = group.end;
    }
    m_currentStamp = io_groups.back().stamp;
    return true;
}

bool cRawFileReader::readRecordsInto(cRawFileStream::RecordBatch& io_records, cRawFileStream::Spares* io_spares)
{
    const size_t before = io_records.size();
    m_stream.readRecordsAtStamp(io_records, io_spares);
    // Growth of the list decides, not the stream's own result: a group cut short by a damaged
    // record still counts with what was read.
    if (io_records.size() == before)
        return false;
    m_currentStamp = io_records[before].first;
    return true;
}
