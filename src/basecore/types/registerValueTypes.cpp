// The catalogue of value types: names, native types, operations, default
// write formats and Qt meta-type names.

#include "basecore/cValueTypes.h"
#include "basecore/cDataValObj.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QSize>
#include <QSizeF>
#include <QStringList>

#include <new>
#include <typeinfo>

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"

namespace {

// The name becomes another name of the native type's id.
template <typename T>
void registerQtAlias(const char* name)
{
    // Qt expects a name that is already normalised, hence the inner call. No new type arises:
    // "sint32" leads to the same id as int, so a lookup by either name gives one meta-type.
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType(name), qMetaTypeId<T>());
}

// Containers travel by value: a copy is an empty container that takes the
// source's content.
template <typename C>
int registerQtContainer(const char* name)
{
    // Qt owns the storage: the first function only runs the destructor and must not free the
    // memory, and the second builds the object in place. The two flags keep Qt from treating these
    // classes as plain bytes to be copied or dropped without those calls.
    return QMetaType::registerNormalizedType(
        QMetaObject::normalizedType(name),
        [](void* where) { static_cast<C*>(where)->~C(); },
        [](void* where, const void* copy) -> void* {
            // A null source is Qt's request for a default-constructed object.
            return copy ? new (where) C(*static_cast<const C*>(copy)) : new (where) C();
        },
        int(sizeof(C)), QMetaType::NeedsConstruction | QMetaType::NeedsDestruction, nullptr);
}

// Enters the type under its name and its typeid, then gives Qt the same name. Each call makes a
// fresh record, unlike registerGeometry, and nothing here deletes it after handing it to insert().
template <typename T>
void registerLeaf(const char* name)
{
    cObjType::insert(new cObjType(QString::fromLatin1(name), &typeSetup<T>), &typeid(T));
    registerQtAlias<T>(name);
}

// The number lists register their declared names here directly: which copy
// of a header-inline id function the linker keeps is not ours to choose.
template <typename T>
void registerListLeaf(const char* name, const char* declaredName, const char* qtName)
{
    cObjType::insert(new cObjType(QString::fromLatin1(name), &typeSetup<T>), &typeid(T));
    // The catalogue name joins the id that the declared and Qt names were registered with. For the
    // int list, "cSInt32List" becomes a further name of the id returned for "QList<sint32>" and
    // "QList<int>".
    const int id = registerValueListMetaType<T>(declaredName, qtName);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType(name), id);
}

// Containers bring their own static typeSetup, where the other types use a specialisation of the
// free template.
template <typename C>
void registerContainer(const char* name)
{
    cObjType::insert(new cObjType(QString::fromLatin1(name), &C::typeSetup), &typeid(C));
    registerQtContainer<C>(name);
}

// Geometry types: each step happens once per process, however often the
// catalogue is registered. The declared meta-type already carries the name.
template <typename T>
void registerGeometry(const char* name)
{
    // These statics exist once per T, not once per name: a second call for the same T under
    // another name would do nothing. Each T therefore needs exactly one line in
    // registerValueTypes().
    static cObjType* const record = new cObjType(QString::fromLatin1(name), &typeSetup<T>);
    static const bool inserted = cObjType::insert(record, &typeid(T));
    static const int id = qMetaTypeId<T>();
    (void)inserted;
    (void)id;
}

// The type found is used without a null check, so the name must already be registered and spelled
// exactly as it was there.
void setDefaultFormat(const char* name, bool typed)
{
    cObjType::findType(QString::fromLatin1(name))->setFormat(new cWriteFormat(typed));
}

} // namespace

// The order matters in one place: default formats look their types up by name, so they come after
// the leaf and list registrations. The result is always true. The startup object calls this while
// the library loads, so nothing here may rely on later set-up.
bool registerValueTypes()
{
    registerListLeaf<QList<int>>("cSInt32List", "QList<sint32>", "QList<int>");
    registerListLeaf<QList<double>>("cFloat64List", "QList<float64>", "QList<double>");
    registerLeaf<QStringList>("cStringList");
    registerLeaf<QList<QVariant>>("cObjList");
    registerLeaf<bool>("bool");
    // In C++, signed char is a type apart from plain char, so plain char gets no record from this
    // line.
    registerLeaf<signed char>("sint8");
    registerLeaf<unsigned char>("uint8");
    registerLeaf<short>("sint16");
    registerLeaf<unsigned short>("uint16");
    registerLeaf<int>("sint32");
    registerLeaf<unsigned int>("uint32");
    // Likewise long long is distinct from long even where both have 64 bits; values must use the
    // Qt 64-bit types to match this record.
    registerLeaf<long long>("sint64");
    registerLeaf<unsigned long long>("uint64");
    registerLeaf<float>("float32");
    registerLeaf<double>("float64");
    registerLeaf<QString>("QString");
    registerLeaf<QImage>("QImage");
    registerContainer<cMapObj>("cMapObj");
    registerContainer<cVectorObj>("cVectorObj");
    registerLeaf<QColor>("QColor");
    registerLeaf<QSize>("QSize");
    registerLeaf<QSizeF>("QSizeF");
    registerLeaf<QFont>("QFont");

    // The flag is false for the 32-bit integers, the reals, bool and QString, and true for the
    // other integer widths and the three lists named here. Types without a line, such as QColor or
    // the containers, get no format from this function.
    setDefaultFormat("sint8", true);
    setDefaultFormat("uint8", true);
    setDefaultFormat("sint16", true);
    setDefaultFormat("uint16", true);
    setDefaultFormat("sint32", false);
    setDefaultFormat("uint32", false);
    setDefaultFormat("sint64", true);
    setDefaultFormat("uint64", true);
    setDefaultFormat("float32", false);
    setDefaultFormat("float64", false);
    setDefaultFormat("bool", false);
    setDefaultFormat("QString", false);
    setDefaultFormat("cStringList", true);
    setDefaultFormat("cSInt32List", true);
    setDefaultFormat("cFloat64List", true);

    // Geometry comes last and gets no default format here. Adding a type takes its own typeSetup
    // specialisation and a declared Qt meta-type, since registerGeometry uses both.
    registerGeometry<c2DLine<int>>("c2DIntLine");
    registerGeometry<c2DLine<float>>("c2DFltLine");
    registerGeometry<c2DLine<double>>("c2DDblLine");
    registerGeometry<c2DPoint<int>>("c2DIntPoint");
    registerGeometry<c2DPoint<double>>("c2DDblPoint");
    registerGeometry<c2DPoint<float>>("c2DFltPoint");
    registerGeometry<c3DLine<int>>("c3DIntLine");
    registerGeometry<c3DLine<float>>("c3DFltLine");
    registerGeometry<c3DLine<double>>("c3DDblLine");
    registerGeometry<c3DPoint<int>>("c3DIntPoint");
    registerGeometry<c3DPoint<double>>("c3DDblPoint");
    registerGeometry<c3DPoint<float>>("c3DFltPoint");
    registerGeometry<cCircle<int>>("cIntCircle");
    registerGeometry<cCircle<float>>("cFltCircle");
    registerGeometry<cCircle<double>>("cDblCircle");
    // Complex numbers, planes and rotated rectangles are registered for float and double only; the
    // other geometry templates also have an int form.
    registerGeometry<cComplex<double>>("cDblComplex");
    registerGeometry<cComplex<float>>("cFltComplex");
    registerGeometry<cEllipse<int>>("cIntEllipse");
    registerGeometry<cEllipse<float>>("cFltEllipse");
    registerGeometry<cEllipse<double>>("cDblEllipse");
    registerGeometry<cMatrix<int>>("cIntMatrix");
    registerGeometry<cMatrix<double>>("cDblMatrix");
    registerGeometry<cMatrix<float>>("cFltMatrix");
    registerGeometry<cPolygon<int>>("cIntPolygon");
    registerGeometry<cPolygon<float>>("cFltPolygon");
    registerGeometry<cPolygon<double>>("cDblPolygon");
    registerGeometry<cRange<int>>("cIntRange");
    registerGeometry<cRange<float>>("cFltRange");
    registerGeometry<cRange<double>>("cDblRange");
    registerGeometry<cPlane<float>>("cFltPlane");
    registerGeometry<cPlane<double>>("cDblPlane");
    registerGeometry<cRect<int>>("cIntRect");
    registerGeometry<cRect<float>>("cFltRect");
    registerGeometry<cRect<double>>("cDblRect");
    registerGeometry<cRotatedRect<float>>("cFltRotatedRect");
    registerGeometry<cRotatedRect<double>>("cDblRotatedRect");
    registerGeometry<cVector<int>>("cIntVector");
    registerGeometry<cVector<float>>("cFltVector");
    registerGeometry<cVector<double>>("cDblVector");
    return true;
}

void VLDEnable()
{
}

void VLDDisable()
{
}
