#pragma once
// Turns sensor recordings into ordinary videos with the graph's image
// recorder: in batch mode every ".tar" of the played recording's folder is
// played from start to end in turn and written into the sub-folder
// "Converted"; in single mode the played recording is written there under a
// numbered name that does not exist yet.

#include "kvarscope/kvarscope_export.h"

// The image ports' specialisations come before the port group uses them.
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

#include "flowcore/EmptyType.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class cAbstractRecorderStation;

class KVARSCOPE_EXPORT BatchRecordingStation : public cStation
{
    Q_OBJECT

public:
    BatchRecordingStation();
    ~BatchRecordingStation() override;

    void start(QFlags<EStartReason> i_reasons) override;
    void stop() override;

    // The dialogs, for the tests' and the window's eyes.
    QDialog* getBatchDialog() { return &m_batchDialog; }
    QDialog* getSettingsDialog() { return &m_settingsDialog; }
    int getFormatIndex() const { return m_formatIndex; }

private slots:
    void toggleBatchRecording();
    void onStartClicked(bool i_checked);
    void onCancelClicked(bool i_checked);
    void onDefaultClicked(bool i_checked);
    void onOkClicked(bool i_checked);
    void onRecorderSettings();
    void onFormatChanged(int i_index);
    void toggleRecKVAR();

private:
    void onTarFilename(cBufferT<QString>* i_name);
    void onOrgImg(cBufferT<cImg>* i_image);
    void onEndOfFile(cBufferT<EmptyType>* i_marker);
    bool prepareNextConversion();
    // Recording begins with the image of this stamp.
    void startRecorder(const cBufferStamp& i_first);
    // The recorder, or null after tracing "Recorder not found".
    cAbstractRecorderStation* recorder() const;
    // "Converted" in the video folder, made when missing; empty (traced) when
    // that fails.
    QString convertedFolder() const;
    void endBatch();
    void buildBatchDialog();
    void buildSettingsDialog();

    cPortGroup<QString> m_tarFilenameGroup{this, &BatchRecordingStation::onTarFilename, "tarFilename"};
    cPortGroup<cImg> m_imageGroup{this, &BatchRecordingStation::onOrgImg, "orgImg"};
    cPortGroup<EmptyType> m_endOfFileGroup{this, &BatchRecordingStation::onEndOfFile, "endoffile"};
    cOPort<QString> m_tarFilename{this, QStringLiteral("tarFilename"), 50000};
    cOPort<QString> m_recFilename{this, QStringLiteral("recFilename"), 50000};
    QDialog m_batchDialog;
    QString m_countText;
    QString m_videoDir;
    QString m_currentFile;
    QStringList m_recordings;
    QDialog m_settingsDialog;
    QLabel* m_countLabel = nullptr;
    QLabel* m_targetLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QComboBox* m_formatBox = nullptr;
    QStringList m_formatNames;
    QStringList m_formatExtensions;
    int m_formatIndex = 0;
    QString m_codecName;
    bool m_batchRunning = false;
    bool m_endOfFile = false;
    int m_batchPosition = 0;
    double m_frameRate = 10.0;
    bool m_startPending = false;
};
