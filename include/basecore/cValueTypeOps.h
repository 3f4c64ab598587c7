#pragma once
// The five operations every leaf value type carries (create, assign, read,
// write, edit) and the set-up that wires them into a type record. Each
// operation is one template; its instances differ only in the native type
// and its text form, which the type's own text-form header declares.

#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cTextForms.h"
#include "basecore/cValueMetaTypes.h"
#include "basecore/cWriteFormat.h"

#include <QString>
#include <QTextStream>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

class QImage;

namespace valuetypes {

// Types without a text form: nothing is written, nothing is read.
template <typename T>
constexpr bool hasNoTextForm = std::is_same_v<T, QImage> || std::is_same_v<T, QVariantList>;

// Numbers that take a write format.
template <typename T>
constexpr bool isFormattedNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// Whether a read changed the value: the type's equality, except that the
// floating types and the number lists count a NaN as a change.
template <typename T>
bool differs(const T& before, const T& after)
{
    return !(before == after);
}

template <typename N>
bool differs(const QList<N>& before, const QList<N>& after)
{
    if (before.size() != after.size())
        return true;
    for (int i = 0; i < before.size(); ++i)
        if (differs(before.at(i), after.at(i)))
            return true;
    return false;
}

inline const cWriteFormat* effectiveFormat(const cObj& node)
{
    return node.getFormat() ? node.getFormat() : node.getObjType().getFormat();
}

} // namespace valuetypes

template <typename T>
cObj* createValue()
{
    return new cDataValObj<T>();
}

template <typename T>
bool assignValue(cObj& target, const cObj& source)
{
    return target.assign(source);
}

template <typename T>
bool readValue(cObj& node, const char* text, unsigned int& length)
{
    T* storage = node.getValuePtr<T>();
    if (!storage)
        return false;
    if constexpr (valuetypes::hasNoTextForm<T>) {
        (void)text;
        length = 0;
        return true;
    } else {
        const T before = *storage;
        const bool ok = readText<T>(text, length, *storage);
        if (ok && valuetypes::differs(before, *storage))
            node.fireChangedSignal();
        return ok;
    }
}

template <typename T>
bool writeValue(const cObj& node, QTextStream& stream, unsigned int /*indent*/)
{
    const T* storage = node.getValuePtr<T>();
    if (!storage || stream.status() != QTextStream::Ok)
        return false;
    bool ok = true;
    if constexpr (valuetypes::isFormattedNumber<T>)
        ok = writeText<T>(stream, *storage, valuetypes::effectiveFormat(node));
    else if constexpr (!valuetypes::hasNoTextForm<T>)
        ok = writeText<T>(stream, *storage);
    return ok && stream.status() == QTextStream::Ok;
}

template <typename T>
QVariant editValue(const cObj& node)
{
    cObj* choice = node.getMetaData(QStringLiteral("choice"));
    if (!choice || !choice->isValid())
        return valueToVariant<T>(node);
    if (const QVariantList* list = choice->getValuePtr<QVariantList>())
        return QVariant(*list);
    if (const QStringList* strings = choice->getValuePtr<QStringList>()) {
        QVariantList list;
        list.reserve(strings->size());
        for (const QString& s : *strings)
            list.append(QVariant(s));
        return QVariant(list);
    }
    return QVariant();
}

template <typename T>
void typeSetup(cObjType& record)
{
    record.setCreateFunction(&createValue<T>);
    record.setAssignFunction(&assignValue<T>);
    record.setReadFunction(&readValue<T>);
    record.setWriteFunction(&writeValue<T>);
    record.setEditFunction(&editValue<T>);
}
