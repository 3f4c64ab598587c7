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
#include <QTextCodec>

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

// The project a graph belongs to: the top of its tree when that is one.
cProject* projectOf(cGraph* graph)
{
    while (graph && graph->getGraph())
        graph = graph->getGraph();
    return graph && graph->isProject() ? static_cast<cProject*>(graph) : nullptr;
}

class LoadingScope
{
public:
    LoadingScope(ReaderState& state, cGraph* parent) : m_state(state), m_outermost(state.depth == 0)
    {
        if (m_outermost)
            GraphFileParser::firstSyntaxError().clear();
        if (parent)
            markProjectLoading(m_state, projectOf(parent));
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

// While a file is read, the nodes it makes belong to the project it fills,
// which need not be the current one; an included file keeps the project of
// the read that includes it.
class BuildProjectScope
{
public:
    explicit BuildProjectScope(cProject* project) : m_previous(cProjectManager::setBuildProject(project))
    {
        if (!project)
            cProjectManager::setBuildProject(m_previous);
    }
    ~BuildProjectScope() { cProjectManager::setBuildProject(m_previous); }
    BuildProjectScope(const BuildProjectScope&) = delete;
    BuildProjectScope& operator=(const BuildProjectScope&) = delete;

private:
    cProject* m_previous;
};

// Why a file cannot be a graph before it is parsed; empty when it may be.
QString unreadableReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file does not exist.");
    if (info.isDir())
        return QStringLiteral("This is a folder, not a graph file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file could not be read: ") + file.errorString();
    return QString();
}

// Why the prepared text of a file is no text; empty when it is.
QString notTextReason(const QByteArray& text, AttributeParser::TextEncoding encoding)
{
    if (text.contains('\0'))
        return QStringLiteral("This is not a text file: it holds NUL bytes.");
    if (encoding == AttributeParser::Utf8Text) {
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
        if (state.invalidChars > 0)
            return QStringLiteral("This is not a text file: it is marked as UTF-8 but is not valid UTF-8.");
    }
    return QString();
}

void reportNotLoaded(const QString& path)
{
    cTracer::cerr << path << " could not be loaded.";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

namespace GraphFileParser {

cGraph* readGraphFile(const cObj* overrides, const QString& path, cGraph* parent, cProject* project, bool& opened)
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
    const BuildProjectScope building(parent ? projectOf(parent) : project);

    AttributeParser::TextEncoding encoding = AttributeParser::Latin1Text;
    QByteArray text = AttributeParser::readDocumentText(&file, encoding);
    file.close();
    const QString notText = notTextReason(text, encoding);
    if (!notText.isEmpty()) {
        GraphFileParser::firstSyntaxError() = notText;
        cTracer::cerr << path << ": " << notText;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        reportNotLoaded(path);
        return nullptr;
    }

    if (!state.skipperBuilt) {
        AttributeParser::makeSkipper(state.skipper);
        state.skipperBuilt = true;
    }
    const std::size_t level = std::size_t(state.depth);
    if (state.grammars.size() <= level)
        state.grammars.emplace_back(new Grammar());
    Grammar& grammar = *state.grammars[level];
    grammar.reset(parent, overrides, encoding);
    if (!parent)
        grammar.setProject(project);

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
    // Nothing of a failed read stays in the parent; a project that was
    // filled in part is its caller's to drop.
    if (parent && built && built->getGraph() == parent)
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
    if (i_parent)
        return GraphFileParser::readGraphFile(i_overrides, i_path, i_parent, nullptr, opened);
    cProject* project = new cProject(QStringLiteral("unnamed"));
    if (!readProjectFile(i_overrides, i_path, project, nullptr)) {
        discardProject(project);
        return nullptr;
    }
    return project;
}

bool readProjectFile(const cObj* i_overrides, const QString& i_path, cProject* io_project, QString* o_reason)
{
    if (!io_project)
        return false;
    const QString reason = unreadableReason(i_path);
    if (!reason.isEmpty()) {
        if (o_reason)
            *o_reason = reason;
        return false;
    }
    bool opened = false;
    cGraph* read = GraphFileParser::readGraphFile(i_overrides, i_path, nullptr, io_project, opened);
    if (read == io_project) {
        io_project->setLoading(false);
        io_project->resetChanged();
        return true;
    }
    if (o_reason) {
        if (!opened)
            *o_reason = QStringLiteral("The file could not be opened.");
        else if (!GraphFileParser::firstSyntaxError().isEmpty())
            *o_reason = GraphFileParser::firstSyntaxError();
        else
            *o_reason = QStringLiteral("The file holds no graph.");
    }
    return false;
}

cGraph* cGraph::createGraphFromFile(const QString& i_filename)
{
    emit readingGraphStarted();
    cGraph* graph = ::readGraphFile(nullptr, i_filename, this);
    emit readingGraphFinished(graph);
    return graph;
}
