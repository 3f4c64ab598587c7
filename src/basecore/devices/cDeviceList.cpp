/*
 * Keeps a list of devices per name, filled by enumerator functions registered under the same
 * names. addEnumerator only stores a function; init runs them all and replaces the lists, so
 * queries answer from the last init and not from the system. A reported arrival or removal
 * triggers a fresh init between its signals.
 */
#include "basecore/cDeviceList.h"
#include "basecore/cPrivate.h"
#include "basecore/cTracer.h"

#include <QMap>

class cDeviceListPrivate : public cPrivate<cDeviceList>
{
public:
    explicit cDeviceListPrivate(cDeviceList* owner) : cPrivate<cDeviceList>(owner) {}

    QMap<QString, QVector<cDeviceListEntry>> devices;
    QMap<QString, cDeviceList::Enumerator> enumerators;

    // The first entry in list order that matches, with the name it is stored under.
    template <typename Match>
    const cDeviceListEntry* find(Match match, QString* plugin = nullptr) const
    {
        // QMap walks its keys in ascending order, so if a device is listed under both "a" and "b",
        // the entry under "a" wins. The returned pointer leads into the map and must not be kept
        // across init.
        for (auto it = devices.constBegin(); it != devices.constEnd(); ++it)
            for (const cDeviceListEntry& entry : it.value())
                if (match(entry)) {
                    if (plugin)
                        *plugin = it.key();
                    return &entry;
                }
        return nullptr;
    }
};

cDeviceList& cDeviceList::instance()
{
    static cDeviceList list;
    return list;
}

cDeviceList::cDeviceList()
    : QObject(nullptr),
      d(new cDeviceListPrivate(this))
{
    registerNumberTypeNames();
}

cDeviceList::~cDeviceList() = default;

void cDeviceList::addEnumerator(const QString& name, const Enumerator& enumerator)
{
    // A second enumerator under the same name replaces the first.
    d->enumerators.insert(name, enumerator);
}

void cDeviceList::init()
{
    d->devices.clear();
    // An empty enumerator function is not called; its name gets an empty list.
    for (auto it = d->enumerators.constBegin(); it != d->enumerators.constEnd(); ++it)
        d->devices.insert(it.key(), it.value() ? it.value()() : QVector<cDeviceListEntry>());
}

void cDeviceList::announceDeviceChange(uint32 i_code, const QString& i_name)
{
    const uint32 arrival = 0x8000;
    const uint32 removeComplete = 0x8004;
    // Other codes are dropped before any signal is sent.
    if (i_code != arrival && i_code != removeComplete)
        return;
    const bool arrived = i_code == arrival;
    // Sent before init, so a directly connected slot still sees the old lists; deviceAdded and
    // deviceRemoved follow once the lists are new.
    emit deviceChanged(i_code, i_name);
    cTracer::cout << i_name << (arrived ? " has been added." : " has been removed.");
    cTracer::cout.endMessage(__FILE__, __LINE__);
    init();
    if (arrived)
        emit deviceAdded(i_name);
    else
        emit deviceRemoved(i_name);
}

QVector<cDeviceListEntry> cDeviceList::getDevices() const
{
    QVector<cDeviceListEntry> all;
    for (const QVector<cDeviceListEntry>& entries : qAsConst(d->devices))
        all += entries;
    return all;
}

QVector<cDeviceListEntry> cDeviceList::getDevices(const QString& name) const
{
    return d->devices.value(name);
}

QStringList cDeviceList::getDevicePaths() const
{
    // Same order as getFriendlyNames, so equal positions mean the same device as long as no init
    // runs in between.
    QStringList paths;
    for (const cDeviceListEntry& entry : getDevices())
        paths.append(entry.devicePath);
    return paths;
}

QStringList cDeviceList::getFriendlyNames() const
{
    QStringList names;
    for (const cDeviceListEntry& entry : getDevices())
        names.append(entry.friendlyName);
    return names;
}

QString cDeviceList::getDevicePath(const QString& friendlyName) const
{
    // Friendly names may repeat; the first match in list order is taken, and no match gives an
    // empty string.
    const cDeviceListEntry* entry
        = d->find([&](const cDeviceListEntry& e) { return e.friendlyName == friendlyName; });
    return entry ? entry->devicePath : QString();
}

QString cDeviceList::getFriendlyName(const QString& devicePath) const
{
    const cDeviceListEntry* entry = d->find([&](const cDeviceListEntry& e) { return e.devicePath == devicePath; });
    return entry ? entry->friendlyName : QString();
}

QString cDeviceList::getPlugin(const QString& devicePath) const
{
    QString plugin;
    // Only the name is wanted, so the returned entry is ignored; without a match plugin stays
    // empty.
    d->find([&](const cDeviceListEntry& e) { return e.devicePath == devicePath; }, &plugin);
    return plugin;
}
