// The logical, bit-shift, threshold, comparison and hysteresis stations as
// the registry makes them: class, inputs with their "required" flags, the
// output, the parameters in order with their defaults and choices, and the
// kinds each image input accepts.

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "stations/logical/cAndCRGBStation.h"
#include "stations/logical/cAndCStation.h"
#include "stations/logical/cAndImagesStation.h"
#include "stations/logical/cLShiftCRGBStation.h"
#include "stations/logical/cLShiftCStation.h"
#include "stations/logical/cNotStation.h"
#include "stations/logical/cOrCRGBStation.h"
#include "stations/logical/cOrCStation.h"
#include "stations/logical/cOrImagesStation.h"
#include "stations/logical/cRShiftCRGBStation.h"
#include "stations/logical/cRShiftCStation.h"
#include "stations/logical/cXorCRGBStation.h"
#include "stations/logical/cXorCStation.h"
#include "stations/logical/cXorImagesStation.h"
#include "stations/threshold/cCompareConstantRGBStation.h"
#include "stations/threshold/cCompareConstantStation.h"
#include "stations/threshold/cCompareEqualEpsConstantStation.h"
#include "stations/threshold/cCompareEqualEpsStation.h"
#include "stations/threshold/cCompareStation.h"
#include "stations/threshold/cHystThresholdStation.h"
#include "stations/threshold/cImgThresholdRGBStation.h"
#include "stations/threshold/cImgThresholdStation.h"

#include "testStations.h"

#include "basecore/cObj.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"

#include <QColor>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace pixtest;

namespace {

// One expected entry of a station's parameter tree. The default is compared by its stored type as
// well as its value, so a row has to spell it as the station holds it: 0.0f for a float, 0u for an
// unsigned.
struct Param
{
    QString name;
    QVariant value;
    QStringList choices; // empty: no "choice" metadata
};

// One expected input. The type is held by pointer because a std::type_info cannot be copied; the
// object behind typeid lives until the program ends, so the pointer stays valid.
struct In
{
    QString name;
    bool required;
    const std::type_info* type;
};

// Image type and channel count pairs. List equality respects order, so the pairs must stand in the
// order in which the port reports them.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Kinds;

// One table row: everything expected of the station behind one registry path.
struct Shape
{
    const char* path;
    std::function<bool(cStation*)> isClass;
    QList<In> inputs;
    QList<Param> params; // after "threadGroup"
    Kinds accepted;      // of every image input
};

// Turns a compile-time class into a run-time predicate, so one array can hold rows for unrelated
// station classes. The cast also succeeds for a class derived from S, and gives false for a null
// station.
template <typename S>
std::function<bool(cStation*)> classIs()
{
    return [](cStation* i_station) { return dynamic_cast<S*>(i_station) != nullptr; };
}

// Reads the choices attached to a parameter. A null node and a node without the metadata both
// yield an empty list, which is what rows without choices expect.
QStringList choicesOf(cObj* i_node)
{
    cObj* choice = i_node ? i_node->getMetaData(QStringLiteral("choice")) : nullptr;
    return choice ? choice->getVariant().toStringList() : QStringList();
}

TEST(LogicThresholdRegistrations, EachStationHasItsPortsParametersAndKinds)
{
    // Also serves as a marker: the loop recognises image inputs by comparing against this very
    // pointer, so rows for image inputs must reuse it and not take typeid(cImg) again.
    const std::type_info* image = &typeid(cImg);
    const QList<In> one = {{"img", true, image}};
    const QList<In> two = {{"img1", true, image}, {"img2", true, image}};
    // The constant is an optional float input. The stations that have it also carry a parameter of
    // the same name, so it appears in both the inputs and the params of their rows.
    const QList<In> withConstant = {{"img", true, image}, {"constant", false, &typeid(float)}};
    const Kinds integers = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt32, 1}};
    const Kinds rgb = {{cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Kinds logic = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}};
    const Kinds oneChannel = {{cImgType::UInt8, 1}, {cImgType::UInt16, 1}, {cImgType::SInt16, 1}, {cImgType::Float32, 1}};
    const Kinds float32 = {{cImgType::Float32, 1}};
    const QList<Param> uintConstant = {{"constant", QVariant(0u), {}}};
    const QList<Param> redConstant = {{"constant", QVariant(QColor(Qt::red)), {}}};
    const QStringList thresholdModes = {"LessThan", "GreaterThean"};
    const QStringList kinds = {"Value", "DoubleValue", "Truncate"};
    const QStringList cmpModes = {"cmpLess", "cmpLessEq", "cmpEq", "cmpGreaterEq", "cmpGreater"};
    // Parameters must be listed in the order the station creates them, since the key list is
    // compared as a whole. A default QColor() is an invalid colour and differs from QColor(0, 0,
    // 0, 255), which is valid opaque black, so the two spellings are not interchangeable. String
    // defaults become QString variants.
    const Shape shapes[] = {
        {"ipp/image/logical/and", classIs<cAndImagesStation>(), two, {}, logic},
        {"ipp/image/logical/or", classIs<cOrImagesStation>(), two, {}, logic},
        {"ipp/image/logical/xor", classIs<cXorImagesStation>(), two, {}, logic},
        {"ipp/image/logical/not", classIs<cNotStation>(), one, {}, {{cImgType::UInt8, 1}, {cImgType::RGB24, 3}, {cImgType::RGB32, 4}}},
        {"ipp/image/logical/andWithConstant", classIs<cAndCStation>(), one, uintConstant, integers},
        {"ipp/image/logical/orWithConstant", classIs<cOrCStation>(), one, uintConstant, integers},
        {"ipp/image/logical/xorWithConstant", classIs<cXorCStation>(), one, uintConstant, integers},
        {"ipp/image/logical/andWithConstantRGB", classIs<cAndCRGBStation>(), one, redConstant, rgb},
        {"ipp/image/logical/orWithConstantRGB", classIs<cOrCRGBStation>(), one, redConstant, rgb},
        {"ipp/image/logical/xorWithConstantRGB", classIs<cXorCRGBStation>(), one, redConstant, rgb},
        {"ipp/image/logical/shiftLeft", classIs<cLShiftCStation>(), one, uintConstant, integers},
        {"ipp/image/logical/shiftRight", classIs<cRShiftCStation>(), one, uintConstant, integers},
        {"ipp/image/logical/shiftLeftRGB", classIs<cLShiftCRGBStation>(), one, redConstant, rgb},
        {"ipp/image/logical/shiftRightRGB", classIs<cRShiftCRGBStation>(), one, redConstant, rgb},
        {"ipp/image/thresholdCompare/threshold", classIs<cImgThresholdStation>(), one,
         {{"threshold", 0.0f, {}}, {"thresholdGT", 0.0f, {}}, {"value", 0.0f, {}}, {"valueGT", 0.0f, {}},
          {"compareMode", "LessThan", thresholdModes}, {"otsu", false, {}}, {"thresholdType", "Truncate", kinds}},
         oneChannel},
        {"ipp/image/thresholdCompare/thresholdRGB", classIs<cImgThresholdRGBStation>(), one,
         {{"threshold", QColor(), {}}, {"thresholdGT", QColor(), {}}, {"value", QColor(), {}}, {"valueGT", QColor(), {}},
          {"compareMode", "LessThan", thresholdModes}, {"thresholdType", "Truncate", kinds}},
         rgb},
        {"ipp/image/thresholdCompare/compare", classIs<cCompareStation>(), two, {{"compareMode", "cmpLess", cmpModes}},
         oneChannel + rgb},
        {"ipp/image/thresholdCompare/compareEqualEps", classIs<cCompareEqualEpsStation>(), two, {{"epsilon", 0.0f, {}}},
         float32},
        {"ipp/image/thresholdCompare/compareConstant", classIs<cCompareConstantStation>(), withConstant,
         {{"constant", 0.0f, {}}, {"compareMode", "cmpLess", cmpModes}}, oneChannel},
        {"ipp/image/thresholdCompare/compareEqualEpsConstant", classIs<cCompareEqualEpsConstantStation>(), withConstant,
         {{"epsilon", 0.0f, {}}, {"constant", 0.0f, {}}}, float32},
        {"ipp/image/thresholdCompare/compareConstantRGB", classIs<cCompareConstantRGBStation>(), one,
         {{"constant", QColor(0, 0, 0, 255), {}}, {"compareMode", "cmpLess", cmpModes}}, rgb},
        {"img/threshold/hysteresisThreshold", classIs<cHystThresholdStation>(), one,
         {{"lower", 0.0f, {}}, {"upper", 255.0f, {}}, {"hysteresis", 0.0f, {}}}, {{cImgType::UInt8, 1}}},
    };
    // The loop only visits the rows that exist, so a row dropped by accident would go unnoticed
    // without this count. Adding a station means raising it.
    EXPECT_EQ(sizeof(shapes) / sizeof(shapes[0]), 22u);
    // One world takes the stations of all rows, one after another.
    StationWorld world;
    int n = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.path);
        // Gives the nodes distinct names, t1 up to t22. The byte array is a named local so that
        // the pointer from constData() stays valid during the add.
        const QByteArray node = QByteArray("t") + QByteArray::number(++n);
        cStation* station = world.add(shape.path, node.constData());
        // A failed ASSERT leaves the whole test, so the rows after it are not checked; a failed
        // EXPECT lets the loop go on.
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(shape.isClass(station));
        for (const In& input : shape.inputs) {
            SCOPED_TRACE(qPrintable(input.name));
            cIPortBase* port = station->getInport(input.name);
            ASSERT_NE(port, nullptr);
            // The required flag is kept in the port group's spec for the port, so it is looked up
            // through the group.
            EXPECT_EQ(port->getPortGroup()->getPortSpec(port).required, input.required);
            // Compares the type_info objects themselves, not their addresses, as the language does
            // not promise one object per type.
            EXPECT_TRUE(port->getTypeID() == *input.type);
            // Inputs of another type, such as the float constant, have no image kinds to compare.
            if (input.type == image) {
                auto* img = dynamic_cast<cIPort<cImg>*>(port);
                ASSERT_NE(img, nullptr);
                EXPECT_EQ(img->getSupportedTypes(), shape.accepted);
            }
        }
        cOPortBase* out = station->getOutport(QStringLiteral("img"));
        // Casting a null pointer gives null, so this catches both a missing output and one of the
        // wrong type before it is dereferenced below.
        ASSERT_NE(dynamic_cast<cOPort<cImg>*>(out), nullptr);
        EXPECT_EQ(out->getMaxBufferCount(), 5);
        // Collects the expected keys while the parameters are checked; threadGroup comes first in
        // each station and is not repeated in the rows.
        QStringList keys = {QStringLiteral("threadGroup")};
        for (const Param& p : shape.params) {
            SCOPED_TRACE(qPrintable(p.name));
            keys.append(p.name);
            cObj* leaf = station->getParams().getSubObject(p.name);
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(leaf->getVariant(), p.value);
            // QVariant equality can convert between numeric types, so an int 0 may equal 0.0f.
            // Only this line pins the stored type.
            EXPECT_EQ(leaf->getVariant().userType(), p.value.userType());
            EXPECT_EQ(choicesOf(leaf), p.choices);
        }
        // Catches what the lookups by name cannot: an extra parameter or a changed order. For
        // shiftLeft the list has to be exactly threadGroup, constant.
        EXPECT_EQ(station->getParams().getKeys(), keys);
    }
}

} // namespace
