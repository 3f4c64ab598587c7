/*
 * Runs the graph's image recorder over one recording or a whole folder of them, driven by port
 * events and two checkable window actions. In a batch, prepareNextConversion sends out a target
 * and a source name, start() arms m_startPending, onOrgImg starts the recorder on a suitable
 * image, and stop() closes the video and moves on once onEndOfFile has set its flag. Single mode
 * arms the same m_startPending from toggleRecKVAR and ends when its action is unchecked.
 * m_batchRunning separates the two: without it start() and stop() do nothing. The folder, file
 * list and frame rate that both modes use come from the input ports, so a recording name has to
 * arrive first.
 */
#include "kvarscope/BatchRecordingStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recorderLookup.h"

#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracer.h"
#include "flowcore/cAbstractRecorderStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The constructor connects these actions by name and the helpers below look them up by the same
// name, so both places have to use one constant.
const char* const kBatchAction = "actionBatchRecording";
const char* const kSingleAction = "actionStartRecKVAR";
const char* const kConvertedDir = "Converted";

// The text becomes one complete message; the file and line attached to it are those of this
// helper, whichever method traced.
void trace(kvarscope::ETrace i_which, const QString& i_text)
{
    cTracer& out = kvarscope::tracer(i_which);
    out << i_text;
    out.endMessage(__FILE__, __LINE__);
}

void traceError(const QString& i_text)
{
    trace(kvarscope::ETrace::BatchRecordingError, i_text);
}

QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QLatin1String(i_name));
}

// setChecked emits toggled() but not triggered(), and the slots here hang on triggered(), so
// unchecking from code does not run toggleBatchRecording or toggleRecKVAR again.
void uncheck(const char* i_name)
{
    if (QAction* found = action(i_name))
        found->setChecked(false);
}

// An action the window does not know counts as unchecked.
bool isChecked(const char* i_name)
{
    QAction* found = action(i_name);
    return found && found->isChecked();
}

// The dialogs' text colour on window text, button text and text.
void colour(QWidget* i_widget)
{
    const QColor colour(51, 48, 111, 255);
    QPalette palette = i_widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    i_widget->setPalette(palette);
}

// Made without a parent: the caller has to add it to a dialog's layout, which hands its ownership
// to the dialog.
QLabel* label(const QString& i_text, int i_size, int i_weight)
{
    auto* made = new QLabel(i_text);
    made->setFont(QFont(QStringLiteral("Arial"), i_size, i_weight));
    made->setAlignment(Qt::AlignCenter);
    colour(made);
    return made;
}

// Constructing the layout with the dialog as parent installs it there, so the dialog deletes it
// along with the widgets added later.
QVBoxLayout* dialogLayout(QDialog& i_dialog)
{
    auto* layout = new QVBoxLayout(&i_dialog);
    layout->setAlignment(Qt::AlignTop);
    layout->setSpacing(30);
    layout->setContentsMargins(40, 30, 40, 30);
    return layout;
}

// The recorder must not be null and the key must name a parameter it has, since the result of
// getParam is used unchecked. A key can be a path such as "codec/name".
void setText(cAbstractRecorderStation* i_recorder, const char* i_key, const QString& i_text)
{
    i_recorder->getParam(QLatin1String(i_key))->writeObjValue(i_text, QString());
}

// The name up to its first '.'.
QString baseName(const QString& i_path)
{
    // The folder part is dropped before the cut, so dots in folder names do not matter:
    // "/rec/run.1/drive.front.tar" gives "drive".
    return QFileInfo(i_path).fileName().section(QLatin1Char('.'), 0, 0);
}

} // namespace

// m_formatNames and m_formatExtensions are parallel lists: m_formatIndex, taken from the combo box
// filled with the names, picks the extension at the same position. A new format has to be added to
// both at the same place.
BatchRecordingStation::BatchRecordingStation()
    : m_countText(QStringLiteral("Number of files found in current directory: "))
    , m_formatNames({QStringLiteral("Audio Video Interleaved(*.avi)"),
                     QStringLiteral("MPEG-1 Systems / MPEG program stream(*.mpg)"),
                     QStringLiteral("MPEG-2 Transport Stream(*.ts)"), QStringLiteral("MPEG-4 Part 14(*.mp4)"),
                     QStringLiteral("QuickTime / MOV(*.mov)")})
    , m_formatExtensions({QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("ts"), QStringLiteral("mp4"),
                          QStringLiteral("mov")})
    , m_codecName(QStringLiteral("h263p"))
{
    m_tarFilenameGroup.registerOutPorts({&m_tarFilename, &m_recFilename});
    m_imageGroup.registerOutPorts({});
    m_endOfFileGroup.registerOutPorts({});

    cMainWindow& shell = cMainWindow::instance();
    shell.connectAction(QLatin1String(kBatchAction), this, SIGNAL(triggered()), SLOT(toggleBatchRecording()), true);
    shell.connectAction(QStringLiteral("actionRecorderSettings"), this, SIGNAL(triggered()),
                        SLOT(onRecorderSettings()), false);
    shell.connectAction(QLatin1String(kSingleAction), this, SIGNAL(triggered()), SLOT(toggleRecKVAR()), true);
    // Both actions begin unchecked to match m_batchRunning and m_startPending, which begin false.
    uncheck(kBatchAction);
    uncheck(kSingleAction);

    buildBatchDialog();
    buildSettingsDialog();
}

BatchRecordingStation::~BatchRecordingStation() = default;

// The member pointers own nothing; the dialog does. They are kept because the texts and button
// states change as a batch proceeds.
void BatchRecordingStation::buildBatchDialog()
{
    QVBoxLayout* layout = dialogLayout(m_batchDialog);
    layout->addWidget(label(QStringLiteral("Batch Video Conversion"), 25, 75));
    m_countLabel = label(m_countText, 14, 50);
    layout->addWidget(m_countLabel);
    m_targetLabel = label(QStringLiteral("Recorded files are written to subdirectory ./Converted"), 10, 50);
    layout->addWidget(m_targetLabel);
    auto* buttons = new QHBoxLayout;
    m_startButton = new QPushButton(QStringLiteral("Start"));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"));
    colour(m_startButton);
    colour(m_cancelButton);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_startButton, &QPushButton::clicked, this, &BatchRecordingStation::onStartClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &BatchRecordingStation::onCancelClicked);
}

void BatchRecordingStation::buildSettingsDialog()
{
    m_settingsDialog.setWindowTitle(QStringLiteral("Video Settings"));
    QVBoxLayout* layout = dialogLayout(m_settingsDialog);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(label(QStringLiteral("Video Format: "), 12, 50));
    m_formatBox = new QComboBox;
    m_formatBox->setFont(QFont(QStringLiteral("Arial"), 12, 50));
    colour(m_formatBox);
    m_formatBox->addItems(m_formatNames);
    m_formatBox->setCurrentIndex(0);
    formatRow->addWidget(m_formatBox);
    layout->addLayout(formatRow);
    auto* buttons = new QHBoxLayout;
    auto* defaults = new QPushButton(QStringLiteral("Load Default Values"));
    // With autoDefault off here and on for "Ok", the Enter key does not reset the format by
    // accident.
    defaults->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setAutoDefault(true);
    colour(defaults);
    colour(ok);
    buttons->addWidget(defaults);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, &BatchRecordingStation::onDefaultClicked);
    connect(ok, &QPushButton::clicked, this, &BatchRecordingStation::onOkClicked);
    // Connected only after the box is filled and set to index 0; otherwise those calls would
    // already run onFormatChanged, and with it a recorder lookup, during construction.
    connect(m_formatBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BatchRecordingStation::onFormatChanged);
}

// Looked up anew on each call and not cached, so every caller has to test for null.
cAbstractRecorderStation* BatchRecordingStation::recorder() const
{
    cAbstractRecorderStation* found = kvarscope::findImageRecorder();
    if (!found)
        traceError(QStringLiteral("Recorder not found"));
    return found;
}

// Each received name rebuilds the list from its folder. The sort by name fixes the order of the
// batch, in which m_batchPosition is an index.
void BatchRecordingStation::onTarFilename(cBufferT<QString>* i_name)
{
    if (!i_name)
        return;
    const QFileInfo file(i_name->getValue());
    m_videoDir = file.absolutePath();
    trace(kvarscope::ETrace::BatchRecordingInfo, QStringLiteral("Video Dir: ") + m_videoDir);
    m_currentFile = i_name->getValue();
    m_recordings = QDir(m_videoDir).entryList({QStringLiteral("*.tar")}, QDir::Files, QDir::Name);
    for (const QString& name : m_recordings)
        trace(kvarscope::ETrace::BatchRecordingInfo, name);
    // A new recording has not reached its end yet; stop() relies on this flag to tell a finished
    // recording from an interrupted one.
    m_endOfFile = false;
}

// An image without the rate attribute leaves m_frameRate at the last value read, or at 10.0 when
// there was none.
void BatchRecordingStation::onOrgImg(cBufferT<cImg>* i_image)
{
    if (!i_image)
        return;
    const cImg& image = i_image->getValue();
    if (const cObj* rate = image.getImgAttr(QStringLiteral("VideoFrameRate")))
        rate->getValue(m_frameRate);
    // Images with index 0 or 1 leave the request armed, so index 2 is the earliest that can start
    // the video. Clearing the flag afterwards gives one start per request.
    if (m_startPending && image.getFrameIndex() > 1) {
        startRecorder(i_image->getStamp());
        m_startPending = false;
    }
}

void BatchRecordingStation::onEndOfFile(cBufferT<EmptyType>*)
{
    m_endOfFile = true;
}

void BatchRecordingStation::startRecorder(const cBufferStamp& i_first)
{
    // The recorder gets the same image at the same time and may have passed
    // it by already: it is told which image starts the video.
    if (cAbstractRecorderStation* found = recorder())
        found->startRecordingLocked(i_first);
}

// mkpath also succeeds when the folder already exists, so only a real failure yields the empty
// string that callers test for.
QString BatchRecordingStation::convertedFolder() const
{
    QDir folder(m_videoDir);
    if (!folder.mkpath(QLatin1String(kConvertedDir)) || !folder.cd(QLatin1String(kConvertedDir))) {
        traceError(QStringLiteral("Sub Dir could not be created"));
        return QString();
    }
    return folder.absolutePath();
}

// The action has already flipped when this runs, so checked means the user has just asked for a
// batch and unchecked means a running one is to be aborted.
void BatchRecordingStation::toggleBatchRecording()
{
    if (isChecked(kBatchAction)) {
        if (m_recordings.isEmpty()) {
            uncheck(kBatchAction);
            return;
        }
        m_countLabel->setText(m_countText + QString::number(m_recordings.size()));
        m_cancelButton->setText(QStringLiteral("Cancel"));
        m_cancelButton->setDefault(false);
        m_cancelButton->setAutoDefault(false);
        m_startButton->show();
        m_startButton->setDefault(true);
        m_startButton->setAutoDefault(true);
        // exec() blocks here in its own event loop until onCancelClicked calls done(); the whole
        // batch can run meanwhile.
        m_batchDialog.exec();
        return;
    }
    if (!m_batchRunning)
        return;
    // Cleared before the project is stopped, so that a stop() that follows returns early and does
    // not prepare the next file.
    m_batchRunning = false;
    if (cAbstractRecorderStation* found = recorder()) {
        found->stopRecordingLocked();
        if (cProject* project = cProjectManager::instance().getProject())
            project->stopProject(StopReasonUser);
    }
}

// m_batchRunning has to be set before prepareNextConversion sends the names, because start()
// ignores a restart outside a batch.
void BatchRecordingStation::onStartClicked(bool)
{
    m_batchRunning = true;
    m_batchPosition = 0;
    m_startButton->hide();
    m_cancelButton->setText(QStringLiteral("Abort"));
    m_cancelButton->setDefault(false);
    m_cancelButton->setAutoDefault(false);
    if (!prepareNextConversion())
        endBatch();
}

// Leaves the dialog open; the user closes it with the remaining button.
void BatchRecordingStation::endBatch()
{
    uncheck(kBatchAction);
    m_batchRunning = false;
}

// With "/rec/drive1.tar" at the current position and format index 3, the target is
// "/rec/Converted/drive1.mp4". False means the folder could not be made and nothing was sent.
bool BatchRecordingStation::prepareNextConversion()
{
    const QString source = QDir(m_videoDir).filePath(m_recordings.value(m_batchPosition));
    const QString folder = convertedFolder();
    if (folder.isEmpty())
        return false;
    // Listed names hold no '/', so the join stays inside the folder.
    const QString target = QDir(folder).filePath(baseName(source) + QLatin1Char('.') +
                                                 m_formatExtensions.value(m_formatIndex));
    const cBufferStamp noStamp;
    // The target goes out before the source, so the output name is already set when the next
    // recording is requested.
    m_recFilename.send(target, noStamp);
    m_recFilename.sendFinish(noStamp);
    m_tarFilename.send(source, noStamp);
    m_tarFilename.sendFinish(noStamp);
    return true;
}

// Only a restart for new data within a batch arms the recorder. The recording itself waits for
// onOrgImg.
void BatchRecordingStation::start(QFlags<EStartReason> i_reasons)
{
    if (!m_batchRunning || !i_reasons.testFlag(StartReasonRestartData))
        return;
    cAbstractRecorderStation* found = recorder();
    if (!found)
        return;
    found->getParam(QStringLiteral("framerate"))->writeObjValue(m_frameRate, QString());
    m_startPending = true;
    // The position counts from 0 and the display from 1: position 0 of 5 files reads "Converting 1
    // / 5".
    m_countLabel->setText(QStringLiteral("Converting ") + QString::number(m_batchPosition + 1) +
                          QStringLiteral(" / ") + QString::number(m_recordings.size()));
}

// A stop before the end of the file, such as one by the user, leaves the position and the recorder
// alone.
void BatchRecordingStation::stop()
{
    if (!m_batchRunning || !m_endOfFile)
        return;
    cAbstractRecorderStation* found = recorder();
    if (!found)
        return;
    found->stopRecordingLocked();
    ++m_batchPosition;
    // With 3 recordings the positions are 0 to 2; the increment to 3 fails this test and completes
    // the batch.
    if (m_batchPosition < m_recordings.size()) {
        if (!prepareNextConversion())
            endBatch();
        return;
    }
    endBatch();
    m_countLabel->setText(QStringLiteral("Conversion Completed."));
    m_targetLabel->setText(QStringLiteral("Recorded files are written to subdirectory ./Converted"));
    // The same button now only closes the dialog, since onCancelClicked finds m_batchRunning
    // already false.
    m_cancelButton->setText(QStringLiteral("Ok"));
    m_cancelButton->setDefault(true);
    m_cancelButton->setAutoDefault(true);
}

// Serves the one button under its three texts: "Cancel" before a batch, "Abort" during it and "Ok"
// after it.
void BatchRecordingStation::onCancelClicked(bool)
{
    if (m_batchRunning) {
        // Cleared first for the same reason as in toggleBatchRecording: the stop must not lead on
        // to the next file.
        m_batchRunning = false;
        // Without a recorder the project is left running, but the dialog
        // still closes: it is modal and has no other way out.
        if (cAbstractRecorderStation* found = recorder()) {
            found->stopRecordingLocked();
            if (cProject* project = cProjectManager::instance().getProject())
                project->stopProject(StopReasonUser);
        }
    }
    uncheck(kBatchAction);
    m_batchDialog.done(0);
}

void BatchRecordingStation::toggleRecKVAR()
{
    if (!isChecked(kSingleAction)) {
        if (cAbstractRecorderStation* found = recorder())
            found->stopRecordingLocked();
        return;
    }
    if (m_recordings.isEmpty()) {
        uncheck(kSingleAction);
        return;
    }
    const QString folder = convertedFolder();
    if (folder.isEmpty())
        return;
    const QDir converted(folder);
    const QString stem = baseName(m_currentFile) + QLatin1Char('_');
    const QString suffix = QLatin1Char('.') + m_formatExtensions.value(m_formatIndex);
    int number = 0;
    // Finds the first free number: with "drive1_0.mp4" and "drive1_1.mp4" present it ends at 2.
    // The suffix is part of the test, so each format is numbered on its own.
    while (converted.exists(stem + QString::number(number) + suffix))
        ++number;
    cAbstractRecorderStation* found = recorder();
    if (!found)
        return;
    found->getParam(QStringLiteral("framerate"))->writeObjValue(m_frameRate, QString());
    setText(found, "filename", converted.absoluteFilePath(stem + QString::number(number) + suffix));
    // Nothing is recorded yet; onOrgImg starts the recorder with the next image whose index is
    // above 1.
    m_startPending = true;
}

// The index is stored before the recorder is looked up, so the choice holds even without one. The
// codec name is the same for all formats; only the file extension follows the index.
void BatchRecordingStation::onFormatChanged(int i_index)
{
    trace(kvarscope::ETrace::BatchRecordingInfo, QStringLiteral("New Format ") + QString::number(i_index));
    m_formatIndex = i_index;
    if (cAbstractRecorderStation* found = recorder())
        setText(found, "codec/name", m_codecName);
}

void BatchRecordingStation::onDefaultClicked(bool)
{
    // Emits currentIndexChanged, and so runs onFormatChanged, only if another format was selected.
    m_formatBox->setCurrentIndex(0);
    m_formatIndex = 0;
}

// There is nothing to apply: onFormatChanged took over each choice as it was made.
void BatchRecordingStation::onOkClicked(bool)
{
    m_settingsDialog.done(0);
}

void BatchRecordingStation::onRecorderSettings()
{
    m_settingsDialog.exec();
}
