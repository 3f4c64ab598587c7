// The main window keeping the shell's actions in step with the project
// (running, stepping, stopped, changed, data sources, recording), the speed
// box, the performance toggle, the windows it opens on request, the style
// switches and the station documentation pages.

#include "window/OrvellaneWidget.h"

#include "ui_MainWindow.h"

#include "dialogs/cPluginManager.h"
#include "dialogs/cTipOfDay.h"
#include "dialogs/cTutorialGallery.h"
#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "include/cIncludeWidget.h"
#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowNavigator.h"
#include "window/ProxyStyle.h"

#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterWidget.h"

#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cEvent.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Looks up the shell's actions by name and sets their checked, enabled and visible states as the
// project starts, stops, changes or records. projectStarted() and projectStopped() are
// counterparts: the second undoes either kind of start and settles the state label one event loop
// turn later, using m_pauseAsked. The gallery and the include view are held in QPointer members,
// which updateMenus() reads back into their actions. A style switch exchanges the base of one
// application-wide proxy style. Documentation pages open only below an https address configured in
// the registry.
const QString kRecorderPattern = QStringLiteral("sink/*Recorder");

// Callers test the result for null, so a shell without an action of that name simply skips that
// update.
QAction* shellAction(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// The enabled recorder stations of the current project (in enabled graphs).
QList<cStation*> enabledRecorders()
{
    cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return {};
    return project->findAllStations(kRecorderPattern, true);
}

QString demangled(const char* i_name)
{
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. Any status
    // but 0 means the name could not be read, and the raw name is returned instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(i_name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? QString::fromLatin1(text.get()) : QString::fromLatin1(i_name);
}

// A configured web address, only when it is an https address.
QUrl configuredHttpsAddress(const QString& i_path)
{
    // The checks run in this order because each needs the one before: the entry exists, is valid,
    // converts to a string, and the string is not empty. Each failure writes one error line and
    // gives an invalid QUrl, so callers test isValid() and stay silent themselves.
    QString text;
    const cObj* entry = cReg::instance().getData(i_path);
    if (!entry || !entry->isValid() || !entry->getValue(text) || text.isEmpty()) {
        cTracer::cerr << "No web address is configured under \"" << i_path << "\".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return QUrl();
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        cTracer::cerr << "The web address under \"" << i_path << "\" is not an https address: " << text;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return QUrl();
    }
    return url;
}

// The docks that follow their actions, as the window builds them.
struct DockRow
{
    // The dock is a pointer to a member of the form, so the table can be constant and is resolved
    // against m_ui when it is used. A new dock that should follow an action needs only another
    // row.
    const char* action;
    QDockWidget* Ui_MainWindow::*dock;
};

const DockRow kDockRows[] = {
    {"actionLogWindow", &Ui_MainWindow::logWindowDockWidget},
    {"actionDataflowNavigator", &Ui_MainWindow::dataFlowDockWidget},
    {"actionStationParameter", &Ui_MainWindow::parameterDockWidget},
    {"actionStationFactory", &Ui_MainWindow::stationFactoryDockWidget},
    {"actionSystemInformation", &Ui_MainWindow::performanceDockWidget},
    {"actionTracerConfiguration", &Ui_MainWindow::tracerDockWidget},
    {"actionAuditOverview", &Ui_MainWindow::auditDockWidget},
};

} // namespace

// ---------------------------------------------------------------------------
// Actions following the project

void OrvellaneWidget::updateMenus()
{
    // A QPointer turns null when its widget is deleted, so the check mark tells whether the window
    // still exists, not whether it is visible.
    if (QAction* action = shellAction("actionIncludeDependencies"))
        action->setChecked(!m_includeWidget.isNull());
    if (QAction* action = shellAction("actionTutorialGallery"))
        action->setChecked(!m_tutorialGallery.isNull());
    // isVisible() is also false while the main window itself is hidden, so a call before it is
    // shown unchecks these actions.
    for (const DockRow& row : kDockRows)
        if (QAction* action = shellAction(row.action))
            action->setChecked((m_ui->*row.dock)->isVisible());
}

void OrvellaneWidget::projectChanged(bool i_changed)
{
    // Only on a change of the mark: a player changes its project many times a
    // second, and under a title without the placeholder (a plug-in may set
    // one) Qt warns at every call.
    if (isWindowModified() != i_changed)
        setWindowModified(i_changed);
    // Evaluated on every call, even when the modified mark stays the same: adding, removing or
    // disabling a recorder station in an already changed project must still reach both actions.
    const bool recorders = !enabledRecorders().isEmpty();
    for (const char* name : {"actionStartRecording", "actionRecorderFilename"})
        if (QAction* action = shellAction(name))
            action->setEnabled(recorders);
}

// A positive i_cycles is a run of that many steps, as with startProject(1) after a drop; zero or
// less is a continuous run. Stepping keeps play visible but disabled and checks the step action. A
// continuous run hides play, disables step and shows pause or stop in its place.
void OrvellaneWidget::projectStarted(int i_cycles)
{
    const bool stepping = i_cycles > 0;
    if (QAction* action = shellAction("actionEmptyProject"))
        action->setEnabled(false);
    if (QAction* play = shellAction("actionProgramPlay")) {
        play->setVisible(stepping);
        if (stepping)
            play->setEnabled(false);
    }
    if (QAction* step = shellAction("actionStationStep")) {
        step->setChecked(stepping);
        if (!stepping)
            step->setEnabled(false);
    }
    if (!stepping) {
        // Exactly one of the two actions is shown: pause when the project supports it, otherwise
        // stop. Without a project the answer is stop.
        cProject* project = cProjectManager::instance().getProject();
        const bool pause = project && project->supportsPause();
        if (QAction* action = shellAction("actionProgramPause"))
            action->setVisible(pause);
        if (QAction* action = shellAction("actionProgramStop"))
            action->setVisible(!pause);
        if (QAction* action = shellAction("actionProgramFreeze"))
            action->setEnabled(true);
    }
    // Speed and new stations are locked for both kinds of run; projectStopped() unlocks them.
    m_speedBox->setEnabled(false);
    if (m_addStationButton)
        m_addStationButton->setEnabled(false);
    // Forgets a request left from an earlier run, which would otherwise label the next ordinary
    // stop "Paused".
    m_pauseAsked = false;
    if (m_stateLabel)
        m_stateLabel->setText(QStringLiteral("Playing"));
}

// Resets the actions of both kinds of run without asking which one ended, so it is also harmless
// when no start came before it.
void OrvellaneWidget::projectStopped()
{
    if (QAction* action = shellAction("actionEmptyProject"))
        action->setEnabled(true);
    if (QAction* play = shellAction("actionProgramPlay")) {
        play->setVisible(true);
        play->setEnabled(true);
    }
    for (const char* name : {"actionProgramPause", "actionProgramStop"})
        if (QAction* action = shellAction(name))
            action->setVisible(false);
    if (QAction* step = shellAction("actionStationStep")) {
        step->setChecked(false);
        step->setEnabled(true);
    }
    // Freeze only has a meaning during a continuous run, so it is unchecked as well as disabled;
    // the next run then does not begin with a checked freeze.
    if (QAction* freeze = shellAction("actionProgramFreeze")) {
        freeze->setEnabled(false);
        freeze->setChecked(false);
    }
    m_speedBox->setEnabled(true);
    if (m_addStationButton)
        m_addStationButton->setEnabled(true);
    // The pause action's own handler stops the project before the window
    // hears of the request: the state is settled once both have run.
    QTimer::singleShot(0, this, [this] {
        // The project is fetched again because it may have been replaced or started anew before
        // the timer fired. If it plays again, the label keeps the "Playing" that projectStarted()
        // wrote.
        const cProject* project = cProjectManager::instance().getProject();
        if (project && project->isPlaying())
            return;
        if (m_stateLabel)
            m_stateLabel->setText(m_pauseAsked ? QStringLiteral("Paused") : QStringLiteral("Stopped"));
        m_pauseAsked = false;
    });
}

// With no data source there is nothing to play or step, so a count of 0 disables both actions and
// any other count enables them.
void OrvellaneWidget::dataSourceCountChanged(unsigned int i_number)
{
    for (const char* name : {"actionProgramPlay", "actionStationStep"})
        if (QAction* action = shellAction(name))
            action->setEnabled(i_number != 0);
}

void OrvellaneWidget::projectIsWorking(unsigned int i_speed)
{
    if (QLabel* label = cMainWindow::instance().getStatusLabel(0))
        label->setText(QStringLiteral("Processing ") + QString::number(i_speed) + QStringLiteral(" per second"));
}

void OrvellaneWidget::cpsEditChanged()
{
    cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return;
    // The text is read with the box's own locale, so "2,5" under a German locale gives 2.5. Text
    // that does not parse gives 0.
    project->setTimeScale(m_speedBox->locale().toDouble(m_speedBox->text()));
}

// ---------------------------------------------------------------------------
// Recording

void OrvellaneWidget::toggleRecording(bool on)
{
    cProject* project = cProjectManager::instance().getProject();
    if (!project)
        return;
    if (on) {
        // The click has already checked the action; a refused start takes the mark back so that it
        // does not claim a recording that never began.
        if (!project->startRecording())
            if (QAction* action = shellAction("actionStartRecording"))
                action->setChecked(false);
    } else {
        project->stopRecording();
    }
}

void OrvellaneWidget::recordingStarted(cEvent*)
{
    // Recording can also begin without a click on the action, so the mark is set from the event.
    // The file name stays locked until recordingStopped() releases it.
    if (QAction* action = shellAction("actionStartRecording"))
        action->setChecked(true);
    if (QAction* action = shellAction("actionRecorderFilename"))
        action->setEnabled(false);
}

void OrvellaneWidget::recordingStopped(cEvent*)
{
    if (QAction* action = shellAction("actionStartRecording"))
        action->setChecked(false);
    if (QAction* action = shellAction("actionRecorderFilename"))
        action->setEnabled(true);
}

// Asks once for each enabled recorder, one dialog after the other. Cancelling one leaves that
// recorder's file name as it is and goes on to the next.
void OrvellaneWidget::selectRecorderFilename()
{
    for (cStation* station : enabledRecorders()) {
        // The stations were found by the pattern of their type name, which does not prove their
        // class; those that are not recorders by class are passed over.
        auto* recorder = dynamic_cast<cAbstractRecorderStation*>(station);
        if (!recorder)
            continue;
        QSettings settings;
        settings.beginGroup(QStringLiteral("Recorder"));
        QString start;
        // The dialog starts at the recorder's present file, or at the last one chosen for any
        // recorder when it has none.
        if (!recorder->getParams().getValue(start, QStringLiteral("filename")) || start.isEmpty())
            start = settings.value(QStringLiteral("directory")).toString();

        QString preselected;
        QStringList filters = recorder->getFileFilters(preselected);
        // The dialog opens on its first filter, so the preselected one leads.
        if (!preselected.isEmpty()) {
            // Removing before prepending keeps the filter from appearing twice: with A, B, C and B
            // preselected, the dialog gets "B;;A;;C".
            filters.removeAll(preselected);
            filters.prepend(preselected);
        }

        cPrompt::SaveFileRequest request;
        request.title = QStringLiteral("Select filename for ") + recorder->getPathName();
        request.directory = start;
        request.filter = filters.join(QStringLiteral(";;"));
        request.parent = cMainWindow::instance().getMainWindow();
        const QString file = cPrompt::getSaveFileName(request);
        if (!file.isEmpty()) {
            // Through the value tree, so that the recorder hears of it.
            recorder->getParams().writeObjValue<QString>(file, QStringLiteral("filename"));
            // The whole file path is stored, not just its folder. A later recorder in this same
            // loop that has no file name yet already starts from it.
            settings.setValue(QStringLiteral("directory"), file);
        }
        settings.endGroup();
    }
}

// ---------------------------------------------------------------------------
// Windows opened on request

void OrvellaneWidget::showStationParamDialog()
{
    // The parameter node travels in the data of the triggering action, so a direct call, which has
    // no sender, does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    cObj* node = action->data().value<cObj*>();
    if (!node || !node->isValid() || !node->isMap())
        return;
    // The editor owns its copy and deletes itself, and the copy, on close.
    auto* copy = static_cast<cMapObj*>(static_cast<cMapObj*>(node)->clone());
    new cParameterWidget(copy, true, true, this);
}

void OrvellaneWidget::showPerfButtonTriggered(bool i_state)
{
    // Only an existing setting is written; none is created here. The columns are fitted to their
    // contents in either case.
    cObj* setting = cReg::instance().getData(QStringLiteral("globals/GUI/showPerformance"));
    if (setting && setting->isValid())
        setting->writeObjValue<bool>(i_state, QString());
    m_ui->dataFlowNavigator->resizeColumnToContents(0);
    m_ui->dataFlowNavigator->resizeColumnToContents(1);
}

void OrvellaneWidget::showTutorialGallery(bool i_state)
{
    if (i_state) {
        // sender() is an action only when the slot runs through an action's signal, so a direct
        // call passes false.
        const bool fromMenu = qobject_cast<QAction*>(sender()) != nullptr;
        m_tutorialGallery = new cTutorialGallery(fromMenu, this);
    } else if (m_tutorialGallery) {
        m_tutorialGallery->close();
    }
}

void OrvellaneWidget::showIncludeDependencies(bool)
{
    // The argument is ignored: whether the view exists decides. One call opens it, the next one
    // closes it.
    if (m_includeWidget) {
        // Closed on request: the action stays as the user set it.
        disconnect(m_includeWidget.data(), &QObject::destroyed, nullptr, nullptr);
        m_includeWidget->close();
        return;
    }
    auto* view = new cIncludeWidget;
    m_includeWidget = view;
    // Set before createGraph(), so that the close() on failure also deletes the view, which has no
    // parent yet to do so.
    view->setAttribute(Qt::WA_DeleteOnClose);
    if (!view->createGraph()) {
        view->close();
        return;
    }
    // Qt::Window keeps the view a window of its own although the main window now owns it.
    // setParent() hides a widget, so show() has to come after it.
    view->setParent(this, Qt::Window);
    // When the user closes the window itself, its destruction toggles the action back. The closing
    // branch above cuts this connection first, since the click there has already toggled the
    // action.
    if (QAction* action = shellAction("actionIncludeDependencies"))
        connect(view, &QObject::destroyed, action, &QAction::toggle);
    view->show();
}

// The order matters: settings are read before the frame is shown, the surrounding window is then
// placed, and the content is fitted last, because fitting depends on the final size.
void OrvellaneWidget::showGraphWindow(cDfpNode* i_node)
{
    if (!i_node)
        return;
    auto* frame = new cDataFlowWidgetFrame(i_node);
    // Deleted on close in either case: a view without a layout engine
    // closes at once (it has said why).
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (!frame->hasLayoutEngine()) {
        frame->close();
        return;
    }
    // Selecting a node in the graph selects it in the navigator as well.
    connect(frame->getView(), &cDataFlowWidget::nodeSelectedSig, m_ui->dataFlowNavigator,
            &cDataFlowNavigator::nodeSelectedSlot);
    {
        QSettings settings(cMainWindow::instance().getProjectSettingsFilename(), QSettings::IniFormat);
        frame->readSettings(settings);
    }
    frame->show();
    // Inside an MDI area the frame sits in a subwindow, which has to be shown too. Only such a
    // subwindow is placed afterwards.
    if (QWidget* outer = frame->parentWidget())
        outer->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
        placeInsideArea(sub);
    // Shown at its final size, the view fits its graph once.
    frame->getView()->fitContent();
}

void OrvellaneWidget::placeInsideArea(QMdiSubWindow* i_sub)
{
    QMdiArea* area = i_sub->mdiArea();
    if (!area)
        return;
    const QRect visible = area->viewport()->rect();
    // Wide enough for its tool bars, never wider than the area.
    const QSize wanted = i_sub->sizeHint().expandedTo(i_sub->minimumSizeHint()).expandedTo(i_sub->size());
    // Bounding the size first guarantees that the moves below can succeed on both sides. In an 800
    // by 600 area, a 400 by 300 window at (700, 500) has its right edge at 1099 and its bottom at
    // 799; they move to 799 and 599, which puts the window at (400, 300).
    const QSize size = wanted.boundedTo(visible.size());
    QRect placed(i_sub->pos(), size);
    if (placed.right() > visible.right())
        placed.moveRight(visible.right());
    if (placed.bottom() > visible.bottom())
        placed.moveBottom(visible.bottom());
    // Catches a window that lay beyond the left or top edge, for example x = -50, which becomes 0.
    if (placed.left() < visible.left())
        placed.moveLeft(visible.left());
    if (placed.top() < visible.top())
        placed.moveTop(visible.top());
    i_sub->setGeometry(placed);
}

void OrvellaneWidget::openPluginManager()
{
    // Lives on the stack: exec() blocks until the dialog is closed, and it is destroyed on return.
    cPluginManager manager(this);
    manager.exec();
}

void OrvellaneWidget::findInNavigator(cStation* i_station)
{
    if (!i_station)
        return;
    const QModelIndex index = cDataFlowModel::instance()->indexOfNode(i_station);
    m_ui->dataFlowNavigator->setCurrentIndex(index);
    m_ui->dataFlowNavigator->scrollTo(index);
}

void OrvellaneWidget::showTipOfDay()
{
    // The first argument tells a request from the menu from a direct call. The main window is
    // passed as the parent; no pointer is kept here.
    new cTipOfDay(qobject_cast<QAction*>(sender()) != nullptr, this);
}

void OrvellaneWidget::helpInfo()
{
    const QUrl page = configuredHttpsAddress(QStringLiteral("globals/web/help"));
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

// ---------------------------------------------------------------------------
// Styles

void OrvellaneWidget::switchStyle(const char* i_action, const QString& i_key)
{
    // A style this platform lacks is offered disabled; asked for anyway, it
    // leaves the style and the checks as they are.
    if (!QStyleFactory::keys().contains(i_key, Qt::CaseInsensitive))
        return;
    // Runs before the check for the style already in use: clicking the active style's action may
    // have unchecked it, and this restores the mark even though nothing else changes.
    for (const char* name : {"actionWindowsStyle", "actionWindowsXPStyle", "actionVistaStyle", "actionFusionStyle"})
        if (QAction* action = shellAction(name))
            action->setChecked(qstrcmp(name, i_action) == 0);

    // With a proxy installed, the style the user sees is its base, so that one is compared. Styles
    // made by QStyleFactory carry their key as object name.
    QStyle* current = QApplication::style();
    auto* proxy = qobject_cast<QProxyStyle*>(current);
    const QStyle* base = proxy ? proxy->baseStyle() : current;
    if (base && base->objectName().compare(i_key, Qt::CaseInsensitive) == 0)
        return;
    QStyle* chosen = QStyleFactory::create(i_key);
    if (!chosen)
        return;
    // The first switch installs the proxy, and the application takes ownership of it. Later
    // switches keep that proxy and only exchange its base.
    if (!proxy) {
        proxy = new ProxyStyle;
        proxy->setBaseStyle(chosen);
        QApplication::setStyle(proxy);
        return;
    }
    // The proxy takes ownership of the new base. Exchanging it does not notify the widgets, so
    // each one is given the proxy again to be polished and redrawn with it.
    proxy->setBaseStyle(chosen);
    for (QWidget* widget : QApplication::allWidgets())
        widget->setStyle(proxy);
}

// This slot and the three after it only pair an action name with a QStyleFactory key; the name
// must match the list in switchStyle(), or no action would end up checked.
void OrvellaneWidget::switch2WindowsStyle()
{
    switchStyle("actionWindowsStyle", QStringLiteral("windows"));
}

void OrvellaneWidget::switch2WindowsXPStyle()
{
    switchStyle("actionWindowsXPStyle", QStringLiteral("windowsxp"));
}

void OrvellaneWidget::switch2VistaStyle()
{
    switchStyle("actionVistaStyle", QStringLiteral("windowsvista"));
}

void OrvellaneWidget::switch2FusionStyle()
{
    switchStyle("actionFusionStyle", QStringLiteral("fusion"));
}

// ---------------------------------------------------------------------------
// Station documentation

QString OrvellaneWidget::stationHelpPage(const QString& i_text)
{
    // Two kinds of text arrive here. Anything that starts with "class" is taken as a class name at
    // once; other text is treated as a station type and turned into its class name first.
    QString s = i_text;
    if (!s.startsWith(QLatin1String("class"))) {
        cStation* station = nullptr;
        try {
            // The class behind a registered type is learned from a temporary instance. An
            // exception counts the same as an unknown type: no page.
            station = cStation::create(i_text);
        } catch (...) {
            station = nullptr;
        }
        if (!station)
            return QString();
        // typeid on the dereferenced station gives the actual class, not cStation. The name is
        // read before the instance is handed to deleteLater().
        s = QStringLiteral("class ") + demangled(typeid(*station).name());
        station->deleteLater();
    }
    // Only a class name becomes a page name: identifiers joined by "::",
    // template arguments at most, nothing that could leave the folder.
    static const QRegularExpression className(
        QStringLiteral("^class [A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(<[A-Za-z0-9_:<>, ]*>)?$"));
    if (!className.match(s).hasMatch())
        return QString();

    // Drops the blank at index 5, after "class". "class ab::MyView" becomes "classab::MyView",
    // then "classab_1_1MyView", then "classab_1_1_My_View", and is returned as
    // "classab_1_1_my_view.html".
    s.remove(5, 1);
    s.replace(QStringLiteral("::"), QStringLiteral("_1_1"));
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            s.insert(i, QLatin1Char('_'));
            // The insertion moved the capital one place on. Without this extra step the loop would
            // meet the same capital again and never end.
            ++i;
        }
    }
    return s.toLower() + QStringLiteral(".html");
}

void OrvellaneWidget::showStationHelp(const QString& i_text)
{
    const QString page = stationHelpPage(i_text);
    if (page.isEmpty()) {
        cTracer::cerr << "No documentation page for \"" << i_text << "\".";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    QUrl url = configuredHttpsAddress(QStringLiteral("globals/web/stationDoc"));
    if (!url.isValid())
        return;
    // The configured address may end with a slash or not: "/doc" and "/doc/" both lead to "/doc/"
    // plus the page. Only the path is replaced, so the checked scheme and host stay.
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + page);
    QDesktopServices::openUrl(url);
}
