/*
 * Offers the actions on one station and can exchange it for another type. The first showing of the
 * replace menu fills a table, shared by the whole run, with the port types of the visible station
 * types; initStations() then compares it with this station's ports and builds nested menus from
 * the type names. A chosen entry passes its full type name to replaceStation(), which adds the new
 * station, connects it to the old one's partners and only then destroys and removes the old one.
 * The station is held by a guarded pointer that the slots test first.
 */
#include "popups/cStationPopup.h"

#include "catalogue/getVisibleStationTypes.h"
#include "window/OrvellaneWidget.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cDataRefObj.h"

#include <QAction>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSignalMapper>

#include <typeinfo>

namespace {

using TypeList = QList<const std::type_info*>;
// Input and output value types of a station type, in port declaration order.
using PortTypes = QPair<TypeList, TypeList>;

// Filled on the first "Replace With" of the run and kept until the end:
// creating every visible type once is the expensive part. QMap orders the
// type names by code unit, capitals before small letters.
QMap<QString, PortTypes>& portTypeTable()
{
    // A local static is built on the first call and shared by all menus, so later menus reuse the
    // types without creating stations again.
    static QMap<QString, PortTypes> table;
    return table;
}

TypeList inputTypes(const cDfpNode* i_node)
{
    TypeList types;
    // Stores pointers to type_info objects, which live independently of the station; the table may
    // therefore outlast the throw-away stations it was read from.
    for (auto it = i_node->inportsBegin(); it != i_node->inportsEnd(); ++it)
        types.append(&(*it)->getTypeID());
    return types;
}

TypeList outputTypes(const cDfpNode* i_node)
{
    TypeList types;
    for (auto it = i_node->outportsBegin(); it != i_node->outportsEnd(); ++it)
        types.append(&(*it)->getTypeID());
    return types;
}

void fillPortTypeTable()
{
    QMap<QString, PortTypes>& table = portTypeTable();
    for (const QString& name : getVisibleStationTypes()) {
        cStation* station = nullptr;
        // A type whose creation throws is treated like one that yields null: it is left out and
        // the loop goes on with the next name.
        try {
            station = cStation::create(name);
        } catch (...) {
            station = nullptr;
        }
        if (!station)
            continue;
        const TypeList in = inputTypes(station);
        const TypeList out = outputTypes(station);
        // Types without ports are not stored, so they are never offered as a replacement.
        if (!in.isEmpty() || !out.isEmpty())
            table.insert(name, PortTypes(in, out));
        // A throw-away station never joins a graph; it still tears down
        // like one before it goes.
        station->destroy();
        station->deleteLater();
    }
}

// Both without types, or at least one type in common.
bool typesMatch(const TypeList& i_own, const TypeList& i_candidate)
{
    if (i_own.isEmpty() && i_candidate.isEmpty())
        return true;
    // Compares the type_info objects and not their addresses, which may differ for one type across
    // libraries. One shared type is enough: {int, double} matches {double}, but {int} does not
    // match an empty list.
    for (const std::type_info* candidate : i_candidate)
        for (const std::type_info* own : i_own)
            if (*candidate == *own)
                return true;
    return false;
}

bool projectPlays(const cDfpNode* i_node)
{
    cProject* project = i_node ? i_node->getProject() : nullptr;
    return project && project->isPlaying();
}

} // namespace

cStationPopup::cStationPopup(cStation* i_station) : QMenu(nullptr), m_station(i_station)
{
    const bool plays = projectPlays(i_station);

    m_enableAction = addAction(tr("Enable"));
    m_enableAction->setCheckable(true);
    m_enableAction->setChecked(i_station && i_station->isEnabled());
    m_enableAction->setEnabled(!plays);
    // The action's checked state is passed directly to setEnabled(); without a station there is no
    // receiver, so no connection is made.
    if (i_station)
        connect(m_enableAction, &QAction::triggered, i_station, &cStation::setEnabled);

    m_removeAction = addAction(tr("Remove"));
    m_removeAction->setEnabled(!plays);
    connect(m_removeAction, &QAction::triggered, this, &cStationPopup::removeStation);

    m_activateViewAction = addAction(tr("Activate View"));
    m_activateViewAction->setVisible(i_station && i_station->getView());
    connect(m_activateViewAction, &QAction::triggered, this, &cStationPopup::highlightView);

    addSeparator();
    m_helpAction = addAction(tr("Help"));
    connect(m_helpAction, &QAction::triggered, this, &cStationPopup::help);

    addSeparator();
    m_replaceMenu = addMenu(QStringLiteral("Replace With"));
    m_replaceMenu->setEnabled(!plays);
    // The list is built only when the sub-menu is about to show, so opening the context menu does
    // not pay for creating stations.
    connect(m_replaceMenu, &QMenu::aboutToShow, this, &cStationPopup::initStations, Qt::UniqueConnection);
}

cStationPopup::~cStationPopup() = default;

cStation* cStationPopup::getStation() const
{
    return m_station;
}

void cStationPopup::highlightView()
{
    if (!m_station)
        return;
    if (QWidget* view = m_station->getView())
        cMainWindow::instance().activateWidget(view);
}

void cStationPopup::help()
{
    if (!m_station)
        return;
    // typeid on the dereferenced pointer gives the station's real class, not the cStation base, so
    // the help page fits the concrete type.
    OrvellaneWidget::showStationHelp(QStringLiteral("class ") + demangledTypeName(typeid(*m_station.data())));
}

void cStationPopup::initStations()
{
    // The entries stay for the menu's life; a second showing during the same
    // opening would only repeat them.
    if (!m_station || m_replaceFilled)
        return;
    m_replaceFilled = true;

    if (portTypeTable().isEmpty())
        fillPortTypeTable();

    const TypeList ownIn = inputTypes(m_station);
    const TypeList ownOut = outputTypes(m_station);
    const QString ownType = m_station->getTypename();

    const QMap<QString, PortTypes>& table = portTypeTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // The own type is skipped, and inputs and outputs must each match: a candidate that fits
        // only on one side is not offered.
        if (it.key() == ownType || !typesMatch(ownIn, it.value().first) || !typesMatch(ownOut, it.value().second))
            continue;

        const QString& fullName = it.key();
        QMenu* menu = m_replaceMenu;
        QString rest = fullName;
        // Takes one folder off the name per round: "a/b/c" gives sub-menu "a", inside it "b", and
        // leaves "c" as the action's text.
        for (;;) {
            const int slash = rest.indexOf(QLatin1Char('/'));
            if (slash < 0)
                break;
            const QString part = rest.left(slash);
            QMenu* sub = nullptr;
            // Sub-menus are found again by object name among the direct children, so the same
            // folder name at another level is not mistaken for this one.
            for (QMenu* child : menu->findChildren<QMenu*>(part, Qt::FindDirectChildrenOnly)) {
                sub = child;
                break;
            }
            if (!sub) {
                sub = menu->addMenu(part);
                // Without this name the search above would miss the sub-menu, and each further
                // type of the folder would get a new one.
                sub->setObjectName(part);
            }
            menu = sub;
            rest = rest.mid(slash + 1);
        }
        QAction* action = menu->addAction(rest);
        action->setObjectName(fullName);
        auto* mapper = new QSignalMapper(this);
        // The mapper hands on the full type name, since the action's text holds just the last
        // part.
        mapper->setMapping(action, fullName);
        connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
        connect(mapper, &QSignalMapper::mappedString, this, &cStationPopup::replaceStation);
    }
}

void cStationPopup::replaceStation(const QString& i_station)
{
    cStation* old = m_station;
    // Without a graph there is nowhere to put the new station, so nothing is changed.
    if (!old || !old->getGraph())
        return;
    cGraph* graph = old->getGraph();
    cStation* made = graph->addStation(i_station, QString(), nullptr, -1);
    // The old station is still untouched here, so a failed creation leaves the graph's station and
    // its channels as they were.
    if (!made)
        return;

    // Free ports are searched in declaration order, so the first compatible
    // port of the new station takes the channels.
    QList<cIPortBase*> freeInputs;
    for (auto it = made->inportsBegin(); it != made->inportsEnd(); ++it)
        freeInputs.append(*it);
    for (auto it = old->inportsBegin(); it != old->inportsEnd(); ++it) {
        cIPortBase* oldIn = *it;
        if (!oldIn->hasConnectedChannels())
            continue;
        QList<cOPortBase*> senders;
        // The senders are copied into a list of their own before connections are made, so the loop
        // below does not depend on the old port's channel list.
        for (cChannel* channel : oldIn->getChannels())
            if (channel->getOutport())
                senders.append(channel->getOutport());
        if (senders.isEmpty())
            continue;
        QString reason;
        for (int i = 0; i < freeInputs.size(); ++i) {
            cIPortBase* candidate = freeInputs.at(i);
            if (!senders.first()->canConnect(candidate, reason))
                continue;
            for (cOPortBase* sender : senders)
                sender->connect(candidate);
            // A taken input leaves the list, so two old inputs do not share one new input. If old
            // A and B both fit new X and Y, A takes X and B takes Y. An old input that finds no
            // match is simply not carried over.
            freeInputs.removeAt(i);
            break;
        }
    }

    // The same search for the outputs, with the roles turned: the far inputs are the receivers and
    // the new output makes the connection.
    QList<cOPortBase*> freeOutputs;
    for (auto it = made->outportsBegin(); it != made->outportsEnd(); ++it)
        freeOutputs.append(*it);
    for (auto it = old->outportsBegin(); it != old->outportsEnd(); ++it) {
        cOPortBase* oldOut = *it;
        if (!oldOut->hasConnectedChannels())
            continue;
        QList<cIPortBase*> receivers;
        for (cChannel* channel : oldOut->getChannels())
            if (channel->getInport())
                receivers.append(channel->getInport());
        if (receivers.isEmpty())
            continue;
        QString reason;
        for (int i = 0; i < freeOutputs.size(); ++i) {
            cOPortBase* candidate = freeOutputs.at(i);
            if (!receivers.first()->canConnect(candidate, reason))
                continue;
            for (cIPortBase* receiver : receivers)
                candidate->connect(receiver);
            freeOutputs.removeAt(i);
            break;
        }
    }

    // Comes last because the loops above read the old station's ports and channels to find the
    // partners.
    old->destroy();
    graph->removeChild(old);
}

void cStationPopup::removeStation()
{
    cStation* station = m_station;
    if (!station || !station->getGraph())
        return;
    // Torn down first and taken out of the graph second, in the same order as at the end of
    // replaceStation().
    station->destroy();
    station->getGraph()->removeChild(station);
}
