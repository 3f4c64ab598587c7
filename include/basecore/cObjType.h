/*
 * Gives a value type its behaviour as a set of replaceable functions, so generic code can create,
 * parse, print, edit or assign a node through the type alone. The constructor takes a setup
 * callback that receives the type and can install those functions through the setters.
 * Registration goes through insert, and findType then looks a type up by name or by native type.
 */
#pragma once
// A named value type of the attribute language bound to one native type,
// with the functions that create, read, write, edit and assign its nodes.
// The class also keeps the process-wide registry of all value types.

#include "basecore/basecore_export.h"

#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <functional>
#include <typeindex>
#include <typeinfo>

class cObj;
class cWriteFormat;


class BASECORE_EXPORT cObjType
{
public:
    cObjType(const QString& name, std::function<void(cObjType&)> setup);
    ~cObjType();

    cObjType(const cObjType&) = delete;
    cObjType& operator=(const cObjType&) = delete;

    // Identity is the address, and copying is disabled, so two types with equal names still
    // compare as different.
    bool operator==(const cObjType& other) const { return this == &other; }
    bool operator!=(const cObjType& other) const { return this != &other; }

    const QString& getName() const { return m_name; }
    const std::type_info* getTypeInfo() const { return m_typeInfo; }

    const cWriteFormat* getFormat() const { return m_format; }
    void setFormat(const cWriteFormat* format);

    void setReadFunction(std::function<bool(cObj&, const char*, unsigned int&)> function);
    void setWriteFunction(std::function<bool(const cObj&, QTextStream&, unsigned int)> function);
    void setEditFunction(std::function<QVariant(const cObj&)> function);
    void setCreateFunction(std::function<cObj*()> function);
    void setAssignFunction(std::function<bool(cObj&, const cObj&)> function);

    bool readObj(cObj& node, const char* text, unsigned int& length) const;
    bool writeObj(const cObj& node, QTextStream& stream, unsigned int indent) const;
    QVariant editObj(const cObj& node) const;
    bool assignObj(cObj& destination, const cObj& source) const;
    cObj* newObject() const;

    static bool insert(cObjType* type, const std::type_info* identity);
    static cObjType* findType(const QString& name);
    static cObjType* findType(const std::type_info& identity);
    static QMap<QString, cObjType*>& typesByNames();
    // std::type_info can be neither copied nor ordered with operator<, which a QMap key needs;
    // std::type_index wraps it and can.
    static QMap<std::type_index, cObjType*>& typesByTypeIDNames();
    static QStringList typeNames();
    // Changes with every registration; look-up caches compare it.
    static unsigned int registryGeneration();

private:
    // The set hashes and compares the raw address, so one type appears once; wrapping the same raw
    // pointer in a second, independent QSharedPointer would delete it twice.
    static QSet<QSharedPointer<cObjType>>& typesForCleanup();
    static cObjType* voidType();

    const std::type_info* m_typeInfo = nullptr;
    cWriteFormat* m_format = nullptr;
    QString m_name;
    std::function<bool(cObj&, const char*, unsigned int&)> m_read;
    std::function<bool(const cObj&, QTextStream&, unsigned int)> m_write;
    std::function<QVariant(const cObj&)> m_edit;
    std::function<cObj*()> m_create;
    std::function<bool(cObj&, const cObj&)> m_assign;
};
