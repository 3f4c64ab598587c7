#pragma once
// The line of one channel: dark blue, teal through a type converter, faded
// while the channel cannot carry data, with a red dot that runs once along
// it whenever the channel's source sends data.

#include "graphview/cPolylineItem.h"

#include <QGraphicsEllipseItem>
#include <QMetaObject>
#include <mutex>
#include <QPointer>

#include <atomic>
#include <memory>

class QPropertyAnimation;
class cChannel;
class cNodeItem;
class cPortBase;

class cDataflowAliveItem : public QObject, public QGraphicsEllipseItem
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)

public:
    explicit cDataflowAliveItem(QGraphicsItem* i_parent);
};

class cChannelItem : public cPolylineItem
{
    Q_OBJECT

public:
    cChannelItem(cChannel* i_channel, QObject* i_outPortItem, QObject* i_inPortItem, cDataflowLayout* i_engine);
    ~cChannelItem() override;

    void removeFromScene() override;
    bool carriesData() const override;

    cChannel* getChannel() const { return m_channel; }
    // The items of the nodes the line joins, through the port items it was
    // handed; null when that end has no port item.
    cNodeItem* outNodeItem() const;
    cNodeItem* inNodeItem() const;
    // The dot and its run; null before the first run.
    cDataflowAliveItem* indicator() const { return m_indicator; }
    QPropertyAnimation* indicatorAnimation() const { return m_animation; }

signals:
    void reRouted(cChannel* i_channel);

public slots:
    void reRoute() override;
    // Safe on any thread: decides without touching the GUI and posts.
    void startAnimation();
    void startAnimationImpl();
    void animationFinished();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;

private:
    // What a sending thread may touch: whether a run is pending or going,
    // and whether the item still lives. The item clears the pointer first
    // thing in its destructor, under the mutex the poster holds.
    struct Shared
    {
        std::atomic<bool> busy{false};
        std::mutex mutex;
        cChannelItem* item = nullptr;
        void trigger();
    };

    cChannel* m_channel;
    QPointer<QObject> m_outPortItem;
    QPointer<QObject> m_inPortItem;
    QPropertyAnimation* m_animation = nullptr;
    cDataflowAliveItem* m_indicator = nullptr;
    std::shared_ptr<Shared> m_shared;
    QList<QMetaObject::Connection> m_sourceConnections;
};
