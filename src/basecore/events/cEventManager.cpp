/*
 * Delivers posted application events to handlers registered by event type or by category.
 * Registration stores the handler once and appends its id to the list of its type or category,
 * under a mutex shared by all of this. postEvent queues the event with Qt, which later calls event
 * in the manager's thread, and dispatch then collects the matching handlers and runs them.
 */
#include "basecore/cEventManager.h"

#include "basecore/cTracer.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <exception>
#include <vector>

cEventManager& cEventManager::instance()
{
    static cEventManager* manager = [] {
        auto* created = new cEventManager;
        // Handlers run in the main thread whichever thread asks first.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The move has to precede setParent: Qt neither moves an object that has a parent nor
            // accepts a parent living in another thread.
            created->moveToThread(app->thread());
            created->setParent(app);
        }
        return created;
    }();
    return *manager;
}

cEventManager::cEventManager()
    : QObject(nullptr)
{
}

cEventManager::~cEventManager() = default;

// The id is the address of the stored handler. It stays fixed because the list holds pointers to
// it, and it is unique while the handler is stored. Callers must hold the mutex.
quint64 cEventManager::store(Handler&& handler)
{
    m_handlers.push_front(std::make_shared<Handler>(std::move(handler)));
    return quint64(reinterpret_cast<quintptr>(m_handlers.front().get()));
}

template <typename Map, typename Key>
quint64 cEventManager::registerIn(Map& lists, Key key, Handler&& handler)
{
    QMutexLocker lock(&m_mutex);
    const quint64 id = store(std::move(handler));
    lists[key].append(id);
    return id;
}

quint64 cEventManager::registerEventHandler(cEvent::EventType type, Handler&& handler)
{
    cEventManager& manager = instance();
    return manager.registerIn(manager.m_typeHandlers, int(type), std::move(handler));
}

quint64 cEventManager::registerEventHandler(cEvent::EventType type, const Handler& handler)
{
    // The explicit copy is an rvalue and so picks the other overload; passing handler itself would
    // call this function again without end.
    return registerEventHandler(type, Handler(handler));
}

quint64 cEventManager::registerEventHandler(cEvent::EventCategory category, Handler&& handler)
{
    cEventManager& manager = instance();
    return manager.registerIn(manager.m_categoryHandlers, quint32(category), std::move(handler));
}

quint64 cEventManager::registerEventHandler(cEvent::EventCategory category, const Handler& handler)
{
    return registerEventHandler(category, Handler(handler));
}

namespace {

template <typename Map>
bool removeId(Map& handlers, quint64 id)
{
    bool removed = false;
    for (auto it = handlers.begin(); it != handlers.end();) {
        if (it->removeOne(id))
            removed = true;
        // Keys whose list has become empty are dropped, so the map holds only keys with handlers.
        if (it->isEmpty())
            it = handlers.erase(it);
        else
            ++it;
    }
    return removed;
}

} // namespace

bool cEventManager::unregisterEventHandler(quint64 id)
{
    cEventManager& manager = instance();
    QMutexLocker lock(&manager.m_mutex);
    // The list is singly linked and can only erase after a position, so before trails one step
    // behind it.
    auto before = manager.m_handlers.before_begin();
    auto it = manager.m_handlers.begin();
    while (it != manager.m_handlers.end() && quint64(reinterpret_cast<quintptr>(it->get())) != id) {
        before = it;
        ++it;
    }
    if (it == manager.m_handlers.end())
        return false;
    const bool byType = removeId(manager.m_typeHandlers, id);
    const bool byCategory = removeId(manager.m_categoryHandlers, id);
    // This frees the handler unless a running dispatch still shares it; in that case it may yet be
    // called once after this returns.
    manager.m_handlers.erase_after(before);
    return byType || byCategory;
}

void cEventManager::postEvent(cEvent* event, int priority)
{
    // Qt takes ownership of the event, which must therefore be on the heap and not be touched by
    // the caller afterwards.
    QCoreApplication::postEvent(&instance(), event, priority);
}

int cEventManager::registerEvent()
{
    return QEvent::registerEventType();
}

bool cEventManager::event(QEvent* event)
{
    // Types below QEvent::User are Qt's own and go to the base class, as do higher ones that are
    // not a cEvent.
    if (quint16(event->type()) < quint16(QEvent::User))
        return QObject::event(event);
    cEvent* appEvent = dynamic_cast<cEvent*>(event);
    if (!appEvent)
        return QObject::event(event);
    dispatch(appEvent);
    return true;
}

void cEventManager::dispatch(cEvent* event)
{
    // The shared pointers keep each handler alive even if another one unregisters it during the
    // run.
    std::vector<std::shared_ptr<Handler>> calls;
    {
        QMutexLocker lock(&m_mutex);
        auto handlerOf = [this](quint64 id) {
            for (const auto& handler : m_handlers)
                if (quint64(reinterpret_cast<quintptr>(handler.get())) == id)
                    return handler;
            return std::shared_ptr<Handler>();
        };
        // Type handlers go first, then category handlers by ascending key. A handler registered
        // both ways has two ids and is called twice.
        const auto typeList = m_typeHandlers.constFind(int(event->type()));
        if (typeList != m_typeHandlers.constEnd())
            for (quint64 id : *typeList)
                calls.push_back(handlerOf(id));
        const quint32 categories = quint32(event->category());
        for (auto it = m_categoryHandlers.constBegin(); it != m_categoryHandlers.constEnd(); ++it) {
            // Relies on keys in ascending order: a single-bit key above the mask cannot share a
            // bit with it. For categories 6, key 1 is skipped, 2 and 4 match, and 8 ends the loop.
            if (it.key() > categories)
                break;
            if (it.key() & categories)
                for (quint64 id : it.value())
                    calls.push_back(handlerOf(id));
        }
    }
    // The lock is free while handlers run, so that they may register and
    // unregister handlers; one that throws leaves the others and the loop alone.
    for (const auto& handler : calls) {
        // Skips ids without a stored handler and handlers that hold no function.
        if (!handler || !*handler)
            continue;
        try {
            (*handler)(event);
        } catch (const std::exception& e) {
            cTracer::cerr << "An event handler failed: " << e.what();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        } catch (...) {
            cTracer::cerr << "An event handler failed with an unknown exception.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    }
}
