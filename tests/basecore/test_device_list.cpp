// The device list: what the enumerators returned at the last init, in
// enumerator-name order, and the look-ups over it.
#include "basecore/cDeviceList.h"
#include "os/deviceMonitor.h"
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Drives the process-wide cDeviceList with enumerators that give fixed answers, then with one that
// follows a flag. The usual path is to add enumerators under keys, call init() to take their
// answers into the list, and query it by path, friendly name or key. Because the list is shared by
// all tests, registrations outlast the test that made them, and a later one replaces a key by
// adding it again. The announcement test records what listeners can look up at the moment their
// signal arrives, and the closing test checks the monitor's own state and codes.
cDeviceList::Enumerator listing(const QVector<cDeviceListEntry>& entries)
{
    // The lambda keeps its own copy of the entries, so it can still answer at later init() calls,
    // when the argument is long gone.
    return [entries] { return entries; };
}

} // namespace

// The list is process-wide: its first test sees it as it starts, and the
// names used here are this file's own.
TEST(DeviceList, EveryQueryIsEmptyBeforeInitAndNewEnumeratorsWaitForIt)
{
    cDeviceList& list = cDeviceList::instance();
    list.addEnumerator("dlA", listing({{"/dev/a0", "Camera A"}}));
    EXPECT_TRUE(list.getDevices().isEmpty());
    EXPECT_TRUE(list.getDevices("dlA").isEmpty());
    EXPECT_TRUE(list.getDevicePaths().isEmpty());
    EXPECT_TRUE(list.getFriendlyNames().isEmpty());
    EXPECT_TRUE(list.getDevicePath("Camera A").isEmpty());
    EXPECT_TRUE(list.getFriendlyName("/dev/a0").isEmpty());
    EXPECT_TRUE(list.getPlugin("/dev/a0").isEmpty());

    list.init();
    EXPECT_EQ(list.getDevicePaths(), QStringList{"/dev/a0"});
    // Adding alone does not enumerate: dlB stays out of the list until a further init(), which
    // this test does not call.
    list.addEnumerator("dlB", listing({{"/dev/b0", "Camera B"}}));
    EXPECT_EQ(list.getDevicePaths(), QStringList{"/dev/a0"});
}

TEST(DeviceList, EnumeratorsAreListedInKeyOrder)
{
    cDeviceList& list = cDeviceList::instance();
    // The keys are added as Z, A, B so that the expected order cannot come from insertion. Adding
    // dlA again replaces the enumerator the first test left there.
    list.addEnumerator("dlZ", listing({{"/dev/z0", "Zeta"}, {"/dev/shared", "Shared by Z"}}));
    list.addEnumerator("dlA", listing({{"/dev/a0", "Alpha"}, {"/dev/shared", "Shared by A"}}));
    list.addEnumerator("dlB", listing({{"/dev/b0", "Twin"}, {"/dev/b1", "Twin"}}));
    list.addEnumerator("dlEmpty", listing({}));
    list.init();

    const QStringList paths = list.getDevicePaths();
    const QStringList mine = paths.filter("/dev/");
    // "/dev/shared" stays in twice, once for dlA and once for dlZ, since equal paths are not
    // merged. Within one enumerator the devices keep the order it gave.
    EXPECT_EQ(mine, (QStringList{"/dev/a0", "/dev/shared", "/dev/b0", "/dev/b1", "/dev/z0", "/dev/shared"}));
    EXPECT_EQ(list.getFriendlyNames().size(), paths.size());
    EXPECT_EQ(list.getDevices().size(), paths.size());
    EXPECT_TRUE(list.getDevices("dlEmpty").isEmpty());
    EXPECT_TRUE(list.getDevices("nobody").isEmpty());

    struct Row
    {
        const char* name;
        QString path;
        QString friendlyName;
        QString plugin;
    };
    const Row rows[] = {
        {"firstEnumeratorInKeyOrderAnswers", "/dev/shared", "Shared by A", "dlA"},
        {"lastEnumerator", "/dev/z0", "Zeta", "dlZ"},
        {"caseMatters", "/DEV/Z0", "", ""},
    };
    // A path that is not listed gives empty strings, so an empty plugin name can serve as the "not
    // listed" answer, as the monitor test below uses it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(list.getFriendlyName(row.path), row.friendlyName);
        EXPECT_EQ(list.getPlugin(row.path), row.plugin);
    }
    // The round trip works because "Zeta" is unique. Starting from "/dev/b1" it would end at
    // "/dev/b0", as both are called "Twin".
    EXPECT_EQ(list.getDevicePath(list.getFriendlyName("/dev/z0")), "/dev/z0");
    // Two devices of one friendly name: the first in list order answers.
    EXPECT_EQ(list.getDevicePath("Twin"), "/dev/b0");
    EXPECT_TRUE(list.getDevicePath("twin").isEmpty());
}

TEST(DeviceList, ReplacedEnumeratorListsOnlyItsOwnDevices)
{
    cDeviceList& list = cDeviceList::instance();
    list.addEnumerator("dlSwap", listing({{"/dev/old", "Old"}}));
    list.init();
    list.addEnumerator("dlSwap", listing({{"/dev/new", "New"}}));
    // The list still holds what the replaced enumerator returned, because only init() asks the new
    // one.
    EXPECT_EQ(list.getDevices("dlSwap").size(), 1);
    EXPECT_EQ(list.getDevices("dlSwap").first().devicePath, "/dev/old");
    list.init();
    // This must stop the test on an empty result, since first() may not be called on an empty
    // vector.
    ASSERT_EQ(list.getDevices("dlSwap").size(), 1);
    EXPECT_EQ(list.getDevices("dlSwap").first().devicePath, "/dev/new");
    EXPECT_TRUE(list.getPlugin("/dev/old").isEmpty());
}

TEST(DeviceList, SignalsCarryWhatTheProgramAnnounces)
{
    cDeviceList& list = cDeviceList::instance();
    QSignalSpy changed(&list, &cDeviceList::deviceChanged);
    QSignalSpy added(&list, &cDeviceList::deviceAdded);
    emit list.deviceChanged(0x8000, "/dev/video7");
    emit list.deviceAdded("/dev/video7");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUInt(), 0x8000u);
    EXPECT_EQ(changed.at(0).at(1).toString(), "/dev/video7");
    ASSERT_EQ(added.size(), 1);
}

TEST(DeviceMonitor, ChangesReachTheListInTheOrderListenersRelyOn)
{
    cDeviceList& list = cDeviceList::instance();
    // The enumerator reads this flag whenever it runs, so a look-up shows whether the list was
    // enumerated before or after the flag changed.
    bool plugged = false;
    list.addEnumerator("dlMonitor", [&plugged] {
        return plugged ? QVector<cDeviceListEntry>{{"/dev/video9", "Plugged camera"}} : QVector<cDeviceListEntry>{};
    });
    list.init();

    QStringList seen;
    // Declared after the list of seen lines and so destroyed before it, which cuts the connections
    // while the lambdas' target still exists.
    QObject context;
    QObject::connect(&list, &cDeviceList::deviceChanged, &context, [&](uint32 code, const QString& name) {
        // The code is written in hexadecimal and the look-up result as 0 or 1, so 0x8000 before
        // the re-enumeration reads "changed 8000 /dev/video9 listed=0".
        seen << QString("changed %1 %2 listed=%3").arg(code, 0, 16).arg(name).arg(!list.getPlugin("/dev/video9").isEmpty());
    });
    QObject::connect(&list, &cDeviceList::deviceAdded, &context, [&](const QString& name) {
        seen << QString("added %1 listed=%2").arg(name).arg(!list.getPlugin("/dev/video9").isEmpty());
    });
    QObject::connect(&list, &cDeviceList::deviceRemoved, &context, [&](const QString& name) {
        seen << QString("removed %1 listed=%2").arg(name).arg(!list.getPlugin("/dev/video9").isEmpty());
    });
    TraceLines lines;

    plugged = true;
    // deviceChanged goes out while the list is still the old one, then the list is renewed, then
    // deviceAdded follows. Removal runs the same way, so its first signal still finds the device
    // and its second does not.
    list.announceDeviceChange(orvos::DeviceMonitor::DeviceArrival, "/dev/video9");
    plugged = false;
    list.announceDeviceChange(orvos::DeviceMonitor::DeviceRemoveComplete, "/dev/video9");
    // A code that is neither arrival nor removal leaves no signal and no trace line, hence four
    // entries and not five.
    list.announceDeviceChange(0x8006, "/dev/video9");

    EXPECT_EQ(seen, (QStringList{"changed 8000 /dev/video9 listed=0", "added /dev/video9 listed=1",
                                 "changed 8004 /dev/video9 listed=1", "removed /dev/video9 listed=0"}));
    EXPECT_EQ(lines.textsOf("Orvellane/cout"),
              (QStringList{"/dev/video9 has been added.", "/dev/video9 has been removed."}));
}

TEST(DeviceMonitor, ListensOrSaysWhyNot)
{
    orvos::DeviceMonitor monitor;
    // The failure text is empty exactly when the monitor listens, so the test also holds on a
    // machine where listening is impossible.
    EXPECT_EQ(monitor.failureText().isEmpty(), monitor.isListening()) << monitor.failureText().toStdString();
    struct Row
    {
        const char* action;
        quint32 code;
    };
    for (const Row& row : {Row{"add", 0x8000}, Row{"remove", 0x8004}, Row{"change", 0}, Row{"bind", 0}})
        EXPECT_EQ(orvos::DeviceMonitor::changeCode(row.action), row.code) << row.action;
}
