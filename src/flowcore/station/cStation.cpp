#include "flowcore/cStation.h"

#include "runtime/cProjectPrivate.h"

#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cFileSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>

namespace {

const char* const kDefaultPixmap = ":/Resources/54_Station.svg";

} // namespace

cStation::cStation() : cStation(QString())
{
}

cStation::cStation(const QString& i_pixmapName)
    : cDfpNode(nullptr, QString()),
      m_pixmapName(i_pixmapName.isEmpty() ? QString::fromLatin1(kDefaultPixmap) : i_pixmapName)
{
    getParams().setSubObject(new cDataRefObj<unsigned int>(m_threadGroup, cObj::ObjFlagHidden),
                             QStringLiteral("threadGroup"), true);
}

cStation::~cStation() = default;

QWidget* cStation::getView() const
{
    return nullptr;
}

void cStation::enableChanged(bool)
{
}

QPixmap cStation::getPixmap() const
{
    // Pixmaps need a GUI application; batch programs create stations too.
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(app))
        return QPixmap();
    const QString file = cFileSystem::changeExt(m_pixmapName, QStringLiteral("png"));
    // Many stations share an icon; the cache lives on the GUI thread only.
    if (QThread::currentThread() != app->thread())
        return QPixmap(file);
    QPixmap pixmap;
    if (!QPixmapCache::find(file, &pixmap)) {
        pixmap = QPixmap(file);
        QPixmapCache::insert(file, pixmap);
    }
    return pixmap;
}

QString cStation::getTooltip() const
{
    return QStringLiteral("<font color = blue><b>%1</b><font color = red><br>%2").arg(m_typeName, m_helpInfo);
}

void cStation::setEnabled(bool i_on)
{
    // The base marks the project changed and emits enableToggled only on a
    // change of the own flag; the station reacts after that.
    const bool changed = m_enabled != i_on;
    cDfpNode::setEnabled(i_on);
    if (changed)
        enableChanged(i_on);
}

void cStation::add2CallbackQueue(std::function<bool()>&& i_execution, cPortGroupBase* i_group, qint64 i_stamp)
{
    // A station outside a project's tree runs on the project being built;
    // without one there is nobody to run the execution.
    cProject* project = m_project.load(std::memory_order_acquire);
    if (!project)
        project = getProject();
    if (!project)
        return;
    project->add2CallbackQueue(std::move(i_execution), i_group, i_stamp);
}

void cStation::add2CallbackQueue(bool (*i_execute)(cPortGroupBase*), cPortGroupBase* i_group, qint64 i_stamp)
{
    cProject* project = m_project.load(std::memory_order_acquire);
    if (!project)
        project = getProject();
    if (!project)
        return;
    // Straight to the runtime: this runs once per execution. A group of
    // this station's runs in the station's thread group.
    cProjectPrivate* runtime = cProjectPrivate::of(project);
    if (!runtime)
        return;
    if (i_group && i_group->getStation() == this)
        runtime->enqueueCallback(i_execute, i_group, i_stamp, m_threadGroup);
    else
        runtime->enqueueCallback(i_execute, i_group, i_stamp);
}
