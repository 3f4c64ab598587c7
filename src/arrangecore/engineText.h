#pragma once
// Texts between the native interface and the engines: the bytes up to the
// first NUL, one character per byte (Latin-1), so every byte key round-trips.

#include <QByteArray>
#include <QString>

#include <cstring>

namespace arrange {

inline QString toEngine(const QByteArray& i_text)
{
    return QString::fromLatin1(i_text.constData(), int(qstrnlen(i_text.constData(), uint(i_text.size()))));
}

inline QString toEngine(const char* i_text)
{
    return i_text ? QString::fromLatin1(i_text) : QString();
}

inline QByteArray fromEngine(const QString& i_text)
{
    return i_text.toLatin1();
}

} // namespace arrange
