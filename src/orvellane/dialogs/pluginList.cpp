/*
 * Turns the bytes of a plug-in list into entries: decodePluginList makes text of them,
 * parsePluginList runs a scanner over it. The scanner holds one position that only moves forward;
 * take steps over a piece that matches and leaves the position alone otherwise, so a mismatch
 * simply ends the reading with the entries found so far.
 */
#include "dialogs/pluginList.h"

namespace orvellane {

namespace {

// The list file's reader: white space and comments between the pieces,
// '{', entries "#plugin(\"text\");", '}'.
class ListScanner
{
public:
    explicit ListScanner(const QString& i_text)
        : m_text(i_text)
    {
    }

    QList<PluginListEntry> entries()
    {
        QList<PluginListEntry> result;
        skipGaps();
        if (!take(QLatin1Char('{')))
            return result;
        for (;;) {
            skipGaps();
            if (atEnd() || peek() == QLatin1Char('}'))
                return result;
            // No gaps are skipped inside an entry: "#plugin (" with a blank ends the reading.
            if (!take(QStringLiteral("#plugin")) || !take(QLatin1Char('(')) || !take(QLatin1Char('"')))
                return result;
            const int start = m_pos;
            while (!atEnd() && peek() != QLatin1Char('"') && peek() != QLatin1Char('\n')
                   && peek() != QLatin1Char('\r'))
                ++m_pos;
            // An empty text, or one whose line ends before the closing quote, ends the list.
            if (m_pos == start || !take(QLatin1Char('"')))
                return result;
            // The position is already past the closing quote, hence the 1: for an 8-character text
            // starting at 9 it is 18, and 18 - 1 - 9 gives 8.
            const QString text = m_text.mid(start, m_pos - 1 - start);
            const int comma = text.indexOf(QLatin1Char(','));
            PluginListEntry entry;
            // "a.dll, x y" gives file "a.dll" and flag "xy"; blanks in the file part stay.
            entry.file = comma < 0 ? text : text.left(comma);
            if (comma >= 0) {
                for (const QChar c : text.mid(comma + 1))
                    if (!c.isSpace())
                        entry.flag += c;
            }
            // Added before the closing ");" is tested, so an entry lacking it is still kept, as
            // the last one.
            result.append(entry);
            if (!take(QLatin1Char(')')) || !take(QLatin1Char(';')))
                return result;
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Needs atEnd() to be false.
    QChar peek() const { return m_text.at(m_pos); }
    bool take(QChar i_c)
    {
        if (atEnd() || peek() != i_c)
            return false;
        ++m_pos;
        return true;
    }
    bool take(const QString& i_word)
    {
        if (m_text.midRef(m_pos, i_word.size()) != i_word)
            return false;
        m_pos += i_word.size();
        return true;
    }
    static bool isGap(QChar i_c)
    {
        return i_c == QLatin1Char(' ') || i_c == QLatin1Char('\t') || i_c == QLatin1Char('\n')
               || i_c == QLatin1Char('\v') || i_c == QLatin1Char('\f') || i_c == QLatin1Char('\r');
    }
    void skipGaps()
    {
        // Loops because a comment may be followed by more white space or another comment.
        for (;;) {
            while (!atEnd() && isGap(peek()))
                ++m_pos;
            if (m_text.midRef(m_pos, 2) == QLatin1String("//")) {
                const int end = m_text.indexOf(QLatin1Char('\n'), m_pos);
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else if (m_text.midRef(m_pos, 2) == QLatin1String("/*")) {
                const int end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                // An open comment runs to the end; nothing after it is read.
                m_pos = end < 0 ? m_text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    const QString m_text;
    int m_pos = 0;
};

} // namespace

QList<PluginListEntry> parsePluginList(const QString& i_text)
{
    return ListScanner(i_text).entries();
}

QString decodePluginList(const QByteArray& i_bytes)
{
    // The three mark bytes are cut off, or they would stand as a character before '{' and stop the
    // scanner.
    if (i_bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(i_bytes.mid(3));
    return QString::fromLatin1(i_bytes);
}

} // namespace orvellane
