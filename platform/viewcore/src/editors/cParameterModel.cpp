/*
 * Shows a tree of parameter objects as a two-column Qt model, key and value, with the root as its
 * one top row. Items mirror the objects and are found by object pointer or by serial number, two
 * look-ups that have to change together with the tree. Signals of the watched objects drive
 * updates: a value change repaints a row, a structural change on the model's thread edits rows in
 * place, and one from another thread queues a rebuild. Edits go from setData or a drop through
 * underInputMutex, which holds the station's mutex, if there is a station, while the value is
 * written.
 */
#include "viewcore/cParameterModel.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cObj.h"
#include "basecore/cObjType.h"
#include "basecore/cRange.h"
#include "basecore/cTracer.h"
#include "basecore/cValueMetaTypes.h"
#include "basecore/cVectorObj.h"

#include "flowcore/cChannel.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cPortBase.h"
#include "flowcore/cStation.h"

#include <QColor>
#include <QMimeData>
#include <QPointF>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <thread>
#include <vector>

// Rows are addressed by a serial number rather than by the item's address,
// so that an index kept across a rebuild finds nothing instead of freed memory.
struct cParameterModel::Item
{
    // Turns null when the object is deleted, while the row stays until the next update of the
    // tree, so test it before use.
    QPointer<cObj> obj;
    Item* parent = nullptr;
    std::vector<std::unique_ptr<Item>> children;
    quintptr id = 0;

    // Searches the parent's list, so the cost grows with the siblings. An item not yet placed in
    // that list gives -1, which indexOfItem turns into an invalid index.
    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return -1;
    }
};

namespace {

// One counter serves all models and starts at 1, leaving 0 for an item without a number. Numbers
// are not reused, which is what makes an outdated index miss.
quintptr nextItemId()
{
    static std::atomic<quintptr> counter{1};
    return counter.fetch_add(1);
}

bool isShownNode(const cObj* i_obj)
{
    return i_obj && i_obj != cObj::voidObject();
}

// The type information may be null, hence the test before the comparison. The argument itself must
// not be null. The two tests below work alike.
bool isStringLeaf(const cObj* i_obj)
{
    return i_obj->getObjType().getTypeInfo() && *i_obj->getObjType().getTypeInfo() == typeid(QString);
}

bool isColourLeaf(const cObj* i_obj)
{
    return i_obj->getObjType().getTypeInfo() && *i_obj->getObjType().getTypeInfo() == typeid(QColor);
}

bool isBoolLeaf(const cObj* i_obj)
{
    return i_obj->getObjType().getTypeInfo() && *i_obj->getObjType().getTypeInfo() == typeid(bool);
}

// The entries of a container in its own order; a map names its entries by
// key only.
QVector<cObj*> entriesOf(const cObj* i_container)
{
    QVector<cObj*> entries;
    if (const cMapObj* map = qobject_cast<const cMapObj*>(i_container)) {
        for (const QString& key : map->getKeys()) {
            cObj* child = map->getSubObject(key);
            if (isShownNode(child))
                entries.append(child);
        }
    } else if (i_container && i_container->isVector()) {
        // Void entries are skipped, so a row number can differ from the vector index: of [a, void,
        // b], b is row 1 but entry 2. Ask the container for a child's key rather than using its
        // row.
        const unsigned int count = i_container->getNumEntries();
        for (unsigned int i = 0; i < count; ++i) {
            cObj* child = i_container->getSubObject(i);
            if (isShownNode(child))
                entries.append(child);
        }
    }
    return entries;
}

// How long an edit waits for a station that is processing.
constexpr std::chrono::milliseconds kInputMutexWait{1000};

} // namespace

cParameterModel::cParameterModel(cDfpNode* i_node)
    : m_resetPending(std::make_shared<std::atomic<bool>>(false))
{
    if (!i_node)
        return;
    // The cast gives null for a node that is not a station; edits are then written without taking
    // a mutex.
    m_station = qobject_cast<cStation*>(i_node);
    setRoot(&i_node->getParams(), i_node->getName());
}

cParameterModel::cParameterModel(cPortBase* i_port)
    : m_resetPending(std::make_shared<std::atomic<bool>>(false))
{
    if (!i_port)
        return;
    m_station = qobject_cast<cStation*>(i_port->getNode());
    setRoot(&i_port->getParams(), i_port->getName());
}

cParameterModel::cParameterModel(cChannel* i_channel)
    : m_resetPending(std::make_shared<std::atomic<bool>>(false))
{
    if (!i_channel)
        return;
    setRoot(&i_channel->getParams(), i_channel->getSymbolicName());
}

cParameterModel::cParameterModel(cObj* i_root, const QString& i_title)
    : m_resetPending(std::make_shared<std::atomic<bool>>(false))
{
    setRoot(i_root, i_title);
}

cParameterModel::~cParameterModel()
{
    // Direct connections could otherwise still call in while members are being destroyed, since
    // QObject drops them only in its own destructor, which runs last.
    unwatchAll();
}

// The connection to the root's end made here stays out of m_connections, so the unwatchAll in each
// rebuild does not cut it.
void cParameterModel::setRoot(cObj* i_root, const QString& i_title)
{
    if (!isShownNode(i_root))
        return;
    m_root = i_root;
    m_title = i_title;
    QPointer<cObj> root(i_root);
    // The root's end empties the model at once when it happens on this
    // thread; a worker's deletion arrives queued.
    connect(i_root, &QObject::destroyed, this, [this] { rootDestroyed(); });
    resetTree();
}

cObj* cParameterModel::getRoot() const
{
    return m_root.data();
}

void cParameterModel::unwatchAll()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// Records its connections so that the next rebuild can drop them. The guard turns null if the
// object dies before a queued signal is delivered.
void cParameterModel::watch(cObj* i_obj)
{
    const QPointer<cObj> guard(i_obj);
    m_connections.append(connect(i_obj, &cObj::changed, this, [this, guard] { nodeChanged(guard); }));
    // Structure: on this thread rows are inserted and removed in place; from
    // any other thread one queued rebuild follows, so that row insertion never
    // runs off the GUI thread.
    auto structural = [this, guard] {
        if (QThread::currentThread() == thread()) {
            if (guard)
                syncChildren(guard.data());
        } else {
            scheduleReset();
        }
    };
    if (cMapObj* map = qobject_cast<cMapObj*>(i_obj)) {
        // A direct connection runs the handler on the thread that emits, which is what lets it
        // tell the model's thread from a worker.
        m_connections.append(connect(map, &cMapObj::childInserted, this, structural, Qt::DirectConnection));
        m_connections.append(connect(map, &cMapObj::childRemoved, this, structural, Qt::DirectConnection));
    } else if (cVectorObj* vector = qobject_cast<cVectorObj*>(i_obj)) {
        m_connections.append(connect(vector, &cVectorObj::childInserted, this, structural, Qt::DirectConnection));
        m_connections.append(connect(vector, &cVectorObj::childRemoved, this, structural, Qt::DirectConnection));
    }
    if (i_obj != m_root.data()) {
        // An entry deleted without its container telling: rebuild later,
        // never from inside the destructor.
        m_connections.append(connect(i_obj, &QObject::destroyed, this, [this] { scheduleReset(); },
                                     Qt::DirectConnection));
    }
}

// Fills the item depth first and registers each descendant in both look-ups. It announces no rows
// itself, so the caller has to be inside a model reset or a row insertion, with the item's
// children still empty.
void cParameterModel::buildChildren(Item* i_item)
{
    cObj* obj = i_item->obj.data();
    if (!obj || !obj->isContainer())
        return;
    for (cObj* child : entriesOf(obj)) {
        auto item = std::make_unique<Item>();
        item->obj = child;
        item->parent = i_item;
        item->id = nextItemId();
        m_items.insert(child, item.get());
        m_byId.insert(item->id, item.get());
        watch(child);
        buildChildren(item.get());
        // Moving the pointer leaves the item at its address, so the look-ups and the children's
        // parent pointers stay valid.
        i_item->children.push_back(std::move(item));
    }
}

// Old connections go first, or an object still watched from before would be answered twice. The
// look-ups are emptied before the items they point to are freed.
void cParameterModel::resetTree()
{
    beginResetModel();
    unwatchAll();
    m_items.clear();
    m_byId.clear();
    m_top.reset();
    if (m_root) {
        m_top = std::make_unique<Item>();
        m_top->obj = m_root;
        m_top->id = nextItemId();
        m_items.insert(m_root.data(), m_top.get());
        m_byId.insert(m_top->id, m_top.get());
        watch(m_root.data());
        buildChildren(m_top.get());
    }
    endResetModel();
}

void cParameterModel::scheduleReset()
{
    // The first caller sets the flag and queues a rebuild; later ones return, so ten changes
    // before the event loop runs cost one rebuild.
    if (m_resetPending->exchange(true))
        return;
    std::shared_ptr<std::atomic<bool>> pending = m_resetPending;
    QPointer<cParameterModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, pending] {
            // Cleared before rebuilding, so that a change arriving during the rebuild queues
            // another one instead of being lost.
            pending->store(false);
            if (self)
                self->resetTree();
        },
        Qt::QueuedConnection);
}

void cParameterModel::rootDestroyed()
{
    m_root.clear();
    m_station.clear();
    resetTree();
}

// Brings the rows of one container in line with its entries in two passes: stale rows go first,
// then new entries are inserted. A container without an item cannot be matched to rows, so a full
// rebuild is queued.
void cParameterModel::syncChildren(cObj* i_container)
{
    Item* item = m_items.value(i_container, nullptr);
    if (!item) {
        scheduleReset();
        return;
    }
    const QModelIndex parentIndex = indexOfItem(item, 0);
    // Rows whose node is gone or no longer an entry of the container.
    const QVector<cObj*> current = entriesOf(i_container);
    // Runs from the last row down, so that removing one does not shift the rows still to be
    // checked.
    for (int row = int(item->children.size()) - 1; row >= 0; --row) {
        cObj* obj = item->children[size_t(row)]->obj.data();
        if (obj && current.contains(obj))
            continue;
        beginRemoveRows(parentIndex, row, row);
        // Held until the end of this pass, because the loop below still reads the branch after it
        // has left the tree.
        std::unique_ptr<Item> gone = std::move(item->children[size_t(row)]);
        item->children.erase(item->children.begin() + row);
        // Only the entries of the removed branch leave the look-up.
        std::vector<Item*> stack{gone.get()};
        while (!stack.empty()) {
            Item* top = stack.back();
            stack.pop_back();
            m_byId.remove(top->id);
            // The map is searched by item, not by key: a deleted object has already nulled the
            // item's pointer, so its key is no longer known.
            for (auto it = m_items.begin(); it != m_items.end();) {
                if (it.value() == top)
                    it = m_items.erase(it);
                else
                    ++it;
            }
            for (auto& child : top->children)
                stack.push_back(child.get());
        }
        endRemoveRows();
    }
    // New entries, at their position in the container; kept rows stay in order.
    for (int position = 0; position < current.size(); ++position) {
        cObj* obj = current.at(position);
        // Rows [A, C] against entries [A, B, C]: A matches, B is inserted at 1, then C matches at
        // 2. Rows [A, B] against [B, A]: position 0 finds B elsewhere and rebuilds.
        const bool present = position < int(item->children.size()) && item->children[size_t(position)]->obj == obj;
        if (present)
            continue;
        bool elsewhere = false;
        for (const auto& child : item->children)
            if (child->obj == obj)
                elsewhere = true;
        if (elsewhere) {
            // The container reordered its entries: rebuild rather than move.
            resetTree();
            // The rebuild has freed item, so nothing below may run.
            return;
        }
        beginInsertRows(parentIndex, position, position);
        auto child = std::make_unique<Item>();
        child->obj = obj;
        child->parent = item;
        child->id = nextItemId();
        m_items.insert(obj, child.get());
        m_byId.insert(child->id, child.get());
        watch(obj);
        buildChildren(child.get());
        item->children.insert(item->children.begin() + position, std::move(child));
        endInsertRows();
    }
    // The container's own value text ("[n]") follows its size.
    const QModelIndex own = indexOfItem(item, 1);
    if (own.isValid())
        emit dataChanged(own, own);
}

void cParameterModel::nodeChanged(const QPointer<cObj>& i_obj)
{
    if (!i_obj)
        return;
    // An object that left the tree may still signal, since its connections stay until the next
    // rebuild; it has no item and is ignored.
    Item* item = m_items.value(i_obj.data(), nullptr);
    if (!item)
        return;
    const QModelIndex first = indexOfItem(item, 0);
    const QModelIndex last = indexOfItem(item, 1);
    if (first.isValid())
        emit dataChanged(first, last);
}

cParameterModel::Item* cParameterModel::itemOf(const QModelIndex& i_index) const
{
    if (!i_index.isValid() || i_index.model() != this || !m_top)
        return nullptr;
    // An index from before a rebuild carries an id that no item holds any more.
    return m_byId.value(i_index.internalId(), nullptr);
}

QModelIndex cParameterModel::indexOfItem(const Item* i_item, int i_column) const
{
    if (!i_item)
        return QModelIndex();
    const int row = i_item->row();
    if (row < 0)
        return QModelIndex();
    return createIndex(row, i_column, i_item->id);
}

cObj* cParameterModel::getObjFromIndex(const QModelIndex& i_index) const
{
    const Item* item = itemOf(i_index);
    if (!item)
        return nullptr;
    cObj* obj = item->obj.data();
    return isShownNode(obj) ? obj : nullptr;
}

QModelIndex cParameterModel::index(int i_row, int i_column, const QModelIndex& i_parent) const
{
    if (i_row < 0 || i_column < 0 || i_column > 1)
        return QModelIndex();
    if (!i_parent.isValid()) {
        // The root is the single top row: (0, 0) is its title and (0, 1) its value.
        if (i_row == 0 && m_top)
            return createIndex(0, i_column, m_top->id);
        return QModelIndex();
    }
    const Item* parent = itemOf(i_parent);
    if (!parent || i_row >= int(parent->children.size()))
        return QModelIndex();
    return createIndex(i_row, i_column, parent->children[size_t(i_row)]->id);
}

QModelIndex cParameterModel::parent(const QModelIndex& i_child) const
{
    const Item* item = itemOf(i_child);
    if (!item || !item->parent)
        return QModelIndex();
    return indexOfItem(item->parent, 0);
}

int cParameterModel::rowCount(const QModelIndex& i_parent) const
{
    if (!i_parent.isValid())
        return m_top ? 1 : 0;
    if (i_parent.column() > 0)
        return 0;
    const Item* item = itemOf(i_parent);
    return item ? int(item->children.size()) : 0;
}

int cParameterModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QString cParameterModel::valueText(const cObj* i_obj) const
{
    // Vectors come before the container test, which would give them empty text; one with three
    // entries shows "[3]".
    if (i_obj->isVector())
        return QStringLiteral("[%1]").arg(i_obj->getNumEntries());
    if (i_obj->isContainer())
        return QString();
    if (isStringLeaf(i_obj)) {
        const QString* text = i_obj->getValuePtr<QString>();
        return text ? *text : QString();
    }
    return i_obj->toString(true);
}

QVariant cParameterModel::data(const QModelIndex& i_index, int i_role) const
{
    const Item* item = itemOf(i_index);
    if (!item)
        return QVariant();
    cObj* obj = item->obj.data();
    if (!isShownNode(obj))
        return QVariant();
    const bool top = item == m_top.get();
    const QString key = top ? m_title : (item->parent->obj ? item->parent->obj->getKeyOfChild(obj) : QString());
    switch (i_role) {
    case Qt::DisplayRole:
        return i_index.column() == 0 ? QVariant(key) : QVariant(valueText(obj));
    case Qt::EditRole:
        if (i_index.column() == 0)
            return key;
        return obj->isContainer() ? QVariant(valueText(obj)) : obj->getVariant();
    case Qt::ToolTipRole:
        return obj->getComment();
    case Qt::CheckStateRole:
        if (i_index.column() == 1 && isBoolLeaf(obj)) {
            const bool* on = obj->getValuePtr<bool>();
            return (on && *on) ? Qt::Checked : Qt::Unchecked;
        }
        return QVariant();
    case KindRole:
        return obj->isMap() ? unsigned(MapKind) : obj->isVector() ? unsigned(VectorKind) : unsigned(LeafKind);
    case ObjectRole:
        return QVariant::fromValue<QObject*>(obj);
    case KeyRole:
        return key;
    case PathRole: {
        // Walks up to the root, whose own title is left out: "gain" inside "camera" gives
        // "camera/gain", the root itself an empty path. If an object on the way is gone there is
        // no path, rather than a partial one.
        QStringList keys;
        for (const Item* walk = item; walk && walk != m_top.get() && walk->parent; walk = walk->parent) {
            cObj* parentObj = walk->parent->obj.data();
            cObj* own = walk->obj.data();
            if (!parentObj || !own)
                return QVariant();
            keys.prepend(parentObj->getKeyOfChild(own));
        }
        return keys.join(QLatin1Char('/'));
    }
    case ChoiceRole: {
        if (obj->isContainer())
            return QVariant();
        // Needs both valid "choice" metadata and a type whose editObj returns a list; any other
        // result counts as no choice.
        cObj* choice = obj->getMetaData(QStringLiteral("choice"));
        if (!choice || !choice->isValid())
            return QVariant();
        const QVariant list = obj->getObjType().editObj(*obj);
        return list.userType() == QMetaType::QVariantList ? list : QVariant();
    }
    case TypeNameRole:
        return obj->getObjType().getName();
    case RangeRole: {
        cObj* range = obj->getMetaData(QStringLiteral("range"));
        cRange<double> value;
        // The point only carries two numbers: a range from 0 to 10 arrives as x 0 and y 10.
        if (range && range->isValid() && range->getValue<cRange<double>>(value))
            return QPointF(value.getMin(), value.getMax());
        return QVariant();
    }
    default:
        return QVariant();
    }
}

// Returns the write's own result; without a station it writes directly. The mutex is tried at
// once, then about every millisecond for up to 1000 ms, during which the calling thread is
// blocked. On timeout the write is not run and the result is false.
template <typename F>
bool cParameterModel::underInputMutex(F&& i_write)
{
    if (!m_station)
        return i_write();
    // A worker reads bound members while it processes: write only between
    // two executions, and give up rather than freeze the GUI.
    std::recursive_mutex* mutex = m_station->getInputMutex();
    const auto until = std::chrono::steady_clock::now() + kInputMutexWait;
    bool locked = mutex->try_lock();
    while (!locked && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        locked = mutex->try_lock();
    }
    if (!locked) {
        cTracer::cerr << "Parameter of " << m_station->getName() << " not changed: the station stays busy";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    bool ok = false;
    try {
        ok = i_write();
    } catch (...) {
        // Without this, a write that throws would leave the mutex locked by this thread.
        mutex->unlock();
        throw;
    }
    mutex->unlock();
    return ok;
}

// Has to run inside underInputMutex, as setData and dropMimeData call it. False means the text was
// refused.
bool cParameterModel::writeText(cObj* i_obj, const QString& i_text)
{
    // A string is stored as typed, with its spaces and even when empty; other types lose outer
    // spaces and refuse empty text.
    if (isStringLeaf(i_obj)) {
        const cDataValObj<QString> value(i_text, 0);
        return i_obj->assign(value);
    }
    const QString text = i_text.trimmed();
    if (text.isEmpty())
        return false;
    if (isColourLeaf(i_obj)) {
        // Names and "#rrggbb" besides the attribute form.
        const QColor colour(text);
        // Text that QColor does not know is not refused yet; it goes on to the type's own reader.
        if (colour.isValid()) {
            const cDataValObj<QColor> value(colour, 0);
            return i_obj->assign(value);
        }
    }
    // The value type's own reader on a scratch copy: a partial read ("7x")
    // must leave the parameter as it was.
    std::unique_ptr<cObj> scratch(i_obj->clone());
    if (!scratch || !scratch->isValid())
        return false;
    const QByteArray bytes = text.toLatin1();
    unsigned int length = unsigned(bytes.size());
    // The reader reports in length how much it consumed: for "7x" a count of 1 against 2 bytes
    // refuses the text.
    if (!i_obj->getObjType().readObj(*scratch, bytes.constData(), length) || length != unsigned(bytes.size()))
        return false;
    return i_obj->assign(*scratch);
}

// Converts to the type the parameter already holds, so "7" reaches an int as 7; without a valid
// current value it is passed on unconverted.
bool cParameterModel::writeVariant(cObj* i_obj, const QVariant& i_value)
{
    const QVariant before = i_obj->getVariant();
    QVariant value = i_value;
    if (before.isValid() && value.userType() != before.userType() && !value.convert(before.userType()))
        return false;
    i_obj->setVariant(value);
    // The signal is fired by hand, and only when the value read back differs, so choosing the
    // current entry again does not fire it.
    if (!(i_obj->getVariant() == before))
        i_obj->fireChangedSignal();
    return true;
}

// Takes edits of leaf values in column 1 and picks the writer by role. No dataChanged is emitted
// here: nodeChanged refreshes the row when the object signals its change.
bool cParameterModel::setData(const QModelIndex& i_index, const QVariant& i_value, int i_role)
{
    if (i_index.column() != 1)
        return false;
    cObj* obj = getObjFromIndex(i_index);
    if (!obj || obj->isContainer())
        return false;
    bool ok = false;
    if (i_role == Qt::CheckStateRole) {
        if (!isBoolLeaf(obj))
            return false;
        // Only Checked, which is 2, switches on; PartiallyChecked, 1, counts as off.
        const bool on = i_value.toInt() == Qt::Checked;
        ok = underInputMutex([&] { return obj->assign(cDataValObj<bool>(on, 0)); });
    } else if (i_role == ChoiceRole) {
        ok = underInputMutex([&] { return writeVariant(obj, i_value); });
    } else if (i_role == Qt::EditRole) {
        if (i_value.userType() == QMetaType::QString)
            ok = underInputMutex([&] { return writeText(obj, i_value.toString()); });
        else
            ok = underInputMutex([&] { return writeVariant(obj, i_value); });
    }
    return ok;
}

Qt::ItemFlags cParameterModel::flags(const QModelIndex& i_index) const
{
    cObj* obj = getObjFromIndex(i_index);
    if (!obj)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (i_index.column() == 1 && !obj->isContainer()) {
        // A bool is checkable and not editable, so it toggles in place and opens no text editor.
        if (isBoolLeaf(obj))
            result |= Qt::ItemIsUserCheckable;
        else
            result |= Qt::ItemIsEditable;
    }
    return result;
}

QVariant cParameterModel::headerData(int i_section, Qt::Orientation i_orientation, int i_role) const
{
    if (i_orientation != Qt::Horizontal || i_role != Qt::DisplayRole)
        return QVariant();
    return i_section == 0 ? tr("Key") : tr("Value");
}

QStringList cParameterModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions cParameterModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool cParameterModel::canDropMimeData(const QMimeData* i_data, Qt::DropAction, int, int, const QModelIndex&) const
{
    // Whatever the model does not take goes on to the receiver of sigDropEvent.
    return i_data != nullptr;
}

bool cParameterModel::dropMimeData(const QMimeData* i_data, Qt::DropAction, int i_row, int i_column,
                                   const QModelIndex& i_parent)
{
    if (!i_data)
        return false;
    // A drop between rows names the parent; a drop on a row names the row.
    const QModelIndex target = i_row >= 0 ? index(i_row, i_column < 0 ? 1 : i_column, i_parent) : i_parent;
    // For a drop before row 2 with no column given, the target is the value cell of row 2; past
    // the last row it is invalid and no object is found.
    cObj* obj = getObjFromIndex(target);
    if (obj && !obj->isContainer() && isStringLeaf(obj) && i_data->hasUrls()) {
        const QList<QUrl> urls = i_data->urls();
        if (!urls.isEmpty() && urls.first().isLocalFile()) {
            const QString path = urls.first().toLocalFile();
            if (underInputMutex([&] { return writeText(obj, path); }))
                return true;
        }
    }
    // Reached also when the write was refused, for instance by a busy station. The data belongs to
    // the drop in progress, so receivers have to read it during the signal.
    emit sigDropEvent(i_data);
    return false;
}
