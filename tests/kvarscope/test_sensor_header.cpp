// The recording header's readers and the station that turns a header into
// the edition switches and the firmware version.

#include "kvarscope/ConfigureKvarStation.h"
#include "kvarscope/sensorHeader.h"

#include "stationPorts.h"
#include "testStations.h"
#include "traceCapture.h"

#include "basecore/cMapObj.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPortBase.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace pixtest;

namespace {

TEST(SensorHeader, ModeAndVersionsFollowTheHeaderKeys)
{
    struct Row
    {
        const char* name;
        const char* header;
        // 0 means that no mode was found, 1 is KVAR-M and 2 is KVAR-RS.
        int mode;
        const char* format;
        const char* firmware;
    };
    const Row rows[] = {
        {"explicit mode wins", "{ Mode = \"KVAR-RS\"; FirmwareVersion = \"1.2.0.0\"; }", 2, "1.0.0.0", "1.2.0.0"},
        {"M firmware", "{ FirmwareVersion = \"1.3.5.0\"; }", 1, "1.0.0.0", "1.3.5.0"},
        {"first RS firmware", "{ FirmwareVersion = \"1.4.0.0\"; }", 2, "1.0.0.0", "1.4.0.0"},
        {"second generation", "{ FirmwareVersion = \"2.0.0.0\"; }", 2, "1.0.0.0", "2.0.0.0"},
        {"firmware 1.0", "{ FirmwareVersion = \"1.0\"; }", 1, "1.0.0.0", "1.0.0.0"},
        {"negative minor", "{ FirmwareVersion = \"1.-1.0.0\"; }", 2, "1.0.0.0", "1.65535.0.0"},
        {"one number", "{ FirmwareVersion = \"3\"; }", 0, "1.0.0.0", "3.0.0.0"},
        {"other capitals", "{ Mode = \"kvar-m\"; }", 0, "1.0.0.0", "0.0.0.0"},
        {"other capitals, M firmware", "{ Mode = \"kvar-m\"; FirmwareVersion = \"1.1.0.0\"; }", 1, "1.0.0.0",
         "1.1.0.0"},
        {"empty header", "{ }", 0, "1.0.0.0", "0.0.0.0"},
        {"format version", "{ FormatVersion = \"2.1\"; Mode = \"KVAR-M\"; }", 1, "2.1.0.0", "0.0.0.0"},
        {"container is no value", "{ FirmwareVersion = { a = \"1.1\"; }; FormatVersion = [ 1 ]; }", 0, "1.0.0.0",
         "0.0.0.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cMapObj header = orvtest::mapOf(row.header);
        EXPECT_EQ(kvarscope::readSensorMode(header), row.mode);
        EXPECT_EQ(kvarscope::readFormatVersion(header).toString(), row.format);
        EXPECT_EQ(kvarscope::readFirmwareVersion(header).toString(), row.firmware);
    }

    // The shared void object reads as nothing.
    EXPECT_EQ(kvarscope::readSensorMode(*cObj::voidObject()), 0);
    EXPECT_EQ(kvarscope::readFormatVersion(*cObj::voidObject()).toString(), "1.0.0.0");
}

// The comparison is case-sensitive and does not trim, so "KVAR-RS " with its trailing space gives
// 0. In the other direction each number outside 1 and 2, here 0 and 3, becomes "UNKNOWN".
TEST(SensorHeader, ModeTextsAreExact)
{
    EXPECT_EQ(kvarscope::sensorModeFromText(QStringLiteral("KVAR-M")), 1);
    EXPECT_EQ(kvarscope::sensorModeFromText(QStringLiteral("KVAR-RS")), 2);
    for (const char* text : {"KVAR-m", "KVAR-RS ", "", "UNKNOWN"})
        EXPECT_EQ(kvarscope::sensorModeFromText(QLatin1String(text)), 0) << text;
    EXPECT_EQ(kvarscope::sensorModeText(1), QStringLiteral("KVAR-M"));
    EXPECT_EQ(kvarscope::sensorModeText(2), QStringLiteral("KVAR-RS"));
    EXPECT_EQ(kvarscope::sensorModeText(0), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(kvarscope::sensorModeText(3), QStringLiteral("UNKNOWN"));
}

// Keeps what reaches its four inputs in one list, so that the order across
// ports shows.
class SwitchRecorder : public cStation
{
public:
    // One arrival at a port, either a buffer with its map or a finished stamp.
    struct Item
    {
        QString port;
        // Left empty in entries made by the stamp callback.
        cMapObj value;
        qint64 stamp;
        // True when the entry came from the stamp callback, false when it came from a buffer.
        bool finish;
    };

    // Both callbacks of the four ports append to the one list under the same lock, so the position
    // in m_items is the order of arrival across ports.
    SwitchRecorder()
    {
        for (cIPort<cMapObj>* port : {&m, &rs, &rect, &version}) {
            // The lambda captures port by value, since the loop variable changes with each pass
            // while the callback lives on.
            port->setBufferListCallback([this, port](const QList<cBufferT<cMapObj>*>& i_buffers) {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (cBufferT<cMapObj>* buffer : i_buffers) {
                    m_items.append(Item{port->getName(), buffer->getValue(), buffer->getStamp().getStamp(), false});
                    // The buffer is given back last, after its value and stamp have been copied
                    // into the item.
                    buffer->releaseAndUnrefBufferAtPort();
                }
            });
            port->setStampCallback([this, port](const cBufferStamp& i_stamp, bool) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_items.append(Item{port->getName(), cMapObj(), i_stamp.getStamp(), true});
            });
        }
    }
    // Returns a copy taken under the lock, so the caller can walk it while the ports keep
    // recording.
    QList<Item> items() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
    }

    // These names end up in Item::port and are also the second half of the join targets, such as
    // "r.m".
    cIPort<cMapObj> m{this, QStringLiteral("m")};
    cIPort<cMapObj> rs{this, QStringLiteral("rs")};
    cIPort<cMapObj> rect{this, QStringLiteral("rect")};
    cIPort<cMapObj> version{this, QStringLiteral("version")};

private:
    // Mutable so that the const items() can lock it.
    mutable std::mutex m_mutex;
    QList<Item> m_items;
};

// Wires a feeder to the station's single input and the recorder to its four outputs, so a test
// sends one header and reads everything the station emitted from one list.
class ConfigureKvar : public ::testing::Test
{
protected:
    ConfigureKvar()
    {
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<SwitchRecorder>("kvartest/switchRecorder");
        feeder = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "f");
        // The station is made by its registered name and not by its class, so the registration is
        // exercised too.
        station = world.add("KVAR/ConfigureKvar", "configure");
        recorder = world.add<SwitchRecorder>("kvartest/switchRecorder", "r");
        EXPECT_TRUE(world.join("f.o1", "configure.att"));
        EXPECT_TRUE(world.join("configure.activateKvarM", "r.m"));
        EXPECT_TRUE(world.join("configure.activateKvarRS", "r.rs"));
        EXPECT_TRUE(world.join("configure.activateRectR", "r.rect"));
        EXPECT_TRUE(world.join("configure.versionData", "r.version"));
    }

    QString param(const char* i_key) const
    {
        QString value;
        station->getParams().getValue(value, QLatin1String(i_key));
        return value;
    }

    // Declared before world, so it is built first and destroyed last and can capture traces while
    // the stations are created and torn down.
    orvtest::TraceCapture trace{orvtest::TraceCapture::DropHeldBack};
    StationWorld world;
    Feeder<cMapObj>* feeder = nullptr;
    cStation* station = nullptr;
    SwitchRecorder* recorder = nullptr;
};

// Pins the station's outer face: port names in order, the map type of the ports, the buffer limit,
// and the two parameters with their start texts, flags and choices.
TEST_F(ConfigureKvar, PortsAndParameters)
{
    ASSERT_NE(dynamic_cast<ConfigureKvarStation*>(station), nullptr);
    ASSERT_NE(dynamic_cast<cIPort<cMapObj>*>(station->getInport(QStringLiteral("att"))), nullptr);
    EXPECT_EQ(kvartest::inNames(station), QStringList({"att"}));
    const QStringList outs = kvartest::outNames(station);
    EXPECT_EQ(outs, QStringList({"activateKvarM", "activateKvarRS", "activateRectR", "versionData"}));
    for (const QString& name : outs) {
        SCOPED_TRACE(name.toStdString());
        cOPortBase* out = station->getOutport(name);
        EXPECT_NE(dynamic_cast<cOPort<cMapObj>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 50000);
    }

    const cObj* mode = station->getParams().getSubObject(QStringLiteral("KvarMode"));
    // Asserted and not merely expected, because the next lines dereference the pointer.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->toString(true), QStringLiteral("Unknown"));
    EXPECT_EQ(int(mode->getFlags()), 0x10);
    const cObj* force = station->getParams().getSubObject(QStringLiteral("ForceKvarMode"));
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->toString(true), QStringLiteral("Disabled"));
    EXPECT_EQ(int(force->getFlags()), 0);
    // The permitted texts hang on the parameter as metadata under "choice". The list comparison
    // fixes their order as well.
    QStringList choices;
    ASSERT_NE(force->getMetaData(QStringLiteral("choice")), nullptr);
    force->getMetaData(QStringLiteral("choice"))->getValue(choices);
    EXPECT_EQ(choices, QStringList({"Disabled", "KVAR-M", "KVAR-RS"}));
}

// The rows run one after another through the same station, so each must clear the recorder and
// remember the error count to see only its own results.
TEST_F(ConfigureKvar, EachHeaderGivesFourFinishedMapsInOrder)
{
    struct Row
    {
        const char* name;
        const char* header;
        const char* force;
        bool m, rs, rect;
        unsigned short major, minor, patch;
        const char* mode;
        // Starts of the expected error texts, one for each error the row must raise.
        QStringList errors;
    };
    const Row rows[] = {
        {"RS header", "{ FirmwareVersion = \"3.10.7.1\"; VideoFormat = \"C\"; }", "Disabled", false, true, true, 3,
         10, 7, "KVAR-RS", {}},
        {"M header", "{ Mode = \"KVAR-M\"; FirmwareVersion = \"1.2.9.0\"; }", "Disabled", true, false, true, 1, 2, 9,
         "KVAR-M", {}},
        {"forced M on an RS header", "{ Mode = \"KVAR-RS\"; FirmwareVersion = \"1.17.1.0\"; }", "KVAR-M", true, false,
         true, 1, 17, 1, "KVAR-M", {}},
        {"forced RS on an M header", "{ FirmwareVersion = \"1.1.0.0\"; }", "KVAR-RS", false, true, true, 1, 1, 0,
         "KVAR-RS", {}},
        {"nothing to decide by", "{ }", "Disabled", false, false, true, 0, 0, 0, "UNKNOWN",
         {"Unknown mode: UNKNOWN"}},
        {"forced text of no mode", "{ Mode = \"KVAR-M\"; }", "kvar-m", false, false, true, 0, 0, 0, "kvar-m",
         {"Unknown mode: kvar-m"}},
        {"video format D", "{ Mode = \"KVAR-RS\"; VideoFormat = \"D\"; }", "Disabled", false, true, false, 0, 0, 0,
         "KVAR-RS", {}},
        {"lower-case d", "{ Mode = \"KVAR-RS\"; VideoFormat = \"d\"; }", "Disabled", false, true, true, 0, 0, 0,
         "KVAR-RS", {"Invalid video format value: d"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        recorder->clear();
        // Errors pile up over the rows, so this count marks where the current row's errors begin.
        const int errorsBefore = trace.textsOf(QStringLiteral("KVAR/ConfigureKvar/Error")).size();
        *station->getParams().getSubObject(QStringLiteral("ForceKvarMode"))->getValuePtr<QString>() =
            QLatin1String(row.force);
        feeder->send(feeder->o1, orvtest::mapOf(row.header), 5);
        world.run();

        // The header's own stamp is only finished, after the four sends.
        QList<SwitchRecorder::Item> items = recorder->items();
        // Four ports with a map and a finish each make eight entries. Later ones are tolerated as
        // long as they finish stamp 5, the stamp the header was sent with.
        ASSERT_GE(items.size(), 8);
        for (int i = 8; i < items.size(); ++i) {
            EXPECT_TRUE(items[i].finish);
            EXPECT_EQ(items[i].stamp, 5);
        }
        items = items.mid(0, 8);
        // The order of sending, which differs from the port list: the version goes out before the
        // rectification switch.
        const char* order[] = {"m", "rs", "version", "rect"};
        // Entry 2 * i is the map and 2 * i + 1 its finish, so for i = 2 entries 4 and 5 belong to
        // "version". Both carry stamp -1 and not the header's 5.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(order[i]);
            EXPECT_EQ(items[2 * i].port, QLatin1String(order[i]));
            EXPECT_FALSE(items[2 * i].finish);
            EXPECT_EQ(items[2 * i].stamp, -1);
            EXPECT_EQ(items[2 * i + 1].port, QLatin1String(order[i]));
            EXPECT_TRUE(items[2 * i + 1].finish);
            EXPECT_EQ(items[2 * i + 1].stamp, -1);
        }
        auto active = [](const cMapObj& i_map) {
            bool on = false;
            // Checks that the entry is held as a real bool, which the converting read below would
            // not reveal.
            EXPECT_NE(i_map.getSubObject(QStringLiteral("Active"))->getValuePtr<bool>(), nullptr);
            i_map.getValue(on, QStringLiteral("Active"));
            return on;
        };
        // Maps sit at the even places: 0 is m, 2 is rs, 6 is rect, and 4 is the version map read
        // further down.
        EXPECT_EQ(active(items[0].value), row.m);
        EXPECT_EQ(active(items[2].value), row.rs);
        EXPECT_EQ(active(items[6].value), row.rect);

        const cMapObj& version = items[4].value;
        EXPECT_EQ(version.getKeys(), QStringList({"isRSMode", "FW_Major", "FW_Minor", "FW_Patch"}));
        ASSERT_NE(version.getSubObject(QStringLiteral("isRSMode"))->getValuePtr<bool>(), nullptr);
        EXPECT_EQ(*version.getSubObject(QStringLiteral("isRSMode"))->getValuePtr<bool>(), row.rs);
        const unsigned short parts[] = {row.major, row.minor, row.patch};
        const char* keys[] = {"FW_Major", "FW_Minor", "FW_Patch"};
        for (int i = 0; i < 3; ++i) {
            // Asking for the pointer by type requires the part to be stored as unsigned short;
            // another number type would fail here.
            const unsigned short* part = version.getSubObject(QLatin1String(keys[i]))->getValuePtr<unsigned short>();
            ASSERT_NE(part, nullptr) << keys[i];
            EXPECT_EQ(*part, parts[i]) << keys[i];
        }
        EXPECT_EQ(param("KvarMode"), QLatin1String(row.mode));

        const QStringList errors = trace.textsOf(QStringLiteral("KVAR/ConfigureKvar/Error")).mid(errorsBefore);
        // The number of errors must match exactly, so rows without expected errors also prove
        // silence. The texts are compared by their start alone and may go on.
        ASSERT_EQ(errors.size(), row.errors.size()) << errors.join('\n').toStdString();
        for (int i = 0; i < errors.size(); ++i)
            EXPECT_TRUE(errors[i].startsWith(row.errors[i])) << errors[i].toStdString();
    }
}

} // namespace
