#include "cTcpReceiver.h"

#include "receiverClock.h"

#include "basecore/cTracer.h"
#include "flowcore/cBufferStamp.h"

#include <QTcpSocket>

namespace {

const int kConnectMs = 5000;
const int kPassMs = 100;

void traceSocketError(const QAbstractSocket& i_socket)
{
    cTracer::cerr << i_socket.errorString();
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cTcpReceiver::cTcpReceiver() = default;

cTcpReceiver::~cTcpReceiver() = default;

bool cTcpReceiver::createData()
{
    QTcpSocket socket;
    socket.setReadBufferSize(ReadBufferSize);
    QHostAddress address;
    switch (chooseAddress(address)) {
    case EAddress::Refused:
        return false;
    case EAddress::Special:
        socket.connectToHost(address, m_port, QIODevice::ReadOnly);
        break;
    case EAddress::Text:
        socket.connectToHost(m_address, m_port, QIODevice::ReadOnly);
        break;
    }
    if (!socket.waitForConnected(kConnectMs)) {
        traceSocketError(socket);
        socket.close();
        return false;
    }

    const auto sendAvailable = [&] {
        // What the socket holds now, in one array of its size.
        QByteArray bytes(int(qMin(socket.bytesAvailable(), ReadBufferSize)), Qt::Uninitialized);
        bytes.truncate(int(qMax<qint64>(socket.read(bytes.data(), bytes.size()), 0)));
        if (bytes.isEmpty())
            return;
        m_data.send(std::move(bytes), cBufferStamp(receiverStamp(*this, false)));
        m_data.sendFinish(cBufferStamp(receiverStamp(*this, false)));
    };
    while (!isStopRequested()) {
        if (isFrozen()) {
            pacingSleep(qint64(kPassMs) * 1000000);
            continue;
        }
        // A closed connection leaves the device open for what is still
        // buffered, so the state tells that the socket has failed.
        if (!socket.isValid() || socket.state() != QAbstractSocket::ConnectedState) {
            // What arrived before the peer closed is still delivered.
            sendAvailable();
            traceSocketError(socket);
            break;
        }
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kPassMs))
            sendAvailable();
    }
    socket.close();
    return false;
}
