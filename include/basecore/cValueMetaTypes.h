#pragma once
// Qt meta-types of the value types: the two number lists under
// "QList<sint32>" and "QList<float64>" and every geometry type under its
// attribute-language name. Include this header before any QVariant of these
// types is made, so that every library asks Qt for the same name.

#include <QAtomicInt>
#include <QList>
#include <QMetaType>
#include <QVariant>

// The declarations name the geometry templates only; whoever makes a value
// of one includes its header, which is complete before Qt registers it.
template <typename T> class c2DLine;
template <typename T> class c2DPoint;
template <typename T> class c3DLine;
template <typename T> class c3DPoint;
template <typename T> class cCircle;
template <typename T> class cComplex;
template <typename T> class cEllipse;
template <typename T> class cMatrix;
template <typename T> class cPlane;
template <typename T> class cPolygon;
template <typename T> class cRange;
template <typename T> class cRect;
template <typename T> class cRotatedRect;
template <typename T> class cVector;

// The type of a declaration below, made dependent on a template parameter so
// that the registration compiles where it is first used, with the type
// complete, and not where it is declared.
template <typename T, typename>
struct cValueMetaTypeOf
{
    typedef T type;
};

// The id is asked of Qt once per library and kept; Qt's registry is keyed by
// the name, so every library ends with the same id. Registering a sequential
// container also installs its iteration view.
#define ORV_CACHED_VALUE_METATYPE(TYPE, REGISTER)                            \
    template <>                                                              \
    struct QMetaTypeId<TYPE>                                                 \
    {                                                                        \
        enum { Defined = 1 };                                                \
        template <typename Use = void>                                       \
        static int qt_metatype_id()                                          \
        {                                                                    \
            typedef typename cValueMetaTypeOf<TYPE, Use>::type Type;         \
            static QBasicAtomicInt cachedId = Q_BASIC_ATOMIC_INITIALIZER(0); \
            if (const int id = cachedId.loadAcquire())                       \
                return id;                                                   \
            const int id = REGISTER;                                         \
            cachedId.storeRelease(id);                                       \
            return id;                                                       \
        }                                                                    \
    };

#define ORV_DECLARE_VALUE_METATYPE(TYPE, NAME) \
    ORV_CACHED_VALUE_METATYPE(TYPE, qRegisterNormalizedMetaType<Type>(QMetaObject::normalizedType(NAME), \
                                                                      reinterpret_cast<Type*>(quintptr(-1))))

// The number lists keep their own names; Qt's generic names of the same
// lists become aliases of them, so that code which met the lists without
// these declarations still lands on the one id.
template <typename List>
int registerValueListMetaType(const char* name, const char* qtName)
{
    const int id = qRegisterNormalizedMetaType<List>(QMetaObject::normalizedType(name),
                                                     reinterpret_cast<List*>(quintptr(-1)));
    if (id > 0 && QMetaType::type(qtName) == QMetaType::UnknownType)
        QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType(qtName), id);
    return id;
}

#define ORV_DECLARE_VALUE_LIST_METATYPE(TYPE, NAME, QTNAME) \
    ORV_CACHED_VALUE_METATYPE(TYPE, registerValueListMetaType<Type>(NAME, QTNAME))

ORV_DECLARE_VALUE_LIST_METATYPE(QList<int>, "QList<sint32>", "QList<int>")
ORV_DECLARE_VALUE_LIST_METATYPE(QList<double>, "QList<float64>", "QList<double>")

ORV_DECLARE_VALUE_METATYPE(c2DPoint<int>, "c2DIntPoint")
ORV_DECLARE_VALUE_METATYPE(c2DPoint<float>, "c2DFltPoint")
ORV_DECLARE_VALUE_METATYPE(c2DPoint<double>, "c2DDblPoint")
ORV_DECLARE_VALUE_METATYPE(c3DPoint<int>, "c3DIntPoint")
ORV_DECLARE_VALUE_METATYPE(c3DPoint<float>, "c3DFltPoint")
ORV_DECLARE_VALUE_METATYPE(c3DPoint<double>, "c3DDblPoint")
ORV_DECLARE_VALUE_METATYPE(c2DLine<int>, "c2DIntLine")
ORV_DECLARE_VALUE_METATYPE(c2DLine<float>, "c2DFltLine")
ORV_DECLARE_VALUE_METATYPE(c2DLine<double>, "c2DDblLine")
ORV_DECLARE_VALUE_METATYPE(c3DLine<int>, "c3DIntLine")
ORV_DECLARE_VALUE_METATYPE(c3DLine<float>, "c3DFltLine")
ORV_DECLARE_VALUE_METATYPE(c3DLine<double>, "c3DDblLine")
ORV_DECLARE_VALUE_METATYPE(cRect<int>, "cIntRect")
ORV_DECLARE_VALUE_METATYPE(cRect<float>, "cFltRect")
ORV_DECLARE_VALUE_METATYPE(cRect<double>, "cDblRect")
ORV_DECLARE_VALUE_METATYPE(cRotatedRect<float>, "cFltRotatedRect")
ORV_DECLARE_VALUE_METATYPE(cRotatedRect<double>, "cDblRotatedRect")
ORV_DECLARE_VALUE_METATYPE(cPolygon<int>, "cIntPolygon")
ORV_DECLARE_VALUE_METATYPE(cPolygon<float>, "cFltPolygon")
ORV_DECLARE_VALUE_METATYPE(cPolygon<double>, "cDblPolygon")
ORV_DECLARE_VALUE_METATYPE(cCircle<int>, "cIntCircle")
ORV_DECLARE_VALUE_METATYPE(cCircle<float>, "cFltCircle")
ORV_DECLARE_VALUE_METATYPE(cCircle<double>, "cDblCircle")
ORV_DECLARE_VALUE_METATYPE(cEllipse<int>, "cIntEllipse")
ORV_DECLARE_VALUE_METATYPE(cEllipse<float>, "cFltEllipse")
ORV_DECLARE_VALUE_METATYPE(cEllipse<double>, "cDblEllipse")
ORV_DECLARE_VALUE_METATYPE(cPlane<float>, "cFltPlane")
ORV_DECLARE_VALUE_METATYPE(cPlane<double>, "cDblPlane")
ORV_DECLARE_VALUE_METATYPE(cRange<int>, "cIntRange")
ORV_DECLARE_VALUE_METATYPE(cRange<float>, "cFltRange")
ORV_DECLARE_VALUE_METATYPE(cRange<double>, "cDblRange")
ORV_DECLARE_VALUE_METATYPE(cVector<int>, "cIntVector")
ORV_DECLARE_VALUE_METATYPE(cVector<float>, "cFltVector")
ORV_DECLARE_VALUE_METATYPE(cVector<double>, "cDblVector")
ORV_DECLARE_VALUE_METATYPE(cMatrix<int>, "cIntMatrix")
ORV_DECLARE_VALUE_METATYPE(cMatrix<float>, "cFltMatrix")
ORV_DECLARE_VALUE_METATYPE(cMatrix<double>, "cDblMatrix")
ORV_DECLARE_VALUE_METATYPE(cComplex<float>, "cFltComplex")
ORV_DECLARE_VALUE_METATYPE(cComplex<double>, "cDblComplex")
