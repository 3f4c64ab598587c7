#include "popups/navigatorJump.h"

#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowNavigator.h"
#include "window/OrvellaneWidget.h"

namespace orvellane {

QTreeView* mainNavigator()
{
    // The form's navigator, found by its object name so that the menus need
    // not see the generated form.
    OrvellaneWidget* window = OrvellaneWidget::instance();
    if (!window)
        return nullptr;
    return window->findChild<cDataFlowNavigator*>(QStringLiteral("dataFlowNavigator"));
}

bool jumpToPort(QTreeView* i_tree, cPortBase* i_port)
{
    if (!i_tree || !i_port)
        return false;
    auto* model = qobject_cast<cDataFlowModel*>(i_tree->model());
    if (!model)
        return false;
    const QModelIndex index = model->indexOfPort(i_port);
    if (!index.isValid())
        return false;
    i_tree->scrollTo(index, QAbstractItemView::EnsureVisible);
    i_tree->setCurrentIndex(index);
    i_tree->expand(index);
    return true;
}

} // namespace orvellane
