// The three byte receivers as the station registry makes them: their
// output, their parameters in order with their defaults, and their choices.
#include "cSerialPort.h"
#include "cTcpReceiver.h"
#include "cUdpReceiver.h"

#include "basecore/cDataValObj.h"
#include "basecore/cObjIter.h"
#include "flowcore/cOPort.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// One expected parameter, compared as text so that a single table can hold all value types.
struct Parameter
{
    const char* key;
    const char* type;
    // Written as toString(true) gives it: unsigned numbers carry a U, as in 9600U, signed ones do
    // not.
    const char* value; // the default, as plain attribute text
};

// What one station type is expected to look like. The order of the parameters counts, because the
// test compares them by position.
struct StationRow
{
    const char* type;
    const char* className;
    std::vector<Parameter> parameters; // after those of every station
    bool paced;                        // keeps "dataRate"
};

// Returns the keys in the order the iterator visits them, which is the order the test holds the
// stations to.
QStringList keysOf(const cMapObj& i_params)
{
    QStringList keys;
    for (cObjIter it(&i_params); it; ++it)
        keys << it.keyAsString();
    return keys;
}

// Reads the list from the "choice" metadata of a parameter and returns an empty list if there is
// none. i_key must name a parameter the station has, since its object is used at once.
QStringList choicesOf(const cMapObj& i_params, const char* i_key)
{
    QStringList choices;
    const cObj* choice = i_params.getSubObject(QLatin1String(i_key))->getMetaData(QStringLiteral("choice"));
    if (choice)
        choice->getValue<QStringList>(choices);
    return choices;
}

// A parameter added to one of these stations, or moved, has to be added or moved here too.
const StationRow kStations[] = {
    {"source/serialPort",
     "cSerialPort",
     {{"port", "QString", ""},
      {"baudRate", "uint32", "9600U"},
      {"dataBits", "QString", "Data8"},
      {"parity", "QString", "NoParity"},
      {"stopBits", "QString", "OneStop"},
      {"bufferSize", "sint32", "1000000"},
      {"timeout", "sint32", "1000"},
      {"lineBased", "bool", "false"},
      {"useAbsoluteTime", "bool", "false"}},
     true},
    {"source/udp",
     "cUdpReceiver",
     {{"port", "uint16", "0U"},
      {"address", "QString", ""},
      {"specialAddress", "QString", "Null"},
      {"timeout", "uint32", "100U"},
      {"clusterTime", "uint32", "100U"},
      {"receiveBufferSize", "uint32", "8192U"},
      {"useAbsoluteTime", "bool", "false"}},
     false},
    {"source/tcp",
     "cTcpReceiver",
     {{"port", "uint16", "0U"}, {"address", "QString", ""}, {"specialAddress", "QString", "Null"}},
     false},
};

} // namespace

TEST(ReceiverStations, AreRegisteredWithTheirOutputParametersAndDefaults)
{
    for (const StationRow& row : kStations) {
        SCOPED_TRACE(row.type);
        std::unique_ptr<cDataSourceStation> station(
            dynamic_cast<cDataSourceStation*>(cStation::create(QLatin1String(row.type))));
        ASSERT_NE(station, nullptr);
        // The class name comes from Qt's meta object, so it is that of the object actually
        // created, whatever pointer type it is held by.
        EXPECT_STREQ(station->metaObject()->className(), row.className);
        EXPECT_FALSE(station->supportsPause());

        auto* data = dynamic_cast<cOPort<QByteArray>*>(station->getOutport(QStringLiteral("data")));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getMaxBufferCount(), 50000);

        const cMapObj& params = station->getParams();
        const QStringList keys = keysOf(params);
        // Of the three stations only the serial port has this parameter.
        EXPECT_EQ(keys.contains(QStringLiteral("dataRate")), row.paced);
        EXPECT_TRUE(keys.contains(QStringLiteral("measureExecutionTime")));
        // The parameters common to stations come first, and how many there are is left open. The
        // station's own begin at the first key of its row.
        const int first = keys.indexOf(QLatin1String(row.parameters.front().key));
        ASSERT_GE(first, 0);
        // From there to the end just the row's parameters may follow: 9 for the serial port, 7 for
        // UDP, 3 for TCP. A surplus one fails here, and the message lists the keys found. The
        // check also keeps the indexing below within the list.
        ASSERT_EQ(keys.size() - first, int(row.parameters.size())) << keys.join(',').toStdString();
        for (size_t k = 0; k < row.parameters.size(); ++k) {
            const Parameter& parameter = row.parameters[k];
            SCOPED_TRACE(parameter.key);
            EXPECT_EQ(keys[first + int(k)], QLatin1String(parameter.key));
            const cObj* node = params.getSubObject(QLatin1String(parameter.key));
            // Each parameter of the station's own must carry no object flags at all.
            EXPECT_EQ(node->getFlags(), QFlags<cObj::EObjFlag>(cObj::ObjFlagNone));
            EXPECT_EQ(node->getObjType().getName(), QLatin1String(parameter.type));
            EXPECT_EQ(node->toString(true), QLatin1String(parameter.value));
        }
    }
}

TEST(ReceiverStations, ChoiceListsHoldEveryKeyOfTheirEnumerationInOrder)
{
    struct Row
    {
        const char* type;
        const char* key;
        QStringList choices;
    };
    // Both network receivers offer the same addresses, so one list serves two rows.
    const QStringList special{"Null", "Broadcast", "LocalHost", "LocalHostIPv6", "Any", "AnyIPv6", "AnyIPv4"};
    // The default need not come first: dataBits starts with Data8, the fourth of its choices.
    const Row rows[] = {
        {"source/serialPort", "dataBits", {"Data5", "Data6", "Data7", "Data8", "UnknownDataBits"}},
        {"source/serialPort", "parity",
         {"NoParity", "EvenParity", "OddParity", "SpaceParity", "MarkParity", "UnknownParity"}},
        {"source/serialPort", "stopBits", {"OneStop", "OneAndHalfStop", "TwoStop", "UnknownStopBits"}},
        {"source/udp", "specialAddress", special},
        {"source/tcp", "specialAddress", special},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.key);
        std::unique_ptr<cDataSourceStation> station(
            dynamic_cast<cDataSourceStation*>(cStation::create(QLatin1String(row.type))));
        ASSERT_NE(station, nullptr);
        // Lists are equal only with the same entries in the same order. A parameter that lost its
        // choices yields an empty list and fails here.
        EXPECT_EQ(choicesOf(station->getParams(), row.key), row.choices);
    }
}
