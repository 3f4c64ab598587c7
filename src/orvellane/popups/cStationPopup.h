#pragma once
// The context menu of one station: switch it on and off, remove it, bring
// its viewer to the front, open its documentation, and replace it by a
// station of another type that takes over as many of its channels as fit.
// Built per opening without a parent; the caller runs exec() and deletes it.

#include <QMenu>
#include <QPointer>
#include <QString>

class QAction;
class cStation;

class cStationPopup : public QMenu
{
    Q_OBJECT

public:
    explicit cStationPopup(cStation* i_station);
    ~cStationPopup() override;

    cStation* getStation() const;
    QMenu* replaceMenu() const { return m_replaceMenu; }

public slots:
    // Brings the station's own viewer widget to the front.
    void highlightView();
    // Opens the documentation page of the station's class.
    void help();
    // Fills "Replace With" with the compatible types; once per menu.
    void initStations();
    // Puts a new station of the registered type in place of this one.
    void replaceStation(const QString& i_station);

private slots:
    void removeStation();

private:
    // The station may go while the menu is open (another window removes
    // it); every slot then does nothing.
    QPointer<cStation> m_station;
    QAction* m_enableAction = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_activateViewAction = nullptr;
    QAction* m_helpAction = nullptr;
    QMenu* m_replaceMenu = nullptr;
    bool m_replaceFilled = false;
};
