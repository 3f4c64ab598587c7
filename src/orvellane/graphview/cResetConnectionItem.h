#pragma once
// The line from the output port that an input's "resetPort" parameter names
// to that input; orange-red, never faded, with a "Remove" entry that clears
// the parameter. The ports are guarded: either end may go while the line is
// still shown.

#include "graphview/cPolylineItem.h"

#include <QPair>
#include <QPointer>

class cPortBase;

class cResetConnectionItem : public cPolylineItem
{
    Q_OBJECT

public:
    // i_pair: (output port named by the parameter, input port carrying it).
    cResetConnectionItem(const QPair<cPortBase*, cPortBase*>& i_pair, cDataflowLayout* i_engine);
    ~cResetConnectionItem() override;

    void removeFromScene() override;
    // The pair while both ports live; a null pair otherwise.
    QPair<cPortBase*, cPortBase*> getPair() const;
    bool hasPort(const cPortBase* i_port) const;
    // The key the engine knows the line under, fixed at construction.
    QByteArray key() const { return m_key; }

signals:
    void reRouted(QPair<cPortBase*, cPortBase*> i_pair);

public slots:
    void reRoute() override;
    void removeResetPort();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* i_event) override;

private:
    QPointer<cPortBase> m_output;
    QPointer<cPortBase> m_input;
    QByteArray m_key;
};
