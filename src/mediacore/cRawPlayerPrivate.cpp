#include "cRawPlayerPrivate.h"

#include "mediacore/internal/cRawFileReader.h"

#include "mediacore/cRawPlayer.h"

cRawPlayerPrivate::cRawPlayerPrivate(cRawPlayer* i_player) : cPrivate<cRawPlayer>(i_player) {}

cRawPlayerPrivate::~cRawPlayerPrivate()
{
    qDeleteAll(readers);
}

void cRawPlayerPrivate::readAhead()
{
    // Bounded in groups and bytes; a file's end or a damaged record ends it,
    // and the next preparation meets it again.
    const int maxGroups = 64;
    const qint64 maxBytes = 1 << 20;
    qint64 bytes = 0;
    ahead.clear();
    while (currentReader && int(ahead.size()) < maxGroups && bytes < maxBytes) {
        const int frame = currentReader->getRecordNumber();
        cRawFileStream::Records records = currentReader->readRecords();
        if (records.isEmpty())
            break;
        for (const auto& record : records)
            bytes += record.second.size();
        ahead.push_back(Group{records, currentReader->getCurrentStamp(), frame});
    }
}
