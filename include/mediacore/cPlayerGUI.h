#pragma once
// The player controls that exist once per process: the frame slider and the
// "Sequence File Content" dock with the play list. Made when mediacore is
// loaded; the widgets follow when the application has started, since the
// main window exists only then. The active player station binds itself and
// feeds position, range and play list through it.

#include "mediacore/mediacore_export.h"
#include "mediacore/cSceneFile.h"

#include "basecore/cRange.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QDockWidget;
class cFrameSlider;
class cMultiPlayerStation;
class cSequenceFileWidget;
class cPlayerGUI;

// The process-wide player GUI, made on first use.
MEDIACORE_EXPORT cPlayerGUI& playerGuiInstance();

class MEDIACORE_EXPORT cPlayerGUI : public QObject
{
    Q_OBJECT

public:
    ~cPlayerGUI() override;

    // Every call does nothing for a widget that does not exist (yet).
    void setStation(cMultiPlayerStation* i_station);
    void setSliderPosition(int i_frame, qint64 i_time);
    void setSliderRange(const cRange<qint64>& i_range, qint64 i_startTime);
    void setSequence(const QList<cSceneFile>& i_list, int i_index);

    cFrameSlider* getSlider() const;
    cSequenceFileWidget* getSequenceList() const;
    QDockWidget* getDock() const;

private slots:
    // Builds the widgets; again only once the previous ones are gone.
    void applicationStarted();
    void updateMenus();

private:
    friend cPlayerGUI& playerGuiInstance();
    cPlayerGUI();

    QPointer<cFrameSlider> m_slider;
    QPointer<cSequenceFileWidget> m_sequenceList;
    // The main window owns the dock once it took it.
    QPointer<QDockWidget> m_dock;
};
