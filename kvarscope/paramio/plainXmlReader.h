#pragma once
// The tokens of a values file in the plain form the sensor and this system
// write: an optional declaration (version 1.0, UTF-8), comments, elements
// with quoted attributes, whitespace between them, no entity or character
// references, no text, no DTD, no processing instructions, no element
// prefixes. For such a file the tokens are exactly those QXmlStreamReader
// reports up to the end of the root, so the string-map loader reads them
// without a second XML parser pass. After the root only blanks and
// comments may follow. Any other file is refused as a whole
// (isPlain() false) and goes to QXmlStreamReader.
//
// The reader offers the part of QXmlStreamReader's interface the loader's
// group walk uses. Reading past the root's end, or raiseError(), ends the
// walk the way a parse error would and marks the result unusable: the
// caller then parses the file with QXmlStreamReader, which reports it.

#include "kvarscope/kvarscope_export.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <vector>

class KVARSCOPE_EXPORT cPlainXmlReader
{
public:
    explicit cPlainXmlReader(const QByteArray& i_bytes);

    bool isPlain() const { return m_plain; }
    // False also when the walk went where the tokens cannot follow it.
    bool isUsable() const { return m_plain && !m_failed; }

    // Moves to the first token: the root's start.
    bool readNextStartElement();
    void readNext();
    bool atEnd() const { return m_failed; }
    bool hasError() const { return m_failed; }
    void raiseError(const QString&) { m_failed = true; }
    bool isStartElement() const { return current() && current()->kind == EKind::Start; }
    bool isEndElement() const { return current() && current()->kind == EKind::End; }
    bool nameIs(QLatin1String i_name) const;
    // The attribute's text, empty when absent (as QXmlStreamAttributes).
    QString attribute(QLatin1String i_name) const;

private:
    enum class EKind { Start, End, Other };
    struct cText
    {
        int offset;
        int length;
    };
    struct cToken
    {
        EKind kind;
        cText name;
        int firstAttribute; // into m_attributes
        int attributeCount;
    };
    struct cAttribute
    {
        cText name;
        cText value;
    };

    const cToken* current() const;
    bool equals(const cText& i_text, QLatin1String i_name) const;

    bool tokenize();
    bool declaration(int& io_at);
    bool comment(int& io_at);
    bool startTag(int& io_at, std::vector<cText>& io_open);
    bool endTag(int& io_at, std::vector<cText>& io_open);
    bool name(int& io_at, bool i_prefixAllowed, cText& o_name) const;
    bool attributes(int& io_at, int i_depth);
    bool spaces(int& io_at) const;

    const QByteArray m_bytes;
    std::vector<cToken> m_tokens;
    std::vector<cAttribute> m_attributes;
    // Namespace prefixes declared on open elements, with their depth.
    std::vector<std::pair<int, cText>> m_prefixes;
    int m_at = -1;
    bool m_plain = false;
    bool m_failed = false;
};
