#pragma once
// Device arrival and removal from udev (usb and video4linux devices), read
// in the thread that creates the monitor through its event loop. Changes are
// announced with the codes of a device-interface message: 0x8000 for an
// arrival, 0x8004 for a removal, with the device's name in lower case.
// The monitor only reports; whoever keeps a device list connects
// deviceInterfaceChanged to it.

#include "os/os_export.h"

#include <QObject>
#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace orvos {

class OS_EXPORT DeviceMonitor : public QObject
{
    Q_OBJECT

public:
    enum EChange : quint32
    {
        DeviceArrival = 0x8000,
        DeviceRemoveComplete = 0x8004
    };

    explicit DeviceMonitor(QObject* parent = nullptr);
    ~DeviceMonitor() override;

    // Whether udev delivers notifications; without udev the monitor stays
    // silent and failureText says why.
    bool isListening() const { return m_notifier != nullptr; }
    QString failureText() const { return m_failure; }

    // The code of a udev action, 0 for actions that are not announced.
    static quint32 changeCode(const QString& action);

signals:
    void deviceInterfaceChanged(quint32 i_code, const QString& i_name);

private:
    void readDevice();
    void release();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QString m_failure;
};

} // namespace orvos
