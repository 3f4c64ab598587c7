/*
 * Couples a slider, a frame edit, a time edit and a check box to a player station, so that the
 * user can read and change the playing position. User input positions the station, after which a
 * project cycle shows the frame; setSliderPosition brings the player's position back into the
 * widgets. Slider moves wait for a timer, while letting go of the handle acts at once. Slider
 * changes made by code run under signal blockers, because an unblocked one would count as user
 * input and position the player again.
 */
#include "mediacore/cFrameSlider.h"

#include "mediacore/cMultiPlayerStation.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cDataflowTime.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPromptColor.h"
#include "flowcore/cPromptFont.h"
#include "viewcore/cMainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

const QString kSettingsGroup = QStringLiteral("FrameSlider");

// Leaves io_value as it is when the key is absent or its node does not convert to T, so the
// caller's preset serves as the default.
template <typename T>
void readConfig(const QString& i_key, T& io_value)
{
    if (const cObj* node = cReg::instance().getData(i_key)) {
        T value;
        if (node->getValue<T>(value))
            io_value = value;
    }
}

template <typename T>
void readSetting(const QSettings& i_settings, const QString& i_key, T& io_value)
{
    const QVariant value = i_settings.value(i_key);
    if (value.isValid() && value.canConvert<T>())
        io_value = value.value<T>();
}

cProject* currentProject()
{
    return cProjectManager::instance().getProject();
}

// Runs one cycle so that the frame just positioned is shown.
void showPositionedFrame(bool i_evenWhenPlaying)
{
    if (cProject* project = currentProject())
        if (i_evenWhenPlaying || !project->isPlaying())
            project->startProject(1);
}

QLineEdit* makeEdit(QWidget* i_parent, const QString& i_tooltip, const QString& i_text)
{
    QLineEdit* edit = new QLineEdit(i_parent);
    edit->setMaximumWidth(50);
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    edit->setToolTip(i_tooltip);
    edit->setText(i_text);
    // Replaces the line edit's own menu by a signal, which the constructor connects to the
    // appearance menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    return edit;
}

} // namespace

cFrameSlider::cFrameSlider(QWidget* i_parent) : QSlider(Qt::Horizontal, i_parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &cFrameSlider::sliderValueChanged);
    connect(this, &QAbstractSlider::sliderPressed, this, &cFrameSlider::sliderPressed);
    connect(this, &QAbstractSlider::sliderReleased, this, &cFrameSlider::sliderReleased);

    m_frameEdit = makeEdit(this, QStringLiteral("The current frame of the player."), QStringLiteral("0"));
    m_timeEdit = makeEdit(this, QStringLiteral("The current time of the player."), QStringLiteral("0.000"));
    for (QLineEdit* edit : {m_frameEdit.data(), m_timeEdit.data()})
        connect(edit, &QWidget::customContextMenuRequested, this, &cFrameSlider::customContextMenuRequest);
    connect(m_frameEdit, &QLineEdit::editingFinished, this, &cFrameSlider::editingFrameFinished);
    connect(m_timeEdit, &QLineEdit::editingFinished, this, &cFrameSlider::editingTimeFinished);

    m_absolute = new QCheckBox(QStringLiteral("Show Absolute Time"), this);
    connect(m_absolute, &QCheckBox::clicked, this, &cFrameSlider::relAbsCheckboxClicked);

    setRange(0, 0);
    // Each value change restarts this single-shot timer, so the player is positioned once the
    // slider has rested for 500 ms. Moves at 0, 200 and 400 ms lead to one positioning at 900 ms.
    m_timer.setInterval(500);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &cFrameSlider::updatePlayer);

    // Later sources win: first these presets, then the configuration, then what the settings hold.
    // With blue configured and red in the settings, red is applied.
    QColor background = Qt::white;
    QColor text = Qt::black;
    QFont font = m_frameEdit->font();
    readConfig(QStringLiteral("globals/slider/background"), background);
    readConfig(QStringLiteral("globals/slider/color"), text);
    readConfig(QStringLiteral("globals/slider/font"), font);
    {
        QSettings settings;
        settings.beginGroup(kSettingsGroup);
        readSetting(settings, QStringLiteral("background"), background);
        readSetting(settings, QStringLiteral("color"), text);
        readSetting(settings, QStringLiteral("font"), font);
    }
    applyAppearance(background, text, font);

    int minWidth = 150;
    int maxWidth = QWIDGETSIZE_MAX;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        maxWidth = screen->availableGeometry().width();
    bool visible = true;
    readConfig(QStringLiteral("globals/slider/minWidth"), minWidth);
    readConfig(QStringLiteral("globals/slider/maxWidth"), maxWidth);
    readConfig(QStringLiteral("globals/GUI/showFilePos"), visible);
    setMinimumWidth(minWidth);
    setMaximumWidth(maxWidth);
    setOrientation(Qt::Horizontal);
    if (visible) {
        const QString title = QStringLiteral("File Position");
        m_toolBar = new QToolBar(title, i_parent);
        // QMainWindow saves and restores toolbar layouts by object name, so the toolbar needs a
        // stable one.
        m_toolBar->setObjectName(title);
        m_toolBar->addSeparator();
        // The toolbar becomes the parent of the widgets, so the edits no longer live and die with
        // the slider. The methods below therefore test them for null.
        m_toolBar->addWidget(this);
        m_toolBar->addWidget(m_frameEdit);
        m_toolBar->addWidget(m_timeEdit);
        m_toolBar->addWidget(m_absolute);
        cMainWindow::instance().addToolbar(m_toolBar, title);
    } else {
        // The edits and the check box are still children of the slider here, so hiding it hides
        // them too.
        setVisible(false);
    }
    setStation(nullptr);
}

// The appearance is read back from the frame edit, so nothing is stored once that edit is gone.
// One edit suffices, as applyAppearance gives both the same look.
cFrameSlider::~cFrameSlider()
{
    if (!m_frameEdit)
        return;
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const QPalette palette = m_frameEdit->palette();
    settings.setValue(QStringLiteral("background"), palette.color(QPalette::Base));
    settings.setValue(QStringLiteral("color"), palette.color(QPalette::Text));
    settings.setValue(QStringLiteral("font"), m_frameEdit->font());
}

QLineEdit* cFrameSlider::getFrameEdit() const
{
    return m_frameEdit;
}

QLineEdit* cFrameSlider::getTimeEdit() const
{
    return m_timeEdit;
}

QCheckBox* cFrameSlider::getAbsoluteCheckBox() const
{
    return m_absolute;
}

QToolBar* cFrameSlider::getToolBar() const
{
    return m_toolBar;
}

void cFrameSlider::applyAppearance(const QColor& i_background, const QColor& i_text, const QFont& i_font)
{
    for (QLineEdit* edit : {m_frameEdit.data(), m_timeEdit.data()}) {
        if (!edit)
            continue;
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, i_background);
        palette.setColor(QPalette::Text, i_text);
        edit->setPalette(palette);
        edit->setFont(i_font);
    }
}

void cFrameSlider::setStation(cMultiPlayerStation* i_station)
{
    m_station = i_station;
    const bool on = i_station != nullptr;
    setEnabled(on);
    for (QWidget* widget : {static_cast<QWidget*>(m_frameEdit.data()), static_cast<QWidget*>(m_timeEdit.data()),
                            static_cast<QWidget*>(m_absolute.data())})
        if (widget)
            widget->setEnabled(on);
}

// The range's maximum is exclusive: 0 to 100 gives slider values 0 to 99.
void cFrameSlider::setSliderRange(const cRange<qint64>& i_range, qint64 i_startTime)
{
    // A new range can clamp the value and emit valueChanged, which would start the timer and
    // reposition the player.
    const QSignalBlocker blocker(this);
    setMinimum(int(i_range.getMin()));
    setMaximum(int(i_range.getMax() - 1));
    m_startOffset = i_startTime;
    setSingleStep(1);
    setPageStep(1);
}

void cFrameSlider::setSliderPosition(int i_frame, qint64 i_time)
{
    // While the user holds the handle it is left alone, or it would be pulled away from the mouse.
    // The edits still follow.
    if (!isSliderDown()) {
        const QSignalBlocker blocker(this);
        setValue(i_frame);
    }
    showFrame(i_frame);
    showTime(i_time);
}

void cFrameSlider::showFrame(int i_frame)
{
    if (m_frameEdit)
        m_frameEdit->setText(QString::number(i_frame));
}

// Takes nanoseconds from the start and shows seconds with three decimals: 1500000000 becomes
// 1.500. With the box checked and a start offset of 2000000000 it becomes 3.500.
void cFrameSlider::showTime(qint64 i_relative)
{
    if (!m_timeEdit)
        return;
    const qint64 shown = m_absolute && m_absolute->isChecked() ? i_relative + m_startOffset : i_relative;
    m_timeEdit->setText(QString::number(double(shown) * cDataflowTime::NanoSeconds::toSeconds, 'f', 3));
}

bool cFrameSlider::positionAtValue()
{
    if (!m_station)
        return false;
    m_station->setStep(value(), true);
    return true;
}

void cFrameSlider::focusMainArea()
{
    if (QMainWindow* area = cMainWindow::instance().getMainArea())
        area->setFocus();
}

void cFrameSlider::sliderPressed()
{
    if (cProject* project = currentProject()) {
        // Must be read before the stop, since sliderReleased uses it to decide whether to resume
        // playing.
        m_wasPlaying = project->isPlaying();
        project->stopProject(EStopReasons(StopReasonUser));
    }
}

void cFrameSlider::sliderValueChanged(int i_value)
{
    showFrame(i_value);
    m_timer.start();
}

// Runs when the timer fires, also during a pause in a drag. sliderPressed has stopped the project
// by then, so a single cycle shows the frame under the handle.
void cFrameSlider::updatePlayer()
{
    const QSignalBlocker blocker(this);
    showFrame(value());
    if (positionAtValue())
        showPositionedFrame(false);
}

void cFrameSlider::sliderReleased()
{
    // A pending timeout would position the player a second time after the release.
    m_timer.stop();
    {
        const QSignalBlocker blocker(this);
        showFrame(value());
        positionAtValue();
    }
    // Passes 0 to resume a project that was playing at the press, otherwise 1 for a single cycle
    // that shows the frame.
    if (cProject* project = currentProject())
        project->startProject(m_wasPlaying ? 0 : 1);
}

void cFrameSlider::editingFrameFinished()
{
    {
        // Losing the focus makes a line edit emit editingFinished again; the blocker keeps this
        // slot from running twice for one entry.
        const QSignalBlocker blocker(m_frameEdit);
        focusMainArea();
    }
    if (!m_station || !m_frameEdit)
        return;
    // Text that is not a number yields 0 and so asks for frame 0.
    const int frame = m_frameEdit->text().toInt(nullptr, 10);
    if (m_station->setStep(frame, false)) {
        showPositionedFrame(false);
    } else {
        const QSignalBlocker blocker(m_frameEdit);
        showFrame(m_station->getLastFrame());
    }
}

void cFrameSlider::editingTimeFinished()
{
    {
        const QSignalBlocker blocker(m_timeEdit);
        focusMainArea();
    }
    if (!m_station || !m_timeEdit)
        return;
    const double seconds = m_timeEdit->text().toDouble();
    // The typed seconds count from the start: 2.5 with a start offset of 1000000000 gives the
    // stamp 3500000000.
    const qint64 stamp = qint64(seconds * cDataflowTime::Seconds::toNano) + m_startOffset;
    if (m_station->setTime(stamp, false)) {
        // Unlike a typed frame, a typed time runs a cycle even while the project plays.
        showPositionedFrame(true);
    } else {
        const QSignalBlocker blocker(m_timeEdit);
        showTime(m_station->getLastRelativeTime());
    }
}

// In absolute mode the edit is read-only, because editingTimeFinished reads its text as relative
// time. Setting the last position again rewrites the time in the new form.
void cFrameSlider::relAbsCheckboxClicked(bool i_checked)
{
    if (m_timeEdit)
        m_timeEdit->setReadOnly(i_checked);
    if (m_station)
        setSliderPosition(m_station->getLastFrame(), m_station->getLastRelativeTime());
}

void cFrameSlider::contextMenuEvent(QContextMenuEvent*)
{
    showAppearanceMenu();
}

void cFrameSlider::customContextMenuRequest(QPoint)
{
    showAppearanceMenu();
}

void cFrameSlider::showAppearanceMenu()
{
    // Blocks the slider's own signals while the menu is open; the menu actions are separate
    // senders and still reach their slots.
    const QSignalBlocker blocker(this);
    QMenu menu(this);
    menu.addAction(tr("Text Color"), this, &cFrameSlider::setTextColor);
    menu.addAction(tr("Background Color"), this, &cFrameSlider::setBackgroundColor);
    menu.addAction(tr("Font"), this, &cFrameSlider::setFont);
    menu.exec(QCursor::pos());
}

void cFrameSlider::setTextColor()
{
    askColour(QPalette::Text);
}

void cFrameSlider::setBackgroundColor()
{
    askColour(QPalette::Base);
}

// applyAppearance sets both colours and the font together, so the values not asked for are passed
// on unchanged. Cancelling the prompt changes nothing.
void cFrameSlider::askColour(QPalette::ColorRole i_role)
{
    if (!m_frameEdit)
        return;
    QPalette palette = m_frameEdit->palette();
    cPrompt::ColorRequest request;
    request.initial = palette.color(i_role);
    request.parent = this;
    QColor color;
    if (!cPrompt::getColor(request, color))
        return;
    palette.setColor(i_role, color);
    applyAppearance(palette.color(QPalette::Base), palette.color(QPalette::Text), m_frameEdit->font());
}

void cFrameSlider::setFont()
{
    if (!m_frameEdit)
        return;
    cPrompt::FontRequest request;
    request.initial = m_frameEdit->font();
    request.parent = this;
    QFont font = request.initial;
    if (cPrompt::getFont(request, font))
        applyAppearance(m_frameEdit->palette().color(QPalette::Base), m_frameEdit->palette().color(QPalette::Text),
                        font);
}
