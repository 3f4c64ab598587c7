/*
 * Gives the leaf tests a small set of value types to build nodes from. registerLeafTypes() first
 * makes sure the type converters are there, then hands each value type to registerType(), which
 * adds a cObjType only where the lookup still answers "void". Types that got their entry earlier
 * keep it.
 */
#ifndef TESTS_BASECORE_TEST_LEAF_SUPPORT_H
#define TESTS_BASECORE_TEST_LEAF_SUPPORT_H

// The few value types the leaf tests need. When the library's start-up has
// registered the value types already, those are used as they are.
#include "basecore/cDataValObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTypeConverter.h"
#include "basecore/cWriteFormat.h"

#include <QList>
#include <QSize>
#include <QStringList>
#include <QTextStream>

namespace leaftest {

// Writes the value with the number settings of the node's own format.
template <typename T>
bool writeNumber(const cObj& i_node, QTextStream& io_stream, unsigned int)
{
    const T* value = i_node.getValuePtr<T>();
    // A node that holds no T writes nothing and reports failure.
    if (!value)
        return false;
    if (const cWriteFormat* format = i_node.getFormat()) {
        io_stream.setFieldWidth(format->getFieldWidth());
        io_stream.setPadChar(QLatin1Char(format->getFillChar()));
    }
    io_stream << *value;
    // QTextStream keeps a field width until it is changed, so without this reset the text after
    // the number would be padded too.
    io_stream.setFieldWidth(0);
    return io_stream.status() == QTextStream::Ok;
}

template <typename T>
void registerType(const char* i_name)
{
    // An unregistered type is recognised by the name "void", not by a null result.
    if (cObjType::findType(typeid(T))->getName() != QLatin1String("void"))
        return;
    cObjType* type = new cObjType(QString::fromLatin1(i_name), [](cObjType& io_type) {
        io_type.setCreateFunction([]() -> cObj* { return new cDataValObj<T>(); });
        io_type.setAssignFunction([](cObj& io_to, const cObj& i_from) { return io_to.assign(i_from); });
        // Lists and QSize stay without a write function, and writeNumber is not even instantiated
        // for them.
        if constexpr (std::is_arithmetic<T>::value || std::is_same<T, QString>::value)
            io_type.setWriteFunction(&writeNumber<T>);
    });
    cObjType::insert(type, &typeid(T));
}

inline void registerLeafTypes()
{
    // The double to int converter stands for the whole set.
    if (!cTypeConverterBase::getTypeConverter(typeid(double), typeid(int)))
        registerTypeConverters();
    registerType<bool>("bool");
    registerType<signed char>("sint8");
    registerType<uchar>("uint8");
    registerType<short>("sint16");
    registerType<ushort>("uint16");
    registerType<int>("sint32");
    registerType<uint>("uint32");
    registerType<qint64>("sint64");
    registerType<quint64>("uint64");
    registerType<float>("float32");
    registerType<double>("float64");
    registerType<QString>("QString");
    registerType<QList<int>>("cSInt32List");
    registerType<QList<double>>("cFloat64List");
    registerType<QStringList>("cStringList");
    registerType<QList<QVariant>>("cObjList");
    registerType<QSize>("QSize");
}

} // namespace leaftest

#endif // TESTS_BASECORE_TEST_LEAF_SUPPORT_H
