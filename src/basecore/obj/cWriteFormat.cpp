/*
 * Sets how a node's value is written; a typed format makes cObj::write put the type name and
 * parentheses around it unless plain text is requested.
 */
#include "basecore/cWriteFormat.h"

cWriteFormat::cWriteFormat(bool isTypedFormat)
    : typed(isTypedFormat)
{
}

cWriteFormat::cWriteFormat(cWriteFormat::Base numberBase)
    : precision(0)
    , base(numberBase)
{
}

cWriteFormat::cWriteFormat(unsigned char fieldWidth, unsigned char digits, bool isTypedFormat,
                           QTextStream::RealNumberNotation realNotation, char fillChar)
    : fill(fillChar)
    , width(fieldWidth)
    , precision(digits)
    , typed(isTypedFormat)
    , notation(realNotation)
{
}
