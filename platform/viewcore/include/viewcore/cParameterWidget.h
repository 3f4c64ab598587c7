#pragma once
// A parameter editor over one map: a tree view of its parameter model with
// the item delegate, the first row expanded. It may own the map (deleted
// with the editor) and may stand as a window of its own that deletes itself
// when closed.

#include "viewcore/viewcore_export.h"

#include <QPointer>
#include <QWidget>

class cMapObj;
class cParameterModel;
class QTreeView;

class VIEWCORE_EXPORT cParameterWidget : public QWidget
{
    Q_OBJECT

public:
    cParameterWidget(cMapObj* i_map, bool i_ownsMap, bool i_asWindow, QWidget* i_parent = nullptr);
    ~cParameterWidget() override;

    QTreeView* getTreeView() const { return m_view; }
    cParameterModel* getModel() const { return m_model; }

private:
    QTreeView* m_view = nullptr;
    cParameterModel* m_model = nullptr;
    QPointer<cMapObj> m_map;
    bool m_ownsMap = false;
};
