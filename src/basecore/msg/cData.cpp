/*
 * Pairs a name with an attribute map that it owns, writes them as name {key=value;} and reads them
 * back with the map's own parser. Pointers handed in from outside pass through take(), which
 * leaves m_values on a map whatever it was given, so copying and writing can use it without a null
 * check.
 */
#include "basecore/cData.h"

#include <QTextStream>

#include "basecore/cMapObj.h"
#include "basecore/cObjIter.h"

namespace {

// An empty key counts as plain and is written without quotes.
bool isPlainKey(const QString& key)
{
    for (const QChar c : key) {
        // ASCII only: the attribute reader takes no other letters in a bare key.
        const char ascii = c.toLatin1();
        const bool plain = c.unicode() < 0x80
                           && ((ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z')
                               || (ascii >= '0' && ascii <= '9') || ascii == '_');
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

cData::cData() : m_values(new cMapObj), m_port(1) {}

cData::cData(const QString& name, cObj* values) : m_values(nullptr), m_port(1), m_name(name)
{
    take(values);
}

cData::cData(const cData& other)
    : m_values(other.m_values->clone()), m_port(other.m_port), m_name(other.m_name)
{
}

cData& cData::operator=(const cData& other)
{
    if (this == &other)
        return *this;
    // The clone is made before the old map is deleted, so other's values are complete before
    // anything here is given up.
    cMapObj* values = other.m_values->clone();
    delete m_values;
    m_values = values;
    m_port = other.m_port;
    m_name = other.m_name;
    return *this;
}

cData::~cData()
{
    delete m_values;
}

// Adopts values only if it is a map; for null or another kind it starts an empty map and does not
// keep the pointer. The old m_values is overwritten without being deleted, so a caller must
// dispose of it first.
void cData::take(cObj* values)
{
    cMapObj* map = (values && values->isMap()) ? qobject_cast<cMapObj*>(values) : nullptr;
    m_values = map ? map : new cMapObj;
}

void cData::set(const QString& name, cObj* values)
{
    m_name = name;
    // Handing back the map already held must stop here, or it would be deleted and then adopted.
    if (values == m_values)
        return;
    delete m_values;
    m_values = nullptr;
    take(values);
}

bool cData::operator==(const cData& other) const
{
    return m_name == other.m_name && m_values && other.m_values && *m_values == *other.m_values;
}

bool cData::write(QTextStream& stream) const
{
    stream << m_name << " {";
    for (cObjIter it(m_values); it; ++it) {
        const QString key = it.keyAsString();
        if (isPlainKey(key))
            stream << key;
        else
            stream << '"' << key << '"';
        stream << "=";
        it->write(stream, false, 0);
        if (!it->isContainer())
            stream << ";";
    }
    stream << "}";
    return stream.status() == QTextStream::Ok;
}

bool cData::read(QTextStream& stream)
{
    // Extraction stops at white space, so the blank that write() puts before the brace ends the
    // name and leaves the map text for readStream().
    stream >> m_name;
    delete m_values;
    m_values = new cMapObj;
    return m_values->readStream(stream);
}

QTextStream& operator<<(QTextStream& stream, const cData& data)
{
    data.write(stream);
    return stream;
}

QTextStream& operator>>(QTextStream& stream, cData& data)
{
    data.read(stream);
    return stream;
}
