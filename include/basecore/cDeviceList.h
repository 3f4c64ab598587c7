#pragma once
// The process-wide list of devices that plug-ins offer. Plug-ins register
// enumerators under their names; init asks each again, and the look-ups walk
// the result in enumerator-name order.

#include "basecore/basecore_export.h"

#include "basecore/cNumberTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// One device: its path is its identity, the friendly name is shown to users.
struct BASECORE_EXPORT cDeviceListEntry
{
    QString devicePath;
    QString friendlyName;
};

class cDeviceListPrivate;

class BASECORE_EXPORT cDeviceList : public QObject
{
    Q_OBJECT

public:
    typedef std::function<QVector<cDeviceListEntry>()> Enumerator;

    static cDeviceList& instance();

    // Takes effect at the next init; a name already present is replaced.
    void addEnumerator(const QString& name, const Enumerator& enumerator);
    void init();

    QVector<cDeviceListEntry> getDevices() const;
    QVector<cDeviceListEntry> getDevices(const QString& name) const;
    QStringList getDevicePaths() const;
    QStringList getFriendlyNames() const;
    // Looked up by friendly name.
    QString getDevicePath(const QString& friendlyName) const;
    // These two are looked up by device path.
    QString getFriendlyName(const QString& devicePath) const;
    QString getPlugin(const QString& devicePath) const;

    // One device-interface change as the platform's device monitor reports
    // it (0x8000 arrival, 0x8004 removal, the name in lower case), in the
    // order listeners rely on: deviceChanged while the list is as before, a
    // line on the standard channel, init, then deviceAdded or deviceRemoved.
    // Other codes are ignored.
    void announceDeviceChange(uint32 i_code, const QString& i_name);

signals:
    void deviceAdded(const QString& i_device);
    void deviceRemoved(const QString& i_device);
    void deviceChanged(uint32 i_param, const QString& i_deviceID);

private:
    cDeviceList();
    ~cDeviceList() override;
    Q_DISABLE_COPY(cDeviceList)

    std::unique_ptr<cDeviceListPrivate> d;
};
