/*
 * Each row wraps either a plain text or one flowcore object, and its type picks the branch by
 * which it is displayed, edited, flagged and searched. Displayed values are read from the wrapped
 * object on every call, so a change there needs no copying into the row. Object pointers are used
 * without a null test once the type has matched, so the object must stay valid while its row is in
 * use. A row enters the tree in two steps, construction and then insertChild, and must leave its
 * parent's list through takeChild before it is deleted. Nothing here signals a view, so the owning
 * model has to announce structural changes around these calls.
 */
#include "navigator/cDataFlowModelItem.h"

#include "common/durationText.h"
#include "docks/dockResources.h"

#include "basecore/cTracer.h"
#include "flowcore/cChannel.h"
#include "flowcore/cDataSourceStation.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cStation.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRegExp>

// Q_INIT_RESOURCE declares the registration function where it stands, so
// this must sit outside every namespace.
static void initNavigatorResourceFile()
{
    Q_INIT_RESOURCE(navigator);
}

namespace {

// Runs from every constructor, so the pointer types are known to the meta-type system and the
// resources are registered before a row hands out its first value or icon.
void registerTypes()
{
    // A function-local static is initialised once, so the lambda does its work for the first row
    // and later calls cost only a check.
    static const bool done = [] {
        qRegisterMetaType<cGraph*>("cGraph *");
        qRegisterMetaType<cStation*>("cStation *");
        qRegisterMetaType<cChannel*>("cChannel *");
        qRegisterMetaType<cPortBase*>("cPortBase *");
        initNavigatorResourceFile();
        orvellane::initDockResources();
        return true;
    }();
    (void)done;
}

const QRegExp& invalidNameCharacters()
{
    // Matches one character that a name may not contain. Only ASCII letters, digits, underscore
    // and # pass, so blanks, hyphens and umlauts count as invalid.
    static const QRegExp expression(QStringLiteral("[^A-Za-z0-9_#]"), Qt::CaseSensitive);
    return expression;
}

// Unpacks a pointer that data() packed into a variant. An invalid variant, as a bad index gives,
// or one holding an unrelated type yields null instead of a wrongly cast pointer.
template <typename T>
T* pointerOf(const QVariant& i_value)
{
    if (!i_value.isValid())
        return nullptr;
    if (i_value.canConvert<T*>())
        return i_value.value<T*>();
    return nullptr;
}

// Loading a resource picture asks the resource for its time stamp on every
// call; the view asks for icons on every paint and size hint. GUI thread
// only; the pictures live as long as the process.
const QPixmap& resourcePixmap(const char* i_name)
{
    // The key is the address of the string, not its text, so callers must pass string literals,
    // whose address stays put. A temporary buffer could be reused for another name and return the
    // wrong picture. The hash is never deleted, which avoids destroying pixmaps after the
    // application object has gone.
    static auto* pictures = new QHash<const char*, QPixmap>;
    auto it = pictures->find(i_name);
    if (it == pictures->end())
        it = pictures->insert(i_name, QPixmap(QString::fromLatin1(i_name)));
    return *it;
}

// The line number comes in as a parameter because __LINE__ evaluated here would name this helper
// instead of the place that found the error.
void errorLine(const QString& i_text, int i_line)
{
    cTracer::cerr << i_text;
    cTracer::cerr.endMessage(__FILE__, i_line);
}

} // namespace

// As in the other constructors, the parent is recorded but its child list is left alone. Until
// insertChild runs, the parent neither counts nor finds the new row, and row() answers -1.
cDataFlowModelItem::cDataFlowModelItem(const QString& i_text, cDataFlowModelItem* i_parent)
    : QObject(i_parent), m_text(i_text), m_type(eText), m_parent(i_parent)
{
    registerTypes();
}

cDataFlowModelItem::cDataFlowModelItem(cGraph* i_graph, cDataFlowModelItem* i_parent)
    : QObject(i_parent), m_graph(i_graph), m_type(eGraph), m_parent(i_parent)
{
    registerTypes();
}

cDataFlowModelItem::cDataFlowModelItem(cStation* i_station, cDataFlowModelItem* i_parent)
    : QObject(i_parent), m_station(i_station), m_type(eStation), m_parent(i_parent)
{
    registerTypes();
}

cDataFlowModelItem::cDataFlowModelItem(cChannel* i_channel, cDataFlowModelItem* i_parent)
    : QObject(i_parent), m_channel(i_channel), m_type(eChannel), m_parent(i_parent)
{
    registerTypes();
}

// A port can appear as a row of its own or as a link entry below another port, and the pointer
// alone cannot tell which. The caller therefore passes eInport, eOutport or eLink.
cDataFlowModelItem::cDataFlowModelItem(cPortBase* i_port, EItemType i_type, cDataFlowModelItem* i_parent)
    : QObject(i_parent), m_port(i_port), m_type(i_type), m_parent(i_parent)
{
    registerTypes();
}

// Deletes the whole subtree but does not take this row out of its parent's list. Whoever deletes a
// single row must call takeChild first, or the parent keeps a dangling pointer.
cDataFlowModelItem::~cDataFlowModelItem()
{
    // Children go first and explicitly, so QObject's own clean-up finds none.
    const QList<cDataFlowModelItem*> children = m_children;
    m_children.clear();
    qDeleteAll(children);
}

// Null for rows that hold neither a station nor a graph, so callers check the type before they use
// the result.
cDfpNode* cDataFlowModelItem::getNode() const
{
    if (m_station)
        return m_station;
    return m_graph;
}

QVariant cDataFlowModelItem::data(int i_column, int i_role) const
{
    switch (i_role) {
    case Qt::DisplayRole:
        if (i_column == 0)
            return displayText();
        if (i_column == 1)
            return executionTime();
        if (i_column == 2)
            return freeBuffers();
        return QVariant();
    case Qt::DecorationRole:
        return i_column == 0 ? icon() : QVariant();
    case Qt::EditRole:
        // The editor starts from the bare name. Ports offer one only when they are an import or
        // export, the same test that flags() uses to make them editable.
        if (m_type == eStation || m_type == eGraph)
            return getNode()->getName();
        if ((m_type == eInport || m_type == eOutport) && (m_port->isImport() || m_port->isExport()))
            return m_port->getName();
        return QVariant();
    case Qt::ToolTipRole:
    case Qt::WhatsThisRole:
        if (m_type == eStation)
            return m_station->getTooltip();
        if (m_type == eGraph)
            return m_graph->getTooltip();
        if (m_type == eInport || m_type == eOutport)
            return m_port->getTooltip();
        return QVariant();
    case Qt::ForegroundRole:
        if ((m_type == eStation || m_type == eGraph) && !getNode()->isEnabled())
            return QColor(Qt::gray);
        return QColor(Qt::black);
    case TypeRole:
        return int(m_type);
    case GraphRole:
        // The four object roles answer on every row. Where the row holds no such object the
        // variant is valid but carries a null pointer, so readers must test the pointer, not just
        // the variant.
        return QVariant::fromValue(m_graph);
    case StationRole:
        return QVariant::fromValue(m_station);
    case ChannelRole:
        return QVariant::fromValue(m_channel);
    case PortRole:
        return QVariant::fromValue(m_port);
    default:
        return QVariant();
    }
}

QString cDataFlowModelItem::displayText() const
{
    switch (m_type) {
    case eStation:
    case eGraph:
        return getNode()->getName();
    case eChannel:
        // Below an input the row names where the data comes from, below an
        // output where it goes.
        if (m_parent && m_parent->data(0, TypeRole).toInt() == eInport)
            return m_channel->getOutport() ? m_channel->getOutport()->getPortName() : QString();
        return m_channel->getInport() ? m_channel->getInport()->getPortName() : QString();
    case eInport:
    case eOutport:
        return m_port->getName();
    case eLink:
        return m_port->getPortName();
    case eText:
        return m_text;
    }
    return QString();
}

// Decides by the class of the wrapped object rather than by the row type, so a link entry that
// points to an input port shows a time as well. qobject_cast accepts null, which lets rows without
// a station or port fall through to an empty cell.
QVariant cDataFlowModelItem::executionTime() const
{
    qint64 time = 0;
    if (auto* source = qobject_cast<cDataSourceStation*>(m_station)) {
        time = source->getExecutionTime();
    } else if (auto* in = qobject_cast<cIPortBase*>(m_port)) {
        cPortGroupBase* group = in->getPortGroup();
        // An input without a port group gets an empty cell, which keeps it distinct from a
        // measured time of zero.
        if (!group)
            return QVariant();
        time = group->getExecutionTime();
    } else {
        return QVariant();
    }
    return orvellane::durationText(time);
}

QVariant cDataFlowModelItem::freeBuffers() const
{
    // Buffers still available at an output: with a maximum of 10 and 3 in use the cell shows 7.
    // Link entries to an output port show it too, and other rows stay empty.
    if (auto* out = qobject_cast<cOPortBase*>(m_port))
        return int(out->getMaxBufferCount() - out->getUsedBufferCount());
    return QVariant();
}

QVariant cDataFlowModelItem::icon() const
{
    switch (m_type) {
    case eStation:
        return m_station->getPixmap();
    case eGraph:
        return resourcePixmap(":/Resources/56_Navigator.png");
    case eChannel:
        return resourcePixmap(m_channel->isBlocked() ? ":/Resources/45_Channel_Off_1.png"
                                                     : ":/Resources/44_Channel_1.png");
    case eInport:
        return resourcePixmap(":/Resources/02_Eingangsports.png");
    case eOutport:
        return resourcePixmap(":/Resources/03_Ausgangsports.png");
    case eLink:
        // A link entry takes its picture from the direction of the port it points to, not from the
        // port row it hangs below.
        if (m_port->isInport())
            return resourcePixmap(":/Resources/02_EingangsLink.png");
        if (m_port->isOutport())
            return resourcePixmap(":/Resources/03_AusgangsLink.png");
        return QVariant();
    case eText:
        return QVariant();
    }
    return QVariant();
}

// Graph rows are the only ones that accept drops, while stations and graphs can both be dragged.
Qt::ItemFlags cDataFlowModelItem::flags() const
{
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    switch (m_type) {
    case eStation:
        return base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    case eGraph:
        return base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    case eInport:
    case eOutport:
        if (m_port->isImport() || m_port->isExport())
            return base | Qt::ItemIsEditable;
        return base;
    default:
        return base;
    }
}

// Always leaves a usable name in o_name and logs each repair. For example "my node-1" becomes
// "mynode1", while "--" loses both characters and ends up as "unnamed". Uniqueness is not checked
// here; that is left to the callers.
void cDataFlowModelItem::validateName(const QVariant& i_value, QString& o_name)
{
    o_name = i_value.toString();
    const QRegExp& invalid = invalidNameCharacters();
    if (invalid.indexIn(o_name) >= 0) {
        errorLine(QStringLiteral("name ") + i_value.toString() + QStringLiteral(" is not valid and is fixed automatically!"),
                  __LINE__);
        o_name.remove(invalid);
    }
    // Tested after the removal, so it catches both an empty entry and one made up only of invalid
    // characters.
    if (o_name.isEmpty()) {
        errorLine(QStringLiteral("Empty names are not allowed!"), __LINE__);
        o_name = QStringLiteral("unnamed");
    }
}

// Returns false only when a sibling already has the cleaned name, and the node then keeps its old
// one. Cleaning can cause such a clash: with a sibling "ab", entering "a b" is refused, and so is
// an empty entry when a sibling is called "unnamed". A null i_siblings skips the test.
bool cDataFlowModelItem::renameNode(cDfpNode* i_node, cGraph* i_siblings, const QString& i_entered)
{
    QString name;
    validateName(i_entered, name);
    // A text that cleans to the current name leaves everything as it is;
    // the sibling test would otherwise find the node itself.
    if (i_entered == i_node->getName() || name == i_node->getName())
        return true;
    if (i_siblings && i_siblings->findNode(name)) {
        errorLine(QStringLiteral("Another node with the same name already exists. Names have to be unique within one "
                                 "graph level!"),
                  __LINE__);
        return false;
    }
    i_node->setName(name);
    return true;
}

bool cDataFlowModelItem::setData(const QVariant& i_value)
{
    switch (m_type) {
    case eStation:
        return renameNode(m_station, m_station->getGraph(), i_value.toString());
    case eGraph:
        // The project is handled apart from other graphs: its name is cleaned and set without any
        // search for siblings.
        if (m_graph->isProject()) {
            QString name;
            // Compared before cleaning, so confirming the editor without a change leaves the name
            // untouched even if it holds characters that cleaning would remove.
            if (i_value.toString() == m_graph->getName())
                return true;
            validateName(i_value, name);
            m_graph->setName(name);
            return true;
        }
        return renameNode(m_graph, m_graph->getGraph(), i_value.toString());
    case eInport:
    case eOutport: {
        // An input counts as a border port when it is an import, an output when it is an export.
        // Other ports keep their name, yet the call still answers true.
        const bool border = m_type == eInport ? m_port->isImport() : m_port->isExport();
        if (!border)
            return true;
        QString name;
        validateName(i_value, name);
        cDfpNode* node = m_port->getNode();
        cPortBase* other = nullptr;
        // Only ports of the same direction are searched, so an input and an output of one node may
        // share a name. The casts give both branches of the conditional a common type.
        if (node)
            other = m_type == eInport ? static_cast<cPortBase*>(node->getInport(name))
                                      : static_cast<cPortBase*>(node->getOutport(name));
        // The search finds this very port when the cleaned name equals its current one, and that
        // must not count as a clash.
        if (other && other != m_port) {
            errorLine(m_type == eInport ? QStringLiteral("Another port with the same name already exists. Port names "
                                                         "have to be unique within one graph!")
                                        : QStringLiteral("Another port with the same name already exists. Port names "
                                                         "need to be unique within one graph!"),
                      __LINE__);
            return false;
        }
        m_port->setName(name);
        return true;
    }
    default:
        return false;
    }
}

// Position within the parent, found by a linear search. It is 0 for a row without a parent and -1
// for one its parent does not list, such as a row not inserted yet.
int cDataFlowModelItem::row() const
{
    if (!m_parent)
        return 0;
    return m_parent->m_children.indexOf(const_cast<cDataFlowModelItem*>(this));
}

// Returns null for a row number outside the list, so callers need no range check of their own.
cDataFlowModelItem* cDataFlowModelItem::child(int i_row) const
{
    return m_children.value(i_row, nullptr);
}

// Positions run from 0 to the child count; anything outside appends, so with three children -1, 3
// and 7 all put the row last. The item must not still be listed by another parent, since only
// reparent takes it out there.
void cDataFlowModelItem::insertChild(int i_position, cDataFlowModelItem* i_item)
{
    if (i_position < 0 || i_position > m_children.size())
        i_position = m_children.size();
    m_children.insert(i_position, i_item);
    i_item->m_parent = this;
    // The row's own parent pointer and QObject's parent are separate records. Both must name this
    // row, because the first drives navigation and the second ownership.
    if (i_item->parent() != this)
        i_item->setParent(this);
}

// Only unlists the child. Its parent pointer and QObject parent still name this row, which would
// therefore delete it in the end, so the caller has to delete it or insert it elsewhere.
bool cDataFlowModelItem::takeChild(cDataFlowModelItem* i_item)
{
    const int at = m_children.indexOf(i_item);
    if (at < 0)
        return false;
    m_children.removeAt(at);
    return true;
}

// The position counts after the row has been taken out, which matters for moves within one parent:
// moving A to 2 in A, B, C first leaves B, C and then gives B, C, A. The new parent must not lie
// below this row, or the tree would become a loop.
void cDataFlowModelItem::reparent(cDataFlowModelItem* i_parent, int i_position)
{
    if (m_parent)
        m_parent->takeChild(this);
    i_parent->insertChild(i_position, this);
}

// Searches this row first and then its children depth-first, returning the first match. findPort
// and findChannel walk in the same order.
cDataFlowModelItem* cDataFlowModelItem::findNode(const cDfpNode* i_node)
{
    if (!i_node)
        return nullptr;
    if ((m_station && m_station == i_node) || (m_graph && m_graph == i_node))
        return this;
    for (cDataFlowModelItem* child : qAsConst(m_children))
        if (cDataFlowModelItem* found = child->findNode(i_node))
            return found;
    return nullptr;
}

cDataFlowModelItem* cDataFlowModelItem::findPort(const cPortBase* i_port, bool i_link)
{
    if (!i_port)
        return nullptr;
    // The same port can have its own row and also be the target of link entries. i_link says which
    // kind is wanted, so one is never returned for the other.
    if (m_port == i_port && (i_link ? m_type == eLink : (m_type == eInport || m_type == eOutport)))
        return this;
    for (cDataFlowModelItem* child : qAsConst(m_children))
        if (cDataFlowModelItem* found = child->findPort(i_port, i_link))
            return found;
    return nullptr;
}

// A channel may have a row below its input and another below its output, and only the first in
// pre-order is returned. To get a particular one, start the search at that port's row.
cDataFlowModelItem* cDataFlowModelItem::findChannel(const cChannel* i_channel)
{
    if (!i_channel)
        return nullptr;
    if (m_channel == i_channel)
        return this;
    for (cDataFlowModelItem* child : qAsConst(m_children))
        if (cDataFlowModelItem* found = child->findChannel(i_channel))
            return found;
    return nullptr;
}

// Looks at direct children only, and only at text rows.
cDataFlowModelItem* cDataFlowModelItem::findChild(const QString& i_text) const
{
    for (cDataFlowModelItem* child : m_children)
        if (child->m_text == i_text && child->m_type == eText)
            return child;
    return nullptr;
}

// Deletes i_item with its subtree wherever it sits below this row; called with this row itself it
// does nothing.
void cDataFlowModelItem::removeChild(cDataFlowModelItem* i_item)
{
    // Unlisting comes before the delete because the destructor does not do it.
    if (takeChild(i_item)) {
        delete i_item;
        return;
    }
    // The search goes on through the remaining branches after a hit, but from then on i_item is
    // only compared as an address. A nested call changes the list of a deeper row, never the one
    // being looped over here.
    for (cDataFlowModelItem* child : qAsConst(m_children))
        child->removeChild(i_item);
}

// The list starts with this row itself, followed by everything below it, each parent ahead of its
// children.
QList<cDataFlowModelItem*> cDataFlowModelItem::descendants()
{
    QList<cDataFlowModelItem*> all;
    appendPreOrder(all);
    return all;
}

void cDataFlowModelItem::appendPreOrder(QList<cDataFlowModelItem*>& io_items)
{
    io_items.append(this);
    for (cDataFlowModelItem* child : qAsConst(m_children))
        child->appendPreOrder(io_items);
}

// Runs from the direct parent up to the root and leaves this row out, so it is empty for the root.
QList<cDataFlowModelItem*> cDataFlowModelItem::ancestors() const
{
    QList<cDataFlowModelItem*> up;
    for (cDataFlowModelItem* item = m_parent; item; item = item->m_parent)
        up.append(item);
    return up;
}

// Counts direct children only, adding each comparison as 0 or 1. Link entries do not count, even
// when they point to an input.
int cDataFlowModelItem::inportCount() const
{
    int n = 0;
    for (cDataFlowModelItem* child : m_children)
        n += child->m_type == eInport;
    return n;
}

int cDataFlowModelItem::outportCount() const
{
    int n = 0;
    for (cDataFlowModelItem* child : m_children)
        n += child->m_type == eOutport;
    return n;
}

// Counterpart to GraphRole in data(): null for an invalid variant and also for a row that holds no
// graph. The three functions below do the same for their roles.
cGraph* cDataFlowModelItem::graphOf(const QVariant& i_value)
{
    return pointerOf<cGraph>(i_value);
}

cStation* cDataFlowModelItem::stationOf(const QVariant& i_value)
{
    return pointerOf<cStation>(i_value);
}

cChannel* cDataFlowModelItem::channelOf(const QVariant& i_value)
{
    return pointerOf<cChannel>(i_value);
}

cPortBase* cDataFlowModelItem::portOf(const QVariant& i_value)
{
    return pointerOf<cPortBase>(i_value);
}
