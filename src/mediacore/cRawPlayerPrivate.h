#pragma once
// The raw player's readers, one per file in playing order, and the records
// read last.

#include "mediacore/internal/cRawFileStream.h"

#include "basecore/cPrivate.h"

#include <QList>

#include <deque>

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
    cRawFileStream::Records prepared;
    // Groups read after the prepared one from the same file, handed out
    // without waking the preroll thread for each.
    struct Group
    {
        cRawFileStream::Records records;
        qint64 stamp;
        int frame;
    };
    std::deque<Group> ahead;
    void readAhead();
};
