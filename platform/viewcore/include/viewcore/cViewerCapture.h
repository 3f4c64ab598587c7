#pragma once
// A sink for tests and tools: records what image viewers presented (stamp,
// size, pixel type, whether the frame wrapped the source pixels, replaced
// frames, and the overlay objects in paint order) and renders what they show.

#include "viewcore/cImageWidget.h"
#include "viewcore/viewcore_export.h"

#include <QList>
#include <QObject>
#include <QPointer>

class VIEWCORE_EXPORT cViewerCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int KeptPresentations = 16;

    explicit cViewerCapture(QObject* i_parent = nullptr);
    ~cViewerCapture() override;

    void attach(cImageWidget* i_widget);
    // Every viewer there is, and every one made while the capture lives.
    void attachAll();
    void detachAll();

    // The last presentations, oldest first.
    QList<cViewerPresentation> presentations() const { return m_presentations; }
    quint64 presentationCount() const { return m_count; }
    // The latest presentation, or an empty one.
    cViewerPresentation last() const;
    // The objects of that name the attached viewers show now, in paint order.
    QVector<cViscomSnapshot> objectsNamed(const QString& i_name) const;
    // What the most recently attached live viewer shows, at the given size.
    QImage render(const QSize& i_size) const;
    void clear();

signals:
    void recorded(qint64 i_stamp);

private:
    friend class cImageWidget;
    void record(const cViewerPresentation& i_presentation);
    void widgetGone(cImageWidget* i_widget);
    static QList<cViewerCapture*>& attachedToAll();

    QList<QPointer<cImageWidget>> m_widgets;
    QList<cViewerPresentation> m_presentations;
    quint64 m_count = 0;
    bool m_all = false;
};
