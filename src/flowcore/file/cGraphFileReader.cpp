// Reading graph files: the text is prepared like every document of the
// attribute language, parsed once by the graph grammar, and the graph is
// built by the grammar's actions while it is read.

#include "flowcore/cGraphFile.h"

#include "file/GraphFileGrammar.h"
#include "basecore/internal/documentText.h"

#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cErrorPos.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

typedef GraphFileGrammar<char*, AttributeParser::AttributeSkipper> Grammar;

// Building the grammar costs far more than reading a small file, so each
// thread keeps one per nesting level of reads (an included file is read
// while the including parse is still running).
struct ReaderState
{
    std::vector<std::unique_ptr<Grammar>> grammars;
    int depth = 0;
    AttributeParser::AttributeSkipper skipper;
    bool skipperBuilt = false;
    // Canonical paths of the files being read, to refuse a file that would
    // read itself.
    QStringList files;
    // The project the reads of this thread marked as loading, and the state
    // the outermost read puts back.
    QPointer<cProject> loadingProject;
    bool loadingBefore = false;
};

ReaderState& readerState()
{
    thread_local ReaderState s_state;
    return s_state;
}

// Pops the parse position and the file on every way out of a read.
class ReadScope
{
public:
    ReadScope(ReaderState& state, const char* text, const QString& path, const QString& canonical)
        : m_state(state), m_canonical(canonical), m_depth(GraphFileParser::GraphFileActions::sectionDepth())
    {
        cErrorPos::instance().push(cErrorPos::Entry(text, path));
        if (!m_canonical.isEmpty())
            m_state.files.append(m_canonical);
        ++m_state.depth;
    }
    ~ReadScope()
    {
        --m_state.depth;
        if (!m_canonical.isEmpty())
            m_state.files.removeOne(m_canonical);
        cErrorPos::instance().pop();
        GraphFileParser::GraphFileActions::sectionDepth() = m_depth;
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    ReaderState& m_state;
    QString m_canonical;
    int m_depth;
};

// Marks the project being read into as loading; the outermost read of the
// thread puts the flag back when it ends, however it ends.
void markProjectLoading(ReaderState& state, cProject* project)
{
    if (!project)
        return;
    if (!state.loadingProject) {
        state.loadingProject = project;
        state.loadingBefore = project->isLoading();
    }
    project->setLoading(true);
}

class LoadingScope
{
public:
    LoadingScope(ReaderState& state, cGraph* parent) : m_state(state), m_outermost(state.depth == 0)
    {
        if (!parent)
            return;
        markProjectLoading(m_state, parent->isProject() ? static_cast<cProject*>(parent)
                                                        : cProjectManager::instance().getProject());
    }
    ~LoadingScope()
    {
        if (!m_outermost)
            return;
        if (m_state.loadingProject)
            m_state.loadingProject->setLoading(m_state.loadingBefore);
        m_state.loadingProject.clear();
        m_state.loadingBefore = false;
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    ReaderState& m_state;
    bool m_outermost;
};

void reportNotLoaded(const QString& path)
{
    cTracer::cerr << path << " could not be loaded.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

namespace GraphFileParser {

cGraph* readGraphFile(const cObj* overrides, const QString& path, cGraph* parent, bool& opened)
{
    opened = false;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    opened = true;

    ReaderState& state = readerState();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty() && state.files.contains(canonical)) {
        cTracer::cerr << canonical << " is already being read; a file cannot read itself.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }

    // A graph file is a document: it may read values, never run code or
    // change the environment, whoever reads it and whatever it includes.
    const cAttrCmd::PolicyScope policy(cAttrCmd::eRestrictedCommands);
    const LoadingScope loading(state, parent);

    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text;
    QByteArray text = AttributeParser::readDocumentText(&file, encoding);
    file.close();

    if (!state.skipperBuilt) {
        AttributeParser::makeSkipper(state.skipper);
        state.skipperBuilt = true;
    }
    const std::size_t level = std::size_t(state.depth);
    if (state.grammars.size() <= level)
        state.grammars.emplace_back(new Grammar());
    Grammar& grammar = *state.grammars[level];
    grammar.reset(parent, overrides, encoding);

    bool ok = false;
    {
        char* first = text.data();
        char* last = first + text.size();
        const ReadScope scope(state, first, path, canonical);
        try {
            ok = boost::spirit::qi::phrase_parse(first, last, grammar, state.skipper);
        } catch (const std::exception&) {
            // Syntax errors were reported by the sections they ended.
            ok = false;
        }
    }

    cGraph* result = grammar.getCurrentNode();
    QPointer<cGraph> built = grammar.getTopGraph();
    grammar.reset(nullptr, nullptr, AttributeParser::Latin1Text);
    if (ok && result) {
        result->setFilename(path);
        return result;
    }

    reportNotLoaded(path);
    if (!parent) {
        // A project that was begun gives way to an empty one; a file that
        // built nothing keeps the project there was.
        if (built) {
            if (cProject* project = qobject_cast<cProject*>(built.data()))
                project->resetChanged();
            cProjectManager::instance().newProject(QString());
        }
        return nullptr;
    }
    // Nothing of a failed read stays in the parent.
    if (built && built->getGraph() == parent)
        parent->removeChild(built);
    return nullptr;
}

void markLoading(cProject* project)
{
    markProjectLoading(readerState(), project);
}

} // namespace GraphFileParser

cGraph* readGraphFile(const cObj* i_overrides, const QString& i_path, cGraph* i_parent)
{
    bool opened = false;
    return GraphFileParser::readGraphFile(i_overrides, i_path, i_parent, opened);
}

cGraph* cGraph::createGraphFromFile(const QString& i_filename)
{
    emit readingGraphStarted();
    cGraph* graph = ::readGraphFile(nullptr, i_filename, this);
    emit readingGraphFinished(graph);
    return graph;
}
