#pragma once
// Device arrival and removal from udev (usb and video4linux devices), read
// in the thread that creates the monitor through its event loop. Changes are
// announced with the codes of a device-interface message: 0x8000 for an
// arrival, 0x8004 for a removal, with the device's name in lower case.

#include <QObject>
#include <QString>

class QSocketNotifier;
class cDeviceList;
struct udev;
struct udev_monitor;

// Part of basecore's interface: the program and the tests reach it there.
#pragma GCC visibility push(default)
namespace orvos {

class DeviceMonitor : public QObject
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

    // Whether udev delivers notifications; without udev the monitor traces
    // once and stays silent.
    bool isListening() const { return m_notifier != nullptr; }

    // The code of a udev action, 0 for actions that are not announced.
    static quint32 changeCode(const QString& action);

    // Hands one change to the device list in the order its listeners rely
    // on: deviceChanged while the list is as before, a line on the standard
    // channel, the refreshed list, then deviceAdded or deviceRemoved.
    // Other codes are ignored.
    static void announce(cDeviceList& list, quint32 code, const QString& name);

signals:
    void deviceInterfaceChanged(quint32 i_code, const QString& i_name);

private:
    void readDevice();
    void release();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvos
#pragma GCC visibility pop
