#pragma once
// The process-wide registry of the base library: the merged configuration
// tree, the runtime folders in which configuration and resource files are
// looked up, the workspace, the configuration files read, the libraries
// loaded and the executable search path of plug-ins.

#include "basecore/basecore_export.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class cMapObj;
class cObj;
class cRegPrivate;

class BASECORE_EXPORT cReg : public QObject
{
    Q_OBJECT

public:
    // One configuration file read, or requested again.
    struct ConfigFile
    {
        QString path;                          // resolved path; empty when unresolved
        int parentId = 0;                      // id of the requesting file, 0 at top level
        QList<QPair<QString, bool>> libraries; // name given, and whether this request loaded it
        int id = 0;                            // 1, 2, 3 ... in order of the requests
        bool read = false;                     // false for a repeated request
    };

    // A loaded library: its full file name and its version "major.minor.build".
    class LibraryInfo
    {
    public:
        LibraryInfo() = default;
        LibraryInfo(const QString& path, const QString& version) : path(path), version(version) {}
        LibraryInfo(const LibraryInfo&) = default;
        LibraryInfo(LibraryInfo&&) = default;
        LibraryInfo& operator=(const LibraryInfo&) = default;
        LibraryInfo& operator=(LibraryInfo&&) = default;
        ~LibraryInfo() = default;

        QString path;
        QString version;
    };

    static cReg& instance();
    ~cReg() override;

    cObj* getData(const QString& path) const;
    void setData(cObj* obj, const QString& path);

    bool init(const QStringList& files, const QString& workspace);
    bool addConfig(const QString& name, bool keepNote);
    QList<cReg::ConfigFile> getConfigs() const;

    bool addRuntimePath(const QString& path);
    // A copy, so that a reader on another thread never sees the list change.
    QList<QDir> getRuntimeList() const;
    QString getWorkspace() const;

    QStringList& getPlayerExtensions();
    QString getPathVariable() const;
    bool setAddOn(const QString& path);
    bool addEnvironmentPath(const QString& path);
    // The folders searched for a library given by a bare name, in order.
    QStringList getLibrarySearchList() const;

    bool loadLibrary(const QString& name, const QString& configFile);
    const QMap<QString, cReg::LibraryInfo>& getLoadedLibs() const;
    // Names given to loadLibrary whose loading failed, in order.
    QStringList getFailedLibs() const;

    void sendApplicationStarted();
    void sendApplicationClosed();

signals:
    void applicationStarted();
    void applicationClosed();

private:
    friend struct cRegTestAccess; // unit tests start from an empty registry
    friend class cPluginCmd;      // reads its file once, merges it after its dependencies

    // The steps of addConfig for a name resolved to path. beginConfig makes
    // the record and tells whether the file is new, was tried before (the
    // repeated request is recorded) or cannot be read; readConfig reads the
    // file into map with it on the read stack, running its commands;
    // mergeConfig records the file as read and merges map into the tree.
    QString resolveConfig(const QString& name, bool keepNote);
    enum EConfigStart { ConfigNew, ConfigRepeated, ConfigMissing };
    EConfigStart beginConfig(const QString& path, ConfigFile& record);
    bool readConfig(ConfigFile& record, cMapObj& map);
    void mergeConfig(const ConfigFile& record, cMapObj& map);

    cReg();
    cReg(const cReg&) = delete;
    cReg& operator=(const cReg&) = delete;

    void pathFailedList(const QString& path);
    bool setVendorsPath();
    bool checkPath(QString& path) const;
    // Puts a folder in front of the library search list and of "PATH".
    bool prependSearchFolder(const QString& folder);
    void applyTracerSettings(const cObj* node, const QString& namePath);
    bool setPathVariable(const QString& value);
    // Drops every record and the whole tree: a fresh registry for tests.
    void reset();

    std::unique_ptr<cRegPrivate> d;
};
