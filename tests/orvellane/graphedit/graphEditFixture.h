#pragma once
// A graph window over the current project with a recording layout engine,
// items placed by hand, and input sent to the view as the window system
// would send it.

#include "../playingScope.h"
#include "../graphview/graphviewStations.h"
#include "../graphview/recordingLayout.h"

#include "graphview/cDataFlowWidget.h"
#include "graphview/cDataFlowWidgetFrame.h"
#include "graphview/cGraphItem.h"
#include "graphview/cNodeItem.h"
#include "graphview/cPortItem.h"
#include "graphview/cStationItem.h"
#include "graphview/layoutEngineFactory.h"
#include "graphview/layoutKeys.h"

#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"
#include "viewcore/cMainWindow.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace graphedittest {

using graphviewtest::kBare;
using graphviewtest::kCountSink;
using graphviewtest::kTextSink;
using graphviewtest::kWork;
using graphviewtest::RecordingLayout;

using orvtest::PlayingScope;

// Runs i_action on the first popup menu that opens while the scope lives and
// closes it; the menu's entries are kept for the test to look at.
class MenuWatch
{
public:
    using Action = std::function<void(QMenu*)>;
    explicit MenuWatch(Action i_action = Action()) : m_action(std::move(i_action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            m_timer.stop();
            ++m_opened;
            m_entries = entriesOf(menu);
            if (m_action)
                m_action(menu);
            menu->close();
        });
        m_timer.start();
    }
    int opened() const { return m_opened; }
    QStringList entries() const { return m_entries; }

    // The texts of a menu's entries (separators left out), "!" in front of
    // disabled ones.
    static QStringList entriesOf(const QMenu* i_menu)
    {
        QStringList texts;
        for (QAction* action : i_menu->actions()) {
            if (action->isSeparator())
                continue;
            texts.append((action->isEnabled() ? QString() : QStringLiteral("!")) + action->text());
        }
        return texts;
    }
    static QAction* find(const QMenu* i_menu, const QString& i_text)
    {
        for (QAction* action : i_menu->actions())
            if (action->text() == i_text)
                return action;
        return nullptr;
    }

private:
    Action m_action;
    QTimer m_timer;
    int m_opened = 0;
    QStringList m_entries;
};

class GraphEditFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graphviewtest::registerStations();
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("edit"));
        ASSERT_NE(project, nullptr);
        project->setEnabled(true);
        m_previousFactory = graphview::setLayoutEngineFactory([this] { return new RecordingLayout(&log, &tables); });
    }
    void TearDown() override
    {
        frame.reset();
        QApplication::processEvents();
        cProjectManager::instance().removeProject();
        graphview::setLayoutEngineFactory(m_previousFactory);
    }

    // Opens the window on a graph (the project by default); the shown
    // graph's item gets a large rectangle so that every free spot lies on it.
    void openFrame(cGraph* i_graph = nullptr)
    {
        QMdiArea* area = cMainWindow::instance().getMdiArea();
        area->resize(1100, 900);
        area->show();
        frame = std::make_unique<cDataFlowWidgetFrame>(i_graph ? i_graph : project);
        view = frame->getView();
        frame->show();
        if (QWidget* sub = frame->parentWidget())
            sub->setGeometry(0, 0, 1000, 800);
        QApplication::setActiveWindow(area->window());
        QApplication::processEvents();
        if (cNodeItem* shown = view->findNodeItem(i_graph ? i_graph : project))
            shown->setGeometry(QRectF(0, 0, 1200, 900), false);
        view->setSceneRect(QRectF(0, 0, 1200, 900));
        view->centerOn(0, 0);
    }

    // Opens a sub-graph the way its collapse button does.
    void expand(cGraph* i_graph)
    {
        view->setGraphCollapsed(i_graph, false);
        if (cGraphItem* item = view->findGraphItem(i_graph))
            item->setCollapsedState(false);
    }

    cStation* station(cGraph* i_graph, const QString& i_type, const QString& i_name)
    {
        cStation* made = i_graph->addStation(i_type, i_name);
        EXPECT_NE(made, nullptr) << i_type.toStdString();
        return made;
    }

    // Gives a node's item its natural size at a place in its parent item.
    cNodeItem* place(cDfpNode* i_node, qreal i_x, qreal i_y, QSizeF i_size = QSizeF())
    {
        cNodeItem* item = view->findNodeItem(i_node);
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        if (!i_size.isValid())
            i_size = item->nodeSize();
        item->setGeometry(QRectF(QPointF(i_x, i_y), i_size), false);
        return item;
    }

    QPoint centreOf(QGraphicsItem* i_item) const { return view->mapFromScene(i_item->sceneBoundingRect().center()); }
    // The middle of a node's title band, where no port item lies.
    QPoint titleOf(QGraphicsItem* i_item) const
    {
        return view->mapFromScene(i_item->mapToScene(QPointF(i_item->boundingRect().width() / 2, 10)));
    }
    // A spot on a port item away from its neighbours: the left end of an
    // input, the right end of an output.
    QPoint spotOf(cPortItem* i_port) const
    {
        const QRectF bounds = i_port->sceneBoundingRect();
        const qreal x = i_port->getPort() && i_port->getPort()->isInport() ? bounds.left() + 3 : bounds.right() - 3;
        return view->mapFromScene(QPointF(x, bounds.center().y()));
    }
    cPortItem* portItem(cPortBase* i_port) const
    {
        return i_port->isInport() ? view->findInPortItem(i_port) : view->findOutPortItem(i_port);
    }

    void mouse(QEvent::Type i_type, const QPoint& i_pos, Qt::MouseButton i_button, Qt::MouseButtons i_buttons,
               Qt::KeyboardModifiers i_modifiers = Qt::NoModifier)
    {
        QWidget* port = view->viewport();
        QMouseEvent event(i_type, i_pos, port->mapToGlobal(i_pos), i_button, i_buttons, i_modifiers);
        QApplication::sendEvent(port, &event);
    }
    // Press at one spot, move in steps, release at another.
    void drag(const QPoint& i_from, const QPoint& i_to, Qt::KeyboardModifiers i_modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, i_from, Qt::LeftButton, Qt::LeftButton, i_modifiers);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, i_from + (i_to - i_from) * step / 4, Qt::NoButton, Qt::LeftButton, i_modifiers);
        mouse(QEvent::MouseButtonRelease, i_to, Qt::LeftButton, Qt::NoButton, i_modifiers);
    }
    void key(int i_key, Qt::KeyboardModifiers i_modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, i_key, i_modifiers);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, i_key, i_modifiers);
        QApplication::sendEvent(view, &release);
    }

    QStringList log;
    RecordingLayout::Tables tables;
    cProject* project = nullptr;
    std::unique_ptr<cDataFlowWidgetFrame> frame;
    cDataFlowWidget* view = nullptr;

private:
    graphview::LayoutEngineFactory m_previousFactory;
};

} // namespace graphedittest
