#include "flowcore/cStation.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cFileSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>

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
    // Pixmaps need a GUI application; batch programs create stations too.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_pixmap = QPixmap(cFileSystem::changeExt(m_pixmapName, QStringLiteral("png")));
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
