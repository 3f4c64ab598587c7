#pragma once
// The raw player's readers, one per file in playing order, and the records
// read last.

#include "mediacore/internal/cRawFileStream.h"

#include "basecore/cPrivate.h"

#include <QList>

#include <vector>

class cRawFileReader;
class cRawPlayer;
template <typename T> class cOPort;

class cRawPlayerPrivate : public cPrivate<cRawPlayer>
{
public:
    explicit cRawPlayerPrivate(cRawPlayer* i_player);
    ~cRawPlayerPrivate() override;

    QList<cRawFileReader*> readers;
    cRawFileReader* currentReader = nullptr;
    cOPort<QByteArray>* dataPort = nullptr;
    // The prepared group, records [preparedBegin, preparedEnd), and behind
    // it the groups read ahead from the same file, handed out without
    // waking the preroll thread for each. One block for all of them.
    cRawFileStream::RecordBatch batch;
    // What the batch's payloads hold after their sends: a send moves a
    // payload into the port's buffer and brings that buffer's earlier value
    // back, which the next records fill again unless someone still shares
    // it.
    cRawFileStream::Spares spares;
    int preparedBegin = 0;
    int preparedEnd = 0;
    typedef cRawFileStream::Group Group;
    // Handed out from aheadNext on; the storage stays from one reading to
    // the next.
    std::vector<Group> ahead;
    size_t aheadNext = 0;

    bool hasPrepared() const { return preparedEnd > preparedBegin; }
    bool hasAhead() const { return aheadNext < ahead.size(); }
    Group takeAhead() { return ahead[aheadNext++]; }
    // The batch emptied, its payloads kept as spares.
    void clearRecords();
    // Reads groups behind the prepared one; i_nextFrame is the place the
    // next group should have in the file.
    void readAhead(int i_nextFrame);
};
