#pragma once
// The base of every processing node. A station knows the type name it was
// registered under, its help text and icon, the thread group whose workers
// run it and the input mutex its executions hold; it hands the executions of
// its port groups to the current project's scheduler.
//
// The registry maps type names ("ipp/image/filtering/boxFilter") to factories.
// Libraries fill it from their static initialisers, in whatever order they
// load; createStation is the one place a station is made from a type name.

#include "flowcore/cDfpNode.h"
#include "flowcore/flowcore_export.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <typeinfo>

class cGraph;
class cObj;
class cPortGroupBase;
class QPixmap;
class QWidget;

class FLOWCORE_EXPORT cStation : public cDfpNode
{
    Q_OBJECT

public:
    typedef std::function<cStation*()> tCreateFunc;
    typedef QHash<QString, tCreateFunc> tRegistry;
    typedef QHash<const std::type_info*, QString> tTypeStations;

    // The station's own widget; none in the base.
    virtual QWidget* getView() const;
    // Called after the enabled flag changed, with the new value.
    virtual void enableChanged(bool i_on);

    bool isStation() const override { return true; }

    QString getTypename() const { return m_typeName; }
    QString getHelpinfo() const { return m_helpInfo; }
    void setHelpInfo(const QString& i_help) { m_helpInfo = i_help; }
    QString getPixmapName() const { return m_pixmapName; }
    // The icon, made from the name when it is shown: the PNG beside the
    // name; null without a GUI application.
    QPixmap getPixmap() const;
    unsigned int getThreadGroup() const { return m_threadGroup; }
    // Recursive: a processing function may lock it again, and the project
    // may lock it while the station processes on the same thread. A standard
    // lock, like the port groups' own, so that ThreadSanitizer sees it.
    std::recursive_mutex* getInputMutex() const { return &m_inputMutex; }

    QString getTooltip() const;

    // Schedules one execution of a port group on the project the station
    // was inserted into (the current project for a station outside one);
    // any thread. Without a project the execution is dropped.
    void add2CallbackQueue(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp);
    // The same for an execution that is a plain function of its group: no
    // callable is made, moved and destroyed per execution.
    void add2CallbackQueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp);

    // False, with a line on the error channel and the first factory kept,
    // when the name is taken.
    static bool registercStation(const QString& i_typeName, tCreateFunc i_factory);
    // The factory's station, or null for an unregistered name. Exceptions of
    // the factory pass through.
    static cStation* create(const QString& i_typeName);
    // A complete station: defaults, help, name, type, parent, parameters and
    // output ports registered with its port group. Null on failure, with the
    // reason on the error channel; no exception leaves it. The caller inserts
    // the station into the graph.
    static cStation* createStation(const cObj* i_params, const QString& i_typeName, cGraph* i_parent,
                                   const QString& i_name);

    // A station type viewing (converting) values of the type; empty if none.
    static QString findViewer(const std::type_info* i_type);
    static QString findConverter(const std::type_info* i_type);

    static tRegistry& getRegistry();
    static tTypeStations& viewStationsInstance();
    static tTypeStations& converterStationsInstance();

public slots:
    void setEnabled(bool i_on) override;

protected:
    cStation();
    // An empty name selects the default station icon.
    explicit cStation(const QString& i_pixmapName);
    ~cStation() override;

private:
    Q_DISABLE_COPY(cStation)
    // A graph tells the station which project it joined.
    friend class cGraph;
    void setOwningProject(cProject* i_project) { m_project.store(i_project, std::memory_order_release); }

    // Registers the outputs with the station's one input port group.
    void registerGroupOutPorts();

    mutable std::recursive_mutex m_inputMutex;
    QString m_typeName;
    QString m_helpInfo;
    QString m_pixmapName;
    unsigned int m_threadGroup = 0;
    // Read by every execution a port group queues, from any thread.
    std::atomic<cProject*> m_project{nullptr};
};
