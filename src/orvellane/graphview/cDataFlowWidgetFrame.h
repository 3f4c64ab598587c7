#pragma once
// The window around one graph view: a zoom toolbar, a layout toolbar with
// the engine's layout modes and the SVG export, a title that follows the
// graph's path, and the window state in the per-project settings file.

#include "viewcore/cDockWidgetHandler.h"

#include <QMainWindow>
#include <QString>

class QCloseEvent;
class QComboBox;
class QSettings;
class cDataFlowWidget;
class cDfpNode;

class cDataFlowWidgetFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit cDataFlowWidgetFrame(cDfpNode* i_node);
    ~cDataFlowWidgetFrame() override;

    cDataFlowWidget* getView() const { return m_view; }
    // False when the view's layout engine did not start; the window is then
    // closed by whoever opened it.
    bool hasLayoutEngine() const;
    cDockWidgetHandler& getDockHandler() { return m_dockHandler; }
    QComboBox* getZoomBox() const { return m_zoomBox; }
    QString getZoomText() const { return m_zoomText; }

    // The view's scale factor as the frame knows it (1.0 is 100 %).
    double getZoom() const { return m_zoom; }
    // Takes over a factor the view reached by itself (fitting); the box
    // shows it after updateZoomText().
    void setZoom(double i_zoom) { m_zoom = i_zoom; }
    // Multiplies the zoom, within 0.001 and 400.
    void zoomBy(double i_factor);
    void updateZoomText();

public slots:
    void readSettings(QSettings& io_settings);
    void writeSettings(QSettings& io_settings);
    void zoomIndexChanged();
    void zoomIn();
    void zoomOut();
    void graphNameChanged();

protected:
    void closeEvent(QCloseEvent* i_event) override;

private:
    void buildZoomToolbar();
    void buildLayoutToolbar();

    cDataFlowWidget* m_view;
    cDockWidgetHandler m_dockHandler;
    QComboBox* m_zoomBox = nullptr;
    QString m_zoomText;
    double m_zoom;
};
