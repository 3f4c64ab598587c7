#include "grammar/textEncoding.h"

namespace AttributeParser {

namespace {

TextEncoding& threadEncoding()
{
    thread_local TextEncoding s_encoding = Latin1Text;
    return s_encoding;
}

} // namespace

TextEncoding currentTextEncoding()
{
    return threadEncoding();
}

TextEncoding exchangeTextEncoding(TextEncoding encoding)
{
    const TextEncoding previous = threadEncoding();
    threadEncoding() = encoding;
    return previous;
}

TextEncodingScope::TextEncodingScope(TextEncoding encoding)
    : m_previous(threadEncoding())
{
    threadEncoding() = encoding;
}

TextEncodingScope::~TextEncodingScope()
{
    threadEncoding() = m_previous;
}

QString decodeText(const char* bytes, int size, TextEncoding encoding)
{
    return encoding == Utf8Text ? QString::fromUtf8(bytes, size) : QString::fromLatin1(bytes, size);
}

QByteArray encodeText(const QString& text, TextEncoding& encoding)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff) {
            encoding = Utf8Text;
            return text.toUtf8();
        }
    }
    encoding = Latin1Text;
    return text.toLatin1();
}

} // namespace AttributeParser
