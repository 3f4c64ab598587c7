#pragma once
// "source/udp": binds a local UDP port and sends every datagram on "data"
// as one byte array, exactly as it came. Finish stamps follow datagrams at
// most every "clusterTime" ms, and every empty wait of "timeout" ms.

#include "cNetworkReceiver.h"

class QUdpSocket;

class MEDIACORE_EXPORT cUdpReceiver : public cNetworkReceiver
{
    Q_OBJECT

public:
    // The largest datagram read; a larger size reported by the socket is
    // not trusted and the datagram is dropped.
    static constexpr qint64 MaxDatagramSize = 65535;

    cUdpReceiver();
    ~cUdpReceiver() override;

    // The whole reception, until stop or a failed socket; always false.
    bool createData() override;

private:
    qint64 now() const;
    // Reads the waiting datagram of i_size bytes and sends it, or drops it.
    void receiveDatagram(QUdpSocket& io_socket, qint64 i_size);
    // After a datagram sent with stamp i_stamp.
    void finishAfterDatagram(qint64 i_stamp);

    quint32 m_timeout = 100;
    quint32 m_clusterTime = 100;
    quint32 m_receiveBufferSize = 8192;
    bool m_useAbsoluteTime = false;
    qint64 m_lastFinish = -1;
};
