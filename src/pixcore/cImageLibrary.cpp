// pixcore's load-time object: the one place where the library starts up.
#include "pixcore/cImageLibrary.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgTypeFloat32.h"
#include "pixcore/cImgTypeComplex.h"
#include "pixcore/cImgTypeFloat64.h"
#include "pixcore/cImgTypeGradI16.h"
#include "pixcore/cImgTypeGradI32.h"
#include "pixcore/cImgTypeRGB24.h"
#include "pixcore/cImgTypeRGB32.h"
#include "pixcore/cImgTypeSInt16.h"
#include "pixcore/cImgTypeSInt32.h"
#include "pixcore/cImgTypeSInt64.h"
#include "pixcore/cImgTypeSInt8.h"
#include "pixcore/cImgTypeUInt16.h"
#include "pixcore/cImgTypeUInt32.h"
#include "pixcore/cImgTypeUInt8.h"

#include "convert/matrixConversion.h"
#include "img/cImgBuf.h"
#include "stations/registerImageStations.h"

#include <QDebug>
#include <QMetaType>

// Fills the registries that pixcore works from as the library loads, and empties the image buffer
// pool when it goes away. A file-local static object drives both: its constructor registers the
// stations and then calls initImageLibrary for the pixel types, Qt metatypes and matrix
// converters, and its destructor drains the pool. This runs during static initialisation, normally
// before main, so the registries must be usable whatever the order in which other source files'
// statics are built.
void initImageLibrary()
{
    // Pairs each enum value with its class's create function; a new cImgType value gets no creator
    // here until it has its own line.
    cImageTypeFactory::registerType(cImgType::UInt8, &cImgTypeUInt8::create);
    cImageTypeFactory::registerType(cImgType::UInt16, &cImgTypeUInt16::create);
    cImageTypeFactory::registerType(cImgType::UInt32, &cImgTypeUInt32::create);
    cImageTypeFactory::registerType(cImgType::SInt64, &cImgTypeSInt64::create);
    cImageTypeFactory::registerType(cImgType::SInt32, &cImgTypeSInt32::create);
    cImageTypeFactory::registerType(cImgType::SInt16, &cImgTypeSInt16::create);
    cImageTypeFactory::registerType(cImgType::SInt8, &cImgTypeSInt8::create);
    cImageTypeFactory::registerType(cImgType::RGB32, &cImgTypeRGB32::create);
    cImageTypeFactory::registerType(cImgType::RGB24, &cImgTypeRGB24::create);
    cImageTypeFactory::registerType(cImgType::Float32, &cImgTypeFloat32::create);
    cImageTypeFactory::registerType(cImgType::Float64, &cImgTypeFloat64::create);
    cImageTypeFactory::registerType(cImgType::Gradient16, &cImgTypeGradI16::create);
    cImageTypeFactory::registerType(cImgType::Gradient32, &cImgTypeGradI32::create);
    cImageTypeFactory::registerType(cImgType::Complex, &cImgTypeComplex::create);

    // Qt looks these types up by the given string, for instance for queued connections, so the
    // spelling must match the one in signal signatures.
    qRegisterMetaType<cImg>("cImg");
    qRegisterMetaType<cRgb>("cRgb");
    qRegisterMetaType<cRgba>("cRgba");

    // Matrices and one-channel images carry the same grid of numbers; each
    // group registers the plain pair and its QList and QVector forms.
    registerConverterGroup<cMatrix<int>, cImg>();
    registerConverterGroup<cMatrix<float>, cImg>();
    registerConverterGroup<cMatrix<double>, cImg>();
    // The opposite direction is registered separately, so an element type added above needs its
    // counterpart here to convert both ways.
    registerConverterGroup<cImg, cMatrix<int>>();
    registerConverterGroup<cImg, cMatrix<float>>();
    registerConverterGroup<cImg, cMatrix<double>>();
}

namespace {

struct cImageLibrary
{
    cImageLibrary()
    {
        // The station types first: nothing they register needs the rest.
        registerImageStations();
        qDebug() << "Starting " << "pixcore" << "....";
        initImageLibrary();
    }
    // Statics are destroyed in reverse order of construction, so images held by statics built
    // before this object outlive the drain.
    ~cImageLibrary()
    {
        qDebug() << "Terminating " << "pixcore" << "...";
        cImgBuf::drainPool(true);
    }
};

// Nothing refers to this object by name: constructing and destroying it is its whole use, and
// removing it would drop the load-time registration.
cImageLibrary s_imageLibrary;

} // namespace
