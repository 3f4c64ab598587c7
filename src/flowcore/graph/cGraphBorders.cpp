// The border half of the graph: its own inputs and outputs, each standing
// for inner ports, and the lookup of ports by station path and port name.
#include "flowcore/cGraph.h"

#include "flowcore/cExport.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cImport.h"
#include "flowcore/cOPortBase.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cTracer.h"

#include <typeinfo>

namespace {

const std::type_info& placeholderType()
{
    return typeid(void*);
}

bool isPlaceholder(const cPortBase* i_port)
{
    return i_port->isJustDeclared() && i_port->getTypeID() == placeholderType();
}

// A placeholder is replaced by a typed border port; whatever still hangs on
// it goes with it, so nothing points at the deleted port. Answers the port
// that stays, or null.
template <typename TPort>
TPort* dropPlaceholder(cGraph* i_graph, TPort* i_port)
{
    if (!i_port || !isPlaceholder(i_port))
        return i_port;
    i_port->removeChannels();
    i_port->removeLink(nullptr);
    i_graph->removePort(i_port);
    delete i_port;
    return nullptr;
}

QString typedName(const cPortBase* i_port)
{
    return i_port->getPortName() + QStringLiteral(":") + demangledTypeName(i_port->getTypeID());
}

void traceDifferentTypes(const cPortBase* i_inner, const cPortBase* i_border)
{
    cTracer::cerr << "Not exported -> Different Port Types: " << typedName(i_inner) << " -> " << typedName(i_border);
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

void traceAlreadyLinked(const cPortBase* i_inner, const cPortBase* i_border)
{
    cTracer::cerr << "Not exported -> " << i_border->getPortPath() << " is already linked to "
                  << i_inner->getPortPath();
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

// What differs between a graph output and a graph input: where the graph
// keeps it, the two link lists and the placeholder kind.
template <typename TPort>
struct BorderSide;

template <>
struct BorderSide<cOPortBase>
{
    static cOPortBase* find(const cGraph* i_graph, const QString& i_name) { return i_graph->getOutport(i_name); }
    static QList<cPortBase*>& borderLinks(cOPortBase* i_border) { return i_border->getExportSources(); }
    static QList<cPortBase*>& innerLinks(cOPortBase* i_inner) { return i_inner->getOutwardLinks(); }
    static cOPortBase* placeholder(cGraph* i_graph, const QString& i_name)
    {
        return new cExport<void*>(nullptr, i_graph, i_name);
    }
};

template <>
struct BorderSide<cIPortBase>
{
    static cIPortBase* find(const cGraph* i_graph, const QString& i_name) { return i_graph->getInport(i_name); }
    static QList<cPortBase*>& borderLinks(cIPortBase* i_border) { return i_border->getImportTargets(); }
    static QList<cPortBase*>& innerLinks(cIPortBase* i_inner) { return i_inner->getInwardLinks(); }
    static cIPortBase* placeholder(cGraph* i_graph, const QString& i_name)
    {
        return new cImport<void*>(nullptr, i_graph, i_name);
    }
};

// A graph port standing for the inner port, in either direction: an untyped
// placeholder of that name is replaced, a typed one of that name gains the
// link, otherwise the inner port makes the border port of its value type.
// parsedFile is the graph's suffix of the file being read.
template <typename TPort>
TPort* createBorder(cGraph* i_graph, TPort* i_inner, const QString& i_name, bool i_withoutLink,
                    QString (*i_parsedFile)())
{
    typedef BorderSide<TPort> Side;
    // The project has no parent to show its ports to; both directions say so
    // in the same words.
    if (i_graph->isProject()) {
        if (i_inner) {
            cTracer::cerr << "Graphs can't export their ports: " << i_inner->getPortName() << i_parsedFile();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return nullptr;
    }

    TPort* existing = dropPlaceholder(i_graph, Side::find(i_graph, i_name));

    if (existing) {
        // A declaration by name alone keeps the port as it is.
        if (!i_inner)
            return existing;
        if (i_inner->getTypeID() != existing->getTypeID()) {
            traceDifferentTypes(i_inner, existing);
            return nullptr;
        }
        if (Side::borderLinks(existing).contains(i_inner)) {
            traceAlreadyLinked(i_inner, existing);
            return existing;
        }
        Side::borderLinks(existing).append(i_inner);
        Side::innerLinks(i_inner).append(existing);
        emit i_graph->linkCreated(i_graph, i_inner, existing);
        return existing;
    }

    if (!i_inner)
        return Side::placeholder(i_graph, i_name);
    TPort* target = i_withoutLink ? nullptr : i_inner;
    TPort* made = i_inner->makeExport(target, i_graph, i_name);
    if (made)
        emit i_graph->linkCreated(i_graph, i_inner, made);
    return made;
}

} // namespace

cOPortBase* cGraph::findOutPort(const QString& i_stationPath, const QString& i_portName) const
{
    cDfpNode* node = findNode(i_stationPath);
    if (!node) {
        cTracer::cerr << "Station not found: " << i_stationPath << getParsedFile();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }
    return node->getOutport(i_portName);
}

cIPortBase* cGraph::findInPort(const QString& i_stationPath, const QString& i_portName) const
{
    cDfpNode* node = findNode(i_stationPath);
    if (!node) {
        cTracer::cerr << "Station not found: " << i_stationPath << getParsedFile();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }
    return node->getInport(i_portName);
}

cOPortBase* cGraph::createExport(cOPortBase* i_inner, const QString& i_name, bool i_withoutLink)
{
    return createBorder(this, i_inner, i_name, i_withoutLink, &cGraph::getParsedFile);
}

cIPortBase* cGraph::createImport(cIPortBase* i_inner, const QString& i_name, bool i_withoutLink)
{
    return createBorder(this, i_inner, i_name, i_withoutLink, &cGraph::getParsedFile);
}
