#pragma once
// The state and semantic actions of the graph-file grammar. Not a template:
// the grammar's rules only recognise sections and hand their fields here,
// where the graph is built through the node tree's operations while the
// text is read.

#include "basecore/internal/cAttributeGrammar.h"

#include "flowcore/cGraph.h"
#include "flowcore/flowcore_export.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include <exception>
#include <memory>
#include <string>

class cMapObj;
class cObj;
class cProject;

namespace GraphFileParser {

// A parameter block as the embedded attribute grammar read it; null when the
// section had none.
typedef std::shared_ptr<cMapObj> Block;

// Graph and graph-file sections open at most this many levels, counted over
// every file this thread is reading, so that hostile text cannot exhaust the
// stack.
enum { MaxSectionDepth = 256 };

// Thrown when a section would open a level beyond MaxSectionDepth; the parse
// ends without the messages of the enclosing sections.
struct NestingTooDeep : std::exception
{
    const char* what() const noexcept override { return "graph sections nested too deep"; }
};

// Exported for the grammar tests, which watch a parse through these actions.
class FLOWCORE_EXPORT GraphFileActions
{
public:
    GraphFileActions();
    virtual ~GraphFileActions();

    // Prepares a parse that adds to parent with the given overrides (none:
    // the void object). Without a parent the file's graph fills the project
    // handed to setProject afterwards; without that it builds nothing.
    void reset(cGraph* parent, const cObj* overrides, AttributeParser::TextEncoding encoding);
    void setProject(cProject* project) { m_project = project; }

    // The graph sections are added to; after a parse, the graph read.
    cGraph* getCurrentNode() const { return currentNode; }
    AttributeParser::TextEncoding getEncoding() const { return m_encoding; }
    // The graph the outermost section of the parse made; null when it made
    // none or it is gone.
    cGraph* getTopGraph() const { return m_topGraph.data(); }

    // Open graph and graph-file sections of every file this thread reads.
    static int& sectionDepth();
    // Throws NestingTooDeep, with the message, when a section at position
    // would open one level too many.
    static void checkSectionDepth(const char* position, const char* last);

    // The values the commands of the file's blocks have made so far: the
    // blocks of one file together make no more than one attribute document
    // may, so each block's read goes on from here.
    qint64 getBlockValues() const { return m_valueCount; }
    void setBlockValues(qint64 count) { m_valueCount = count; }

    // Text of the document as the action receives it.
    QString text(const std::string& bytes) const;

    virtual void graphAction(const std::string& name, const Block& block);
    virtual void graphFileAction(const std::string& name, const std::string& file, const Block& block);
    virtual void endAction();
    virtual void stationAction(const std::string& type, const std::string& name, const Block& block);
    virtual void channelAction(const std::string& outStation, const std::string& outPort,
                               const std::string& inStation, const std::string& inPort, const Block& block);
    virtual void portAction(const std::string& station, const std::string& port, const std::string& outside,
                            bool isExport, const Block& block);

protected:
    // Pushes the level a section opens: the current node and overrides are
    // kept, the overrides' entry under name becomes current.
    void openLevel(const QString& name);

    cGraph* currentNode;
    QVector<const cObj*> overrideStack;
    const cObj* overrides;
    QVector<cGraph*> nodeStack;

private:
    GraphFileActions(const GraphFileActions&) = delete;
    GraphFileActions& operator=(const GraphFileActions&) = delete;

    AttributeParser::TextEncoding m_encoding;
    QPointer<cGraph> m_topGraph;
    cProject* m_project = nullptr;
    qint64 m_valueCount;
};

// The first syntax error of the outermost read of this thread, as it was
// traced; the reader clears it when that read begins.
FLOWCORE_EXPORT QString& firstSyntaxError();
// Traces a syntax error and keeps it when it is the read's first.
FLOWCORE_EXPORT void reportSyntaxError(const QString& message);

// Marks a project that a read of this thread builds as loading; the
// outermost read puts the flag back when it ends.
void markLoading(cProject* project);

// Reads a graph file into parent, or without one into project (see
// GraphFileActions::reset); opened tells whether the file could be opened
// at all.
cGraph* readGraphFile(const cObj* overrides, const QString& path, cGraph* parent, cProject* project, bool& opened);

} // namespace GraphFileParser
