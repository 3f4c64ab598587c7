// What the graph grammar builds while it reads: graphs, included files,
// stations, channels and the graph's own inputs and outputs, each with its
// parameters from the file, from the enclosing graph and from the overrides.

#include "file/GraphFileGrammarActions.h"
#include "ports/pendingExports.h"

#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"

#include "basecore/cDataValObj.h"
#include "basecore/cErrorPos.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QFileInfo>

namespace GraphFileParser {

namespace {

// The entry of a parameter set under key, or the void object.
const cObj* entryOf(const cObj* node, const QString& key)
{
    if (!node || !node->isValid() || !node->isContainer())
        return cObj::voidObject();
    const cObj* entry = node->getSubObject(key);
    return entry ? entry : cObj::voidObject();
}

void mergeInto(cMapObj& map, const cObj* source)
{
    if (source && source->isValid() && source->isContainer())
        map.merge(source, QFlags<ObjMergeFlag>());
}

// The section's block, or a fresh empty map when it had none.
Block blockOrEmpty(const Block& block)
{
    return block ? block : Block(new cMapObj());
}

bool boolOf(const cMapObj& map, const QString& key)
{
    bool value = false;
    if (!map.getValue<bool>(value, key))
        return false;
    return value;
}

// The part of a path before its last '/', empty without one.
QString parentPath(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// The graph a path's parent part names below from; from itself for a path
// without '/'; null when the part names no graph.
cGraph* graphOf(cGraph* from, const QString& path)
{
    const QString head = parentPath(path);
    if (head.isEmpty())
        return from;
    cDfpNode* node = from->findNode(head);
    return (node && node->isGraph()) ? static_cast<cGraph*>(node) : nullptr;
}

// The file a graph-file reference names: an absolute name as it stands, a
// relative one beside the file being read, else in the runtime "graphs"
// folders; ".cgraph" is added to a name without a suffix.
QString referencedGraphFile(const QString& file)
{
    QString name = file;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".cgraph");
    if (QFileInfo(name).isAbsolute())
        return name;
    const QString folder = QFileInfo(cErrorPos::instance().topFilename()).absolutePath();
    const QString beside = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString found = cFileSystem::getRuntimeFilename(name, QStringLiteral("graphs"));
    return found.isEmpty() ? beside : found;
}

void reportMissingPort(const QString& station, const QString& port)
{
    cTracer::cerr << "Port not found: " << station << "." << port;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

QString& firstSyntaxError()
{
    thread_local QString s_first;
    return s_first;
}

void reportSyntaxError(const QString& message)
{
    if (firstSyntaxError().isEmpty())
        firstSyntaxError() = message;
    cTracer::cerr << message;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

GraphFileActions::GraphFileActions()
    : currentNode(nullptr), overrides(cObj::voidObject()), m_encoding(AttributeParser::Latin1Text), m_valueCount(0)
{
}

GraphFileActions::~GraphFileActions() = default;

void GraphFileActions::reset(cGraph* parent, const cObj* i_overrides, AttributeParser::TextEncoding encoding)
{
    currentNode = parent;
    overrides = i_overrides ? i_overrides : cObj::voidObject();
    overrideStack.clear();
    nodeStack.clear();
    m_encoding = encoding;
    m_topGraph.clear();
    m_project = nullptr;
    m_valueCount = 0;
}

int& GraphFileActions::sectionDepth()
{
    thread_local int s_depth = 0;
    return s_depth;
}

void GraphFileActions::checkSectionDepth(const char* position, const char* last)
{
    if (sectionDepth() < MaxSectionDepth)
        return;
    AttributeParser::reportNestingError(position, last);
    throw NestingTooDeep();
}

QString GraphFileActions::text(const std::string& bytes) const
{
    if (m_encoding == AttributeParser::Utf8Text)
        return QString::fromUtf8(bytes.data(), int(bytes.size()));
    return QString::fromLatin1(bytes.data(), int(bytes.size()));
}

void GraphFileActions::openLevel(const QString& name)
{
    ++sectionDepth();
    nodeStack.append(currentNode);
    overrideStack.append(overrides);
    overrides = entryOf(overrides, name);
}

void GraphFileActions::graphAction(const std::string& i_name, const Block& i_block)
{
    const QString name = text(i_name);
    // A graph section inside a level that has no graph (an included file
    // that could not be read) builds nothing: only the outermost section
    // fills the project the read was handed.
    const bool topLevel = nodeStack.isEmpty();
    Block params = blockOrEmpty(i_block);
    if (currentNode) {
        cMapObj& own = currentNode->getParams();
        mergeInto(*params, entryOf(&own, name));
        own.remove(name);
    }
    mergeInto(*params, overrides);
    cGraph* parent = currentNode;
    openLevel(name);

    if (parent) {
        currentNode = parent->createGraph(params.get(), name);
    } else if (topLevel && m_project) {
        cProject* project = m_project;
        // Only one section names the project.
        m_project = nullptr;
        // A project being read is loading until the read ends.
        markLoading(project);
        if (!name.isEmpty())
            project->setName(name);
        mergeInto(project->getParams(), params.get());
        currentNode = project;
    } else {
        currentNode = nullptr;
    }
    if (topLevel)
        m_topGraph = currentNode;
}

void GraphFileActions::graphFileAction(const std::string& i_name, const std::string& i_file, const Block& i_block)
{
    const QString name = text(i_name);
    const QString file = text(i_file);
    if (!currentNode) {
        openLevel(name);
        return;
    }

    const QString path = referencedGraphFile(file);

    Block params = blockOrEmpty(i_block);
    mergeInto(*params, entryOf(&currentNode->getParams(), name));
    mergeInto(*params, overrides);
    cGraph* parent = currentNode;
    const bool topLevel = nodeStack.isEmpty();
    openLevel(name);

    bool opened = false;
    cGraph* graph = readGraphFile(params.get(), path, parent, nullptr, opened);
    if (!opened) {
        // A reference that finds no file is said so: the next save would
        // silently drop it.
        cTracer::cerr << path << " could not be loaded.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    if (graph && graph->getName() != name)
        graph->setName(name);
    currentNode = graph;
    if (topLevel)
        m_topGraph = currentNode;
}

void GraphFileActions::endAction()
{
    if (nodeStack.isEmpty())
        return;
    --sectionDepth();
    cGraph* node = nodeStack.takeLast();
    if (!nodeStack.isEmpty())
        currentNode = node;
    if (!overrideStack.isEmpty())
        overrides = overrideStack.takeLast();
}

void GraphFileActions::stationAction(const std::string& i_type, const std::string& i_name, const Block& i_block)
{
    if (!currentNode)
        return;
    const QString type = text(i_type);
    const QString name = text(i_name);
    cGraph* target = graphOf(currentNode, name);
    const QString stationName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);

    Block params = blockOrEmpty(i_block);
    mergeInto(*params, entryOf(&currentNode->getParams(), name));
    mergeInto(*params, entryOf(overrides, name));
    if (target)
        target->addStation(type, stationName, params.get(), -1);
}

void GraphFileActions::channelAction(const std::string& i_outStation, const std::string& i_outPort,
                                     const std::string& i_inStation, const std::string& i_inPort,
                                     const Block& i_block)
{
    if (!currentNode)
        return;
    const QString outStation = text(i_outStation);
    const QString outPortName = text(i_outPort);
    const QString inStation = text(i_inStation);
    const QString inPortName = text(i_inPort);

    Block params = blockOrEmpty(i_block);
    const bool force = boolOf(*params, QStringLiteral("force"));
    cOPortBase* out = currentNode->findOutPort(outStation, outPortName);
    cIPortBase* in = currentNode->findInPort(inStation, inPortName);

    if (!out && in && force) {
        if (cDfpNode* node = currentNode->findNode(outStation)) {
            out = in->makeOutport(node, outPortName);
            node->ownPort(out);
            if (out)
                params->writeObjValue<bool>(false, QStringLiteral("enabled"));
        }
    }

    if (out && in && graphOf(currentNode, outStation)) {
        const QString key = out->getPortName() + QStringLiteral("->") + in->getPortName();
        mergeInto(*params, entryOf(&currentNode->getParams(), key));
        mergeInto(*params, entryOf(overrides, key));
        cPortBase::connect(out, in, *params);
    }

    if (!out)
        reportMissingPort(outStation, outPortName);
    if (!in)
        reportMissingPort(inStation, inPortName);
}

void GraphFileActions::portAction(const std::string& i_station, const std::string& i_port,
                                  const std::string& i_outside, bool isExport, const Block& i_block)
{
    if (!currentNode)
        return;
    const QString station = text(i_station);
    const QString portName = text(i_port);
    const QString outside = text(i_outside);

    if (station.isEmpty() || portName.isEmpty()) {
        if (isExport)
            currentNode->createExport(nullptr, outside, true);
        else
            currentNode->createImport(nullptr, outside, true);
        return;
    }

    cGraph* target = graphOf(currentNode, station);
    const Block params = blockOrEmpty(i_block);
    const bool audit = boolOf(*params, QStringLiteral("audit"));
    const bool force = boolOf(*params, QStringLiteral("force"));

    cPortBase* created = nullptr;
    if (isExport) {
        cOPortBase* inner = currentNode->findOutPort(station, portName);
        if (target && inner) {
            created = target->createExport(inner, outside, false);
        } else if (target && force) {
            created = target->createExport(nullptr, outside, true);
            // Linked once the inner port exists and a channel names it.
            PendingExport pending;
            pending.stationPath = station;
            pending.portName = portName;
            pending.graph = target;
            pending.exportName = outside;
            pendingExports().append(pending);
        }
    } else {
        cIPortBase* inner = currentNode->findInPort(station, portName);
        if (target && inner)
            created = target->createImport(inner, outside, false);
        else if (target && force)
            created = target->createImport(nullptr, outside, true);
    }
    if (created)
        created->enableAudit(audit);
}

} // namespace GraphFileParser
