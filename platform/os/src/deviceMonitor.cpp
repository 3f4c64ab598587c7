/*
 * Turns udev events into deviceInterfaceChanged signals. The constructor opens a filtered netlink
 * monitor and hands its descriptor to a socket notifier, whose activation runs readDevice in the
 * event loop; if a setup step fails, the notifier stays null and m_failure holds the reason.
 */
#include "os/deviceMonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace orvos {

DeviceMonitor::DeviceMonitor(QObject* parent)
    : QObject(parent)
{
    m_udev = udev_new();
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The filters have to be in place before receiving is enabled, so that events of other
    // subsystems are not queued.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", nullptr) < 0
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "video4linux", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0 || udev_monitor_get_fd(m_monitor) < 0) {
        m_failure = QStringLiteral("Device notifications are not available: udev could not be reached.");
        release();
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceMonitor::readDevice);
}

DeviceMonitor::~DeviceMonitor()
{
    // The notifier goes first because it watches a descriptor that belongs to the monitor, which
    // release gives up.
    delete m_notifier;
    m_notifier = nullptr;
    release();
}

void DeviceMonitor::release()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
}

quint32 DeviceMonitor::changeCode(const QString& action)
{
    if (action == QLatin1String("add"))
        return DeviceArrival;
    if (action == QLatin1String("remove"))
        return DeviceRemoveComplete;
    return 0;
}

void DeviceMonitor::readDevice()
{
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const quint32 code = changeCode(QString::fromUtf8(udev_device_get_action(device)));
    // The device node names what a user opens; devices without one by their
    // place in the device tree.
    const char* node = udev_device_get_devnode(device);
    // The strings belong to the device, so the name is copied into a QString before the unref.
    const QString name = QString::fromUtf8(node ? node : udev_device_get_syspath(device)).toLower();
    udev_device_unref(device);
    if (code != 0)
        emit deviceInterfaceChanged(code, name);
}

} // namespace orvos
