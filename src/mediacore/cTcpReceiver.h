#pragma once
// "source/tcp": connects to a server and sends what arrives on "data",
// chunk by chunk as the socket delivers it, stamped with project time. It
// connects once per start and never reconnects.

#include "cNetworkReceiver.h"

class MEDIACORE_EXPORT cTcpReceiver : public cNetworkReceiver
{
    Q_OBJECT

public:
    // Bytes the socket holds before TCP flow control holds the peer back.
    static constexpr qint64 ReadBufferSize = 4 * 1024 * 1024;

    cTcpReceiver();
    ~cTcpReceiver() override;

    // The whole reception, until stop or a failed socket; always false.
    bool createData() override;
};
