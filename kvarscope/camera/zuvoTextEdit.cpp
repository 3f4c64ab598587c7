// Character classes, trimming, replacing, case styles and path parts of the
// camera library's text utilities.

#include "kvarscope/camera/zuvoText.h"

#include <algorithm>

namespace zuvoText {

namespace {

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'A' && c <= 'F'); }
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The test for empty is needed because all_of is true for an empty range.
template <typename Test>
bool allPass(const std::string& text, Test test)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

} // namespace

bool isNumber(const std::string& text, bool hexadecimal)
{
    return hexadecimal ? allPass(text, isHexDigit) : allPass(text, isDecimalDigit);
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAllUpper(const std::string& text) { return allPass(text, isUpper); }
bool isAllLower(const std::string& text) { return allPass(text, isLower); }
bool isSingleCase(const std::string& text) { return isAllLower(text) || isAllUpper(text); }

void toUpper(std::string& text)
{
    for (char& c : text)
        if (isLower(c))
            c = char(c - 'a' + 'A');
}

void toLower(std::string& text)
{
    for (char& c : text)
        if (isUpper(c))
            c = char(c - 'A' + 'a');
}

// Compares position by position, and the sizes must agree at the end unless a final '*' has
// already decided. So "a?" does not match "a", although '?' itself passes beyond the end, while
// "a?*" does.
bool matchesPattern(const std::string& text, const std::string& pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const bool present = i < text.size();
        if (p == '?')
            continue;
        // A '*' anywhere but at the pattern's end makes the match fail instead of skipping
        // characters.
        if (p == '*')
            return i + 1 == pattern.size();
        bool passes;
        // For a text of one character, isSingleCase is true exactly for an ASCII letter.
        if (p == '#')
            passes = present && isSingleCase(std::string(1, text[i]));
        else if (p == '$')
            passes = present && isDecimalDigit(text[i]);
        else
            passes = present && text[i] == p;
        if (!passes)
            return false;
    }
    return text.size() == pattern.size();
}

int trimLeft(std::string& text, char c)
{
    // npos means an empty text or one made only of c; both stay as they are and count 0.
    const size_t kept = text.find_first_not_of(c);
    if (kept == std::string::npos || kept == 0)
        return 0;
    text.erase(0, kept);
    return int(kept);
}

int trimRight(std::string& text, char c)
{
    // For "abxx" and 'x', last is 1 and 4 - 1 - 1 = 2 characters go.
    const size_t last = text.find_last_not_of(c);
    if (last == std::string::npos || last + 1 == text.size())
        return 0;
    const int removed = int(text.size() - last - 1);
    text.erase(last + 1);
    return removed;
}

// The language does not fix which call runs first, and the result does not depend on it: a text
// with any other character keeps that one between the ends, and a text of only c is left alone by
// both.
int trim(std::string& text, char c) { return trimLeft(text, c) + trimRight(text, c); }

namespace {

// Removing one character can uncover another of the set, hence the repeated passes. Trimming space
// and tab from the left of space, tab, space, "x" removes two characters in the first pass, one in
// the second and none in the third, giving 3. The loop ends because each pass that counts
// something shortens the text.
int trimBySet(std::string& text, const std::string& set, int (*trimOne)(std::string&, char))
{
    int total = 0;
    for (;;) {
        int pass = 0;
        for (char c : set)
            pass += trimOne(text, c);
        if (pass == 0)
            return total;
        total += pass;
    }
}

} // namespace

int trimLeftAny(std::string& text, const std::string& set) { return trimBySet(text, set, trimLeft); }
int trimRightAny(std::string& text, const std::string& set) { return trimBySet(text, set, trimRight); }
int trimAny(std::string& text, const std::string& set) { return trimBySet(text, set, trim); }

int replaceAll(std::string& text, const std::string& searched, const std::string& replacement)
{
    if (searched.empty())
        return 0;
    // A replacement holding the searched text would be found again at once.
    const bool goOnBehind = replacement.find(searched) != std::string::npos;
    int count = 0;
    size_t from = 0;
    for (size_t found; (found = text.find(searched, from)) != std::string::npos; ++count) {
        text.replace(found, searched.size(), replacement);
        // Going back to the start also catches matches that a replacement has just formed:
        // removing "ab" from "aabb" leaves "ab", which is then removed too, for a count of 2.
        from = goOnBehind ? found + replacement.size() : 0;
    }
    return count;
}

int replaceToken(std::string& text, const std::string& prefix, const std::string& token,
                 const std::string& replacement)
{
    int count = 0;
    // Must come before the plain replacement, which would take the tokens and leave their prefixes
    // behind. With prefix "," and token "x", "x,a,x" first becomes "x,a" and then ",a", counting
    // 2.
    if (replacement.empty())
        count += replaceAll(text, prefix + token, std::string());
    return count + replaceAll(text, token, replacement);
}

std::string toCamelCase(const std::string& text)
{
    std::vector<std::string> pieces;
    split(text, " ", pieces, true);
    std::string result;
    for (std::string& piece : pieces) {
        // A piece that already starts with an upper-case and a lower-case letter keeps its inner
        // capitals, and a single character stays as it is. So "foo BAR BazQux" becomes
        // "FooBarBazQux".
        if (piece.size() > 1 && !(isUpper(piece[0]) && isLower(piece[1]))) {
            std::string rest = piece.substr(1);
            toLower(rest);
            std::string first = piece.substr(0, 1);
            toUpper(first);
            piece = first + rest;
        }
        result += piece;
    }
    return result;
}

// The capitals left by toCamelCase mark the word starts: "foo bar" becomes "FooBar" and then
// "foo_bar". Each capital counts, so "FooBAR" gives "foo_b_a_r".
std::string toSnakeCase(const std::string& text)
{
    std::string result = toCamelCase(text);
    for (size_t i = 0; i < result.size(); ++i) {
        if (!isUpper(result[i]))
            continue;
        result[i] = char(result[i] - 'A' + 'a');
        if (i > 0 && result[i - 1] != '_') {
            result.insert(i, 1, '_');
            // The insertion moved the lowered letter to i + 1; stepping there keeps the loop from
            // visiting it again.
            ++i;
        }
    }
    return result;
}

size_t splitAtChar(const std::string& text, char delimiter, std::vector<std::string>& pieces, bool trimAtEnds)
{
    pieces.clear();
    std::string rest = text;
    if (trimAtEnds)
        trim(rest, delimiter);
    for (size_t found; (found = rest.find(delimiter)) != std::string::npos;) {
        pieces.push_back(rest.substr(0, found));
        rest.erase(0, found + 1);
        // Drops the rest of a run of delimiters, so "a,,b" gives "a" and "b" and no empty piece
        // between them.
        if (trimAtEnds)
            trim(rest, delimiter);
    }
    pieces.push_back(rest);
    return pieces.size();
}

// The four parts joined in order give the path again, which changeExtension relies on.
// "C:/x.y/a.tar.gz" splits into "C:", "/x.y/", "a.tar" and ".gz": the last dot counts, and only
// within the name. A name such as ".abc" is all extension.
void splitPath(const std::string& path, std::string& drive, std::string& directory, std::string& fileName,
               std::string& extension)
{
    size_t start = 0;
    drive.clear();
    if (path.size() >= 2 && path[1] == ':' && (isUpper(path[0]) || isLower(path[0]))) {
        drive = path.substr(0, 2);
        start = 2;
    }
    size_t nameStart = start;
    for (size_t i = start; i < path.size(); ++i)
        if (isSeparator(path[i]))
            nameStart = i + 1;
    directory = path.substr(start, nameStart - start);
    const std::string name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    fileName = dot == std::string::npos ? name : name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : name.substr(dot);
}

void changeExtension(std::string& path, const std::string& extension)
{
    std::string drive, directory, fileName, oldExtension;
    splitPath(path, drive, directory, fileName, oldExtension);
    // From "a.cal", both "xml" and ".xml" give "a.xml", "-left" gives "a-left" and an empty
    // extension gives "a".
    if (!extension.empty() && extension[0] != '-')
        path = drive + directory + fileName + (extension[0] == '.' ? "" : ".") + extension;
    else
        path = drive + directory + fileName + extension;
}

} // namespace zuvoText
