#pragma once
// "source/serialPort": reads a serial line and sends the bytes on "data" as
// they came, or cut into lines at line feeds. One call of createData runs
// the whole reception; each pass of its loop counts as one cycle.

#include "mediacore/mediacore_export.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cOPort.h"

#include <QByteArray>
#include <QString>

class MEDIACORE_EXPORT cSerialPort : public cDataSourceStation
{
    Q_OBJECT

public:
    // What a negative "timeout" or a "bufferSize" below 1 counts as.
    static constexpr int DefaultTimeout = 1000;
    static constexpr int DefaultBufferSize = 1000000;

    cSerialPort();
    ~cSerialPort() override;

    // False, with an error line, while no port is named.
    bool canStart() override;
    void start(QFlags<EStartReason> i_reason) override;
    bool supportsPause() const override { return false; }
    // Opens the port and receives until stop or the run's cycles are done;
    // false when the port cannot be opened.
    bool createData() override;

private:
    // The adjusted "timeout" and "bufferSize" of this pass.
    int timeout();
    int bufferSize();
    // The value when it is at least i_least, else the default with one
    // warning per start.
    int usable(int i_value, int i_least, int i_default, bool& io_warned, const char* i_what);
    // Sends what the accumulator holds, by lines or whole, with stamp i_stamp.
    void sendReceived(QByteArray& io_received, qint64 i_stamp);

    cOPort<QByteArray> m_data;
    QString m_port;
    quint32 m_baudRate = 9600;
    QString m_dataBits = QStringLiteral("Data8");
    QString m_parity = QStringLiteral("NoParity");
    QString m_stopBits = QStringLiteral("OneStop");
    int m_bufferSize = DefaultBufferSize;
    int m_timeout = DefaultTimeout;
    bool m_lineBased = false;
    bool m_useAbsoluteTime = false;
    // A warning for each adjusted setting, once per start.
    bool m_timeoutWarned = false;
    bool m_bufferSizeWarned = false;
};
