#pragma once
// Questions the engine and the program put to the user: a message box that
// answers with the button pressed, inputs of a text, a list entry, a number
// or a font, and the file dialogs that pick files to open or a name to save
// under.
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
#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>

class QColor;
class QFont;
class QWidget;

class FLOWCORE_EXPORT cPrompt
{
public:
    // The symbol a question shows.
    enum class EIcon { NoIcon, Information, Warning, Critical, Question };

    // The buttons a question offers and the one that answered it. The values
    // are those of the message box, so the dialog side maps them one to one.
    enum EButton : unsigned int {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        SaveAll = 0x00001000,
        Open = 0x00002000,
        Yes = 0x00004000,
        YesToAll = 0x00008000,
        No = 0x00010000,
        NoToAll = 0x00020000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
        Help = 0x01000000,
        Apply = 0x02000000,
        Reset = 0x04000000,
        RestoreDefaults = 0x08000000
    };
    Q_DECLARE_FLAGS(EButtons, EButton)

    struct Question
    {
        EIcon icon = EIcon::NoIcon;
        QString title;
        QString text;
        EButtons buttons = Ok;
        EButton defaultButton = NoButton;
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

    // A font picked in the font dialog; flowcore/cPromptFont.h defines it.
    struct FontRequest;

    // A colour picked in the colour dialog; flowcore/cPromptColor.h defines it.
    struct ColorRequest;

    // One entry picked from a list; an editable list also takes a typed text.
    struct ItemRequest
    {
        QString title;
        QString label;
        QStringList items;
        int current = 0; // the entry selected at the start
        bool editable = false;
        QWidget* parent = nullptr;
    };

    // A number asked for within a range.
    template <typename T>
    struct NumberRequest
    {
        QString title;
        QString label;
        T value = 0;
        T minimum = -2147483647;
        T maximum = 2147483647;
        QWidget* parent = nullptr;
    };

    struct IntRequest : NumberRequest<int>
    {
        int step = 1;
    };

    struct DoubleRequest : NumberRequest<double>
    {
        int decimals = 1;
    };

    // Existing files to open: one, or several when `multiple` is set.
    struct OpenFileRequest
    {
        QString title;
        // Start folder, or a file name whose folder the dialog opens in.
        QString directory;
        QString filter;
        bool multiple = false;
        QWidget* parent = nullptr;
    };

    using AskFunction = std::function<EButton(const Question&)>;
    using SaveFileFunction = std::function<QString(const SaveFileRequest&)>;
    // Both answer whether the user accepted, and then the answer.
    using TextFunction = std::function<bool(const TextRequest&, QString& o_text)>;
    using FontFunction = std::function<bool(const FontRequest&, QFont& o_font)>;
    using ColorFunction = std::function<bool(const ColorRequest&, QColor& o_color)>;
    using ItemFunction = std::function<bool(const ItemRequest&, QString& o_item)>;
    using IntFunction = std::function<bool(const IntRequest&, int& o_value)>;
    using DoubleFunction = std::function<bool(const DoubleRequest&, double& o_value)>;
    // The chosen files; an empty list when the dialog was cancelled.
    using OpenFileFunction = std::function<QStringList(const OpenFileRequest&)>;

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
        void setItemHandler(ItemFunction item);
        void setIntHandler(IntFunction value);
        void setDoubleHandler(DoubleFunction value);
        void setOpenFileHandler(OpenFileFunction openFile);
        void setSaveFileHandler(SaveFileFunction saveFile);
        void setColorHandler(ColorFunction color);

    private:
        friend class cPrompt;
        AskFunction m_ask;
        SaveFileFunction m_saveFile;
        TextFunction m_text;
        FontFunction m_font;
        ItemFunction m_item;
        IntFunction m_int;
        DoubleFunction m_double;
        OpenFileFunction m_openFile;
        ColorFunction m_color;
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
    static EButton ask(const Question& question);
    static EButton ask(EIcon icon, const QString& title, const QString& text, EButtons buttons,
                       EButton defaultButton = NoButton);

    // The chosen file name, empty when the dialog was cancelled.
    static QString getSaveFileName(const SaveFileRequest& request);
    static QString getSaveFileName(const QString& title, const QString& directory, const QString& filter);

    // False when the user cancelled; o_text or o_font is then left alone.
    static bool getText(const TextRequest& request, QString& o_text);
    static bool getFont(const FontRequest& request, QFont& o_font);
    // False when cancelled; an invalid colour counts as cancelled.
    static bool getColor(const ColorRequest& request, QColor& o_color);

    // False when the user cancelled; the output is then left alone. A value
    // outside the request's range is brought into it.
    static bool getItem(const ItemRequest& request, QString& o_item);
    static bool getInt(const IntRequest& request, int& o_value);
    static bool getDouble(const DoubleRequest& request, double& o_value);

    // An existing file, empty when cancelled (the first of a handler's answer).
    static QString getOpenFileName(const OpenFileRequest& request);
    static QString getOpenFileName(const QString& title, const QString& directory, const QString& filter);
    // Existing files, an empty list when cancelled.
    static QStringList getOpenFileNames(const OpenFileRequest& request);

private:
    cPrompt() = delete;
    template <typename Function>
    static bool scopeHandler(Function HandlerScope::*member, Function& o_handler);
    template <typename Result, typename Function, typename FromHandler, typename FromDialog>
    static Result answer(Function HandlerScope::*member, Result cancelled, FromHandler fromHandler,
                         FromDialog fromDialog);
    template <typename Value, typename Request, typename Accept, typename FromDialog>
    static bool answerValue(std::function<bool(const Request&, Value&)> HandlerScope::*member,
                            const Request& request, Value start, Value& o_value, Accept accept,
                            FromDialog fromDialog);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(cPrompt::EButtons)
