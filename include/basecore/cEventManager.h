#pragma once
// The application event bus: events posted from any thread are delivered in
// the main thread to the handlers registered for their type, then to those
// registered for a category they carry.

#include "basecore/basecore_export.h"

#include "basecore/cEvent.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <forward_list>
#include <functional>
#include <memory>

class BASECORE_EXPORT cEventManager : public QObject
{
    Q_OBJECT

public:
    typedef std::function<void(cEvent*)> Handler;

    static cEventManager& instance();

    // The answer identifies the registration for unregisterEventHandler.
    static quint64 registerEventHandler(cEvent::EventType type, Handler&& handler);
    static quint64 registerEventHandler(cEvent::EventType type, const Handler& handler);
    static quint64 registerEventHandler(cEvent::EventCategory category, Handler&& handler);
    static quint64 registerEventHandler(cEvent::EventCategory category, const Handler& handler);
    static bool unregisterEventHandler(quint64 id);

    // The event must come from new; the event loop owns it from here on.
    static void postEvent(cEvent* event, int priority);

    // A further event type number of Qt's, or -1 when none is left.
    static int registerEvent();

    bool event(QEvent* event) override;

private:
    cEventManager();
    ~cEventManager() override;
    Q_DISABLE_COPY(cEventManager)

    quint64 store(Handler&& handler);
    template <typename Map, typename Key>
    quint64 registerIn(Map& lists, Key key, Handler&& handler);
    void dispatch(cEvent* event);

    QHash<int, QList<quint64>> m_typeHandlers;
    QMap<quint32, QList<quint64>> m_categoryHandlers;
    // Shared so that a dispatch can run a handler that is unregistered meanwhile.
    std::forward_list<std::shared_ptr<Handler>> m_handlers;
    QMutex m_mutex;
};
