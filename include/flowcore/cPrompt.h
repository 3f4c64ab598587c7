#pragma once
// Questions the engine puts to the user: a message box that answers with the
// button pressed, and the file dialog that picks a name to save under.
//
// By default a question is a modal QMessageBox on the application's active
// window. A test (or a front end with its own dialogs) installs a handler
// with a cPrompt::HandlerScope; the innermost scope answers every question
// while it lives, from whatever thread asks. Without a widget application, or
// off the GUI thread, no box can be shown: the question then answers its
// default button (NoButton when there is none) and a file dialog answers an
// empty name, as if the user had closed it.

#include "flowcore/flowcore_export.h"

#include <QCursor>
#include <QFont>
#include <QMessageBox>
#include <QString>

#include <functional>

class FLOWCORE_EXPORT cPrompt
{
public:
    struct Question
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    struct SaveFileRequest
    {
        QString title;
        // Start folder, or a file name whose folder the dialog opens in.
        QString directory;
        QString filter;
        // False: an existing file is taken without asking again.
        bool confirmOverwrite = true;
        QWidget* parent = nullptr; // the active window when null
    };

    // A line of text asked for with a title and a label.
    struct TextRequest
    {
        QString title;
        QString label;
        QString text; // the starting text
        QWidget* parent = nullptr;
    };

    struct FontRequest
    {
        QFont initial;
        QWidget* parent = nullptr;
    };

    using AskFunction = std::function<QMessageBox::StandardButton(const Question&)>;
    using SaveFileFunction = std::function<QString(const SaveFileRequest&)>;
    // Both answer whether the user accepted, and then the answer.
    using TextFunction = std::function<bool(const TextRequest&, QString& o_text)>;
    using FontFunction = std::function<bool(const FontRequest&, QFont& o_font)>;

    // Installs answers while it lives and puts back the previous ones when it
    // ends. An empty function answers like the default of its kind: the
    // question's default button, or an empty file name.
    class FLOWCORE_EXPORT HandlerScope
    {
    public:
        explicit HandlerScope(AskFunction ask, SaveFileFunction saveFile = SaveFileFunction());
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

        // Answers of the further kinds; without one such a question is
        // cancelled while the scope lives.
        void setTextHandler(TextFunction text);
        void setFontHandler(FontFunction font);

    private:
        friend class cPrompt;
        AskFunction m_ask;
        SaveFileFunction m_saveFile;
        TextFunction m_text;
        FontFunction m_font;
        HandlerScope* m_previous;
    };

    // Takes an application-wide override cursor (a wait cursor) off while it
    // lives, so the user sees the normal pointer during a question, and puts
    // it back however the scope is left.
    class FLOWCORE_EXPORT OverrideCursorPause
    {
    public:
        OverrideCursorPause();
        ~OverrideCursorPause();
        OverrideCursorPause(const OverrideCursorPause&) = delete;
        OverrideCursorPause& operator=(const OverrideCursorPause&) = delete;

    private:
        bool m_paused;
        QCursor m_cursor;
    };

    // The button that answered the question.
    static QMessageBox::StandardButton ask(const Question& question);
    static QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The chosen file name, empty when the dialog was cancelled.
    static QString getSaveFileName(const SaveFileRequest& request);
    static QString getSaveFileName(const QString& title, const QString& directory, const QString& filter);

    // False when the user cancelled; o_text or o_font is then left alone.
    static bool getText(const TextRequest& request, QString& o_text);
    static bool getFont(const FontRequest& request, QFont& o_font);

private:
    cPrompt() = delete;
};
