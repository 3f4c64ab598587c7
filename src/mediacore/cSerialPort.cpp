/*
 * Receives bytes from a serial port and sends them on through m_data, whole or split into lines.
 * One call of createData opens the port and stays in its loop until a stop is requested or the set
 * number of cycles is done. Bytes received but not yet sent stay in a local buffer between passes,
 * which sendReceived empties as far as it can.
 */
#include "cSerialPort.h"

#include "receiverClock.h"

#include "basecore/cDataValObj.h"
#include "basecore/cTracer.h"
#include "flowcore/cBufferStamp.h"
#include "flowcore/cThreadWatch.h"
#include "pixcore/cImgTypeUtils.h"

#include <QSerialPort>
#include <QStringList>

namespace {

// A line setting bound to its member, with every key of the serial
// library's enumeration of that name as its choices.
void addLineSetting(cMapObj& io_params, const QString& i_key, QString& io_member, const QString& i_enumName)
{
    io_params[i_key].setRefData(io_member, cObj::ObjFlagNone);
    io_params.getSubObject(i_key)->setEnumeration(
        new cDataValObj<QStringList>(enumKeys<QSerialPort>(i_enumName), cObj::ObjFlagNone));
}

// The value of the key, -1 when it is none; the serial library then refuses it.
int lineValue(const QString& i_key, const char* i_enumName)
{
    return enumKeyToValue<QSerialPort>(i_key, QLatin1String(i_enumName), -1);
}

void traceRefusal(const QSerialPort& i_port, bool i_accepted)
{
    if (i_accepted)
        return;
    cTracer::cerr << i_port.errorString();
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cSerialPort::cSerialPort() : cDataSourceStation(QString()), m_data(this, QStringLiteral("data"), 50000)
{
    cMapObj& params = getParams();
    params[QStringLiteral("port")].setRefData(m_port, cObj::ObjFlagNone);
    params[QStringLiteral("baudRate")].setRefData(m_baudRate, cObj::ObjFlagNone);
    addLineSetting(params, QStringLiteral("dataBits"), m_dataBits, QStringLiteral("DataBits"));
    addLineSetting(params, QStringLiteral("parity"), m_parity, QStringLiteral("Parity"));
    addLineSetting(params, QStringLiteral("stopBits"), m_stopBits, QStringLiteral("StopBits"));
    params[QStringLiteral("bufferSize")].setRefData(m_bufferSize, cObj::ObjFlagNone);
    params[QStringLiteral("timeout")].setRefData(m_timeout, cObj::ObjFlagNone);
    params[QStringLiteral("lineBased")].setRefData(m_lineBased, cObj::ObjFlagNone);
    params[QStringLiteral("useAbsoluteTime")].setRefData(m_useAbsoluteTime, cObj::ObjFlagNone);
}

cSerialPort::~cSerialPort() = default;

bool cSerialPort::canStart()
{
    if (!m_port.isEmpty())
        return true;
    cTracer::cerr << getPathName() << ": No valid COM port has been specified.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

void cSerialPort::start(QFlags<EStartReason> i_reason)
{
    cDataSourceStation::start(i_reason);
    // The loop counts its passes itself; the base counts one more for the
    // call of createData.
    addToCycleCounter(-1);
    // Counter and base move by the same amount, so the difference that createData compares with
    // getCycles() is not shifted.
    addToCycleBase(-1);
    m_timeoutWarned = false;
    m_bufferSizeWarned = false;
}

// Runs on every pass of the loop, so a changed parameter takes effect while the station runs.
// io_warned limits the message to one per setting and start. Example: a bufferSize of 0 is below
// the least value 1, so the default is returned.
int cSerialPort::usable(int i_value, int i_least, int i_default, bool& io_warned, const char* i_what)
{
    if (i_value >= i_least)
        return i_value;
    if (!io_warned) {
        cTracer::cerr << "Warning: " << getPathName() << ": " << i_what << " " << i_value << ", " << i_default
                      << " used instead.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        io_warned = true;
    }
    return i_default;
}

int cSerialPort::timeout()
{
    // A negative wait would never end, and a stop would never be seen.
    return usable(m_timeout, 0, DefaultTimeout, m_timeoutWarned, "\"timeout\" is negative:");
}

int cSerialPort::bufferSize()
{
    return usable(m_bufferSize, 1, DefaultBufferSize, m_bufferSizeWarned, "\"bufferSize\" is below 1:");
}

// The stamp goes to every line sent by this call. Example: "ab\r\ncd\nef" sends "ab" and "cd" and
// keeps "ef", which the next bytes complete. Without lines the buffer is cleared after the move,
// since a moved-from array has no state to rely on.
void cSerialPort::sendReceived(QByteArray& io_received, qint64 i_stamp)
{
    const cBufferStamp stamp(i_stamp);
    if (!m_lineBased) {
        m_data.send(std::move(io_received), stamp);
        io_received.clear();
        return;
    }
    int begin = 0;
    for (int end = io_received.indexOf('\n'); end >= 0; end = io_received.indexOf('\n', begin)) {
        QByteArray line = io_received.mid(begin, end - begin);
        line.replace('\r', QByteArray());
        m_data.send(std::move(line), stamp);
        begin = end + 1;
    }
    io_received.remove(0, begin);
}

bool cSerialPort::createData()
{
    QSerialPort port;
    port.setPortName(m_port);
    // Settings made before open are applied when the port opens. A message about one of them does
    // not end the method; only a failed open returns false.
    traceRefusal(port, port.setBaudRate(qint32(m_baudRate), QSerialPort::AllDirections));
    traceRefusal(port, port.setStopBits(QSerialPort::StopBits(lineValue(m_stopBits, "StopBits"))));
    traceRefusal(port, port.setParity(QSerialPort::Parity(lineValue(m_parity, "Parity"))));
    traceRefusal(port, port.setDataBits(QSerialPort::DataBits(lineValue(m_dataBits, "DataBits"))));
    if (!port.open(QIODevice::ReadOnly)) {
        traceRefusal(port, false);
        return false;
    }

    QByteArray received;
    cThreadWatch watch;
    for (;;) {
        watch.start();
        // A timeout just means that no byte came during the last wait. Other errors are cleared so
        // that they are not traced again on each pass.
        const QSerialPort::SerialPortError error = port.error();
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
            cTracer::debug << port.errorString();
            cTracer::debug.endMessage(__FILE__, __LINE__);
            port.clearError();
        }
        // The wait also limits how late a stop request is noticed. In the branch without a request
        // for data, a timeout of 0 counts as 1, so the loop still sleeps.
        const int wait = timeout();
        if (m_data.requestsData()) {
            qint64 t = 0;
            if (port.waitForReadyRead(wait)) {
                // Taken before the bytes are read, to be as close to their arrival as possible.
                t = receiverStamp(*this, m_useAbsoluteTime);
                received.append(port.readAll());
                const int limit = bufferSize();
                // The newest bytes are kept: with a limit of 100, 130 bytes lose their first 30.
                // An unfinished line from earlier passes counts too, so a line longer than the
                // limit loses its beginning.
                if (received.size() > limit)
                    received.remove(0, received.size() - limit);
                sendReceived(received, t);
            } else {
                t = receiverStamp(*this, m_useAbsoluteTime);
            }
            m_data.sendFinish(cBufferStamp(t));
        } else {
            // Nobody wants the bytes: they wait in the port's buffer, and
            // the loop does not spin while they do.
            pacingSleep(qint64(qMax(wait, 1)) * 1000000);
        }
        setExecutionTime(watch.elapsed());
        addToCycleCounter(1);
        const int cycles = getCycles();
        // Zero cycles means no limit. Passes without data count as well, and as the test comes
        // last, at least one pass is made.
        if (isStopRequested() || (cycles != 0 && getCycleCounter() - getCycleBase() >= cycles))
            break;
    }
    return true;
}
