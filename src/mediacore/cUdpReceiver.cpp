/*
 * Receives datagrams on a bound UDP port and passes them on until a stop is requested or the
 * socket fails. createData binds, asks for the kernel buffer and then loops: it waits, and drains
 * the queue through receiveDatagram, which leaves the finish stamp to finishAfterDatagram.
 * m_lastFinish holds the time of the last finish, whether a datagram or a timeout caused it, so
 * both restart the same interval.
 */
#include "cUdpReceiver.h"

#include "receiverClock.h"

#include "basecore/TimeoutEvent.h"
#include "basecore/cEventManager.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "flowcore/cBufferStamp.h"

#include <QUdpSocket>
#include <QVariant>

namespace {

const qint64 kMillisecond = 1000000;

// The socket's error text, once per failure.
void traceSocketError(const QAbstractSocket& i_socket)
{
    cTracer::cerr << i_socket.errorString();
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cUdpReceiver::cUdpReceiver()
{
    getParams()[QStringLiteral("timeout")].setRefData(m_timeout, cObj::ObjFlagNone);
    getParams()[QStringLiteral("clusterTime")].setRefData(m_clusterTime, cObj::ObjFlagNone);
    getParams()[QStringLiteral("receiveBufferSize")].setRefData(m_receiveBufferSize, cObj::ObjFlagNone);
    getParams()[QStringLiteral("useAbsoluteTime")].setRefData(m_useAbsoluteTime, cObj::ObjFlagNone);
}

cUdpReceiver::~cUdpReceiver() = default;

qint64 cUdpReceiver::now() const
{
    return receiverStamp(*this, m_useAbsoluteTime);
}

void cUdpReceiver::finishAfterDatagram(qint64 i_stamp)
{
    // Stamps are in nanoseconds, clusterTime in milliseconds. With 100, datagrams at 0, 40 and 120
    // ms are all sent, but only those at 0 and 120 get a finish. A clusterTime of 0 gives one
    // after each datagram, and so does the first datagram of a run, while m_lastFinish is -1.
    const quint32 cluster = m_clusterTime;
    if (cluster != 0 && m_lastFinish >= 0 && double(i_stamp - m_lastFinish) * 1e-6 < double(cluster))
        return;
    m_data.sendFinish(cBufferStamp(i_stamp));
    m_lastFinish = i_stamp;
}

void cUdpReceiver::receiveDatagram(QUdpSocket& io_socket, qint64 i_size)
{
    // Taken before the read, so the data and its finish carry the same stamp.
    const qint64 t = now();
    if (i_size > 0 && i_size <= MaxDatagramSize) {
        QByteArray bytes(int(i_size), Qt::Uninitialized);
        const qint64 read = io_socket.readDatagram(bytes.data(), i_size);
        if (read > 0) {
            bytes.truncate(int(read));
            m_data.send(std::move(bytes), cBufferStamp(t));
            finishAfterDatagram(t);
        }
        return;
    }
    // Empty, or larger than any datagram can be: dropped unread.
    char none;
    // Reading zero bytes still takes the datagram off the queue. Left there, it would be reported
    // again on the next turn of the caller's loop.
    io_socket.readDatagram(&none, 0);
}

bool cUdpReceiver::createData()
{
    QUdpSocket socket;
    // Forgets the previous run, whose last finish could otherwise hold back the first one of this
    // run.
    m_lastFinish = -1;

    QHostAddress address;
    bool bound = false;
    switch (chooseAddress(address)) {
    case EAddress::Refused:
        return false;
    case EAddress::Special:
        bound = socket.bind(address, m_port);
        break;
    case EAddress::Text:
        if (m_address.isEmpty()) {
            // Listening on every interface is a choice the user makes.
            address = QHostAddress(QHostAddress::LocalHost);
            cTracer::cout << getPathName() << ": no address is set, receiving on 127.0.0.1 only.";
            cTracer::cout.endMessage(__FILE__, __LINE__);
        } else if (!address.setAddress(m_address)) {
            // setAddress parses numeric addresses and looks nothing up, so a host name such as
            // "localhost" ends here.
            cTracer::cerr << getPathName() << ": \"" << m_address << "\" is no address.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
            return false;
        }
        bound = socket.bind(address, m_port, QAbstractSocket::ShareAddress);
        break;
    }
    if (!bound) {
        traceSocketError(socket);
        return false;
    }

    // The kernel may round the size up (Linux doubles it for its own
    // bookkeeping); only less than asked means the request failed.
    const quint32 requested = m_receiveBufferSize;
    // Qt passes this option to an existing socket only, so it has to follow the bind. A smaller
    // buffer than asked is traced and reception goes on with it.
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(requested));
    const qint64 applied = socket.socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toLongLong();
    if (applied < qint64(requested)) {
        cTracer::cerr << "The receiveBufferSize could not be set. Current value is: " << applied;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }

    while (!isStopRequested()) {
        // One copy serves the whole pass, so the wait, the check after it and the event agree on
        // the value.
        const quint32 timeout = m_timeout;
        if (isFrozen()) {
            pacingSleep(qint64(timeout) * kMillisecond);
            continue;
        }
        if (!socket.isValid()) {
            traceSocketError(socket);
            break;
        }
        // Without the limit, a timeout above INT_MAX would turn negative, which Qt takes as a wait
        // without end.
        if (socket.waitForReadyRead(int(qMin<quint32>(timeout, quint32(INT_MAX))))) {
            // Every datagram that is waiting, without a wait between them;
            // the size is -1 once none is left.
            for (qint64 size = socket.pendingDatagramSize(); size >= 0; size = socket.pendingDatagramSize()) {
                receiveDatagram(socket, size);
                // Checked after each datagram, as a steady stream could keep this inner loop
                // running past a stop or freeze.
                if (isStopRequested() || isFrozen())
                    break;
            }
        } else if (timeout > 0 && socket.error() == QAbstractSocket::SocketTimeoutError) {
            // Reached only for a timeout above 0. With 0 the wait is a mere poll, and each miss
            // would otherwise send a finish and post an event.
            const qint64 t = now();
            m_lastFinish = t;
            m_data.sendFinish(cBufferStamp(t));
            cEventManager::postEvent(new orvellane::events::TimeoutEvent(getPathName(), timeout, 0), 0);
        }
    }
    socket.close();
    return false;
}
