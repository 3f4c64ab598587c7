/*
 * Reads a narrow subset of XML directly from the bytes and refuses the whole document as soon as
 * something falls outside it. The constructor scans everything once through tokenize(), whose
 * helpers move a shared position forward and return false to give up. Tokens refer to their
 * attributes by index, and names and values are kept as offset and length in m_bytes, to be
 * decoded when attribute() asks. Afterwards readNextStartElement() has to come first: it places
 * m_at on the root, readNext() steps on from there, and nameIs() and attribute() look at the
 * current token.
 */
#include "kvarscope/paramio/plainXmlReader.h"

#include <cstring>

namespace {

// The four blanks of XML. std::isspace() would also accept vertical tab and form feed and depends
// on the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Narrower than XML, which allows many letters beyond ASCII. The colon is missing because name()
// deals with prefixes itself.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Characters the Qt reader would decode differently or refuse: replacement
// characters stand for bytes that were no UTF-8.
bool isCleanText(const QString& i_text)
{
    // Characters outside the basic plane arrive as surrogates, which lie below this limit and
    // pass.
    for (const QChar c : i_text)
        if (c.unicode() >= 0xFFFD)
            return false;
    return true;
}

} // namespace

cPlainXmlReader::cPlainXmlReader(const QByteArray& i_bytes) : m_bytes(i_bytes)
{
    m_plain = tokenize();
    // A scan that gives up halfway has already stored tokens. Dropping them keeps part of a
    // document from being read as if it were the whole.
    if (!m_plain) {
        m_tokens.clear();
        m_attributes.clear();
    }
}

// Null means failed or outside the tokens; nameIs() and attribute() turn it into false and a null
// string.
const cPlainXmlReader::cToken* cPlainXmlReader::current() const
{
    if (m_failed || m_at < 0 || m_at >= int(m_tokens.size()))
        return nullptr;
    return &m_tokens[size_t(m_at)];
}

bool cPlainXmlReader::equals(const cText& i_text, QLatin1String i_name) const
{
    return i_text.length == i_name.size() &&
           std::memcmp(m_bytes.constData() + i_text.offset, i_name.data(), size_t(i_text.length)) == 0;
}

// Token 0 is the start tag of the root, as tokenize() makes sure. Another call starts over from
// there and clears an earlier failure of readNext().
bool cPlainXmlReader::readNextStartElement()
{
    m_at = 0;
    m_failed = !m_plain;
    return m_plain;
}

void cPlainXmlReader::readNext()
{
    if (m_failed)
        return;
    // Past the root's end the file was not looked at.
    if (++m_at >= int(m_tokens.size()))
        m_failed = true;
}

// End tags carry their name too, so this is true on the closing tag as well as on the opening one.
bool cPlainXmlReader::nameIs(QLatin1String i_name) const
{
    const cToken* token = current();
    return token && token->kind != EKind::Other && equals(token->name, i_name);
}

// End and Other tokens have an attribute count of 0 and give a null string, as does a name that is
// not there.
QString cPlainXmlReader::attribute(QLatin1String i_name) const
{
    const cToken* token = current();
    if (!token)
        return QString();
    for (int i = 0; i < token->attributeCount; ++i) {
        const cAttribute& a = m_attributes[size_t(token->firstAttribute + i)];
        if (equals(a.name, i_name))
            return QString::fromUtf8(m_bytes.constData() + a.value.offset, a.value.length);
    }
    return QString();
}

// Tells whether at least one blank was passed, which some callers require and others ignore.
bool cPlainXmlReader::spaces(int& io_at) const
{
    const int start = io_at;
    while (io_at < m_bytes.size() && isSpace(m_bytes[io_at]))
        ++io_at;
    return io_at > start;
}

// Accepts "b" or, where allowed, "a:b", and stores the prefix as part of the name. For "a:b:c" it
// stops at the second colon, where attributes() then misses its '='. Element names are read with
// prefixes disallowed, so a prefixed element refuses the document.
bool cPlainXmlReader::name(int& io_at, bool i_prefixAllowed, cText& o_name) const
{
    const int start = io_at;
    const auto part = [&] {
        if (io_at >= m_bytes.size() || !isNameStart(m_bytes[io_at]))
            return false;
        while (io_at < m_bytes.size() && isNameChar(m_bytes[io_at]))
            ++io_at;
        return true;
    };
    if (!part())
        return false;
    if (io_at < m_bytes.size() && m_bytes[io_at] == ':') {
        if (!i_prefixAllowed)
            return false;
        ++io_at;
        if (!part())
            return false;
    }
    o_name = {start, io_at - start};
    return true;
}

// On success io_at rests on '>', '/' or '?', still inside the bytes, so callers may read that
// character without a bounds check. i_depth is the number of elements open around this tag and is
// stored with the prefixes it declares.
bool cPlainXmlReader::attributes(int& io_at, int i_depth)
{
    const int first = int(m_attributes.size());
    while (true) {
        const bool spaced = spaces(io_at);
        if (io_at >= m_bytes.size())
            return false;
        const char c = m_bytes[io_at];
        if (c == '>' || c == '/' || c == '?')
            break;
        // Two attributes need a blank between them: a="1"b="2" is refused here.
        if (!spaced)
            return false;
        cAttribute a;
        if (!name(io_at, true, a.name))
            return false;
        spaces(io_at);
        if (io_at >= m_bytes.size() || m_bytes[io_at] != '=')
            return false;
        ++io_at;
        spaces(io_at);
        if (io_at >= m_bytes.size() || (m_bytes[io_at] != '"' && m_bytes[io_at] != '\''))
            return false;
        const char quote = m_bytes[io_at++];
        const int start = io_at;
        bool wide = false;
        for (;; ++io_at) {
            if (io_at >= m_bytes.size())
                return false;
            const unsigned char v = static_cast<unsigned char>(m_bytes[io_at]);
            if (v == static_cast<unsigned char>(quote))
                break;
            // Control characters are normalised by the Qt reader, references
            // and '<' need its rules.
            if (v < 0x20 || v == '<' || v == '&')
                return false;
            wide = wide || v >= 0x80;
        }
        a.value = {start, io_at - start};
        ++io_at;
        // Only a value with bytes from 0x80 up is decoded for this check; plain ASCII skips it.
        if (wide && !isCleanText(QString::fromUtf8(m_bytes.constData() + a.value.offset, a.value.length)))
            return false;
        m_attributes.push_back(a);
    }

    // Namespaces as the Qt reader checks them: a prefix is declared on the
    // element or above it. Names that share their local part are refused,
    // whatever their prefixes.
    const int last = int(m_attributes.size());
    const auto text = [&](const cText& t) { return QLatin1String(m_bytes.constData() + t.offset, t.length); };
    const QLatin1String xmlnsPrefix("xmlns:");
    // Collects all declarations before any prefix is looked up, because an element may use a
    // prefix that it declares further to the right.
    for (int i = first; i < last; ++i) {
        const QLatin1String q = text(m_attributes[size_t(i)].name);
        if (!q.startsWith(xmlnsPrefix))
            continue;
        // For xmlns:ab at offset 10 this gives offset 16 and length 2.
        const cText prefix{m_attributes[size_t(i)].name.offset + xmlnsPrefix.size(), q.size() - xmlnsPrefix.size()};
        if (equals(prefix, QLatin1String("xml")) || equals(prefix, QLatin1String("xmlns")) ||
            m_attributes[size_t(i)].value.length == 0)
            return false;
        m_prefixes.emplace_back(i_depth, prefix);
    }
    // A declaration keeps its full name, so xmlns:id does not collide with an attribute id.
    const auto localPart = [&](const cText& t) {
        const QLatin1String q = text(t);
        const int colon = q.indexOf(QLatin1Char(':'));
        if (colon < 0 || q.startsWith(xmlnsPrefix))
            return q;
        return q.mid(colon + 1);
    };
    for (int i = first; i < last; ++i) {
        const cText& n = m_attributes[size_t(i)].name;
        const QLatin1String q = text(n);
        const int colon = q.indexOf(QLatin1Char(':'));
        if (colon >= 0 && !q.startsWith(xmlnsPrefix)) {
            const QLatin1String prefix = q.left(colon);
            bool declared = false;
            for (const auto& p : m_prefixes)
                declared = declared || equals(p.second, prefix);
            if (!declared)
                return false;
        }
        for (int j = first; j < i; ++j)
            if (localPart(m_attributes[size_t(j)].name) == localPart(n))
                return false;
    }
    return true;
}

bool cPlainXmlReader::declaration(int& io_at)
{
    // "<?xml" and a blank, version first, then encoding and standalone.
    io_at = 5;
    const int first = int(m_attributes.size());
    if (!attributes(io_at, 0) || io_at + 1 >= m_bytes.size() || m_bytes[io_at] != '?' || m_bytes[io_at + 1] != '>')
        return false;
    io_at += 2;
    static const char* const order[] = {"version", "encoding", "standalone"};
    size_t next = 0;
    // next only moves forward, so attributes may be left out but not swapped. With version and
    // standalone it goes from 0 to 1, skips encoding to reach 2 and ends at 3; an encoding after
    // that finds nothing left and fails.
    for (int i = first; i < int(m_attributes.size()); ++i) {
        const cAttribute& a = m_attributes[size_t(i)];
        while (next < 3 && !equals(a.name, QLatin1String(order[next])))
            ++next;
        if (next == 3 || (i == first && next != 0))
            return false;
        const QLatin1String value(m_bytes.constData() + a.value.offset, a.value.length);
        const bool ok = next == 0   ? value == QLatin1String("1.0")
                        : next == 1 ? value.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
                                    : value == QLatin1String("yes") || value == QLatin1String("no");
        if (!ok)
            return false;
        ++next;
    }
    // These attributes belong to no token, so they are dropped before the root adds its own.
    m_attributes.resize(size_t(first));
    return next > 0;
}

bool cPlainXmlReader::comment(int& io_at)
{
    // XML forbids "--" inside a comment, so the first one found must belong to the closing "-->".
    // Starting four bytes in keeps the opening hyphens from matching.
    const int end = m_bytes.indexOf("--", io_at + 4);
    if (end < 0 || end + 2 >= m_bytes.size() || m_bytes[end + 2] != '>')
        return false;
    for (int i = io_at + 4; i < end; ++i) {
        const unsigned char v = static_cast<unsigned char>(m_bytes[i]);
        if (v >= 0x80 || (v < 0x20 && !isSpace(char(v))))
            return false;
    }
    io_at = end + 3;
    return true;
}

bool cPlainXmlReader::startTag(int& io_at, std::vector<cText>& io_open)
{
    ++io_at;
    cToken token{EKind::Start, {0, 0}, int(m_attributes.size()), 0};
    if (!name(io_at, false, token.name) || !attributes(io_at, int(io_open.size())))
        return false;
    token.attributeCount = int(m_attributes.size()) - token.firstAttribute;
    if (m_bytes[io_at] == '>') {
        ++io_at;
        m_tokens.push_back(token);
        io_open.push_back(token.name);
        return true;
    }
    if (m_bytes[io_at] != '/' || io_at + 1 >= m_bytes.size() || m_bytes[io_at + 1] != '>')
        return false;
    io_at += 2;
    m_tokens.push_back(token);
    // An empty element gives the same Start and End pair as <a></a>, but never enters io_open.
    m_tokens.push_back(cToken{EKind::End, token.name, 0, 0});
    // The element was not pushed, so its own prefixes carry the depth io_open.size() and go out of
    // scope here.
    while (!m_prefixes.empty() && m_prefixes.back().first >= int(io_open.size()))
        m_prefixes.pop_back();
    return true;
}

bool cPlainXmlReader::endTag(int& io_at, std::vector<cText>& io_open)
{
    io_at += 2;
    cText closed;
    if (!name(io_at, false, closed))
        return false;
    spaces(io_at);
    if (io_at >= m_bytes.size() || m_bytes[io_at] != '>' || io_open.empty())
        return false;
    const cText open = io_open.back();
    if (open.length != closed.length ||
        std::memcmp(m_bytes.constData() + open.offset, m_bytes.constData() + closed.offset, size_t(open.length)) != 0)
        return false;
    ++io_at;
    io_open.pop_back();
    m_tokens.push_back(cToken{EKind::End, closed, 0, 0});
    // After the pop, the size equals the depth the closed element was opened at. Closing the root
    // leaves 0 and drops the prefixes stored with 0.
    while (!m_prefixes.empty() && m_prefixes.back().first >= int(io_open.size()))
        m_prefixes.pop_back();
    return true;
}

// Runs in three stages: what precedes the root, the root with its content, and what follows it. It
// succeeds only when it reaches the end of the bytes.
bool cPlainXmlReader::tokenize()
{
    const int n = m_bytes.size();
    int at = 0;
    // The blank after "<?xml" tells a declaration from a processing instruction whose name merely
    // begins that way; the latter is refused further down.
    if (m_bytes.startsWith("<?xml") && n > 5 && isSpace(m_bytes[5]) && !declaration(at))
        return false;
    // Up to the root: blanks and comments, reported by nobody.
    while (true) {
        spaces(at);
        if (at >= n || m_bytes[at] != '<')
            return false;
        if (m_bytes.mid(at, 4) == "<!--") {
            if (!comment(at))
                return false;
            continue;
        }
        break;
    }
    std::vector<cText> open;
    if (at + 1 >= n || !isNameStart(m_bytes[at + 1]) || !startTag(at, open) ||
        !equals(m_tokens.front().name, QLatin1String("parameter_root")))
        return false;
    // A root that closes itself leaves open empty and skips this loop.
    while (!open.empty()) {
        if (at >= n)
            return false;
        if (m_bytes[at] != '<') {
            // Whitespace only: text would need the Qt reader's rules.
            if (!spaces(at) || (at < n && m_bytes[at] != '<'))
                return false;
            // Inside the root, a run of blanks or a comment counts as a token of its own, so
            // readNext() stops on it.
            m_tokens.push_back(cToken{EKind::Other, {0, 0}, 0, 0});
            continue;
        }
        if (at + 1 >= n)
            return false;
        const char next = m_bytes[at + 1];
        // Stays false for anything that is not an end tag, a start tag or a comment, such as CDATA
        // or a processing instruction.
        bool ok = false;
        if (next == '/') {
            ok = endTag(at, open);
        } else if (isNameStart(next)) {
            ok = startTag(at, open);
        } else if (m_bytes.mid(at, 4) == "<!--") {
            ok = comment(at);
            m_tokens.push_back(cToken{EKind::Other, {0, 0}, 0, 0});
        }
        if (!ok)
            return false;
    }
    // The Qt reader decodes ahead of its tokens, so what follows the root
    // can still fail it: only blanks and comments may.
    while (true) {
        spaces(at);
        if (at >= n)
            return true;
        if (m_bytes.mid(at, 4) != "<!--" || !comment(at))
            return false;
    }
}
