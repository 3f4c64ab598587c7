#pragma once
// The player station's position control: a horizontal slider over the
// frames of the current scene, an edit field for the frame, one for the time
// in seconds and a check box that shows the time absolute. One per process,
// in the main window's "File Position" toolbar; the player GUI binds it to
// whichever player station is active.

#include "mediacore/mediacore_export.h"

#include "basecore/cRange.h"

#include <QPalette>
#include <QPointer>
#include <QSlider>
#include <QTimer>

class QCheckBox;
class QColor;
class QContextMenuEvent;
class QFont;
class QLineEdit;
class QToolBar;
class cMultiPlayerStation;

class MEDIACORE_EXPORT cFrameSlider : public QSlider
{
    Q_OBJECT

public:
    // i_parent: the main window. Reads its appearance from the configuration
    // and the user settings and puts itself into the main window's toolbars.
    explicit cFrameSlider(QWidget* i_parent);
    // Writes the appearance back to the user settings.
    ~cFrameSlider() override;

    // The station the slider positions; null disables the controls.
    void setStation(cMultiPlayerStation* i_station);
    // The frames [first, end) of the station and the main player's start
    // time in nanoseconds; no positioning follows from it.
    void setSliderRange(const cRange<qint64>& i_range, qint64 i_startTime);
    // Shows a frame and a time relative to the main player's start (ns);
    // the slider itself stays where the user holds it.
    void setSliderPosition(int i_frame, qint64 i_time);

    QLineEdit* getFrameEdit() const;
    QLineEdit* getTimeEdit() const;
    QCheckBox* getAbsoluteCheckBox() const;
    // The "File Position" toolbar; null when the position is not shown.
    QToolBar* getToolBar() const;

protected:
    void contextMenuEvent(QContextMenuEvent* i_event) override;

private slots:
    void sliderValueChanged(int i_value);
    void editingTimeFinished();
    void editingFrameFinished();
    void customContextMenuRequest(QPoint i_pos);
    void setTextColor();
    void setBackgroundColor();
    void setFont();
    void updatePlayer();
    void sliderPressed();
    void sliderReleased();
    void relAbsCheckboxClicked(bool i_checked);

private:
    void showAppearanceMenu();
    // The colour dialog for the edit fields' text or background.
    void askColour(QPalette::ColorRole i_role);
    void applyAppearance(const QColor& i_background, const QColor& i_text, const QFont& i_font);
    void showFrame(int i_frame);
    void showTime(qint64 i_relative);
    // Positions the station at the slider's value; false without a station.
    bool positionAtValue();
    void focusMainArea();

    QPointer<QLineEdit> m_frameEdit;
    QPointer<QLineEdit> m_timeEdit;
    QPointer<QCheckBox> m_absolute;
    QTimer m_timer;
    bool m_wasPlaying = false;
    QPointer<cMultiPlayerStation> m_station;
    qint64 m_startOffset = 0;
    QPointer<QToolBar> m_toolBar;
};
