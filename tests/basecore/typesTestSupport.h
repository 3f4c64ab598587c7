#pragma once
// Helpers of the value-type tests: reading a text through a reader, writing a
// value to a string, and collecting the lines of the error channel.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <ostream>
#include <string>

#include "basecore/cTextForms.h"
#include "basecore/cTracer.h"
#include "basecore/cTracerManager.h"

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

template <typename T>
struct ReadResult
{
    bool ok = false;
    unsigned length = 0;
    T value {};
};

// Reads from a copy of the text that has no terminating zero, so that a
// reader which looks beyond the given length shows under the sanitizers.
template <typename T, typename Reader>
ReadResult<T> readWith(Reader reader, const std::string& text, T initial = T())
{
    ReadResult<T> result;
    result.value = initial;
    std::string buffer = text;
    char* data = buffer.empty() ? nullptr : new char[buffer.size()];
    if (data)
        std::copy(buffer.begin(), buffer.end(), data);
    result.length = unsigned(buffer.size());
    static const char empty = 0;
    result.ok = reader(data ? data : &empty, result.length, result.value);
    delete[] data;
    return result;
}

template <typename Writer>
QString writeWith(Writer writer)
{
    QString text;
    QTextStream stream(&text);
    writer(stream);
    stream.flush();
    return text;
}

namespace typestest {

// A value type's reader and writer on a text.
template <typename T>
ReadResult<T> read(const std::string& text, T initial = T())
{
    return readWith<T>([](const char* t, unsigned& l, T& v) { return readText<T>(t, l, v); }, text, initial);
}

template <typename T>
QString write(const T& value)
{
    return writeWith([&](QTextStream& s) { writeText<T>(s, value); });
}

} // namespace typestest

// Lines that reach the error channel while it lives.
class ErrorLines : public QObject
{
public:
    ErrorLines()
    {
        connect(&cTracerManager::instance(), &cTracerManager::newText, this,
                [this](const cTracerManager::Info& info) {
                    if (m_listening && info.tracer == cTracer::cerr.getName())
                        m_lines.append(info.text);
                });
        m_listening = true;
    }
    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& part) const
    {
        for (const QString& line : m_lines)
            if (line.contains(part))
                return true;
        return false;
    }

private:
    bool m_listening = false;
    QStringList m_lines;
};
