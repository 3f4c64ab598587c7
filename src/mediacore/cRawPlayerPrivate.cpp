#include "cRawPlayerPrivate.h"

#include "mediacore/internal/cRawFileReader.h"

#include "mediacore/cRawPlayer.h"

cRawPlayerPrivate::cRawPlayerPrivate(cRawPlayer* i_player) : cPrivate<cRawPlayer>(i_player) {}

cRawPlayerPrivate::~cRawPlayerPrivate()
{
    qDeleteAll(readers);
}

void cRawPlayerPrivate::clearRecords()
{
    // Bounded, so that a file of large records does not keep a second copy
    // of itself in spares.
    const size_t maxSpares = 256;
    const int maxSpareBytes = 64 * 1024;
    for (auto& record : batch) {
        QByteArray& payload = record.second;
        if (spares.size() < maxSpares && payload.isDetached() && payload.capacity() <= maxSpareBytes)
            spares.push_back(std::move(payload));
    }
    batch.clear();
    preparedBegin = 0;
    preparedEnd = 0;
    ahead.clear();
    aheadNext = 0;
}

void cRawPlayerPrivate::readAhead(int i_nextFrame)
{
    // Bounded in groups and bytes; a file's end or a damaged record ends it,
    // and the next preparation meets it again.
    const int maxGroups = 64;
    const qint64 maxBytes = 1 << 20;
    ahead.clear();
    aheadNext = 0;
    ahead.reserve(maxGroups);
    if (currentReader)
        currentReader->readGroupsInto(batch, &spares, maxGroups, maxBytes, ahead, i_nextFrame);
}
