/*
 * Defines the type names and registers a factory for each, so that a graph can make these stations
 * from a name alone.
 */
#include "graphTestStations.h"

namespace graphtest {

// These strings are set up during static initialisation, so registerStations must not be called
// from another file's static initialiser, which could run before them.
const QString kBox = QStringLiteral("ipp/image/filtering/boxFilter");
const QString kSource = QStringLiteral("source/number");
const QString kSink = QStringLiteral("sink/number");
const QString kImage = QStringLiteral("img/Picture");
const QString kViewer = QStringLiteral("view/number");
const QString kPicker = QStringLiteral("img/picker");
const QString kBare = QStringLiteral("sink/bare");

void registerStations()
{
    // The initialiser of a local static runs once per process, so the fixture can call this before
    // every test without registering a type twice.
    static const bool registered = [] {
        cStation::registercStation(kBox, [] { return static_cast<cStation*>(new BoxStation); });
        cStation::registercStation(kSource, [] { return static_cast<cStation*>(new SourceStation); });
        cStation::registercStation(kSink, [] { return static_cast<cStation*>(new SinkStation); });
        cStation::registercStation(kImage, [] { return static_cast<cStation*>(new ImageStation); });
        cStation::registercStation(kViewer, [] { return static_cast<cStation*>(new ViewerStation); });
        cStation::registercStation(kPicker, [] { return static_cast<cStation*>(new PickerStation); });
        cStation::registercStation(kBare, [] { return static_cast<cStation*>(new BareStation); });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace graphtest
