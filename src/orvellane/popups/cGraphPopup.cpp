/*
 * Builds a menu around one graph and turns each triggered entry into a call on that graph, on the
 * project manager or on a window. The constructor reads the graph's state once to decide which
 * entries are visible, enabled and checked, so the menu shows the state at its opening. Station
 * types and save modes pass through signal mappers, which turn a plain trigger into a type path or
 * a mode number for the matching slot. The slots that use the held graph test it first, because
 * that guarded pointer becomes null when the graph is deleted.
 */
#include "popups/cGraphPopup.h"

#include "catalogue/getVisibleStationTypes.h"
#include "docks/cPerformanceDialog.h"
#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include "basecore/cFileSystem.h"
#include "basecore/cObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaType>
#include <QSettings>
#include <QSignalMapper>
#include <QUrl>

namespace {

const char* const kGraphFilter = "Graph Files (*.cgraph)";

// Pairs the label of a save entry with the flags its mode hands to the graph's writer.
// Changed-only occurs just in rows that also write parameters.
struct SaveMode
{
    const char* text;
    cGraphPopup::SaveFlags flags;
};

// Mode n is entry n - 1.
const SaveMode kSaveModes[] = {
    {"Single graph file without parameters", {false, false, false}},
    {"Single graph file with all parameters", {true, false, false}},
    {"Single graph file with changed parameters", {true, false, true}},
    {"Multiple graph files without parameters", {false, true, false}},
    {"Multiple graph files with all parameters", {true, true, false}},
    {"Multiple graph files with changed parameters", {true, true, true}},
};

// A null node, or one without a project, counts as not playing, so the entries that depend on this
// stay enabled.
bool projectPlays(const cDfpNode* i_node)
{
    cProject* project = i_node ? i_node->getProject() : nullptr;
    return project && project->isPlaying();
}

// Falls back to 1 when the parameter is missing, invalid or not readable as an int, so the caller
// has a number to show in any case.
int currentThreadingMode(const cGraph* i_graph)
{
    int mode = 1;
    cObj* parameter = i_graph->getParam(QStringLiteral("threadingMode"));
    if (!parameter || !parameter->isValid() || !parameter->getValue<int>(mode))
        return 1;
    return mode;
}

} // namespace

// Modes count from 1 and the table from 0: mode 4 reads entry 3, multiple files without
// parameters. Numbers such as 0 or 7 become 6 before the lookup, which keeps the index inside the
// table.
cGraphPopup::SaveFlags cGraphPopup::saveFlags(int i_mode)
{
    if (i_mode < 1 || i_mode > 6)
        i_mode = 6;
    return kSaveModes[i_mode - 1].flags;
}

cGraphPopup::cGraphPopup(cGraph* i_graph, bool i_showRemove, bool i_showVisualize) : QMenu(nullptr), m_graph(i_graph)
{
    // The function-local static makes the registration run once, at the first menu built, however
    // many menus follow.
    static const int graphType = qRegisterMetaType<cGraph*>("cGraph *");
    (void)graphType;

    // While the project plays, the entries that change the graph's structure, its enabled state or
    // its threading mode are greyed out; saving and viewing stay available.
    const bool plays = projectPlays(i_graph);
    const bool isProject = i_graph && i_graph->isProject();

    m_addStationMenu = addMenu(QStringLiteral("Add Station"));
    QStringList types = getVisibleStationTypes();
    // Case-sensitive order puts capitals before small letters. Submenus are created as their first
    // type turns up, so this order also decides theirs.
    types.sort(Qt::CaseSensitive);
    for (const QString& type : qAsConst(types))
        addStationEntry(m_addStationMenu, type, type);
    m_addStationMenu->setEnabled(!plays);

    m_addGraphMenu = addMenu(QStringLiteral("Add Graph"));
    m_addGraphMenu->addAction(tr("Empty"), this, &cGraphPopup::addSubgraph);
    m_addGraphMenu->addAction(tr("From File"), this, &cGraphPopup::addSubgraphFromFile);
    m_addGraphMenu->setEnabled(!plays);

    m_enableAction = addAction(tr("Enable"));
    m_enableAction->setCheckable(true);
    m_enableAction->setChecked(i_graph && i_graph->isEnabled());
    m_enableAction->setEnabled(!plays);
    if (i_graph)
        connect(m_enableAction, &QAction::triggered, i_graph, &cGraph::setEnabled);

    m_removeAction = addAction(tr("Remove"));
    m_removeAction->setVisible(i_showRemove);
    m_removeAction->setEnabled(!plays);
    // A project has no parent graph to be taken out of, so Remove on it starts a new project
    // instead. Other graphs go through removeGraph, which ignores projects.
    if (isProject)
        connect(m_removeAction, SIGNAL(triggered()), &cProjectManager::instance(), SLOT(newProject()));
    else
        connect(m_removeAction, &QAction::triggered, this, &cGraphPopup::removeGraph);

    addSeparator();

    m_performanceAction = addAction(tr("Performance"));
    m_performanceAction->setCheckable(true);
    m_performanceAction->setVisible(isProject);
    if (isProject) {
        cPerformanceDialog* performance = cPerformanceDialog::instance();
        // The check mark is set before the connection is made; the other way round, setting it
        // would already send toggled to the dialog.
        m_performanceAction->setChecked(performance->isVisible());
        connect(m_performanceAction, &QAction::toggled, performance, &QWidget::setVisible);
    }

    m_threadingAction = addAction(tr("Threading Mode"));
    m_threadingAction->setVisible(isProject);
    m_threadingAction->setEnabled(!plays);
    connect(m_threadingAction, &QAction::triggered, this, &cGraphPopup::setThreadingMode);

    addSeparator();

    m_visualizeAction = addAction(tr("Visualize Graph"));
    m_visualizeAction->setVisible(i_showVisualize && i_graph && !i_graph->isHidden());
    // The action carries the graph itself, and showDataFlowGraph reads it back from the sender
    // when it is called without an argument.
    m_visualizeAction->setData(QVariant::fromValue(i_graph));
    // The string form picks the slot's variant without arguments, which its default parameter
    // provides. The signal's checked flag is thereby dropped and the slot sees a null graph.
    connect(m_visualizeAction, SIGNAL(triggered()), this, SLOT(showDataFlowGraph()));

    addSeparator();

    const QString fileName = i_graph ? i_graph->getFilename() : QString();
    QString editorText = QStringLiteral("View in External Editor");
    if (!fileName.isEmpty())
        editorText += QStringLiteral(" (") + QFileInfo(fileName).fileName() + QStringLiteral(")");
    m_editorAction = addAction(editorText);
    m_editorAction->setVisible(!fileName.isEmpty());
    connect(m_editorAction, &QAction::triggered, this, &cGraphPopup::openFile);

    m_saveMenu = addMenu(QStringLiteral("Save Graph"));
    auto* saveMapper = new QSignalMapper(this);
    // The mapped number is the mode, not the table index, because writeGraph passes it on to
    // saveFlags. The bounds must match the table and the range check there.
    for (int mode = 1; mode <= 6; ++mode) {
        QAction* action = m_saveMenu->addAction(QString::fromLatin1(kSaveModes[mode - 1].text));
        saveMapper->setMapping(action, mode);
        connect(action, &QAction::triggered, saveMapper, qOverload<>(&QSignalMapper::map));
    }
    connect(saveMapper, &QSignalMapper::mappedInt, this, &cGraphPopup::writeGraph);
}

cGraphPopup::~cGraphPopup() = default;

cGraph* cGraphPopup::getGraph() const
{
    return m_graph;
}

// Consumes one path part per call and recurses with the rest. For "A/B/C" it finds or creates
// submenu A, then B inside it, and adds action C there. The full name travels along unchanged,
// since createStation needs the whole path and not just the last part.
void cGraphPopup::addStationEntry(QMenu* i_menu, const QString& i_path, const QString& i_fullName)
{
    const int slash = i_path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        QAction* action = i_menu->addAction(i_path);
        action->setObjectName(i_fullName);
        auto* mapper = new QSignalMapper(this);
        mapper->setMapping(action, i_fullName);
        connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
        connect(mapper, &QSignalMapper::mappedString, this, &cGraphPopup::createStation);
        return;
    }
    const QString part = i_path.left(slash);
    QMenu* sub = nullptr;
    // Only direct children are searched: with "A/B/C" and "B/D", a deep search from the top menu
    // could find the B inside A and put D there.
    for (QMenu* child : i_menu->findChildren<QMenu*>(part, Qt::FindDirectChildrenOnly)) {
        sub = child;
        break;
    }
    if (!sub) {
        sub = i_menu->addMenu(part);
        // The search above matches object names, not titles. Without this name, each type of a
        // group would open another submenu with the same title.
        sub->setObjectName(part);
    }
    addStationEntry(sub, i_path.mid(slash + 1), i_fullName);
}

void cGraphPopup::createStation(const QString& i_path)
{
    if (m_graph)
        m_graph->addStation(i_path, QString(), nullptr, -1);
}

void cGraphPopup::addSubgraph()
{
    // The graph makes "sub" unique, so a second empty sub-graph gets a name
    // of its own.
    if (m_graph)
        m_graph->createGraph(nullptr, QStringLiteral("sub"));
}

void cGraphPopup::addSubgraphFromFile()
{
    if (!m_graph)
        return;
    QSettings settings;
    settings.beginGroup(QStringLiteral("GraphPopup"));
    cPrompt::OpenFileRequest request;
    request.title = tr("Open file");
    request.directory = settings.value(QStringLiteral("dir")).toString();
    request.filter = QString::fromLatin1(kGraphFilter);
    request.parent = this;
    const QString name = cPrompt::getOpenFileName(request);
    // An empty name means the dialog was cancelled; the remembered location then stays as it was.
    if (name.isEmpty())
        return;
    if (QFileInfo::exists(name))
        m_graph->createGraphFromFile(name);
    settings.setValue(QStringLiteral("dir"), name);
}

void cGraphPopup::writeGraph(int i_mode)
{
    if (!m_graph)
        return;
    const SaveFlags flags = saveFlags(i_mode);

    QString proposal;
    cProject* project = cProjectManager::instance().getProject();
    // A location is proposed only if both the project and this graph already have a file name;
    // otherwise the dialog gets an empty one.
    if (project && !project->getFilename().isEmpty() && !m_graph->getFilename().isEmpty())
        proposal = cFileSystem::extractDirName(m_graph->getFilename())
                 + cFileSystem::extractFileName(m_graph->getFilename(), true);

    cPrompt::SaveFileRequest request;
    request.title = tr("Save dataflow");
    request.directory = proposal;
    request.filter = QString::fromLatin1(kGraphFilter);
    request.parent = this;
    const QString chosen = cPrompt::getSaveFileName(request);
    if (chosen.isEmpty())
        return;

    // The absolute name lets flowcore put the sub-graph files and the
    // companion beside the chosen file; the process's current folder stays
    // as it is, for workers that may be reading relative names meanwhile.
    const QString absolute = QFileInfo(chosen).absoluteFilePath();
    if (m_graph->writeGraph(absolute, flags.withParams, flags.multipleFiles, flags.changedOnly)) {
        // Only writing the whole project clears its changed state, since saving a sub-graph leaves
        // the rest of the project unsaved. The check also makes the downcast valid.
        if (m_graph->isProject())
            static_cast<cProject*>(m_graph.data())->resetChanged();
        return;
    }
    cPrompt::Question question;
    question.icon = cPrompt::EIcon::Warning;
    question.title = tr("Save dataflow");
    question.text = tr("The file could not be saved.");
    question.buttons = cPrompt::Ok;
    cPrompt::ask(question);
}

void cGraphPopup::openFile()
{
    if (!m_graph || m_graph->getFilename().isEmpty())
        return;
    const QString fileName = m_graph->getFilename();
    // A file name on its own is resolved against the current folder, because a file URL needs a
    // full path. If the desktop finds no program to open it, the failure goes to the error trace
    // and no dialog appears.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()))) {
        cTracer::cerr << QStringLiteral("No editor connected to ") + fileName;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

void cGraphPopup::setThreadingMode()
{
    if (!m_graph)
        return;
    const int current = currentThreadingMode(m_graph);
    cPrompt::IntRequest request;
    request.title = tr("Threading Mode");
    request.label = tr("Please enter the desired threading mode.\nThe mode is specified by its number of threads "
                       "(max. 100). \n-1 means automatic mode. 0 is currently not supported and behaves like 1.");
    request.value = current;
    request.minimum = -1;
    request.maximum = 100;
    request.step = 1;
    request.parent = cMainWindow::instance().getMainWindow();
    int value = current;
    // Cancelling, or confirming the number already shown, leaves the parameter unwritten.
    if (!cPrompt::getInt(request, value) || value == current)
        return;
    cObj* parameter = m_graph->getParam(QStringLiteral("threadingMode"));
    if (parameter && parameter->isValid())
        parameter->writeObjValue<int>(value, QString());
}

void cGraphPopup::showDataFlowGraph(cGraph* i_graph)
{
    // The graph comes from the argument first, then from the action that sent the signal, and for
    // a direct call without a sending action from this menu's own visualize entry.
    cGraph* graph = i_graph;
    if (!graph) {
        if (auto* action = qobject_cast<QAction*>(sender()))
            graph = action->data().value<cGraph*>();
        else if (m_visualizeAction)
            graph = m_visualizeAction->data().value<cGraph*>();
    }
    if (!graph)
        return;
    // The main window opens the graph's view window, or brings it forward.
    if (OrvellaneWidget* window = OrvellaneWidget::instance())
        window->showGraphWindow(graph);
}

void cGraphPopup::removeGraph()
{
    cGraph* graph = m_graph;
    // Projects and graphs without a parent graph are left alone, as there is no parent to take
    // them out of.
    if (!graph || graph->isProject() || !graph->getGraph())
        return;
    graph->destroy();
    graph->getGraph()->removeChild(graph);
}
