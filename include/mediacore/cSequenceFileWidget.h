#pragma once
// The list of the play list's scene files in the player dock: it marks the
// scene being played and lets the user jump to another one with a left
// double click or Return/Enter.

#include "mediacore/mediacore_export.h"
#include "mediacore/cSceneFile.h"

#include <QList>
#include <QListWidget>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;
class cMultiPlayerStation;

class MEDIACORE_EXPORT cSequenceFileWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit cSequenceFileWidget(QWidget* i_parent = nullptr);
    ~cSequenceFileWidget() override;

    // The station jumps go to; null disables the list.
    void setStation(cMultiPlayerStation* i_station);
    // Shows the scenes' file names and marks entry i_index (none when out of
    // range). The same names again only move the mark.
    void setSequence(const QList<cSceneFile>& i_list, int i_index);

protected:
    void mouseDoubleClickEvent(QMouseEvent* i_event) override;
    void keyPressEvent(QKeyEvent* i_event) override;

private:
    void jumpToCurrent();

    QPointer<cMultiPlayerStation> m_station;
};
