#pragma once
// Plays the sensor's recording archives: a ".tar" is extracted into a
// private temporary folder, its gzip-compressed message recordings are
// unpacked, and its scene file becomes the multi-player's play list. On top
// of the multi-player: a file dialog, the previous and next archive of the
// same folder, unpaced playback, archives and frame jumps requested by the
// data flow, and an about dialog. It takes over the main window's title and
// the sensor menu's actions.

#include "kvarscope/kvarscope_export.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "mediacore/cMultiPlayerStation.h"

#include <QPointer>
#include <QString>

#include <atomic>

class cImageWidget;

class KVARSCOPE_EXPORT KVARPlayerStation : public cMultiPlayerStation
{
    Q_OBJECT

public:
    KVARPlayerStation();
    ~KVARPlayerStation() override;

    void start(QFlags<EStartReason> i_reason) override;
    void stop() override;

    // Opens an archive: on play the project plays it, otherwise it steps
    // once to show the first frame.
    void openTarFile(const QString& i_path, bool i_play);

    QString getTempFolder() const { return m_tempFolder; }
    QString getRootFolder() const { return m_rootFolder; }
    QString getCurrentFile() const { return m_currentFile; }
    QString getPreviousFile() const { return m_previousFile; }
    QString getNextFile() const { return m_nextFile; }
    int getFileIndex() const { return m_fileIndex; }
    int getFileCount() const { return m_fileCount; }
    bool isSpeedUp() const { return m_speedUp; }
    QString getWindowTitle() const { return m_windowTitle; }

signals:
    void newTarName(QString i_filename);

private slots:
    void selectTarFile();
    void jump2PrevFile();
    void jump2NextFile();
    void speedUp();
    void onNewTarName(QString i_filename);
    void imgWidgetAdded(cImageWidget* i_imageWidget);
    void showAbout();
    void projectStopped();

private:
    void onJump2Frame(cBufferT<unsigned int>* i_frame);
    void onFilename(cBufferT<QString>* i_name);
    void updateNeighbourFiles();
    void showProgressText();
    void triggerAction(const char* i_name);
    void enableAction(const char* i_name, bool i_on);

    cPortGroup<unsigned int> m_jumpGroup{this, &KVARPlayerStation::onJump2Frame, "jump2Frame"};
    cPortGroup<QString> m_filenameGroup{this, &KVARPlayerStation::onFilename, "filename"};
    // Made on the heap like the players' ports: the base takes every output
    // over when it initializes and deletes them when it is destroyed, which
    // may come before this station goes.
    QPointer<cOPort<QString>> m_tarFilename{new cOPort<QString>(this, QStringLiteral("tarFilename"), 1)};
    QPointer<cOPort<bool>> m_show{new cOPort<bool>(this, QStringLiteral("show"), 50000)};

    QString m_tempFolder;
    QString m_rootFolder;
    QString m_currentFile;
    QString m_previousFile;
    QString m_nextFile;
    // Written by the inputs on a worker, read on the GUI thread after the
    // project stopped.
    QString m_receivedName;
    int m_fileIndex = 0;
    int m_fileCount = 1;
    bool m_speedUp = false;
    std::atomic<int> m_pendingFrame{-1};
    std::atomic<bool> m_wasPlaying{false};
    QString m_windowTitle;
};
