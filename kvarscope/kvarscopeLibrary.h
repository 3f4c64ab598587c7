#pragma once
// What the sensor plug-in's start-up object leaves for its stations: the
// trace channels and the sensor-mode texts. They exist from the moment the
// library is loaded until it is unloaded.

#include "kvarscope/kvarscope_export.h"

class cTracer;
class QString;

namespace kvarscope {

// The plug-in's channels in the order they are created. The player's pair
// comes last and shares its names with the data manager's pair: the tracer
// manager keeps the channel entered last, so those names reach the player's.
enum class ETrace
{
    LutError,
    TransformByLutError,
    LutLoaderError,
    LutLoaderInfo,
    BatchRecordingInfo,
    BatchRecordingError,
    ConfigureKvarInfo,
    ConfigureKvarError,
    Converter,
    SmartConverterInfo,
    SmartConverterError,
    CropImageError,
    DispMaskVisualizerInfo,
    DispMaskVisualizerError,
    FloorAreaVisualizerInfo,
    FloorAreaVisualizerError,
    MsfModeError,
    MsgMapInfo,
    MsgMapError,
    MultilineCountingVisualizerInfo,
    MultilineCountingVisualizerError,
    LutStationError,
    LutStationInfo,
    RecControlInfo,
    RecControlError,
    TrackedObjListVisualizerInfo,
    TrackedObjListVisualizerError,
    UwbDataVisualizerInfo,
    VisDataManagerError,
    VisDataManagerInfo,
    WorkingAreaVisualizerDebug,
    WorkingAreaVisualizerInfo,
    WorkingAreaVisualizerError,
    ZoneMonitoringVisualizerInfo,
    ZoneMonitoringVisualizerError,
    PlayerInfo,
    PlayerError,
    DateTimeVisualizerInfo,
    DateTimeVisualizerError,
    ZoneOccupancyVisualizerInfo,
    ZoneOccupancyVisualizerError,
    Count
};

KVARSCOPE_EXPORT cTracer& tracer(ETrace i_which);

// The texts of the sensor-mode station's two parameters.
enum class EModeText
{
    Disabled,
    Unknown,
    KvarM,
    KvarRS,
    Count
};

KVARSCOPE_EXPORT const QString& modeText(EModeText i_which);

// The station list in its load order. The start-up object runs it once;
// running it again only repeats each name's double-registration line.
KVARSCOPE_EXPORT void registerStations();

} // namespace kvarscope
