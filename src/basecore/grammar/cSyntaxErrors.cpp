// The messages of syntax errors in attribute text.

#include "basecore/internal/cAttributeGrammar.h"
#include "basecore/cErrorPos.h"
#include "basecore/cTracer.h"


namespace AttributeParser {

namespace {

struct Position
{
    int line = 1;
    int column = 1;
    QString fileName;
    char character = 0;
};

// An error found at the end of the buffer is shown at its last character.
Position locate(const char* errorPosition, const char* last)
{
    Position pos;
    const char* at = errorPosition;
    // With a buffer of 10 characters, an error at offset 10 is moved to offset 9. This also keeps
    // the read of *at below inside the buffer, since last points past its end.
    if (at && at == last)
        --at; // an error needs something matched before it, so the buffer is not empty
    if (at)
        pos.character = *at;
    // Takes the moved pointer, so that line, column and character all describe the same place.
    cErrorPos::instance().getPosition(at, pos.line, pos.column, pos.fileName);
    return pos;
}

QString positionText(const Position& pos)
{
    return QStringLiteral(" (%1, %2) in file ").arg(pos.line).arg(pos.column) + pos.fileName;
}

void writePosition(const Position& pos)
{
    cTracer::cerr << positionText(pos);
}

} // namespace

// Picks the wording by the label of the rule that caught the error, then by what Spirit expected.
// The pieces streamed to the tracer form one message, which the single endMessage at the end
// closes; a new branch must not close it itself.
void reportSyntaxError(const char* errorPosition, const char* last,
                       const std::string& description, const char* label)
{
    const Position pos = locate(errorPosition, last);
    // A std::string must not be built from a null pointer; a null label becomes empty text and
    // ends in the last branch.
    const std::string what(label ? label : "");

    if (what == "mapEntryRule") {
        if (description == "<quoted text>") {
            cTracer::cerr << "Invalid map entry: A quoted string is expected at ";
            writePosition(pos);
            cTracer::cerr << ".";
        } else {
            cTracer::cerr << "Invalid map entry: Expected a value or container at ";
            writePosition(pos);
            cTracer::cerr << ". Maybe missing a semicolon.";
        }
    } else if (what == "mapRule") {
        // Spirit prints an expected literal character inside double quotes, so the quotes belong
        // to the compared text. Any other description gets the general wording.
        cTracer::cerr << (description == "\"}\"" ? "Invalid map: Expected a '}' at "
                                                  : "Invalid map: Error at ");
        writePosition(pos);
        cTracer::cerr << ".";
    } else if (what == "vectorRule") {
        cTracer::cerr << (description == "\"]\"" ? "Invalid vector: Expected a ']' at "
                                                  : "Invalid vector: Error at ");
        writePosition(pos);
        cTracer::cerr << ".";
    } else if (what == "stringRule") {
        cTracer::cerr << "Invalid string. Maybe missing quotation mark at ";
        writePosition(pos);
        cTracer::cerr << ".";
    } else if (what == "leftActionRule" || what == "rightActionRule") {
        if (description == "\")\"")
            cTracer::cerr << "Invalid attribute command: Expected a ')' at ";
        else if (description == "\";\"")
            cTracer::cerr << "Invalid attribute command: Expected a ';' at ";
        else
            cTracer::cerr << "Invalid attribute command: Error at ";
        writePosition(pos);
        cTracer::cerr << ".";
    } else if (what == "defValueRule") {
        // Spirit prints a bare info text as <text>. The brackets are dropped, those inside the
        // text too, and the rest is the whole message, without a position.
        std::string text;
        text.reserve(description.size());
        for (char c : description)
            if (c != '<' && c != '>')
                text += c;
        cTracer::cerr << QString::fromLatin1(text.data(), int(text.size()));
    } else {
        // The character shown is the located one, so for an error at the end of the buffer it is
        // the last character.
        cTracer::cerr << "Invalid syntax: " << " got a " << QString(QChar::fromLatin1(pos.character)) << " at ";
        writePosition(pos);
        cTracer::cerr << ".";
    }
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Leaves the message open: the caller goes on composing it and has to call endMessage.
void writeErrorPosition(const char* errorPosition, const char* last)
{
    writePosition(locate(errorPosition, last));
}

QString errorPositionText(const char* errorPosition, const char* last)
{
    return positionText(locate(errorPosition, last));
}

// NestingGuard throws right after this call, so the labelled rule around it traces a message of
// its own as well.
void reportNestingError(const char* position, const char* last)
{
    const Position pos = locate(position, last);
    cTracer::cerr << "Invalid nesting: More than " << int(MaxNestingDepth) << " levels at ";
    writePosition(pos);
    cTracer::cerr << ".";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// Gives no position; Float32Literal throws afterwards, and the handler of the enclosing labelled
// rule reports the failure in its turn.
void reportFloat32Range()
{
    cTracer::cerr << "Error while parsing float32";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace AttributeParser
