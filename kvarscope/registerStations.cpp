// The plug-in's station list, in load order. A station's line is written in
// its place when the station is built; until then its row stays a comment.
#include "kvarscope/kvarscopeLibrary.h"

#include "kvarscope/registerKvarStation.h"

// The stations' headers, one a line, in the order of the list below.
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

#include <QString>

namespace kvarscope {

// Each line hands over a name and a factory that captures nothing, so the template arguments alone
// decide which class is made. The class must therefore be complete here and have a default
// constructor: a new station needs its header included above as well as its line. The calls' bool
// results are not looked at, so the rest of the list runs whatever one line returns.
void registerStations()
{
    // The names are independent of the class names and often differ from them, so search for the
    // quoted text when looking for a station by its registered name.
    registerKvarStation<TransformByLutStation>(QStringLiteral("KVAR/Calib/TransformByLut"));
    registerKvarStation<BatchRecordingStation>(QStringLiteral("KVAR/BatchRecordingStation"));
    registerKvarStation<ConfigureKvarStation>(QStringLiteral("KVAR/ConfigureKvar"));
    // This converter is a station class of its own, as is SmartConverterStation below; the six
    // lines that follow wrap converter classes instead.
    registerKvarStation<TrackedObjectListConverterStation>(QStringLiteral("KVAR/Converter/TrackedObjectListConverter"));
    // ConverterStation is one template for these six lines, given a converter class and a
    // constant. The constant is part of the type and fixed at compile time: changing 32 here makes
    // a different class under the same name. The six constants are all different, and they do not
    // follow the order of the lines, so take care when copying a line to change both arguments.
    registerKvarStation<ConverterStation<MultilineCountingResultsConverter, 32>>(QStringLiteral("KVAR/Converter/MultilineCountingResultsConverter"));
    registerKvarStation<ConverterStation<CountResultsConverter, 35>>(QStringLiteral("KVAR/Converter/CountResultsConverter"));
    registerKvarStation<ConverterStation<ZoneMonitoringConverter, 33>>(QStringLiteral("KVAR/Converter/ZoneMonitoringConverter"));
    registerKvarStation<ConverterStation<ZoneOccupancyConverter, 41>>(QStringLiteral("KVAR/Converter/ZoneOccupancyConverter"));
    registerKvarStation<ConverterStation<DebugPatchListConverter, 43>>(QStringLiteral("KVAR/Converter/DebugPatchListConverter"));
    registerKvarStation<ConverterStation<UWBDataConverter, 45>>(QStringLiteral("KVAR/Converter/UWBDataConverter"));
    registerKvarStation<SmartConverterStation>(QStringLiteral("KVAR/SmartConverterStation"));
    registerKvarStation<CropImageStation>(QStringLiteral("KVAR/CropImage"));
    // The name is shorter than the class name, "DispMask" for DisparityMask, so deriving one from
    // the other fails here.
    registerKvarStation<DisparityMaskVisualizerStation>(QStringLiteral("KVAR/DispMaskVisualizer"));
    registerKvarStation<FloorAreaVisualizerStation>(QStringLiteral("KVAR/FloorAreaVisualizer"));
    registerKvarStation<ImageScaler8Station>(QStringLiteral("KVAR/ImageScaler8Station"));
    registerKvarStation<MSFModeStation>(QStringLiteral("KVAR/MSFMode"));
    registerKvarStation<MsgMapStation>(QStringLiteral("KVAR/MsgMap"));
    registerKvarStation<MultilineCountingVisualizerStation>(QStringLiteral("KVAR/MultilineCountingVisualizer"));
    // A class of its own, although its name stands in the same "KVAR/Params/" group as the
    // template-made loaders below.
    registerKvarStation<VgaLutLoaderStation>(QStringLiteral("KVAR/Params/VgaLutLoaderStation"));
    // The first argument is the type of the parameters, the second the loader for them. In this
    // list XmlLoader goes with parameter structs, SimpleXmlLoader with the string map and
    // PgmLoader with the image, so a line's two arguments must be changed together.
    registerKvarStation<ParamLoaderStation<s_INTERN_RELATIVE_CALIB_t, XmlLoader>>(QStringLiteral("KVAR/Params/InternalCalibParamLoader"));
    registerKvarStation<ParamLoaderStation<sIP_ExtCalib_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/ExternalCalibParamLoader"));
    // Multiline counting has two loaders that differ in more than the last letters of their names:
    // this one works with a struct, the next with a string map.
    registerKvarStation<ParamLoaderStation<KVAR_RS::MultilineCounting_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/MultilineCountingParamLoaderRS"));
    // The same two arguments appear again for ElevMapAoiParamLoader and KvarmGlobalParamLoader.
    // All three names thus make objects of one and the same class, and a change to it reaches all
    // three; a station's C++ type does not tell which of the names it was made under.
    registerKvarStation<ParamLoaderStation<QMap<QString, QVariant>, SimpleXmlLoader>>(QStringLiteral("KVAR/Params/MultilineCountingParamLoaderM"));
    registerKvarStation<ParamLoaderStation<IP_ZoneMonitoring_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/ZoneMonitoringParamLoader"));
    registerKvarStation<ParamLoaderStation<sIP_ElevationMap_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/ElevMapParamLoader"));
    registerKvarStation<ParamLoaderStation<QMap<QString, QVariant>, SimpleXmlLoader>>(QStringLiteral("KVAR/Params/ElevMapAoiParamLoader"));
    registerKvarStation<ParamLoaderStation<sIP_CoordTrafo_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/CoordTrafoParamLoader"));
    registerKvarStation<ParamLoaderStation<IP_ZoneOccupancy_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/ZoneOccupancyParamLoader"));
    // The only loader line that deals with an image instead of parameters, hence the different
    // second argument.
    registerKvarStation<ParamLoaderStation<cImg, PgmLoader>>(QStringLiteral("KVAR/Params/FloorMapParamLoader"));
    registerKvarStation<ParamLoaderStation<UWBFusion_Params_t, XmlLoader>>(QStringLiteral("KVAR/Params/UWBFusionParamLoader"));
    registerKvarStation<ParamLoaderStation<MasterSlaveParams_t, XmlLoader>>(QStringLiteral("KVAR/Params/MasterSlaveParamLoader"));
    registerKvarStation<ParamLoaderStation<QMap<QString, QVariant>, SimpleXmlLoader>>(QStringLiteral("KVAR/Params/KvarmGlobalParamLoader"));
    registerKvarStation<RecControlStation>(QStringLiteral("KVAR/RecControlStation"));
    registerKvarStation<TrackedObjListVisualizerStation>(QStringLiteral("KVAR/TrackedObjListVisualizer"));
    registerKvarStation<UWBDataVisualizerStation>(QStringLiteral("KVAR/UWBDataVisualizer"));
    registerKvarStation<VisDataManagerStation>(QStringLiteral("KVAR/VisDataManagerStation"));
    registerKvarStation<WorkingAreaVisualizer>(QStringLiteral("KVAR/WorkingAreaVisualizer"));
    registerKvarStation<ZoneMonitoringVisualizerStation>(QStringLiteral("KVAR/ZoneMonitoringVisualizer"));
    registerKvarStation<KVARPlayerStation>(QStringLiteral("KVAR/KVARPlayerStation"));
    registerKvarStation<DateTimeVisualizerStation>(QStringLiteral("KVAR/DateTimeVisualizer"));
    // In the "KVAR/Params/" group by name only: it is not made from the ParamLoaderStation
    // template, so changes to that template do not reach it through this line.
    registerKvarStation<CreateCalibStation>(QStringLiteral("KVAR/Params/CreateCalibStation"));
    registerKvarStation<ZoneOccupancyVisualizerStation>(QStringLiteral("KVAR/ZoneOccupancyVisualizer"));
}

} // namespace kvarscope
