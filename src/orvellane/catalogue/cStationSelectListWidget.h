#pragma once
// The "Plain" tab of the station dock: one line per visible type with its
// brief help; items drag as "StationWidgetItem".

#include <QListWidget>

class cStationSelectListWidget : public QListWidget
{
    Q_OBJECT

public:
    // The item role that holds the type name.
    static constexpr int TypeNameRole = 1000;

    explicit cStationSelectListWidget(QWidget* parent = nullptr);

public slots:
    void textChanged(QString i_text);
    void showContextMenu(QPoint i_pos);
    void showHelp();

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*> items) const override;
    Qt::DropActions supportedDropActions() const override;
};
