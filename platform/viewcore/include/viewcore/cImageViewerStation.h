#pragma once
// The image viewer "view/img": shows the images of its input "img" in a
// sub-window of the shell's main area and draws the overlay objects of its
// input "viscom" over them. Each input has a port group of its own; the
// handlers only hand their values to the widget's mailbox and time line, so
// a viewer never holds a worker up. Objects reach the time line as they are
// sent, whatever their stamp and whether the data flow runs.

#include "viewcore/cViscomPort.h"
#include "viewcore/viewcore_export.h"

#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"

#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QPointer>
#include <QString>

#include <memory>

class cDockWidgetHandler;
#include "viewcore/cImageWidget.h"

class VIEWCORE_EXPORT cImageViewerStation : public cStation
{
    Q_OBJECT

public:
    cImageViewerStation();
    ~cImageViewerStation() override;

    QWidget* getView() const override;
    cImageWidget* getImageWidget() const { return m_view.data(); }
    void initialize(const cMapObj& i_params) override;
    void start(QFlags<EStartReason> i_reason) override;
    void stop() override;

    // The sub-window's title: "title", or the path name when it is empty.
    QString getTitle() const;

    static void registerStation();

private:
    void processImage(cBufferT<cImg>* i_buffer);
    void processViscom(cBufferT<QExplicitlySharedDataPointer<cViscom>>* i_buffer);
    void applyTitle();
    void applyFit();

    QString m_title;
    bool m_fitToWindow = true;
    QPointer<cImageWidget> m_view;
    // Read by the handlers on workers; set once in the constructor.
    cImageWidget* m_target = nullptr;
    std::unique_ptr<cDockWidgetHandler> m_dock;
    cPortGroup<cImg> m_imgGroup{this, &cImageViewerStation::processImage, "img"};
    cPortGroup<QExplicitlySharedDataPointer<cViscom>> m_viscomGroup{this, &cImageViewerStation::processViscom,
                                                                   "viscom"};
};
