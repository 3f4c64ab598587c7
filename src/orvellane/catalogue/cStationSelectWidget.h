#pragma once
// The "Hierarchic" tab of the station dock: each visible type's
// '/'-separated name as a path of categories; leaves drag as
// "StationWidgetItem".

#include <QPointer>
#include <QTreeWidget>

class QVBoxLayout;

class cStationSelectWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit cStationSelectWidget(QWidget* parent = nullptr);
    ~cStationSelectWidget() override;

    // The chain of texts from the top item down to i_item, joined by '/'.
    static QString fullTypeName(const QTreeWidgetItem* i_item);

public slots:
    void showHelp();
    void showContextMenu(QPoint i_pos);
    void textChanged(QString i_text);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    void buildTree();

    // The layout that places the tree in its parent, when the parent had none.
    QPointer<QVBoxLayout> m_layout;
};
