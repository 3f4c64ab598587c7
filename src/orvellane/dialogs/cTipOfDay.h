#pragma once
// The tip of the day: one rich-text tip of "tipofDay.cfg" at a time, paged
// forwards and backwards, with the choice of showing it at the next start.

#include <QDialog>

#include <memory>

class cVectorObj;

namespace Ui {
class cTipOfDay;
}

class cTipOfDay : public QDialog
{
    Q_OBJECT

public:
    // Shows itself unless it was switched off and no menu asked for it; then
    // it closes at once, which deletes it.
    cTipOfDay(bool fromMenu, QWidget* parent = nullptr);
    ~cTipOfDay() override;

    int index() const { return m_index; }
    int tipCount() const;

public slots:
    void nextEntry();
    void prevEntry();
    void showNextStart(bool i_checked);

private:
    void showTip();

    Ui::cTipOfDay* m_ui = nullptr;
    std::unique_ptr<cVectorObj> m_tips;
    int m_index = 0;
};
