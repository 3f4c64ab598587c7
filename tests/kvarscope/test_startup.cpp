// What loading the sensor plug-in leaves behind: its station list in load
// order, its trace channels with their colours and states, and the mode
// texts of the sensor-mode station.

#include "kvarscope/BatchRecordingStation.h"
#include "kvarscope/ConfigureKvarStation.h"
#include "kvarscope/CreateCalibStation.h"
#include "kvarscope/CropImageStation.h"
#include "kvarscope/ImageScaler8Station.h"
#include "kvarscope/KVARPlayerStation.h"
#include "kvarscope/MSFModeStation.h"
#include "kvarscope/RecControlStation.h"
#include "kvarscope/TransformByLutStation.h"
#include "kvarscope/converters/TrackedObjectListConverterStation.h"
#include "kvarscope/visualizers/DateTimeVisualizerStation.h"
#include "kvarscope/visualizers/MultilineCountingVisualizerStation.h"
#include "kvarscope/MsgMapStation.h"
#include "kvarscope/paramio/VgaLutLoaderStation.h"
#include "kvarscope/paramio/ParamLoaderStation.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/converters/CountResultsConverter.h"
#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"
#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/UWBDataConverter.h"
#include "kvarscope/converters/SmartConverterStation.h"
#include "kvarscope/visualizers/TrackedObjListVisualizerStation.h"
#include "kvarscope/visualizers/DisparityMaskVisualizerStation.h"
#include "kvarscope/visualizers/FloorAreaVisualizerStation.h"
#include "kvarscope/visualizers/UWBDataVisualizerStation.h"
#include "kvarscope/visualizers/VisDataManagerStation.h"
#include "kvarscope/visualizers/WorkingAreaVisualizer.h"
#include "kvarscope/visualizers/ZoneMonitoringVisualizerStation.h"
#include "kvarscope/visualizers/ZoneOccupancyVisualizerStation.h"
#include "kvarscope/kvarscopeLibrary.h"

#include "traceCapture.h"

#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"
#include "flowcore/cStation.h"

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// Decides which checks a row gets in the two tests that walk the station list.
enum State
{
    // The name must be in the registry and its factory must make the row's class.
    Built,
    // Comes with the station's own issue; flip it to Built then.
    Pending
};

// One station name the plug-in is expected to register, with what a failure message needs to
// identify it.
struct Registration
{
    const char* name;
    // Only printed when a check fails; the comparison itself uses type.
    const char* className;
    // Printed beside the class name when a built station is missing from the registry.
    int issue;
    State state;
    // The class the factory must make, for the built rows.
    const std::type_info* type;
};

// The expected station names, checked in both directions: each built row must be in the registry,
// and the registry may hold no further KVAR/ name. Rows are looked up by name, so their order here
// is not tested. Several names may share a class: MultilineCountingParamLoaderM,
// ElevMapAoiParamLoader and KvarmGlobalParamLoader are all ParamLoaderStation<ParamMap,
// SimpleXmlLoader>. A new station needs a row here and a new total in the test below.
const Registration kRegistrations[] = {
    {"KVAR/Calib/TransformByLut", "TransformByLutStation", 69, Built, &typeid(TransformByLutStation)},
    {"KVAR/BatchRecordingStation", "BatchRecordingStation", 72, Built, &typeid(BatchRecordingStation)},
    {"KVAR/ConfigureKvar", "ConfigureKvarStation", 66, Built, &typeid(ConfigureKvarStation)},
    {"KVAR/Converter/TrackedObjectListConverter", "TrackedObjectListConverterStation", 66, Built,
     &typeid(TrackedObjectListConverterStation)},
    {"KVAR/Converter/MultilineCountingResultsConverter", "ConverterStation<MultilineCountingResultsConverter, 32>", 70,
     Built, &typeid(ConverterStation<MultilineCountingResultsConverter, 32>)},
    {"KVAR/Converter/CountResultsConverter", "ConverterStation<CountResultsConverter, 35>", 70, Built,
     &typeid(ConverterStation<CountResultsConverter, 35>)},
    {"KVAR/Converter/ZoneMonitoringConverter", "ConverterStation<ZoneMonitoringConverter, 33>", 70, Built,
     &typeid(ConverterStation<ZoneMonitoringConverter, 33>)},
    {"KVAR/Converter/ZoneOccupancyConverter", "ConverterStation<ZoneOccupancyConverter, 41>", 70, Built,
     &typeid(ConverterStation<ZoneOccupancyConverter, 41>)},
    {"KVAR/Converter/DebugPatchListConverter", "ConverterStation<DebugPatchListConverter, 43>", 70, Built,
     &typeid(ConverterStation<DebugPatchListConverter, 43>)},
    {"KVAR/Converter/UWBDataConverter", "ConverterStation<UWBDataConverter, 45>", 70, Built,
     &typeid(ConverterStation<UWBDataConverter, 45>)},
    {"KVAR/SmartConverterStation", "SmartConverterStation", 70, Built, &typeid(SmartConverterStation)},
    {"KVAR/CropImage", "CropImageStation", 69, Built, &typeid(CropImageStation)},
    {"KVAR/DispMaskVisualizer", "DisparityMaskVisualizerStation", 73, Built,
     &typeid(DisparityMaskVisualizerStation)},
    {"KVAR/FloorAreaVisualizer", "FloorAreaVisualizerStation", 73, Built, &typeid(FloorAreaVisualizerStation)},
    {"KVAR/ImageScaler8Station", "ImageScaler8Station", 69, Built, &typeid(ImageScaler8Station)},
    {"KVAR/MSFMode", "MSFModeStation", 67, Built, &typeid(MSFModeStation)},
    {"KVAR/MsgMap", "MsgMapStation", 70, Built, &typeid(MsgMapStation)},
    {"KVAR/MultilineCountingVisualizer", "MultilineCountingVisualizerStation", 71, Built,
     &typeid(MultilineCountingVisualizerStation)},
    {"KVAR/Params/VgaLutLoaderStation", "VgaLutLoaderStation", 69, Built, &typeid(VgaLutLoaderStation)},
    {"KVAR/Params/InternalCalibParamLoader", "ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>)},
    {"KVAR/Params/ExternalCalibParamLoader", "ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>)},
    {"KVAR/Params/MultilineCountingParamLoaderRS",
     "ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>)},
    {"KVAR/Params/MultilineCountingParamLoaderM", "ParamLoaderStation<QMap<QString,QVariant>, SimpleXmlLoader>", 67,
     Built, &typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>)},
    {"KVAR/Params/ZoneMonitoringParamLoader", "ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>", 67,
     Built, &typeid(ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>)},
    {"KVAR/Params/ElevMapParamLoader", "ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>)},
    {"KVAR/Params/ElevMapAoiParamLoader", "ParamLoaderStation<QMap<QString,QVariant>, SimpleXmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>)},
    {"KVAR/Params/CoordTrafoParamLoader", "ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>)},
    {"KVAR/Params/ZoneOccupancyParamLoader", "ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>)},
    {"KVAR/Params/FloorMapParamLoader", "ParamLoaderStation<cImg, PgmLoader>", 67, Built,
     &typeid(ParamLoaderStation<cImg, PgmLoader>)},
    {"KVAR/Params/UWBFusionParamLoader", "ParamLoaderStation<UWBFusion_Params_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<UWBFusion_Params_t, XmlLoader>)},
    {"KVAR/Params/MasterSlaveParamLoader", "ParamLoaderStation<MasterSlaveParams_t, XmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<MasterSlaveParams_t, XmlLoader>)},
    {"KVAR/Params/KvarmGlobalParamLoader", "ParamLoaderStation<QMap<QString,QVariant>, SimpleXmlLoader>", 67, Built,
     &typeid(ParamLoaderStation<ParamMap, SimpleXmlLoader>)},
    {"KVAR/RecControlStation", "RecControlStation", 72, Built, &typeid(RecControlStation)},
    {"KVAR/TrackedObjListVisualizer", "TrackedObjListVisualizerStation", 66, Built,
     &typeid(TrackedObjListVisualizerStation)},
    {"KVAR/UWBDataVisualizer", "UWBDataVisualizerStation", 73, Built, &typeid(UWBDataVisualizerStation)},
    {"KVAR/VisDataManagerStation", "VisDataManagerStation", 71, Built, &typeid(VisDataManagerStation)},
    {"KVAR/WorkingAreaVisualizer", "WorkingAreaVisualizer", 73, Built, &typeid(WorkingAreaVisualizer)},
    {"KVAR/ZoneMonitoringVisualizer", "ZoneMonitoringVisualizerStation", 73, Built,
     &typeid(ZoneMonitoringVisualizerStation)},
    {"KVAR/KVARPlayerStation", "KVARPlayerStation", 66, Built, &typeid(KVARPlayerStation)},
    {"KVAR/DateTimeVisualizer", "DateTimeVisualizerStation", 71, Built, &typeid(DateTimeVisualizerStation)},
    {"KVAR/Params/CreateCalibStation", "CreateCalibStation", 66, Built, &typeid(CreateCalibStation)},
    {"KVAR/ZoneOccupancyVisualizer", "ZoneOccupancyVisualizerStation", 73, Built,
     &typeid(ZoneOccupancyVisualizerStation)},
};

// Lower it as stations land.
constexpr int kPendingCount = 0;

// Creates each built station by name and compares its dynamic type with the row, then counts the
// registry to find names that the list lacks.
TEST(KvarscopeStartup, TheListHoldsFortyTwoNamesAndEveryBuiltOneMakesItsClass)
{
    ASSERT_EQ(std::size(kRegistrations), 42u);
    int pending = 0;
    for (const Registration& row : kRegistrations) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        // A pending name must not be registered yet. Once it is, this check fails and its message
        // tells which row to flip.
        if (row.state == Pending) {
            ++pending;
            EXPECT_FALSE(cStation::getRegistry().contains(name)) << "flip the row to Built";
            continue;
        }
        // An assertion, so the first missing name ends the whole test and later rows are not
        // looked at.
        ASSERT_TRUE(cStation::getRegistry().contains(name)) << row.className << " (issue " << row.issue << ")";
        // The created station is owned here and deleted at the end of each pass, so no two of the
        // listed stations live at once in this loop.
        std::unique_ptr<cDfpNode> station(cStation::create(name));
        // Must come before the typeid below, which throws std::bad_typeid when applied to a
        // dereferenced null pointer.
        ASSERT_NE(station, nullptr);
        ASSERT_NE(row.type, nullptr);
        // typeid of the dereferenced pointer gives the class really made. The match is exact, so a
        // class derived from the expected one would fail.
        EXPECT_EQ(typeid(*station), *row.type) << row.className;
    }
    // Keeps the constant honest: turning a row to Pending or back without adjusting kPendingCount
    // fails here.
    EXPECT_EQ(pending, kPendingCount);

    // With the rows already found, an equal count means that the registry has no unlisted name: 42
    // - 0 = 42. The prefix is case-sensitive, so helper stations registered as "kvartest/..." are
    // not counted.
    int kvarNames = 0;
    for (auto it = cStation::getRegistry().cbegin(); it != cStation::getRegistry().cend(); ++it)
        if (it.key().startsWith(QLatin1String("KVAR/")))
            ++kvarNames;
    EXPECT_EQ(kvarNames, 42 - kPendingCount) << "a name outside the list";
}

// The stations are already registered from loading, so a second run must be refused with one error
// for each built name. This also shows that registerStations covers the same names as the list.
TEST(KvarscopeStartup, RunningTheListAgainRefusesEachBuiltNameOnce)
{
    // Opened before the second registration, since the errors it raises are what the test reads.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    kvarscope::registerStations();
    const QStringList errors = capture.errors();
    for (const Registration& row : kRegistrations) {
        SCOPED_TRACE(row.name);
        const QString line = QStringLiteral("Double registration cStation: ") + QString::fromLatin1(row.name);
        // Counts the errors for exactly this name. The text may go on after the name, but not with
        // a slash: for a name "A/B" an error about "A/B/C" starts the same way and must not count.
        int lines = 0;
        for (const QString& error : errors)
            if (error.startsWith(line) && !error.mid(line.size()).startsWith(QLatin1Char('/')))
                ++lines;
        // A pending name was never registered, so it must raise no refusal.
        EXPECT_EQ(lines, row.state == Built ? 1 : 0);
    }
}

// The expected name, colour and start state of one trace channel, tied to the enumerator that
// fetches it.
struct TracerRow
{
    kvarscope::ETrace which;
    const char* name;
    Qt::GlobalColor colour;
    // Whether the channel is switched on without anyone having configured it.
    bool enabled;
};

// One row for each channel. PlayerInfo and PlayerError carry the same names as VisDataManagerInfo
// and VisDataManagerError, so 41 channels share 39 names. The info channels of that pair can still
// be told apart by colour, blue against dark green. WorkingAreaVisualizerDebug is the one channel
// that starts disabled.
const TracerRow kTracerRows[] = {
    {kvarscope::ETrace::LutError, "KVAR/LUT/Error", Qt::red, true},
    {kvarscope::ETrace::TransformByLutError, "KVAR/TransformByLutStation/Error", Qt::red, true},
    {kvarscope::ETrace::LutLoaderError, "KVAR/LUTLoader/Error", Qt::red, true},
    {kvarscope::ETrace::LutLoaderInfo, "KVAR/LUTLoader/Info", Qt::blue, true},
    {kvarscope::ETrace::BatchRecordingInfo, "KVAR/BatchRecordingStation/Info", Qt::blue, true},
    {kvarscope::ETrace::BatchRecordingError, "KVAR/BatchRecordingStation/Error", Qt::red, true},
    {kvarscope::ETrace::ConfigureKvarInfo, "KVAR/ConfigureKvar/Info", Qt::green, true},
    {kvarscope::ETrace::ConfigureKvarError, "KVAR/ConfigureKvar/Error", Qt::red, true},
    {kvarscope::ETrace::Converter, "KVAR/Converter", Qt::blue, true},
    {kvarscope::ETrace::SmartConverterInfo, "KVAR/SmartConverter/Info", Qt::blue, true},
    {kvarscope::ETrace::SmartConverterError, "KVAR/SmartConverter/Error", Qt::red, true},
    {kvarscope::ETrace::CropImageError, "KVAR/CropImage/Error", Qt::red, true},
    {kvarscope::ETrace::DispMaskVisualizerInfo, "KVAR/DispMaskVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::DispMaskVisualizerError, "KVAR/DispMaskVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::FloorAreaVisualizerInfo, "KVAR/FloorAreaVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::FloorAreaVisualizerError, "KVAR/FloorAreaVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::MsfModeError, "KVAR/MSFModeStation/Error", Qt::red, true},
    {kvarscope::ETrace::MsgMapInfo, "KVAR/MsgMap/Info", Qt::blue, true},
    {kvarscope::ETrace::MsgMapError, "KVAR/MsgMap/Error", Qt::red, true},
    {kvarscope::ETrace::MultilineCountingVisualizerInfo, "KVAR/MultilineCountingVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::MultilineCountingVisualizerError, "KVAR/MultilineCountingVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::LutStationError, "KVAR/LUTStation/Error", Qt::red, true},
    {kvarscope::ETrace::LutStationInfo, "KVAR/LUTStation/Info", Qt::blue, true},
    {kvarscope::ETrace::RecControlInfo, "KVAR/RecControlStation/Info", Qt::blue, true},
    {kvarscope::ETrace::RecControlError, "KVAR/RecControlStation/Error", Qt::red, true},
    {kvarscope::ETrace::TrackedObjListVisualizerInfo, "KVAR/TrackedObjListVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::TrackedObjListVisualizerError, "KVAR/TrackedObjListVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::UwbDataVisualizerInfo, "KVAR/UWBDataVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::VisDataManagerError, "KVAR/VisDataManagerStation/Error", Qt::red, true},
    {kvarscope::ETrace::VisDataManagerInfo, "KVAR/VisDataManagerStation/Info", Qt::darkGreen, true},
    {kvarscope::ETrace::WorkingAreaVisualizerDebug, "KVAR/WorkingAreaVisualizer/Debug", Qt::blue, false},
    {kvarscope::ETrace::WorkingAreaVisualizerInfo, "KVAR/WorkingAreaVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::WorkingAreaVisualizerError, "KVAR/WorkingAreaVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::ZoneMonitoringVisualizerInfo, "KVAR/ZoneMonitoringVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::ZoneMonitoringVisualizerError, "KVAR/ZoneMonitoringVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::PlayerInfo, "KVAR/VisDataManagerStation/Info", Qt::blue, true},
    {kvarscope::ETrace::PlayerError, "KVAR/VisDataManagerStation/Error", Qt::red, true},
    {kvarscope::ETrace::DateTimeVisualizerInfo, "KVAR/DateTimeVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::DateTimeVisualizerError, "KVAR/DateTimeVisualizer/Error", Qt::red, true},
    {kvarscope::ETrace::ZoneOccupancyVisualizerInfo, "KVAR/ZoneOccupancyVisualizer/Info", Qt::blue, true},
    {kvarscope::ETrace::ZoneOccupancyVisualizerError, "KVAR/ZoneOccupancyVisualizer/Error", Qt::red, true},
};

// Fetches each channel by its enumerator and not by name, so the channels that share a name are
// still checked one by one.
TEST(KvarscopeStartup, EveryChannelHasItsNameColourAndState)
{
    // Count serves as the number of channels. A new enumerator placed before it fails here until
    // the table gets its row.
    ASSERT_EQ(std::size(kTracerRows), size_t(kvarscope::ETrace::Count));
    ASSERT_EQ(std::size(kTracerRows), 41u);
    for (const TracerRow& row : kTracerRows) {
        SCOPED_TRACE(row.name);
        cTracer& channel = kvarscope::tracer(row.which);
        EXPECT_EQ(channel.getName(), QString::fromLatin1(row.name));
        // The table holds Qt's global colour constants, which are turned into a QColor to compare
        // with the channel's own.
        EXPECT_EQ(channel.getColor(), QColor(row.colour));
        // Looks at the enabled flag alone; other state flags may be set without failing the test.
        EXPECT_EQ(channel.getState().testFlag(cTracer::TracerStateEnabled), row.enabled);
    }
}

// Looks up the same channels by name in the manager. Where two channels share a name, the lookup
// must give the one entered last, so the player's channels hide those of the VisDataManager
// station.
TEST(KvarscopeStartup, EachNameReachesTheChannelEnteredLast)
{
    for (const TracerRow& row : kTracerRows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        // The address is kept because the test is about identity: two channels with the same name
        // would look equal if only their names were compared.
        const cTracer* reached = &cTracerManager::instance().getTracer(name);
        // These two are still reachable through their enumerators, but a lookup by their name must
        // lead elsewhere.
        if (row.which == kvarscope::ETrace::VisDataManagerInfo || row.which == kvarscope::ETrace::VisDataManagerError)
            EXPECT_NE(reached, &kvarscope::tracer(row.which));
        else
            EXPECT_EQ(reached, &kvarscope::tracer(row.which));
    }
    // The inequality above only rules out the hidden channel. This and the next check name the
    // channel that must be found instead.
    EXPECT_EQ(&cTracerManager::instance().getTracer(QStringLiteral("KVAR/VisDataManagerStation/Info")),
              &kvarscope::tracer(kvarscope::ETrace::PlayerInfo));
    EXPECT_EQ(&cTracerManager::instance().getTracer(QStringLiteral("KVAR/VisDataManagerStation/Error")),
              &kvarscope::tracer(kvarscope::ETrace::PlayerError));
}

// The texts must match letter for letter what ConfigureKvar offers as choices and shows as its
// mode. "Unknown" is the start text of KvarMode, whereas sensorModeText gives "UNKNOWN" in
// capitals for a header without a mode.
TEST(KvarscopeStartup, TheModeTextsAreTheStationsChoices)
{
    EXPECT_EQ(kvarscope::modeText(kvarscope::EModeText::Disabled), QStringLiteral("Disabled"));
    EXPECT_EQ(kvarscope::modeText(kvarscope::EModeText::Unknown), QStringLiteral("Unknown"));
    EXPECT_EQ(kvarscope::modeText(kvarscope::EModeText::KvarM), QStringLiteral("KVAR-M"));
    EXPECT_EQ(kvarscope::modeText(kvarscope::EModeText::KvarRS), QStringLiteral("KVAR-RS"));
}

} // namespace

#include "basecore/cReg.h"

#include <QCoreApplication>

namespace {

// Loads the plug-in list from the runtime folder next to the test program and checks that
// mediacore and kvarscope are both loaded, without failed libraries or repeated registrations.
TEST(KvarscopeStartup, ThePluginListLoadsItWithMediacore)
{
    // Must exist before the configuration is loaded: its errors explain a failed load and are
    // searched again at the end.
    orvtest::TraceCapture capture(orvtest::TraceCapture::DropHeldBack);
    // The build's runtime folder, as the program finds it beside itself.
    cReg::instance().addRuntimePath(QCoreApplication::applicationDirPath() + QStringLiteral("/runtime"));
    // Nothing after this makes sense without the list, so a failure stops the test and prints the
    // captured errors.
    ASSERT_TRUE(cReg::instance().addConfig(QStringLiteral("plugins"), true)) << capture.errors().join('\n').toStdString();
    EXPECT_TRUE(cReg::instance().getFailedLibs().isEmpty()) << cReg::instance().getFailedLibs().join(' ').toStdString();
    const QStringList loaded = cReg::instance().getLoadedLibs().keys();
    // indexOf gives -1 for a missing library, hence the checks against 0. They test presence only
    // and say nothing about which of the two was loaded first.
    const int media = loaded.indexOf(QStringLiteral("mediacore"));
    const int kvar = loaded.indexOf(QStringLiteral("kvarscope"));
    EXPECT_GE(media, 0) << loaded.join(' ').toStdString();
    EXPECT_GE(kvar, 0) << loaded.join(' ').toStdString();
    // Errors that do not mention kvarscope are let through here, so trouble reported about another
    // library does not fail this check.
    for (const QString& error : capture.errors())
        EXPECT_FALSE(error.contains(QLatin1String("kvarscope"))) << error.toStdString();
    // Loaded once: no name of the station list is registered again.
    EXPECT_EQ(capture.errors().filter(QStringLiteral("Double registration")).size(), 0);
}

} // namespace
