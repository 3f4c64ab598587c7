#include "viewcore/cImageViewerStation.h"

#include "viewcore/cDockWidgetHandler.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMapObj.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cPortGroup_impl.h"

#include <QMdiSubWindow>
#include <QMimeData>

cImageViewerStation::cImageViewerStation()
{
    getParams()[QStringLiteral("title")].setRefData(m_title, cObj::ObjFlagNone);
    getParams()[QStringLiteral("fitToWindow")].setRefData(m_fitToWindow, cObj::ObjFlagNone);
    m_view = new cImageWidget;
    m_target = m_view.data();
    // Parameter changes may come from a worker (through a bound member's
    // leaf); the widget is changed on the GUI thread.
    connect(getParam(QStringLiteral("title")), &cObj::changed, this, [this] { applyTitle(); });
    connect(getParam(QStringLiteral("fitToWindow")), &cObj::changed, this, [this] { applyFit(); });
    connect(this, &cDfpNode::nameChanged, this, [this] { applyTitle(); });
    // Files dropped on the viewer go to the shell, which opens them.
    connect(m_view.data(), &cImageWidget::sigDropEvent, &cMainWindow::instance(), &cMainWindow::sigDropEvent);
    // Objects go to the widget's time line as they are sent, which orders
    // them against the frames by stamp itself. Held in the group, those sent
    // outside a run (a station greeting a new viewer before any data) would
    // wait for the stamps of every other sender and be dropped by the next
    // start.
    m_viscomGroup.getPort<0>().setDirectCallback(
        [this](cBufferT<QExplicitlySharedDataPointer<cViscom>>* i_buffer) { processViscom(i_buffer); });
    applyTitle();
    // Announced once the graph that builds this viewer has built its other
    // stations too, so that they all hear of it.
    const QPointer<cImageWidget> widget = m_view;
    QMetaObject::invokeMethod(
        &cMainWindow::instance(),
        [widget] {
            if (widget)
                emit cMainWindow::instance().imageWidgetAdded(widget.data());
        },
        Qt::QueuedConnection);
}

cImageViewerStation::~cImageViewerStation()
{
    // The sub-window owns the widget once it has one; it goes later.
    if (m_dock)
        m_dock.reset();
    else
        delete m_view.data();
}

QWidget* cImageViewerStation::getView() const
{
    return m_view.data();
}

void cImageViewerStation::initialize(const cMapObj& i_params)
{
    cStation::initialize(i_params);
    if (m_view && !m_dock)
        m_dock = std::make_unique<cDockWidgetHandler>(m_view.data(), getPathName());
    applyTitle();
    applyFit();
}

void cImageViewerStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    if (!m_view)
        return;
    const cIPortBase* img = getInport(QStringLiteral("img"));
    m_view->setFrameSourceConnected(img && img->isConnected());
    // A resume goes on with the frame clock it had.
    if (!(i_reason & StartReasonResume))
        m_view->resetFrameClock();
}

void cImageViewerStation::stop()
{
    cStation::stop();
    if (m_view)
        m_view->flushOperations();
}

QString cImageViewerStation::getTitle() const
{
    return m_title.isEmpty() ? getPathName() : m_title;
}

void cImageViewerStation::applyTitle()
{
    if (!m_view)
        return;
    const QString title = getTitle();
    m_view->setWindowTitle(title);
    if (m_dock && m_dock->getSubWindow())
        m_dock->getSubWindow()->setWindowTitle(title);
}

void cImageViewerStation::applyFit()
{
    if (m_view)
        m_view->setFitToWindow(m_fitToWindow);
}

void cImageViewerStation::processImage(cBufferT<cImg>* i_buffer)
{
    if (i_buffer && m_target)
        m_target->postImage(i_buffer->getValue(), i_buffer->getStamp().getStamp());
}

void cImageViewerStation::processViscom(cBufferT<QExplicitlySharedDataPointer<cViscom>>* i_buffer)
{
    if (i_buffer && m_target)
        m_target->postViscom(i_buffer->getValue(), i_buffer->getStamp().getStamp());
}

void cImageViewerStation::registerStation()
{
    cStation::registercStation(QStringLiteral("view/img"), [] { return new cImageViewerStation; });
    cStation::viewStationsInstance()[&typeid(cImg)] = QStringLiteral("view/img:img");
}
