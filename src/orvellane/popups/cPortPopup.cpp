/*
 * Builds a port's context menu in the constructor, which settles what is visible and enabled from
 * the port's kind, its links and whether the project plays. Far ports travel as path strings:
 * collect() gathers them from the node tree, displayPath() shortens them, addPortEntries() turns
 * them into actions in folders, and the chosen path comes back to a slot that looks the port up in
 * the project again. The port is held by a guarded pointer, so the slots test it before acting. A
 * reset choice lives both as a parameter of the input and as a signal connection;
 * registerResetPort() and removeReset() handle the two.
 */
#include "popups/cPortPopup.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cTypeConverterBase.h"

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QPlainTextEdit>
#include <QSignalMapper>

#include <algorithm>
#include <typeinfo>

namespace {

// Parameter key under which an input stores the path of its reset output. Filling the menu,
// registering and removing must all use the same key, or the check mark and the clean-up lose the
// stored choice.
const QString kResetKey = QStringLiteral("resetPort");

// Both conditions are needed: a void* port that is no longer just declared does not count as a
// wildcard in offered().
bool untypedAndDeclared(const cPortBase* i_port)
{
    return i_port->getTypeID() == typeid(void*) && i_port->isJustDeclared();
}

// Whether the walk offers the far port at all; canConnect decides after.
bool offered(const cPortBase* i_port, const cPortBase* i_far)
{
    const std::type_info& own = i_port->getTypeID();
    const std::type_info& far = i_far->getTypeID();
    if (own == far || untypedAndDeclared(i_port) || untypedAndDeclared(i_far))
        return true;
    // Data runs from output to input, so an output looks for a converter from its own type to the
    // far one. A converter station for its own type is enough too, whatever the far type is;
    // canConnect() in collect() then has the last word.
    if (i_port->isOutport())
        return cTypeConverterBase::getTypeConverter(own, far) || !cStation::findConverter(&own).isEmpty();
    // For an input the far port is the sender, hence the swapped arguments: far type first, own
    // type second.
    return cTypeConverterBase::getTypeConverter(far, own) != nullptr;
}

// Walks the tree depth first and appends a node's matching ports before those of its children,
// which gives the node-tree order. The ports of the graph passed in are not looked at, only those
// of the nodes below it.
void collect(cGraph* i_graph, cPortBase* i_port, QStringList& o_paths)
{
    const cDfpNode* own = i_port->getNode();
    const bool wantInputs = i_port->isOutport();
    // canConnect() demands a text for its refusal; the walk has no use for it and drops it.
    QString reason;
    for (auto child = i_graph->childBegin(); child != i_graph->childEnd(); ++child) {
        cDfpNode* node = *child;
        if (node != own) {
            QList<cPortBase*> ports;
            if (wantInputs)
                for (auto it = node->inportsBegin(); it != node->inportsEnd(); ++it)
                    ports.append(*it);
            else
                for (auto it = node->outportsBegin(); it != node->outportsEnd(); ++it)
                    ports.append(*it);
            // The found port itself is tested: looking it up again by path
            // would trace every miss.
            for (cPortBase* far : qAsConst(ports))
                if (offered(i_port, far) && i_port->canConnect(far, reason))
                    o_paths.append(far->getPortPath());
        }
        // Stands outside the test for the own node on purpose: when the port belongs to a graph,
        // that graph's own ports are skipped but the nodes inside it are still searched.
        if (node->isGraph())
            collect(static_cast<cGraph*>(node), i_port, o_paths);
    }
}

// The graph that holds the port's node; for a node directly below nothing
// (the project's own ports) the node itself.
cGraph* enclosingGraph(const cPortBase* i_port)
{
    // A null port or a port without a node gives null, so callers can pass the menu's port
    // unchecked.
    cDfpNode* node = i_port ? i_port->getNode() : nullptr;
    if (!node)
        return nullptr;
    if (node->getGraph())
        return node->getGraph();
    return node->isGraph() ? static_cast<cGraph*>(node) : nullptr;
}

cProject* projectOf(const cPortBase* i_port)
{
    cDfpNode* node = i_port ? i_port->getNode() : nullptr;
    return node ? node->getProject() : nullptr;
}

bool projectPlays(const cPortBase* i_port)
{
    cProject* project = projectOf(i_port);
    return project && project->isPlaying();
}

QString nodePart(const QString& i_path)
{
    // A port path is the node path, a dot and the port name: "g/s.out" gives "g/s" here and "out"
    // from portPart(). The cut is at the first dot, so a dot inside a node name would split the
    // path too early.
    return i_path.section(QLatin1Char('.'), 0, 0);
}

QString portPart(const QString& i_path)
{
    // A path without a dot gives an empty name.
    return i_path.section(QLatin1Char('.'), 1, 1);
}

cOPortBase* findOutput(cProject* i_project, const QString& i_path)
{
    // Null comes back for a missing project, node or port alike, so a caller holding a stale path
    // needs just one test.
    if (!i_project)
        return nullptr;
    cDfpNode* node = i_project->findNode(nodePart(i_path));
    return node ? node->getOutport(portPart(i_path)) : nullptr;
}

// Whether the node lies somewhere below the graph: one walk up its parents
// instead of listing the graph's whole subtree for each far port.
bool isBelow(const cDfpNode* i_node, const cGraph* i_graph)
{
    // The walk starts at the parent, so a graph does not count as below itself. displayPath()
    // relies on this when the far port belongs to the current graph: it climbs one level further.
    for (const cGraph* parent = i_node->getGraph(); parent; parent = parent->getGraph())
        if (parent == i_graph)
            return true;
    return false;
}

bool isLinked(const cPortBase* i_port)
{
    // Links in either direction count. The constructor uses this for the check mark and
    // makeExport() to choose between linking and unlinking, so both agree on the state.
    return !i_port->getOutwardLinks().isEmpty() || !i_port->getInwardLinks().isEmpty();
}

// With candidate interface ports the user picks one or types a new name;
// without any the port's own name stands. False when the user cancels.
bool askInterfaceName(QWidget* i_parent, const QString& i_title, const QString& i_label, const QStringList& i_names,
                      QString& io_name)
{
    // Returning true leaves io_name untouched, which is how the port's own name survives as the
    // default.
    if (i_names.isEmpty())
        return true;
    cPrompt::ItemRequest request;
    request.title = i_title;
    request.label = i_label;
    request.items = i_names;
    request.current = 0;
    request.editable = true;
    request.parent = i_parent;
    // Drops the default before the prompt, so that from here on the name comes from the prompt and
    // not from the port.
    io_name.clear();
    return cPrompt::getItem(request, io_name);
}

} // namespace

cPortPopup::cPortPopup(cPortBase* i_port) : QMenu(nullptr), m_port(i_port)
{
    const bool plays = projectPlays(i_port);
    const bool border = i_port && (i_port->isImport() || i_port->isExport());
    auto* output = qobject_cast<cOPortBase*>(i_port);
    cGraph* graph = enclosingGraph(i_port);

    m_connectMenu = addMenu(tr("Connect To"));
    // Must run before the next line, which disables the sub-menu if no entry was made.
    fillConnectMenu();
    m_connectMenu->setEnabled(!m_connectMenu->actions().isEmpty() && !plays);

    m_exportAction = addAction(tr("Export"));
    m_exportAction->setCheckable(true);
    // A port whose enclosing graph is the project has no outer graph to be exported to, so the
    // entry is hidden there.
    m_exportAction->setVisible(i_port && graph && !graph->isProject());
    m_exportAction->setChecked(i_port && isLinked(i_port));
    m_exportAction->setEnabled(!plays);
    // The slot takes no argument and reads the port's links instead of the check state, so the
    // links decide what a click does.
    connect(m_exportAction, &QAction::triggered, this, &cPortPopup::makeExport);

    m_auditAction = addAction(tr("Audit"));
    m_auditAction->setCheckable(true);
    m_auditAction->setChecked(i_port && i_port->isAudit());
    // Connected straight to the port and not through a slot of this menu; Qt drops the connection
    // itself if the port is destroyed while the menu is open.
    if (i_port)
        connect(m_auditAction, &QAction::triggered, i_port, &cPortBase::enableAudit);

    // Imports and exports get no buffer entry, so m_bufferAction stays null for them and must be
    // tested before use.
    if (i_port && !border) {
        m_bufferAction = addAction(tr("Show Buffer Content"));
        connect(m_bufferAction, &QAction::triggered, this, &cPortPopup::showAuditWindow);
    }

    m_viewerAction = addAction(tr("Add Viewer"));
    // For an input or a null port the cast result is null and the entry stays hidden; for an
    // output it shows only if a viewer is found for the output's value type. The converter entry
    // below follows the same pattern.
    m_viewerAction->setVisible(output && !cStation::findViewer(&output->getTypeID()).isEmpty());
    m_viewerAction->setEnabled(!plays);
    connect(m_viewerAction, &QAction::triggered, this, &cPortPopup::addViewer);

    m_converterAction = addAction(tr("Add Converter"));
    m_converterAction->setVisible(output && !cStation::findConverter(&output->getTypeID()).isEmpty());
    m_converterAction->setEnabled(!plays);
    connect(m_converterAction, &QAction::triggered, this, &cPortPopup::addConverter);

    m_resetMenu = addMenu(QStringLiteral("Register Reset Station"));
    // Hidden from the start; only fillResetMenu() shows it again, and only when it finds
    // candidates. Outputs and imports therefore never show it.
    m_resetMenu->menuAction()->setVisible(false);
    if (i_port && i_port->isInport() && !i_port->isImport())
        fillResetMenu();
}

cPortPopup::~cPortPopup() = default;

cPortBase* cPortPopup::getPort() const
{
    return m_port;
}

QStringList cPortPopup::connectCandidates(cPortBase* i_port)
{
    QStringList paths;
    cProject* project = projectOf(i_port);
    // The walk starts at the project, not at the port's own graph, so ports at other levels of the
    // tree are found as well.
    if (project)
        collect(project, i_port, paths);
    return paths;
}

QString cPortPopup::displayPath(cPortBase* i_port, const QString& i_portPath)
{
    // Without a slash lastIndexOf() answers -1, the start becomes 0 and the whole path is the
    // tail; "g/h/s.out" leaves "s.out".
    const QString tail = i_portPath.mid(i_portPath.lastIndexOf(QLatin1Char('/')) + 1);
    cProject* project = projectOf(i_port);
    cGraph* current = enclosingGraph(i_port);
    cDfpNode* far = project ? project->findNode(nodePart(i_portPath)) : nullptr;
    if (!current || !far)
        return tail;

    QString prefix;
    // Climbs to the nearest graph that also holds the far node, adding one "../" per level, and
    // stops at the top graph. With the port in graph g/h and the far port g/k/s.out, one step from
    // h to g is enough and the prefix is "../".
    while (!isBelow(far, current) && current->getGraph()) {
        current = current->getGraph();
        prefix.prepend(QStringLiteral("../"));
    }
    cGraph* farGraph = far->getGraph();
    // Adds the graphs between the current one and the far node by dropping the leading parts both
    // path names share. In the same example g/k against g shares "g", leaves "k/" and gives
    // "../k/s.out". A far node directly in the current graph needs nothing added.
    if (farGraph && farGraph != current) {
        QStringList farParts = farGraph->getPathName().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QStringList currentParts = current->getPathName().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        int common = 0;
        while (common < farParts.size() && common < currentParts.size()
               && farParts.at(common) == currentParts.at(common))
            ++common;
        farParts = farParts.mid(common);
        if (!farParts.isEmpty())
            prefix += farParts.join(QLatin1Char('/')) + QLatin1Char('/');
    }
    return prefix + tail;
}

QList<QAction*> cPortPopup::addPortEntries(QMenu* i_menu, const QStringList& i_portPaths,
                                           void (cPortPopup::*i_slot)(const QString&))
{
    QList<QPair<QString, QString>> entries; // display path, port path
    for (const QString& path : i_portPaths)
        entries.append(qMakePair(displayPath(m_port, path), path));
    // Sorted by display path because that is what the user reads; entries with equal display paths
    // keep the order of i_portPaths.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) { return a.first < b.first; });

    // Keyed by the whole prefix and not by the folder name, so that "a/x/" and "b/x/" become two
    // separate sub-menus.
    QMap<QString, QMenu*> folders;
    QList<QAction*> made;
    for (const auto& entry : qAsConst(entries)) {
        const QStringList parts = entry.first.split(QLatin1Char('/'));
        QMenu* menu = i_menu;
        QString prefix;
        // Stops before the last part, which becomes the action itself. "../k/s.out" makes folder
        // "..", inside it folder "k", and in that the entry "s.out".
        for (int i = 0; i + 1 < parts.size(); ++i) {
            prefix += parts.at(i) + QLatin1Char('/');
            // A reference into the map: a missing key is inserted as null, and the assignment
            // below stores the new sub-menu there for later entries.
            QMenu*& folder = folders[prefix];
            if (!folder)
                folder = menu->addMenu(parts.at(i));
            menu = folder;
        }
        QAction* action = menu->addAction(parts.last());
        // The full port path is kept beside the shortened text; fillResetMenu() compares it with
        // the stored reset path.
        action->setData(entry.second);
        auto* mapper = new QSignalMapper(this);
        mapper->setMapping(action, entry.second);
        // Typed connections: a project's worth of entries is made per opening.
        connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
        connect(mapper, &QSignalMapper::mappedString, this, i_slot);
        made.append(action);
    }
    return made;
}

void cPortPopup::fillConnectMenu()
{
    m_connectMenu->clear();
    if (!m_port)
        return;
    addPortEntries(m_connectMenu, connectCandidates(m_port), &cPortPopup::connectChannel);
}

void cPortPopup::fillResetMenu()
{
    m_resetMenu->clear();
    cGraph* graph = enclosingGraph(m_port);
    if (!graph)
        return;
    // Added after the clear and ahead of the candidates, so it stays on top. It does not count as
    // a candidate, so on its own it cannot make the sub-menu visible.
    m_resetMenu->addAction(QStringLiteral("Remove Reset"), this, &cPortPopup::removeReset);
    m_resetMenu->addSeparator();

    QStringList candidates;
    // No type test as in collect(): a reset is a signal from the output and carries no value, so
    // the value type does not matter.
    for (cDfpNode* child : graph->getChildren(false))
        for (auto it = child->outportsBegin(); it != child->outportsEnd(); ++it)
            candidates.append((*it)->getPortPath());

    QString current;
    m_port->getParams().getValue<QString>(current, kResetKey);
    const QList<QAction*> entries = addPortEntries(m_resetMenu, candidates, &cPortPopup::registerResetPort);
    // Only the returned port entries become checkable, not the folders or "Remove Reset". The
    // entry whose full path equals the stored one is checked.
    for (QAction* action : entries) {
        action->setCheckable(true);
        action->setChecked(action->data().toString() == current);
    }
    m_resetMenu->menuAction()->setVisible(!candidates.isEmpty());
}

void cPortPopup::connectChannel(const QString& i_value)
{
    if (!m_port)
        return;
    cProject* project = projectOf(m_port);
    if (!project)
        return;
    const QString node = nodePart(i_value);
    const QString name = portPart(i_value);
    // The channel is made by the output's connect() in both branches; the port's own kind only
    // decides which side is looked up by path.
    if (auto* in = qobject_cast<cIPortBase*>(m_port.data())) {
        if (cOPortBase* out = project->findOutPort(node, name))
            out->connect(in);
    } else if (auto* out = qobject_cast<cOPortBase*>(m_port.data())) {
        if (!out->getNode() || !out->getNode()->getGraph())
            return;
        if (cIPortBase* in = project->findInPort(node, name))
            out->connect(in);
    }
}

void cPortPopup::makeExport()
{
    if (!m_port)
        return;
    // Takes the parent graph directly instead of enclosingGraph(), since an interface port needs a
    // graph around the node; a node without one ends here.
    cGraph* graph = m_port->getNode() ? m_port->getNode()->getGraph() : nullptr;
    if (!graph)
        return;
    cPortBase* port = m_port;

    // The entry works as a toggle: a port that already has a link is unlinked, and only an
    // unlinked one goes on to the name question.
    if (isLinked(port)) {
        port->removeLink(nullptr);
    } else if (auto* out = qobject_cast<cOPortBase*>(port)) {
        const std::type_info& type = out->getTypeID();
        QStringList names;
        for (auto it = graph->outportsBegin(); it != graph->outportsEnd(); ++it) {
            cOPortBase* candidate = *it;
            // An existing export can serve if it has the same type, if this output's type converts
            // to it, or if it is only declared so far.
            if (candidate->getTypeID() == type || cTypeConverterBase::getTypeConverter(type, candidate->getTypeID())
                || candidate->isJustDeclared())
                names.append(candidate->getName());
        }
        QString name = out->getName();
        const bool accepted = askInterfaceName(this, tr("Port Name"),
                                               tr("Which port do you want to use as the interface of this port?"),
                                               names, name);
        // A cancelled prompt or an empty name creates no interface port. Without candidates no
        // prompt appears and the output's own name is used.
        if (accepted && !name.isEmpty())
            graph->createExport(out, name, false);
    } else if (auto* in = qobject_cast<cIPortBase*>(port)) {
        const std::type_info& type = in->getTypeID();
        QStringList names;
        for (auto it = graph->inportsBegin(); it != graph->inportsEnd(); ++it) {
            cIPortBase* candidate = *it;
            // The conversion runs the other way than for exports: values enter through the graph's
            // import and must be convertible to this input's type.
            if (candidate->getTypeID() == type || cTypeConverterBase::getTypeConverter(candidate->getTypeID(), type))
                names.append(candidate->getName());
        }
        QString name = in->getName();
        const bool accepted = askInterfaceName(
            this, tr("Multiple Ports"),
            tr("This graph already exports a port with the same type. Do you want same port to be used?"), names, name);
        if (accepted && !name.isEmpty())
            graph->createImport(in, name, false);
    }
    if (cProject* project = graph->getProject())
        project->setChanged();
}

void cPortPopup::addViewer()
{
    // qobject_cast answers null for a vanished port as well as for an input, so one test covers
    // both.
    auto* out = qobject_cast<cOPortBase*>(m_port.data());
    if (out && out->getNode())
        out->getNode()->addViewer(out);
}

void cPortPopup::addConverter()
{
    auto* out = qobject_cast<cOPortBase*>(m_port.data());
    if (out && out->getNode())
        out->getNode()->addConverter(out);
}

void cPortPopup::registerResetPort(const QString& i_station)
{
    // Only inputs have a reset port; an output would only gain a stray
    // parameter that the graph file then carries.
    auto* in = qobject_cast<cIPortBase*>(m_port.data());
    if (!in)
        return;
    // Must come before the new path is written: removeReset() finds the old output through the
    // stored path, and overwriting it first would leave the old connection standing.
    removeReset();
    cOPortBase* out = findOutput(projectOf(m_port), i_station);
    // The path is stored even if no output was found for it; the connection below needs both the
    // output and the input's port group.
    in->getParams().writeObjValue<QString>(i_station, kResetKey);
    // The direct connection runs disableDropping() inside the emission, before the output's emit
    // returns. Choosing the same output again does not double the connection.
    if (out && in->getPortGroup())
        connect(out, SIGNAL(aboutToFinish()), in->getPortGroup(), SLOT(disableDropping()),
                Qt::ConnectionType(Qt::UniqueConnection | Qt::DirectConnection));
}

void cPortPopup::removeReset()
{
    auto* in = qobject_cast<cIPortBase*>(m_port.data());
    if (!in)
        return;
    QString current;
    in->getParams().getValue<QString>(current, kResetKey);
    // Looked up while the old path is still at hand, since the parameter is cleared next.
    cOPortBase* out = findOutput(projectOf(m_port), current);
    // A value naming a node that is gone is cleared too; only a connection
    // that exists is taken down.
    in->getParams().writeObjValue<QString>(QString(), kResetKey);
    if (out && in->getPortGroup())
        disconnect(out, SIGNAL(aboutToFinish()), in->getPortGroup(), SLOT(disableDropping()));
}

void cPortPopup::showAuditWindow()
{
    if (!m_port)
        return;
    QList<QPair<qint64, QString>> buffers;
    // Waiting buffers of an input sit in the queue of its port group, while an output hands out
    // its own.
    if (auto* in = qobject_cast<cIPortBase*>(m_port.data())) {
        if (in->getPortGroup())
            buffers = in->getPortGroup()->serializeQueue(in);
    } else if (auto* out = qobject_cast<cOPortBase*>(m_port.data())) {
        buffers = out->serializeBuffers();
    }
    if (buffers.isEmpty())
        return;

    QStringList lines;
    lines.append(QStringLiteral("Time\tPort\tValue"));
    const QString path = m_port->getPortPath();
    for (const auto& buffer : qAsConst(buffers))
        lines.append(QString::number(buffer.first) + QLatin1Char('\t') + path + QLatin1Char('\t') + buffer.second
                     + QLatin1Char('\t'));

    // Owned by the main window and not by this menu, which is deleted after use and would take the
    // listing with it.
    auto* window = new QPlainTextEdit(cMainWindow::instance().getMainWindow());
    // Having a parent, the editor would otherwise be drawn inside the main window instead of as a
    // window of its own.
    window->setWindowFlag(Qt::Window, true);
    // A listing a user closes is gone; many openings must not pile up.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("portBufferListing"));
    window->setPlainText(lines.join(QLatin1Char('\n')));
    window->resize(640, 480);
    window->show();
}
