#pragma once
// The tutorial gallery: the tutorials of "tutorials.cfg" by category, one
// tab each, a picture beside title and description; opening one loads its
// graph, runs one cycle and arranges the windows.

#include <QDialog>

#include <functional>

namespace Ui {
class TutorialGallery;
}

class cTutorialGallery : public QDialog
{
public:
    // Shows itself unless it was switched off and no menu asked for it; then
    // it closes at once, which deletes it.
    cTutorialGallery(bool fromMenu, QWidget* parent = nullptr);
    ~cTutorialGallery() override;

    // Opens a graph file as the current project and answers whether it did.
    // The main window puts its opening in; without one nothing is opened.
    using ProjectOpener = std::function<bool(const QString& i_filename)>;
    static void setProjectOpener(ProjectOpener i_opener);

    // Opens a web address; the desktop's handler unless tests put one in.
    using LinkOpener = std::function<void(const QUrl& i_link)>;
    static void setLinkOpener(LinkOpener i_opener);

protected:
    bool eventFilter(QObject* i_watched, QEvent* i_event) override;

private:
    void readConfig();
    void openTutorial();
    void showNextStart(bool i_checked);

    Ui::TutorialGallery* m_ui = nullptr;
    QWidget* m_mainWindow;
};
