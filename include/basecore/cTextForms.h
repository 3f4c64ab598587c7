#pragma once
// Text forms of the scalar, string, list and Qt value types of the attribute
// language.
//
// A reader takes the text, the number of characters available (updated to the
// number it consumed) and the value; it stops where its own form ends and
// reports whether a value was read. Characters are bytes; strings take each
// byte as one Latin-1 character.
//
// A writer appends the text to a QTextStream and reports whether the stream is
// still good. Number settings a writer takes from a write format apply to its
// own number only: the stream's settings are restored afterwards.

#include "basecore/basecore_export.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QFile;
class cWriteFormat;

template <typename T>
BASECORE_EXPORT bool readText(const char* text, unsigned& length, T& value);

template <typename T>
BASECORE_EXPORT bool writeText(QTextStream& stream, const T& value);

// Numbers shaped by a write format (floats: precision, width, fill, notation;
// integers: base, width, fill). Without a format a float takes the stream's
// own settings and an integer the default format.
template <typename T>
BASECORE_EXPORT bool writeText(QTextStream& stream, const T& value, const cWriteFormat* format);

#define ORV_DECLARE_TEXT_READER(T) \
    template <> BASECORE_EXPORT bool readText<T>(const char* text, unsigned& length, T& value);
#define ORV_DECLARE_TEXT_WRITER(T) \
    template <> BASECORE_EXPORT bool writeText<T>(QTextStream& stream, const T& value);
#define ORV_DECLARE_FORMATTED_WRITER(T) \
    template <> BASECORE_EXPORT bool writeText<T>(QTextStream& stream, const T& value, const cWriteFormat* format);

ORV_DECLARE_TEXT_READER(bool)
ORV_DECLARE_TEXT_READER(float)
ORV_DECLARE_TEXT_READER(double)
ORV_DECLARE_TEXT_READER(QString)
ORV_DECLARE_TEXT_READER(QStringList)
ORV_DECLARE_TEXT_READER(QList<int>)
ORV_DECLARE_TEXT_READER(QList<double>)
ORV_DECLARE_TEXT_READER(QColor)
ORV_DECLARE_TEXT_READER(QSize)
ORV_DECLARE_TEXT_READER(QSizeF)
ORV_DECLARE_TEXT_READER(QFont)
ORV_DECLARE_TEXT_READER(signed char)
ORV_DECLARE_TEXT_READER(unsigned char)
ORV_DECLARE_TEXT_READER(short)
ORV_DECLARE_TEXT_READER(unsigned short)
ORV_DECLARE_TEXT_READER(int)
ORV_DECLARE_TEXT_READER(unsigned int)
ORV_DECLARE_TEXT_READER(long long)
ORV_DECLARE_TEXT_READER(unsigned long long)

ORV_DECLARE_TEXT_WRITER(bool)
ORV_DECLARE_TEXT_WRITER(QString)
ORV_DECLARE_TEXT_WRITER(QStringList)
ORV_DECLARE_TEXT_WRITER(QList<int>)
ORV_DECLARE_TEXT_WRITER(QList<double>)
ORV_DECLARE_TEXT_WRITER(QColor)
ORV_DECLARE_TEXT_WRITER(QSize)
ORV_DECLARE_TEXT_WRITER(QSizeF)
ORV_DECLARE_TEXT_WRITER(QFont)

ORV_DECLARE_FORMATTED_WRITER(float)
ORV_DECLARE_FORMATTED_WRITER(double)
ORV_DECLARE_FORMATTED_WRITER(signed char)
ORV_DECLARE_FORMATTED_WRITER(unsigned char)
ORV_DECLARE_FORMATTED_WRITER(short)
ORV_DECLARE_FORMATTED_WRITER(unsigned short)
ORV_DECLARE_FORMATTED_WRITER(int)
ORV_DECLARE_FORMATTED_WRITER(unsigned int)
ORV_DECLARE_FORMATTED_WRITER(long long)
ORV_DECLARE_FORMATTED_WRITER(unsigned long long)

// True when the quoted form "text" reads back as the same string: the
// attribute grammar ends a quoted text at the next double quote and at a
// line break.
BASECORE_EXPORT bool isQuotableText(const QString& text);

BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const QColor& color);
BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const QFont& font);
BASECORE_EXPORT QTextStream& operator<<(QTextStream& stream, const QFile& file);
BASECORE_EXPORT bool operator==(const QFile& a, const QFile& b);
