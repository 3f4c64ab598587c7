// kvarscope's load-time object: the one place where the plug-in starts up.
// In this order: the station list, the trace channels, the sensor-mode
// texts, the drawing resources of the visualizers.
#include "kvarscope/kvarscopeLibrary.h"

#include "kvarscope/visualizers/MultilineCountingVisResources.h"
#include "kvarscope/visualizers/TrackedObjVisResources.h"
#include "kvarscope/visualizers/VisDataResources.h"

#include "kvarscope/registerKvarStation.h"

#include "basecore/cTracer.h"

#include <QColor>
#include <QString>

#include <array>
#include <memory>

namespace kvarscope {
namespace {

// Holds plain constants, so the table is already in place when s_library's constructor reads it
// during static initialisation.
struct TracerRow
{
    Qt::GlobalColor colour;
    const char* name;
    bool enabled;
};

// In the order of ETrace.
const TracerRow kTracers[] = {
    {Qt::red, "KVAR/LUT/Error", true},
    {Qt::red, "KVAR/TransformByLutStation/Error", true},
    {Qt::red, "KVAR/LUTLoader/Error", true},
    {Qt::blue, "KVAR/LUTLoader/Info", true},
    {Qt::blue, "KVAR/BatchRecordingStation/Info", true},
    {Qt::red, "KVAR/BatchRecordingStation/Error", true},
    {Qt::green, "KVAR/ConfigureKvar/Info", true},
    {Qt::red, "KVAR/ConfigureKvar/Error", true},
    {Qt::blue, "KVAR/Converter", true},
    {Qt::blue, "KVAR/SmartConverter/Info", true},
    {Qt::red, "KVAR/SmartConverter/Error", true},
    {Qt::red, "KVAR/CropImage/Error", true},
    {Qt::blue, "KVAR/DispMaskVisualizer/Info", true},
    {Qt::red, "KVAR/DispMaskVisualizer/Error", true},
    {Qt::blue, "KVAR/FloorAreaVisualizer/Info", true},
    {Qt::red, "KVAR/FloorAreaVisualizer/Error", true},
    {Qt::red, "KVAR/MSFModeStation/Error", true},
    {Qt::blue, "KVAR/MsgMap/Info", true},
    {Qt::red, "KVAR/MsgMap/Error", true},
    {Qt::blue, "KVAR/MultilineCountingVisualizer/Info", true},
    {Qt::red, "KVAR/MultilineCountingVisualizer/Error", true},
    {Qt::red, "KVAR/LUTStation/Error", true},
    {Qt::blue, "KVAR/LUTStation/Info", true},
    {Qt::blue, "KVAR/RecControlStation/Info", true},
    {Qt::red, "KVAR/RecControlStation/Error", true},
    {Qt::blue, "KVAR/TrackedObjListVisualizer/Info", true},
    {Qt::red, "KVAR/TrackedObjListVisualizer/Error", true},
    {Qt::blue, "KVAR/UWBDataVisualizer/Info", true},
    {Qt::red, "KVAR/VisDataManagerStation/Error", true},
    {Qt::darkGreen, "KVAR/VisDataManagerStation/Info", true},
    {Qt::blue, "KVAR/WorkingAreaVisualizer/Debug", false},
    {Qt::blue, "KVAR/WorkingAreaVisualizer/Info", true},
    {Qt::red, "KVAR/WorkingAreaVisualizer/Error", true},
    {Qt::blue, "KVAR/ZoneMonitoringVisualizer/Info", true},
    {Qt::red, "KVAR/ZoneMonitoringVisualizer/Error", true},
    {Qt::blue, "KVAR/VisDataManagerStation/Info", true},
    {Qt::red, "KVAR/VisDataManagerStation/Error", true},
    {Qt::blue, "KVAR/DateTimeVisualizer/Info", true},
    {Qt::red, "KVAR/DateTimeVisualizer/Error", true},
    {Qt::blue, "KVAR/ZoneOccupancyVisualizer/Info", true},
    {Qt::red, "KVAR/ZoneOccupancyVisualizer/Error", true},
};
// Catches a missing or surplus row but not two rows in the wrong order. A new channel needs its
// row at the same position as its ETrace value, or messages appear under another channel's name
// and colour.
static_assert(sizeof(kTracers) / sizeof(kTracers[0]) == size_t(ETrace::Count), "one row per channel");

// Owns what tracer() and modeText() hand out. Its constructor does the whole start-up, so creating
// the one instance is enough to run it.
struct cKvarscopeLibrary
{
    cKvarscopeLibrary();

    // Null until the constructor fills them; the tracers are destroyed together with the library
    // object.
    std::array<std::unique_ptr<cTracer>, size_t(ETrace::Count)> tracers;
    std::array<QString, size_t(EModeText::Count)> modeTexts;
};

cKvarscopeLibrary::cKvarscopeLibrary()
{
    // Runs while the tracers are still null and the texts empty, so nothing reached from here may
    // call tracer() or modeText().
    registerStations();

    // The shared index i ties tracer, row and ETrace value together.
    for (size_t i = 0; i < tracers.size(); ++i)
        tracers[i].reset(new cTracer(QColor(kTracers[i].colour), QString::fromLatin1(kTracers[i].name),
                                     kTracers[i].enabled));

    // Indexed by enumerator, so these lines do not depend on the order of EModeText. A mode added
    // there without a line here would show an empty text.
    modeTexts[size_t(EModeText::Disabled)] = QStringLiteral("Disabled");
    modeTexts[size_t(EModeText::Unknown)] = QStringLiteral("Unknown");
    modeTexts[size_t(EModeText::KvarM)] = QStringLiteral("KVAR-M");
    modeTexts[size_t(EModeText::KvarRS)] = QStringLiteral("KVAR-RS");

    // The drawing resources of the visualizers.
    trackedObjVisResources();
    // These calls come last, when the tracers and mode texts are already filled and can be used.
    multilineCountingVisResources();
    visDataResources();
}

// Constructed when the library is loaded. The order against static objects of other source files
// is not defined, so their initialisers must not rely on tracer() or modeText().
cKvarscopeLibrary s_library;

} // namespace

// i_which must be a real channel: Count or a value beyond it would index past the array. The
// reference stays good until s_library is destroyed, so static destructors elsewhere should not
// count on it.
cTracer& tracer(ETrace i_which)
{
    return *s_library.tracers[size_t(i_which)];
}

// Returns the stored string itself, under the same range and lifetime rules as tracer(); a caller
// that needs it longer takes a copy.
const QString& modeText(EModeText i_which)
{
    return s_library.modeTexts[size_t(i_which)];
}

} // namespace kvarscope
