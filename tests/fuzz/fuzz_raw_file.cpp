// The bytes as a raw binary recording, opened and walked every way the raw
// player does: by index, by stamp and record group after group.
#include "fuzzSupport.h"

#include "mediacore/internal/cRawFileReader.h"

#include "basecore/cMapObj.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.bin"));
    if (!fuzzsupport::writeFile(path, reinterpret_cast<const char*>(data), size))
        return 0;
    cRawFileReader reader;
    cMapObj settings;
    reader.open(path, settings);
    qint64 stamp = reader.getStartStamp();
    if (reader.seekToStamp(stamp))
        reader.readRecords();
    const int count = reader.getIndexSize();
    for (int i : {count - 1, count / 2, 0}) {
        if (!reader.seekToIndex(i, stamp))
            continue;
        // Every group once; a group holds at least one record.
        for (int guard = 0; guard <= count && !reader.readRecords().isEmpty(); ++guard) {
        }
    }
    // The player's read-ahead: several groups a pass, payloads into spares.
    if (reader.seekToFirstRecord()) {
        cRawFileStream::RecordBatch batch;
        cRawFileStream::Spares spares;
        std::vector<cRawFileStream::Group> groups;
        int next = 0;
        for (int guard = 0; guard <= count; ++guard) {
            groups.clear();
            if (!reader.readGroupsInto(batch, &spares, 3, 1 << 16, groups, next))
                break;
            next += int(batch.size());
            for (auto& record : batch)
                spares.push_back(std::move(record.second));
            batch.clear();
        }
    }
    return 0;
}
