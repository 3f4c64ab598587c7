#pragma once
// Number settings of a written value and whether it is wrapped as
// type name, '(', value, ')'. A node's own format overrides the default
// format of its value type.

#include "basecore/basecore_export.h"

#include <QTextStream>

class BASECORE_EXPORT cWriteFormat
{
public:
    // The radix of written integers; 16 gives the "0x" form. The underlying
    // type is fixed because callers may store any radix (the writer falls
    // back to decimal outside 2 to 36).
    enum Base : int
    {
        Base2 = 2,
        Base8 = 8,
        Base10 = 10,
        Base16 = 16
    };

    cWriteFormat(bool typed = false);
    cWriteFormat(cWriteFormat::Base base);
    cWriteFormat(unsigned char width, unsigned char precision, bool typed,
                 QTextStream::RealNumberNotation notation, char fill);

    cWriteFormat(const cWriteFormat&) = default;
    cWriteFormat(cWriteFormat&&) = default;
    cWriteFormat& operator=(const cWriteFormat&) = default;
    cWriteFormat& operator=(cWriteFormat&&) = default;

    char getFillChar() const { return fill; }
    unsigned char getFieldWidth() const { return width; }
    unsigned char getPrecision() const { return precision; }
    Base getBase() const { return base; }
    bool isTyped() const { return typed; }
    QTextStream::RealNumberNotation getNotation() const { return notation; }

    char fill = ' ';
    unsigned char width = 0;
    unsigned char precision = 6;
    Base base = Base10;
    bool typed = false;
    QTextStream::RealNumberNotation notation = QTextStream::SmartNotation;
};
