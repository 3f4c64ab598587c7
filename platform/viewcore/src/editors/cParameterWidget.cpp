/*
 * Shows a parameter map in a tree view, either embedded in a parent or as a window of its own that
 * is deleted on close. The constructor builds layout, view and model in turn, and the model's drop
 * events are passed on to the shell's signal of the same name. The map is deleted with the widget
 * only when i_ownsMap was set.
 */
#include "viewcore/cParameterWidget.h"

#include "viewcore/cItemDelegate.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cParameterModel.h"

#include "basecore/cMapObj.h"

#include <QHeaderView>
#include <QMimeData>
#include <QTreeView>
#include <QVBoxLayout>

cParameterWidget::cParameterWidget(cMapObj* i_map, bool i_ownsMap, bool i_asWindow, QWidget* i_parent)
    : QWidget(i_parent), m_map(i_map), m_ownsMap(i_ownsMap)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeView(this);
    m_view->setItemDelegate(new cItemDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    layout->addWidget(m_view);
    m_model = new cParameterModel(i_map, tr("Parameters"));
    // The parent alone would delete the model only after the destructor body, when an owned map is
    // already gone, so the destructor deletes it by hand.
    m_model->setParent(this);
    m_view->setModel(m_model);
    // Files the editor does not take go to the shell, which opens them.
    connect(m_model, &cParameterModel::sigDropEvent, &cMainWindow::instance(), &cMainWindow::sigDropEvent);
    m_view->expand(m_model->index(0, 0));
    m_view->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_view->resizeColumnToContents(0);
    if (i_asWindow) {
        setWindowFlag(Qt::Window, true);
        setWindowTitle(tr("Parameters"));
        setAttribute(Qt::WA_DeleteOnClose, true);
        resize(400, 300);
        show();
    }
}

cParameterWidget::~cParameterWidget()
{
    // The view and the model go before the map they show.
    delete m_view;
    m_view = nullptr;
    delete m_model;
    m_model = nullptr;
    if (m_ownsMap && m_map)
        delete m_map.data();
}
