#pragma once
// The top graph of the running data flow. Everything running needs (thread
// groups, workers, sources, flags, the project clock) lives in its runtime
// object in the GUI thread; the requests here only emit the runtime's
// signals, so they are safe from any thread.

#include "flowcore/EStartStopReason.h"
#include "flowcore/cGraph.h"
#include "flowcore/flowcore_export.h"

#include <QString>

#include <functional>
#include <memory>

class cDataSourceStation;
class cPortGroupBase;
class cProjectPrivate;

class FLOWCORE_EXPORT cProject : public cGraph
{
    Q_OBJECT

public:
    explicit cProject(const QString& i_name);
    ~cProject() override;

    bool isProject() const override { return true; }

    // Project time in ns: 0 while the project does not play; otherwise the
    // project clock's elapsed nanoseconds times the time scale, or the
    // largest qint64 when the scale is not positive.
    qint64 getStamp() const;
    // The process clock (cDataflowTime::TimeSource::getTime).
    static qint64 getAbsoluteStamp();
    void setTimeScale(double i_scale);
    double getTimeScale() const;

    bool isPlaying() const;
    bool isLoading() const;
    // The end of a load resets the ports that the load's changes left alone.
    void setLoading(bool i_loading);
    bool isSendingAllowed() const;
    bool hasChanged() const;
    bool isChanged() const { return hasChanged(); }
    // Outside a run it also resets the senders and receivers of every port;
    // emits changedSignal(true) every time.
    void setChanged();
    void resetChanged();

    // Called by the sources themselves.
    void addDataSource(cDataSourceStation* i_source);
    void removeDataSource(cDataSourceStation* i_source);
    // The first source with that node path; an empty path matches the first.
    cDataSourceStation* findDataSource(const QString& i_path) const;
    void startSources(int i_cycles);
    // True when every enabled source can resume after a pause.
    bool supportsPause() const;

    // Hands an execution to the queue of the group's thread group; any thread.
    void add2CallbackQueue(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp);
    void add2CallbackQueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp);

    // The backup of this installation: the settings folder, "autosave_",
    // the hash of the executable path, "_", the process id, ".cgraph".
    static QString getAutosaveFilename();
    // Writes the port history and execution-time files of the last run now,
    // in the calling thread, when "globals/dataflow/historyFilePath" is set.
    void saveHistory() const;

    // Deletes the project at once, or, when a cancelled stop left workers
    // inside an execution, once the last of them has returned (the
    // execution still touches the project's stations). GUI thread.
    static void deleteProject(cProject* i_project);

signals:
    void stopped();
    void started(int i_cycles);
    void changedSignal(bool i_changed);
    void callbackFreezed(const QString& i_stationName, qint64 i_time);
    void projectFreezed(qint64 i_time);
    void recordingStarted();
    void recordingStopped();

public slots:
    void startProject(int i_cycles) const;
    void stopProject(EStopReasons i_reason) const;
    void freezeProject(bool i_freeze) const;
    void autoSave() const;
    bool startRecording();
    void stopRecording();
    bool isRecording() const;

private:
    friend class cDataSourceStation;
    friend class cProjectPrivate;
    void dataSourceEnabeled();
    void resetPortsOfTree();

    std::shared_ptr<cProjectPrivate> d;
};
