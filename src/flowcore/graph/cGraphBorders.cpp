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
    if (isProject()) {
        if (i_inner) {
            cTracer::cerr << "Graphs can't export their ports: " << i_inner->getPortName() << getParsedFile();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return nullptr;
    }

    cOPortBase* existing = dropPlaceholder(this, getOutport(i_name));

    if (existing) {
        // A declaration by name alone keeps the output as it is.
        if (!i_inner)
            return existing;
        if (i_inner->getTypeID() != existing->getTypeID()) {
            traceDifferentTypes(i_inner, existing);
            return nullptr;
        }
        if (existing->getExportSources().contains(i_inner)) {
            traceAlreadyLinked(i_inner, existing);
            return existing;
        }
        existing->getExportSources().append(i_inner);
        i_inner->getOutwardLinks().append(existing);
        emit linkCreated(this, i_inner, existing);
        return existing;
    }

    if (!i_inner)
        return new cExport<void*>(nullptr, this, i_name);
    cOPortBase* target = i_withoutLink ? nullptr : i_inner;
    cOPortBase* made = i_inner->makeExport(target, this, i_name);
    if (made)
        emit linkCreated(this, i_inner, made);
    return made;
}

cIPortBase* cGraph::createImport(cIPortBase* i_inner, const QString& i_name, bool i_withoutLink)
{
    if (isProject()) {
        if (i_inner) {
            cTracer::cerr << "Graphs can't export their ports: " << i_inner->getPortName() << getParsedFile();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return nullptr;
    }

    cIPortBase* existing = dropPlaceholder(this, getInport(i_name));

    if (existing) {
        if (!i_inner)
            return existing;
        if (i_inner->getTypeID() != existing->getTypeID()) {
            traceDifferentTypes(i_inner, existing);
            return nullptr;
        }
        if (existing->getImportTargets().contains(i_inner)) {
            traceAlreadyLinked(i_inner, existing);
            return existing;
        }
        existing->getImportTargets().append(i_inner);
        i_inner->getInwardLinks().append(existing);
        emit linkCreated(this, i_inner, existing);
        return existing;
    }

    if (!i_inner)
        return new cImport<void*>(nullptr, this, i_name);
    cIPortBase* target = i_withoutLink ? nullptr : i_inner;
    cIPortBase* made = i_inner->makeExport(target, this, i_name);
    if (made)
        emit linkCreated(this, i_inner, made);
    return made;
}
