/*
 * Shows the parameters of the node, port or channel selected last in the node tree, and clears
 * itself when that object disappears. A selection builds a new parameter model behind one
 * permanent proxy, which leaves out rows flagged as hidden. The model has to be replaced before
 * the new object is watched, because replacing drops the old watches. When one node follows
 * another, the expansion of the old one is written to QSettings under its path and read back when
 * it is selected again. A numeric parameter can get a slider window that writes the value and then
 * triggers a repeat or a step.
 */
#include "navigator/cParameterNavigator.h"

#include "common/columnFit.h"

#include "navigator/cDataFlowNavigator.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cRange.h"
#include "basecore/cReg.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cItemDelegate.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterModel.h"
#include "window/OrvellaneWidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <cmath>
#include <functional>

namespace {

// Bits of cObj::getFlags(). The first is tested by the proxy filter, the other two by menuFor():
// the removable bit on the parent vector, the extendable bit on the object itself.
constexpr int kHiddenFlag = 0x20;
constexpr int kRemovableFlag = 0x200;
constexpr int kExtendableFlag = 0x400;
const QString kGroup = QStringLiteral("ParameterView");

bool projectPlays()
{
    cProject* project = cProjectManager::instance().getProject();
    return project && project->isPlaying();
}

bool hasFlag(const cObj* i_obj, int i_flag)
{
    return i_obj && (int(i_obj->getFlags()) & i_flag);
}

// o_value counts only when this returns true; null, the void object and containers are turned down
// before the conversion is tried.
bool numberOf(cObj* i_obj, double& o_value)
{
    return i_obj && i_obj != cObj::voidObject() && !i_obj->isContainer() && i_obj->getValue<double>(o_value);
}

// Gives six significant digits and adds no separator: 1234567 appears as 1.23457e+06 right behind
// the key.
QString valueText(const QString& i_key, double i_value)
{
    return i_key + QString::number(i_value, 'g', 6);
}

// Maps whole slider positions to values: position p stands for p * m_step + m_min. ask() has to
// return true before the slider is shown, since it sets the bounds and connects moved().
class ObjSlider : public QSlider
{
public:
    ObjSlider(cObj* i_obj, QLabel* i_label, const QString& i_pathName)
        : QSlider(Qt::Horizontal), m_obj(i_obj), m_label(i_label), m_pathName(i_pathName)
    {
    }

    // Asks the bounds and the step; false when they leave no steps.
    bool ask()
    {
        double low = 0.0;
        double high = 0.0;
        if (cObj* range = m_obj->getMetaData(QStringLiteral("range"))) {
            cRange<double> r;
            if (range != cObj::voidObject() && range->getValue(r)) {
                low = r.getMin();
                high = r.getMax();
            }
        }
        // Missing metadata leaves both bounds at 0, so it takes this path like a range of zero
        // width and gets nearly the full int range.
        if (high - low == 0.0) {
            low = -2147483647.0;
            high = 2147483647.0;
        }
        // The minimum entered here is the lower limit of the next prompt. If both prompts for the
        // bounds fail, they return their initial 0, the bounds are equal and ask() gives up.
        m_min = askNumber(QStringLiteral("Enter min. value! (%1)").arg(low), 0.0, low, high);
        m_max = askNumber(QStringLiteral("Enter max. value! (%1)").arg(high), 0.0, m_min, high);
        m_step = askNumber(QStringLiteral("Enter step size!"), 1.0, 1e-10, std::fabs(m_max - m_min));
        // Equal bounds, or a step rounded to nothing, leave no positions.
        if (!(m_max > m_min) || !(m_step > 0.0))
            return false;
        // The quotient can overflow to infinity with huge bounds and a tiny step, hence the check.
        // The maximum is cut to a whole number and to the int limit: bounds 0 and 10 with step 3
        // give 3.33, so 3 is the last position and 9 the highest value.
        m_steps = (m_max - m_min) / m_step;
        if (!std::isfinite(m_steps))
            return false;
        setMinimum(0);
        setMaximum(int(std::min(m_steps, 2147483647.0)));
        double value = 0.0;
        if (!numberOf(m_obj, value))
            value = 0.0;
        // Rounds toward zero and clamps to the slider's positions: value 4.9 with minimum 0 and
        // step 0.5 gives 9.8, so position 9. The signal is connected after setValue(), otherwise
        // opening the slider would write 4.5 over the 4.9.
        const double start = std::trunc((value - m_min) / m_step);
        setValue(int(std::max(0.0, std::min(start, double(maximum())))));
        connect(this, &QSlider::valueChanged, this, [this](int i_position) { moved(i_position); });
        return true;
    }

private:
    // Falls back to i_initial when the prompt returns false, so a caller cannot tell that from an
    // entered value.
    double askNumber(const QString& i_label, double i_initial, double i_low, double i_high)
    {
        cPrompt::DoubleRequest request;
        request.label = i_label;
        request.value = i_initial;
        request.minimum = i_low;
        request.maximum = i_high;
        request.decimals = 6;
        request.parent = this;
        double value = i_initial;
        if (!cPrompt::getDouble(request, value))
            return i_initial;
        return value;
    }

    // Writes the value and falls back to assign() when writeObjValue() fails. While the project
    // plays nothing is triggered; otherwise an enabled repeat action has priority over a station
    // step.
    void moved(int i_position)
    {
        if (!m_obj)
            return;
        double value = i_position * m_step + m_min;
        if (!m_obj->writeObjValue<double>(value, QString()))
            m_obj->assign(cDataValObj<double>(value, 0));
        if (m_label)
            m_label->setText(valueText(m_pathName, value));
        if (projectPlays())
            return;
        QAction* repeat = cMainWindow::instance().getAction(QStringLiteral("actionRepeat"));
        if (repeat && repeat->isEnabled()) {
            repeat->trigger();
            return;
        }
        if (QAction* step = cMainWindow::instance().getAction(QStringLiteral("actionStationStep")))
            step->trigger();
    }

    // Not owned: the object can be destroyed while the slider window is open, and moved() then
    // does nothing.
    QPointer<cObj> m_obj;
    QPointer<QLabel> m_label;
    QString m_pathName;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_step = 1.0;
    double m_steps = 0.0;
};

} // namespace

cParameterSortFilterProxyModel::cParameterSortFilterProxyModel(QObject* i_parent)
    : QSortFilterProxyModel(i_parent)
{
}

// Rows without an object are accepted. Rejecting a row takes its children out of the view too,
// since the proxy reaches them through their parent.
bool cParameterSortFilterProxyModel::filterAcceptsRow(int i_sourceRow, const QModelIndex& i_sourceParent) const
{
    const QModelIndex index = sourceModel()->index(i_sourceRow, 1, i_sourceParent);
    if (auto* parameters = qobject_cast<cParameterModel*>(sourceModel()))
        if (cObj* obj = parameters->getObjFromIndex(index))
            return !hasFlag(obj, kHiddenFlag);
    return true;
}

cParameterNavigator::cParameterNavigator(QWidget* i_parent)
    : QTreeView(i_parent), m_proxy(new cParameterSortFilterProxyModel(this))
{
    setItemDelegate(new cItemDelegate(this));
    setAcceptDrops(true);
    connect(this, &QTreeView::expanded, this, &cParameterNavigator::resizeColumns);
    connect(this, &QTreeView::collapsed, this, &cParameterNavigator::resizeColumns);
    // Connecting to the node tree waits for this signal, as that tree may not exist yet during
    // construction.
    connect(&cReg::instance(), &cReg::applicationStarted, this, &cParameterNavigator::init);
    setModel(m_proxy);
    orvellane::fitColumnsToNewRows(this);
    QSettings settings;
    // Drops expansion stored by earlier runs, so what is remembered starts empty with each new
    // navigator.
    settings.remove(kGroup);
}

// The watches go first, so that no signal can call forgetShown() on a half destroyed view. The
// proxy lets go of the model before it is deleted.
cParameterNavigator::~cParameterNavigator()
{
    for (const QMetaObject::Connection& c : qAsConst(m_watch))
        disconnect(c);
    m_proxy->setSourceModel(nullptr);
    delete m_model;
}

void cParameterNavigator::init()
{
    // The navigator tree of the main window's form, whichever top-level
    // window holds it.
    cDataFlowNavigator* navigator = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if ((navigator = top->findChild<cDataFlowNavigator*>()))
            break;
    if (!navigator)
        return;
    // The unique connections keep a second run of init() from doubling the slots.
    connect(navigator, &cDataFlowNavigator::nodeSelected, this, &cParameterNavigator::nodeSelected, Qt::UniqueConnection);
    connect(navigator, &cDataFlowNavigator::portSelected, this, &cParameterNavigator::portSelected, Qt::UniqueConnection);
    connect(navigator, &cDataFlowNavigator::channelSelected, this, &cParameterNavigator::channelSelected,
            Qt::UniqueConnection);
}

void cParameterNavigator::expandDataFlowItem()
{
    expandAll();
    resizeColumnToContents(0);
}

// Collapses the current row and what lies below it, deepest rows first, so that reopening the row
// shows its children closed. The lambda is held in a std::function because it calls itself.
void cParameterNavigator::collapseDataFlowItem()
{
    std::function<void(const QModelIndex&)> collapseBelow = [&](const QModelIndex& i_index) {
        for (int r = 0; r < model()->rowCount(i_index); ++r)
            collapseBelow(model()->index(r, 0, i_index));
        collapse(i_index);
    };
    if (currentIndex().isValid())
        collapseBelow(currentIndex().siblingAtColumn(0));
}

void cParameterNavigator::rowsInserted(const QModelIndex& i_parent, int i_start, int i_end)
{
    QTreeView::rowsInserted(i_parent, i_start, i_end);
    resizeColumnToContents(0);
}

void cParameterNavigator::resizeColumns(const QModelIndex&)
{
    resizeColumnToContents(0);
    orvellane::widenColumnsToContents(this);
}

void cParameterNavigator::renameSlot()
{
    QTreeView::edit(currentIndex());
}

void cParameterNavigator::showGraphLayout()
{
    OrvellaneWidget* window = OrvellaneWidget::instance();
    if (window)
        window->showGraphWindow(cProjectManager::instance().getProject());
}

// Renames the nearest dock widget among the parents; outside a dock nothing happens.
void cParameterNavigator::setTitle(const QString& i_title)
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->setWindowTitle(i_title);
            return;
        }
}

// Takes ownership of i_model, which may be null. The proxy switches to the new model before the
// old one is deleted, so it does not point to a dead source. Since the watches are dropped here,
// callers add new ones afterwards.
void cParameterNavigator::replaceModel(cParameterModel* i_model)
{
    for (const QMetaObject::Connection& c : qAsConst(m_watch))
        disconnect(c);
    m_watch.clear();
    m_proxy->setSourceModel(i_model);
    delete m_model;
    m_model = i_model;
}

// Reached by a null selection or by a watch. replaceModel() disconnects the watches, so a later
// signal about the same object, such as destroyed after nodeRemoved, no longer arrives here.
void cParameterNavigator::forgetShown()
{
    // Store nothing for what is gone: its rows read freed objects.
    m_showsNode = false;
    setTitle(QStringLiteral("Parameters"));
    replaceModel(nullptr);
}

// i_source is the object that reports the removal of i_shown: the enclosing graph for a node, the
// node for a port, and null for a channel, which reports its own deletion. A null source just
// skips the first two connections. The destroyed signal covers an object that goes without such a
// report; it comes when the derived parts are already gone, so the handlers compare the pointer
// and do not read through it.
void cParameterNavigator::watchShownObject(QObject* i_source, QObject* i_shown)
{
    if (auto* graph = qobject_cast<cGraph*>(i_source))
        m_watch << connect(graph, &cGraph::nodeRemoved, this, [this, i_shown](cDfpNode* i_node) {
            if (i_node == i_shown)
                forgetShown();
        });
    if (auto* node = qobject_cast<cDfpNode*>(i_source))
        m_watch << connect(node, &cDfpNode::portRemoved, this, [this, i_shown](cPortBase* i_port) {
            if (i_port == i_shown)
                forgetShown();
        });
    if (auto* channel = qobject_cast<cChannel*>(i_shown))
        m_watch << connect(channel, &cChannel::channelDeleted, this, [this] { forgetShown(); });
    m_watch << connect(i_shown, &QObject::destroyed, this, [this] { forgetShown(); });
}

// Selecting the same node again rebuilds the model but keeps the expansion, because it is stored
// before the model is replaced and restored afterwards.
void cParameterNavigator::nodeSelected(cDfpNode* i_node)
{
    if (!i_node) {
        forgetShown();
        return;
    }
    // Has to run while the proxy still shows the old node. m_nodePath is the path that node had
    // when it was selected, so a rename since then does not change the key.
    if (m_showsNode && !m_nodePath.isNull()) {
        QSettings settings;
        settings.beginGroup(kGroup);
        settings.beginGroup(m_nodePath);
        storeExpansion(settings, QModelIndex());
    }
    replaceModel(new cParameterModel(i_node));
    m_showsNode = true;
    watchShownObject(i_node->getGraph(), i_node);
    m_nodePath = i_node->getPathName();
    {
        QSettings settings;
        settings.beginGroup(kGroup);
        settings.beginGroup(m_nodePath);
        restoreExpansion(settings, QModelIndex());
    }
    setTitle(QStringLiteral("Parameters: ") + i_node->getPathName());
    resizeColumnToContents(0);
    resizeColumnToContents(1);
    // Comes after the restore, which collapses rows without a stored value: a node seen for the
    // first time shows its first row open and the deeper ones closed.
    expand(m_proxy->index(0, 0));
}

void cParameterNavigator::portSelected(cPortBase* i_port)
{
    if (!i_port) {
        forgetShown();
        return;
    }
    replaceModel(new cParameterModel(i_port));
    // Keeps the next nodeSelected() from storing the port's rows under the path of the node shown
    // before.
    m_showsNode = false;
    watchShownObject(i_port->getNode(), i_port);
    setTitle(QStringLiteral("Parameters: ") + i_port->getPortPath());
    resizeColumnToContents(0);
}

void cParameterNavigator::channelSelected(cChannel* i_channel)
{
    if (!i_channel) {
        forgetShown();
        return;
    }
    replaceModel(new cParameterModel(i_channel));
    m_showsNode = false;
    watchShownObject(nullptr, i_channel);
    setTitle(QStringLiteral("Parameters: ") + i_channel->getSymbolicName());
    resizeColumnToContents(0);
}

// Uses the display text as key and as group name, so a row "A" with an expandable child "B" gives
// the keys "A" and "A/B" below the node's path. Siblings with equal text share one key, and the
// last one written counts. Rows without children are skipped.
void cParameterNavigator::storeExpansion(QSettings& io_settings, const QModelIndex& i_parent)
{
    for (int r = 0; r < m_proxy->rowCount(i_parent); ++r) {
        const QModelIndex index = m_proxy->index(r, 0, i_parent);
        if (m_proxy->rowCount(index) == 0)
            continue;
        const QString key = index.data(Qt::DisplayRole).toString();
        if (!key.isEmpty())
            io_settings.setValue(key, isExpanded(index));
        io_settings.beginGroup(key);
        storeExpansion(io_settings, index);
        io_settings.endGroup();
    }
}

// Has to build its keys exactly as storeExpansion() does. A parent row without a stored value is
// collapsed.
void cParameterNavigator::restoreExpansion(QSettings& io_settings, const QModelIndex& i_parent)
{
    for (int r = 0; r < m_proxy->rowCount(i_parent); ++r) {
        const QModelIndex index = m_proxy->index(r, 0, i_parent);
        if (m_proxy->rowCount(index) == 0)
            continue;
        const QString key = index.data(Qt::DisplayRole).toString();
        setExpanded(index, io_settings.value(key, false).toBool());
        io_settings.beginGroup(key);
        restoreExpansion(io_settings, index);
        io_settings.endGroup();
    }
}

// The caller owns the menu. The actions hold a persistent index and a QPointer, because the row or
// its object can vanish while the menu is open.
QMenu* cParameterNavigator::menuFor(const QModelIndex& i_index)
{
    if (!i_index.isValid())
        return nullptr;
    auto* menu = new QMenu;
    QAction* sorted = menu->addAction(tr("Sorted"));
    sorted->setCheckable(true);
    sorted->setChecked(m_proxy->sortColumn() == 0);
    // Sorting by column -1 brings back the order of the source model.
    connect(sorted, &QAction::triggered, this, [this](bool i_on) { m_proxy->sort(i_on ? 0 : -1, Qt::AscendingOrder); });
    const QPersistentModelIndex index(i_index);
    connect(menu->addAction(QStringLiteral("Help")), &QAction::triggered, this,
            [index] { QWhatsThis::showText(QCursor::pos(), index.data(Qt::ToolTipRole).toString()); });
    QPointer<cObj> obj = qobject_cast<cObj*>(i_index.data(cParameterModel::ObjectRole).value<QObject*>());
    // Looks up the entry's position when the action runs, not when the menu is built, as the
    // vector may have changed in between. The scan ends at null or at the void object, and the
    // entry goes by setting null at its index.
    auto removeEntry = [obj] {
        if (!obj)
            return;
        auto* vector = qobject_cast<cVectorObj*>(obj->getParentObj());
        if (!vector)
            return;
        for (unsigned int i = 0; cObj* entry = vector->getSubObject(i); ++i) {
            if (entry == cObj::voidObject())
                break;
            if (entry == obj) {
                vector->setSubObject(nullptr, i, true);
                return;
            }
        }
    };
    const bool removable = obj && qobject_cast<cVectorObj*>(obj->getParentObj()) && hasFlag(obj->getParentObj(), kRemovableFlag);
    if (i_index.data(cParameterModel::KindRole).toUInt() == 1) {
        connect(menu->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [obj] {
            if (!obj)
                return;
            QString text;
            QTextStream stream(&text);
            obj->write(stream);
            // The text is complete after the flush. One quote at each end is then cut, so "abc" is
            // copied as abc.
            stream.flush();
            if (text.startsWith('"'))
                text.remove(0, 1);
            if (text.endsWith('"'))
                text.chop(1);
            QApplication::clipboard()->setText(text);
        });
        connect(menu->addAction(QStringLiteral("Copy with Path")), &QAction::triggered, this,
                [index] { QApplication::clipboard()->setText(index.data(cParameterModel::PathRole).toString()); });
        connect(menu->addAction(QStringLiteral("Copy Key")), &QAction::triggered, this,
                [index] { QApplication::clipboard()->setText(index.data(cParameterModel::KeyRole).toString()); });
        if (removable)
            connect(menu->addAction(QStringLiteral("Remove Entry")), &QAction::triggered, this, removeEntry);
    } else {
        // The action just emits a request; adding the entry is left to whoever listens to the
        // object.
        if (obj && (qobject_cast<cVectorObj*>(obj) || qobject_cast<cMapObj*>(obj)) && hasFlag(obj, kExtendableFlag))
            connect(menu->addAction(QStringLiteral("Add Entry")), &QAction::triggered, this, [obj] {
                if (obj)
                    emit obj->addEntryRequest();
            });
        if (removable)
            connect(menu->addAction(QStringLiteral("Remove Entry")), &QAction::triggered, this, removeEntry);
    }
    double value = 0.0;
    if (numberOf(obj, value)) {
        const QString key = i_index.data(cParameterModel::KeyRole).toString();
        connect(menu->addAction(QStringLiteral("Create Slider")), &QAction::triggered, this, [this, obj, key] {
            if (obj)
                addSliderObj(obj, key);
        });
    }
    return menu;
}

void cParameterNavigator::contextMenuEvent(QContextMenuEvent* i_event)
{
    if (QMenu* menu = menuFor(indexAt(i_event->pos()))) {
        menu->exec(QCursor::pos());
        delete menu;
    }
}

// Returns null when the object holds no number or ask() gives up. The window belongs to the
// navigator and deletes itself on closing, so the returned pointer is good until then. The layout
// makes slider and label children of the window, so deleting it removes them as well.
QWidget* cParameterNavigator::addSliderObj(cObj* i_obj, const QString& i_pathname)
{
    double value = 0.0;
    if (!numberOf(i_obj, value))
        return nullptr;
    auto* window = new QWidget(this, Qt::Window);
    // A closed slider window goes for good.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(i_pathname);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(valueText(i_pathname, value));
    label->setAlignment(Qt::AlignCenter);
    auto* slider = new ObjSlider(i_obj, label, i_pathname);
    layout->addWidget(slider);
    layout->addWidget(label);
    if (!slider->ask()) {
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

// As in the node tree, a double click on a row with children is left to expanding and collapsing.
bool cParameterNavigator::edit(const QModelIndex& i_index, EditTrigger i_trigger, QEvent* i_event)
{
    if (i_trigger == QAbstractItemView::DoubleClicked && model()->rowCount(i_index.siblingAtColumn(0)) > 0)
        return false;
    return QTreeView::edit(i_index, i_trigger, i_event);
}

// Accepting the enter keeps the move events coming, and dragMoveEvent() refuses them during
// playback.
void cParameterNavigator::dragEnterEvent(QDragEnterEvent* i_event)
{
    if (projectPlays()) {
        i_event->acceptProposedAction();
        return;
    }
    QTreeView::dragEnterEvent(i_event);
}

void cParameterNavigator::dragMoveEvent(QDragMoveEvent* i_event)
{
    if (projectPlays()) {
        i_event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(i_event);
}
