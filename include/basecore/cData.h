#pragma once
// A named set of values with the port number it belongs to; the values are
// always a map of the value tree, owned by the set.

#include "basecore/basecore_export.h"

#include <QString>

class cMapObj;
class cObj;
class QTextStream;

class BASECORE_EXPORT cData
{
public:
    cData();
    // Takes the values when they are a map; otherwise starts with an empty
    // map and leaves the argument to the caller.
    cData(const QString& name, cObj* values);
    cData(const cData& other);
    cData& operator=(const cData& other);
    ~cData();

    void set(const QString& name, cObj* values);

    cMapObj* getValues() const { return m_values; }
    QString getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    unsigned char getPort() const { return m_port; }
    void setPort(unsigned char port) { m_port = port; }

    bool operator==(const cData& other) const;
    bool operator!=(const cData& other) const { return !(*this == other); }

    bool write(QTextStream& stream) const;
    // True when the value text parsed.
    bool read(QTextStream& stream);

private:
    void take(cObj* values);

    cMapObj* m_values;
    unsigned char m_port;
    QString m_name;
};

BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cData& data);
BASECORE_EXPORT QTextStream& operator>>(QTextStream& stream, cData& data);
