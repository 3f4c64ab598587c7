#pragma once
// The process-wide keeper of the current project. It is created when flowcore
// loads; stations report their exceptions through it, every recorded port
// event draws its sequence number from its counter, and it keeps the station
// help read from the help files.

#include "flowcore/flowcore_export.h"

#include "basecore/cMapObj.h"

#include <QAtomicInt>
#include <QObject>
#include <QString>

#include <atomic>

class cError;
class cObj;
class cPortBase;
class cProject;
class cStation;

class FLOWCORE_EXPORT cProjectManager : public QObject
{
    Q_OBJECT

public:
    static cProjectManager& instance();

    // The current project, or null. Read from every thread; only the GUI
    // thread replaces it.
    cProject* getProject() const { return m_project.load(std::memory_order_acquire); }
    // Makes project the current one (not owned here) and answers the one it
    // replaces.
    cProject* setProject(cProject* i_project);
    // The project that nodes made on this thread outside a project's tree
    // belong to: the one a read on this thread is filling, else the current
    // one.
    cProject* getBuildProject() const;
    // Makes project the one a read on this thread fills (null: none) and
    // answers the one it replaces.
    static cProject* setBuildProject(cProject* i_project);

    // The next sequence number of a recorded port event.
    int nextHistoryId() { return m_historyId.fetchAndAddRelaxed(1); }
    // Every start numbers its events from 0 again.
    void resetHistoryId() { m_historyId.storeRelaxed(0); }

    // The whole station help, read from the help files on first need.
    cMapObj& getHelpInfo();
    // The brief text of a station type, empty when it has none. With a
    // station, its empty parameter comments and its ports' help texts are
    // filled from the type's help too.
    QString getHelpInfo(const QString& i_typeName, cStation* i_station);

    // ---- Saving and replacing the project (writer) ----
    // The current project, or a new one with that name when there is none.
    cProject* getOrCreateProject(const QString& i_name);
    // True when there is a current project and it has changed.
    bool hasChanged() const;
    // Asks whether the changed project is to be saved first: true when the
    // caller may go on and drop it (saved, or the user said No), false when
    // the user cancelled or the save failed.
    bool askToSave() const;

public slots:
    // Replaces the current project by a new one ("unnamed" for an empty
    // name); null, with nothing changed, when the user keeps a changed one.
    cProject* newProject(const QString& i_name);
    cProject* newProject();
    // Destroys the current project and deletes it; nothing without one.
    void removeProject();
    // Writes the current project with its changed parameters. o_filename is
    // in and out: the name used. Without a dialog a project with a file name
    // is written to it; otherwise the name given, or the one a file dialog
    // gives. False when nothing was chosen or nothing could be written.
    bool saveProject(QString& o_filename, bool i_dialog) const;

public:

    // ---- Opening and automatic start (reader) ----
    // Reads a graph file as the new current project; overrides (the void
    // object for none) win over the file's parameter values. The file is
    // read into a project of its own, which replaces the current one only
    // when the whole file was read. False when the file is not found or does
    // not read: the current project stays as it was, and getOpenError says
    // why.
    bool openProject(const QString& i_name, const cObj* i_overrides) const;
    // Why the last openProject failed: the file's path and the reason (the
    // first syntax error with its line and column, a folder, no text, ...);
    // empty after one that succeeded.
    QString getOpenError() const { return m_openError; }
    // Empties a project before it is freed (removeProject, discardProject);
    // whether it is the current one stays as it is.
    static void tearDown(cProject* i_project);

public slots:
    // Carries out the automatic start the configuration asks for; false only
    // when its graph could not be opened. Leaves a project current.
    bool tryAutostart();
    // Rebuilds the current project from its saved form, keeping its file
    // name and changed state.
    void reloadProject();

private:
    // The graph file a name stands for: ".cgraph" added when it has no
    // suffix, a relative name looked up in the runtime "graphs" folders.
    QString getGraphFilename(const QString& i_name) const;
    // Opens the configured graph, renames it and plays it when asked.
    bool autoStartProject(const cObj* i_autostart);

public:
    // ---- end reader ----

signals:
    void projectCreated(cProject* i_project, bool i_empty);
    void projectStopped();
    void projectStarted(int i_cycles);
    void dataSourceCountChanged(unsigned int i_count);
    void working(unsigned int i_speed);
    // Every exception caught in station code; emitted from the thread that
    // caught it.
    void exceptionOccured(const cError& i_error);
    void projectLoaded();

private slots:
    void checkStationDoc();

private:
    cProjectManager();
    ~cProjectManager() override;
    Q_DISABLE_COPY(cProjectManager)
    friend struct cProjectManagerTestAccess;

    // Reads the help files of every runtime folder, once per process.
    void readStationHelp();
    bool readXMLHelpFile(const QString& i_fileName);
    void getParamInfo(const cObj* i_help, cStation* i_station) const;
    void getPortInfo(const cObj* i_help, cPortBase* i_port) const;

    QAtomicInt m_historyId{0};
    std::atomic<cProject*> m_project{nullptr};
    cMapObj m_stationHelp;
    bool m_stationHelpRead = false;
    mutable QString m_openError;
};
