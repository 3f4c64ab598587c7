#pragma once
// The tracer dock: every visible tracer as a tree of its '/'-separated name,
// with its state as icon; output and trace files are switched for the
// selected tracers, a filter narrows the tree, and the expansion of the
// groups is kept between runs.

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

class QLineEdit;
class QPoint;
class QTreeWidgetItem;
class cTracer;

class cTracerConfigWidget : public QWidget
{
    Q_OBJECT

public:
    cTracerConfigWidget();
    ~cTracerConfigWidget() override;

public slots:
    void itemClicked(const QPoint& i_pos);
    void itemDoubleClicked(QTreeWidgetItem* i_item, int i_col);
    void setEnabled();
    void setDisabled();
    void selectFile();
    void disableFile();
    void textEdited(const QString& i_text);
    void expandItem();
    void collapseItem();
    void init();

protected:
    void closeEvent(QCloseEvent* i_event) override;

private:
    void addTracer(QTreeWidgetItem* i_parent, const QString& i_remaining);
    void setStateIcon(QTreeWidgetItem* i_item);
    // The tracer items the selection stands for, in selection order; a group
    // stands for every tracer below it.
    QList<QTreeWidgetItem*> selectedTracerItems() const;
    QList<cTracer*> tracersOf(const QList<QTreeWidgetItem*>& i_items) const;
    void storeExpansion();

    QTreeWidgetItem* m_currentItem;
    QMap<QTreeWidgetItem*, cTracer*> m_tracers;
    QMap<QString, QTreeWidgetItem*> m_groupItems;
    QLineEdit* m_filterEdit;
    QPointer<QTreeWidget> m_treeWidget; // its items go with it
};
