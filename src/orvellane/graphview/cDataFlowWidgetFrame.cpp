// The graph window: zoom, layout modes, title, stored window state and the
// view's SVG export.

#include "graphview/cDataFlowWidgetFrame.h"

#include "graphview/cDataFlowWidget.h"
#include "graphview/frameResources.h"

#include "arrangecore/cDataflowLayout.h"
#include "basecore/cTracer.h"
#include "flowcore/cDfpNode.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QSignalMapper>
#include <QSvgGenerator>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// The suffix is appended to the path without a space, so a null node leaves a title of just
// "(Layout)".
const QString kTitleSuffix = QStringLiteral("(Layout)");
// These are scale factors, not percentages: 400.0 shows as 40000.00% and 0.001 as 0.10%.
const double kMaxZoom = 400.0;
const double kMinZoom = 0.001;

QString pathNameOf(const cDfpNode* i_node)
{
    return i_node ? i_node->getPathName() : QString();
}

} // namespace

// The members initialise in declaration order, so the view is created first and is given a frame
// whose zoom box and zoom are not set yet. Both toolbar builders connect to m_view and must run
// after it exists.
cDataFlowWidgetFrame::cDataFlowWidgetFrame(cDfpNode* i_node)
    : QMainWindow(nullptr),
      m_view(new cDataFlowWidget(i_node, this)),
      m_dockHandler(this, pathNameOf(i_node)),
      m_zoomText(QStringLiteral("100%")),
      m_zoom(1.0)
{
    graphview::initFrameResources();
    setCentralWidget(m_view);
    buildZoomToolbar();
    buildLayoutToolbar();
    setWindowTitle(pathNameOf(i_node) + kTitleSuffix);
    if (i_node)
        connect(i_node, &cDfpNode::nameChanged, this, &cDataFlowWidgetFrame::graphNameChanged, Qt::UniqueConnection);
}

cDataFlowWidgetFrame::~cDataFlowWidgetFrame()
{
    // The box loses its focus while the children go, and its editingFinished
    // must not reach a frame whose view may be gone already.
    if (m_zoomBox) {
        // The base class destructors delete the children after this body has run, so this is the
        // last point where the links can be cut. The null signal and slot arguments drop every
        // connection from the sender to this frame.
        disconnect(m_zoomBox->lineEdit(), nullptr, this, nullptr);
        disconnect(m_zoomBox, nullptr, this, nullptr);
    }
}

bool cDataFlowWidgetFrame::hasLayoutEngine() const
{
    return m_view && m_view->hasLayoutEngine();
}

void cDataFlowWidgetFrame::buildZoomToolbar()
{
    QToolBar* toolbar = addToolBar(QStringLiteral("Zoom"));
    m_zoomBox = new QComboBox(this);
    const QStringList entries{QStringLiteral("400%"), QStringLiteral("200%"), QStringLiteral("100%"),
                              QStringLiteral("80%"),  QStringLiteral("60%"),  QStringLiteral("40%"),
                              QStringLiteral("20%"),  QStringLiteral("10%"),  QStringLiteral("5%")};
    m_zoomBox->addItems(entries);
    m_zoomBox->setObjectName(QStringLiteral("ZoomCombobox"));
    // A typed zoom such as 37% applies to the view but does not become a new list entry.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setEditable(true);
    m_zoomBox->setMaxVisibleItems(entries.size());
    // Index 2 is the "100%" entry. Filling and selecting happen before the connects below, so
    // building the box does not trigger a zoom change.
    m_zoomBox->setCurrentIndex(2);
    m_zoomBox->setMinimumWidth(80);
    // Room for the longest text the box shows ("51200.00%").
    m_zoomBox->setMinimumContentsLength(9);
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_zoomBox->setEditText(QStringLiteral("100%"));
    // Typing and picking from the list share one slot, which reads the edit text and ignores any
    // index.
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &cDataFlowWidgetFrame::zoomIndexChanged);
    connect(m_zoomBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &cDataFlowWidgetFrame::zoomIndexChanged);
    updateZoomText();

    QAction* in = toolbar->addAction(QIcon(QStringLiteral(":/Resources/66_Lupe_Plus.png")), tr("Zoom In"));
    connect(in, &QAction::triggered, this, &cDataFlowWidgetFrame::zoomIn);
    toolbar->addWidget(m_zoomBox);
    QAction* out = toolbar->addAction(QIcon(QStringLiteral(":/Resources/67_Lupe_Minus.png")), tr("Zoom Out"));
    connect(out, &QAction::triggered, this, &cDataFlowWidgetFrame::zoomOut);
    QAction* fit = toolbar->addAction(QIcon(QStringLiteral(":/Resources/window_view.png")), tr("Fit Content"));
    fit->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    // Fitting is done by the view itself, which hands the resulting scale back through setZoom()
    // and updateZoomText().
    connect(fit, &QAction::triggered, m_view, &cDataFlowWidget::fitContent);
}

namespace {

// Function keys from F2 on that no action of the program's windows holds:
// F1 stays Help, and one key starts one action only.
QList<QKeySequence> freeFunctionKeys(int i_count)
{
    // Keys are compared as text, so an action on "Ctrl+F5" does not occupy plain "F5". The frame
    // under construction is a top-level widget too, as are graph windows already open: if one of
    // them took F2 to F5, the next starts its search at F6.
    QSet<QString> used;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const QAction* action : top->findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                used.insert(key.toString());
    QList<QKeySequence> keys;
    // F2 to F35 gives at most 34 keys, so the list can come back shorter than i_count.
    for (int f = 2; f <= 35 && keys.size() < i_count; ++f) {
        const QString key = QStringLiteral("F%1").arg(f);
        if (!used.contains(key))
            keys.append(QKeySequence(key));
    }
    return keys;
}

} // namespace

void cDataFlowWidgetFrame::buildLayoutToolbar()
{
    QToolBar* toolbar = addToolBar(QStringLiteral("Layout"));
    QToolButton* button = new QToolButton(toolbar);
    button->setIcon(QIcon(QStringLiteral(":/Resources/magic_wand2.png")));
    QMenu* menu = new QMenu(button);
    QSignalMapper* mapper = new QSignalMapper(m_view);
    // Without a layout engine the menu stays empty, but the button and the SVG export are still
    // added.
    if (cDataflowLayout* engine = m_view->getLayoutEngine()) {
        const QList<QByteArray> modes = engine->getModes();
        const QList<QKeySequence> keys = freeFunctionKeys(modes.size());
        for (int i = 0; i < modes.size(); ++i) {
            QAction* action = menu->addAction(QString::fromLatin1(modes.at(i)));
            // value(i) yields an empty sequence once the free keys run out, which leaves that mode
            // without a shortcut but still in the menu.
            action->setShortcut(keys.value(i));
            // A menu that is not open takes no shortcuts; the window does.
            addAction(action);
            connect(action, &QAction::triggered, mapper, QOverload<>::of(&QSignalMapper::map));
            // The mapped number is the mode's position in getModes(). layoutSlot() looks it up in
            // a fresh getModes() list, so the engine has to keep that order stable.
            mapper->setMapping(action, i);
        }
    }
    connect(mapper, &QSignalMapper::mappedInt, m_view, &cDataFlowWidget::layoutSlot);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(button);
    QAction* svg = toolbar->addAction(QIcon(QStringLiteral(":/Resources/48_Fotos.png")), tr("SVG"));
    connect(svg, &QAction::triggered, m_view, &cDataFlowWidget::saveContent);
}

// Scales the view and m_zoom by the same factor, so the two stay in step; any other change of the
// view's transform has to be followed by setZoom().
void cDataFlowWidgetFrame::zoomBy(double i_factor)
{
    // A factor of 0 would make the view's transform singular for good, and
    // a negative one would mirror it.
    if (!std::isfinite(i_factor) || i_factor <= 0.0)
        return;
    // Each limit blocks only the direction that leads further out, so a zoom at or past a limit
    // can still be brought back. It is compared with the zoom before the step: from 100%,
    // seventeen steps of zoomIn() reach about 362, and the eighteenth still runs and ends at 512.
    // A factor of exactly 1 does nothing.
    const bool enlarge = i_factor > 1.0 && m_zoom < kMaxZoom;
    const bool reduce = i_factor < 1.0 && m_zoom > kMinZoom;
    if (!enlarge && !reduce)
        return;
    m_view->scale(i_factor, i_factor);
    m_zoom *= i_factor;
    updateZoomText();
}

void cDataFlowWidgetFrame::zoomIn()
{
    // Two steps double the zoom: 100.00%, 141.42%, 200.00%. zoomOut() uses the reciprocal, so one
    // step each way cancels out.
    zoomBy(std::sqrt(2.0));
}

void cDataFlowWidgetFrame::zoomOut()
{
    zoomBy(1.0 / std::sqrt(2.0));
}

void cDataFlowWidgetFrame::updateZoomText()
{
    if (!m_zoomBox)
        return;
    // The box's signals are held back while the text is replaced, and the earlier blocking state
    // is restored afterwards, so a caller that had already blocked them keeps its block.
    const bool blocked = m_zoomBox->blockSignals(true);
    m_zoomBox->setEditText(QString::number(m_zoom * 100.0, 'f', 2) + QLatin1Char('%'));
    m_zoomText = m_zoomBox->currentText();
    m_zoomBox->blockSignals(blocked);
}

void cDataFlowWidgetFrame::zoomIndexChanged()
{
    QLineEdit* edit = m_zoomBox ? m_zoomBox->lineEdit() : nullptr;
    if (!edit)
        return;
    static const QRegularExpression notNumber(QStringLiteral("[^\\d\\.]"));
    QString text = edit->text();
    // Everything but digits and dots is dropped, so "80 %" reads as 80. Text with two dots, or
    // with no digits left, fails the conversion below.
    text.remove(notNumber);
    bool ok = false;
    const double percent = text.toDouble(&ok);
    if (!ok || !std::isfinite(percent) || percent <= 0.0) {
        // Nothing usable was typed: the box shows the zoom in force again.
        updateZoomText();
        return;
    }
    m_zoomText = text;
    // The entry is an absolute zoom while zoomBy() multiplies, so it is divided by the current
    // one: 80% typed at a zoom of 2.0 gives 0.8 / 2.0 = 0.4.
    zoomBy(percent / 100.0 / m_zoom);
    // Also when the factor was refused or did not change: the box always
    // shows the zoom in force.
    updateZoomText();
}

void cDataFlowWidgetFrame::graphNameChanged()
{
    // The path comes from the node the view shows now, which need not be the one passed to the
    // constructor.
    setWindowTitle(pathNameOf(m_view->getShownNode()) + kTitleSuffix);
}

void cDataFlowWidgetFrame::writeSettings(QSettings& io_settings)
{
    // Group and key names have to match readSettings(). The dock handler stores its values inside
    // the same group.
    io_settings.beginGroup(QStringLiteral("layout"));
    m_dockHandler.writeSettings(io_settings);
    io_settings.setValue(QStringLiteral("zoom"), m_zoom);
    // The centre is kept in scene coordinates, and "size" is the extent of the scene rectangle,
    // not of the window.
    io_settings.setValue(QStringLiteral("center"), m_view->mapToScene(m_view->rect().center()));
    io_settings.setValue(QStringLiteral("size"), m_view->sceneRect().size());
    io_settings.endGroup();
}

void cDataFlowWidgetFrame::readSettings(QSettings& io_settings)
{
    io_settings.beginGroup(QStringLiteral("layout"));
    m_dockHandler.restoreSettings(io_settings);

    const double zoom = io_settings.value(QStringLiteral("zoom"), 1.0).toDouble();
    // With the transform and m_zoom both back at 1, the stored zoom can be passed to zoomBy() as a
    // factor. A value that does not parse becomes 0, which zoomBy() refuses, so the scale stays at
    // 1.
    m_view->resetTransform();
    m_zoom = 1.0;
    zoomBy(zoom);

    QRectF content;
    if (m_view->hasLayoutEngine()) {
        m_view->layoutGraph(m_view->getLayoutMode());
        content = m_view->contentRect();
        m_view->animateSceneRect();
        m_view->fitInView(content, Qt::KeepAspectRatio);
        // fitInView() replaces the scale set above, so m_zoom is read back from the transform. The
        // aspect ratio is kept, which makes the horizontal scale m11 valid for both axes.
        m_zoom = m_view->transform().m11();
        updateZoomText();
    }

    const QSizeF size = io_settings.value(QStringLiteral("size"), QSizeF(640, 480)).toSizeF();
    m_view->setSceneRect(QRectF(QPointF(0, 0), size));

    QPointF center = io_settings.value(QStringLiteral("center")).toPointF();
    // Without a layout engine content is still empty and its left edge is 0, so the stored centre
    // is used as it is.
    center.rx() += content.left();
    m_view->centerOn(center);

    // start() does nothing on a group that is already running, and KeepWhenStopped keeps the group
    // alive for later layouts.
    if (QParallelAnimationGroup* group = m_view->getAnimationGroup())
        group->start(QAbstractAnimation::KeepWhenStopped);
    io_settings.endGroup();
}

void cDataFlowWidgetFrame::closeEvent(QCloseEvent* i_event)
{
    {
        // The inner block ends the life of the settings object, which writes the values to the
        // project's file before the base class handles the close.
        QSettings settings(cMainWindow::instance().getProjectSettingsFilename(), QSettings::IniFormat);
        writeSettings(settings);
    }
    QMainWindow::closeEvent(i_event);
}

// The SVG export is the view's slot; it lives with the frame's toolbar that
// offers it.
void cDataFlowWidget::saveContent()
{
    // This is the application's own settings store, not the project file used by closeEvent(), so
    // the last export name is shared between projects.
    QSettings settings;
    settings.beginGroup(QStringLiteral("layoutwindow/savesvg"));
    const QString previous = settings.value(QStringLiteral("filename")).toString();

    cPrompt::SaveFileRequest request;
    request.title = tr("Export As SVG");
    request.directory = previous;
    request.filter = QStringLiteral("Scalable Vector Graphics (*.svg)");
    request.parent = this;
    const QString fileName = cPrompt::getSaveFileName(request);
    // An empty name means the dialog was cancelled; nothing is written and the remembered name
    // stays.
    if (!fileName.isEmpty()) {
        // Written to a temporary beside the target and renamed at the end, so
        // a failed export never leaves half a drawing under the name.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            cTracer::cerr << QStringLiteral("Cannot write the SVG file ") + fileName + QStringLiteral(": ") +
                                 file.errorString();
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        } else {
            const QRectF target = sceneRect();
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setTitle(m_node ? m_node->getName() : QString());
            generator.setSize(target.size().toSize());
            // The view box equals the scene rectangle, so the drawing keeps scene coordinates even
            // when they do not start at 0: a rectangle at (-20, 0) sized 640 x 480 gives a 640 x
            // 480 image whose box begins at -20.
            generator.setViewBox(target);
            QPainter painter;
            painter.begin(&generator);
            // render() takes its source in viewport coordinates, hence the mapping back from the
            // scene.
            render(&painter, target, mapFromScene(target).boundingRect(), Qt::KeepAspectRatio);
            // Ending the painter makes the generator finish the SVG document in the file, so it
            // has to come before commit().
            painter.end();
            // The name is remembered only once the file is really in place.
            if (file.commit()) {
                settings.setValue(QStringLiteral("filename"), fileName);
            } else {
                cTracer::cerr << QStringLiteral("Cannot write the SVG file ") + fileName + QStringLiteral(": ") +
                                     file.errorString();
                cTracer::cerr.endMessage(__FILE__, __LINE__);
            }
        }
    }
    settings.endGroup();
}
