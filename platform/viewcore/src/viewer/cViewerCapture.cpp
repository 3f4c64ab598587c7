/*
 * Follows image widgets and keeps the newest presentations handed to record. The link runs both
 * ways: the capture holds guarded pointers to its widgets, and addCapture and removeCapture tell
 * the widget.
 */
#include "viewcore/cViewerCapture.h"

cViewerCapture::cViewerCapture(QObject* i_parent) : QObject(i_parent) {}

cViewerCapture::~cViewerCapture()
{
    detachAll();
}

// The static inside the function is built on first use. It holds plain pointers, so detachAll,
// which the destructor runs, has to take the capture out.
QList<cViewerCapture*>& cViewerCapture::attachedToAll()
{
    static QList<cViewerCapture*> captures;
    return captures;
}

void cViewerCapture::attach(cImageWidget* i_widget)
{
    if (!i_widget)
        return;
    // A widget that is held already is not told a second time.
    for (const QPointer<cImageWidget>& held : qAsConst(m_widgets))
        if (held == i_widget)
            return;
    m_widgets.append(i_widget);
    i_widget->addCapture(this);
}

void cViewerCapture::attachAll()
{
    if (!m_all) {
        m_all = true;
        attachedToAll().append(this);
    }
    for (cImageWidget* widget : cImageWidget::allWidgets())
        attach(widget);
}

void cViewerCapture::detachAll()
{
    if (m_all) {
        attachedToAll().removeAll(this);
        m_all = false;
    }
    for (const QPointer<cImageWidget>& held : qAsConst(m_widgets))
        if (held)
            held->removeCapture(this);
    m_widgets.clear();
}

void cViewerCapture::widgetGone(cImageWidget* i_widget)
{
    // Runs backwards, since removeAt shifts the later entries down.
    for (int i = m_widgets.size() - 1; i >= 0; --i)
        if (m_widgets.at(i).isNull() || m_widgets.at(i).data() == i_widget)
            m_widgets.removeAt(i);
}

void cViewerCapture::record(const cViewerPresentation& i_presentation)
{
    m_presentations.append(i_presentation);
    // The oldest go first; m_count goes on counting, so it can exceed the list's size.
    while (m_presentations.size() > KeptPresentations)
        m_presentations.removeFirst();
    ++m_count;
    emit recorded(i_presentation.stamp);
}

cViewerPresentation cViewerCapture::last() const
{
    return m_presentations.isEmpty() ? cViewerPresentation() : m_presentations.last();
}

QVector<cViscomSnapshot> cViewerCapture::objectsNamed(const QString& i_name) const
{
    QVector<cViscomSnapshot> found;
    for (const QPointer<cImageWidget>& held : m_widgets) {
        if (!held)
            continue;
        for (const cViscomSnapshot& shot : held->overlaySnapshots())
            if (shot.name == i_name)
                found.append(shot);
    }
    return found;
}

QImage cViewerCapture::render(const QSize& i_size) const
{
    // The widget attached last and still alive is rendered; with none left the image is null.
    for (int i = m_widgets.size() - 1; i >= 0; --i)
        if (m_widgets.at(i))
            return m_widgets.at(i)->render(i_size);
    return QImage();
}

void cViewerCapture::clear()
{
    m_presentations.clear();
    m_count = 0;
}
