/*
 * Asks the user for a decision, a value or a file name, and lets a HandlerScope answer in the
 * user's place. Requests go through answer(); inputs of a value pass through answerValue() first,
 * which leaves the caller's variable alone unless the input is accepted. The scopes form one chain
 * for the whole process, not one for each thread, so a scope also answers questions asked on other
 * threads. A handler is copied under the mutex and called after its release, so it may itself ask
 * a question.
 */
#include "flowcore/cPrompt.h"
#include "flowcore/cPromptColor.h"
#include "flowcore/cPromptFont.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

#include <mutex>

namespace {

// One mutex guards both the chain of scopes and the handlers stored in them. It is not recursive,
// so nothing that runs under it may ask a question or open a scope.
std::mutex& scopeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Gives a reference to the head of the chain, so that scopes can relink it; read or change it only
// with scopeMutex() held.
cPrompt::HandlerScope*& innermostScope()
{
    static cPrompt::HandlerScope* scope = nullptr;
    return scope;
}

// A widget can be shown only by a widget application, on its own thread.
bool canShowWidgets()
{
    // The cast fails for an application without widgets, where creating a dialog would abort the
    // program.
    QCoreApplication* app = QCoreApplication::instance();
    return app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

// Without a requested parent the active window is used; if there is none either, the dialog gets
// no parent.
QWidget* dialogParent(QWidget* requested)
{
    return requested ? requested : QApplication::activeWindow();
}

// Fills the three fields that the short overloads take; the others keep the defaults of the
// request type.
template <typename Request>
Request fileRequest(const QString& i_title, const QString& i_directory, const QString& i_filter)
{
    Request request;
    request.title = i_title;
    request.directory = i_directory;
    request.filter = i_filter;
    return request;
}

// The message box's own types; the values are the same by construction.
QMessageBox::Icon boxIcon(cPrompt::EIcon icon)
{
    switch (icon) {
    case cPrompt::EIcon::Information: return QMessageBox::Information;
    case cPrompt::EIcon::Warning: return QMessageBox::Warning;
    case cPrompt::EIcon::Critical: return QMessageBox::Critical;
    case cPrompt::EIcon::Question: return QMessageBox::Question;
    case cPrompt::EIcon::NoIcon: break;
    }
    return QMessageBox::NoIcon;
}

// The button enums are cast into each other without a table, so a value that drifted apart would
// show or report a different button.
static_assert(int(cPrompt::Yes) == int(QMessageBox::Yes) && int(cPrompt::Cancel) == int(QMessageBox::Cancel) &&
                  int(cPrompt::RestoreDefaults) == int(QMessageBox::RestoreDefaults),
              "the buttons map one to one");

QMessageBox::StandardButtons boxButtons(cPrompt::EButtons buttons)
{
    return QMessageBox::StandardButtons(static_cast<int>(buttons));
}

QMessageBox::StandardButton boxButton(cPrompt::EButton button)
{
    return static_cast<QMessageBox::StandardButton>(button);
}

// Questions on other threads read the handlers under the same lock.
template <typename Function>
void setUnderLock(Function& o_target, Function i_value)
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    o_target = std::move(i_value);
}

} // namespace

// True means that a scope lives, even if its handler is empty; answer() needs that difference to
// cancel instead of opening a dialog. Only the innermost scope is looked at, with no fallback to
// outer ones. The handler is copied because its scope may end or change it once the lock is gone.
template <typename Function>
bool cPrompt::scopeHandler(Function HandlerScope::*member, Function& o_handler)
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    if (cPrompt::HandlerScope* scope = innermostScope()) {
        o_handler = scope->*member;
        return true;
    }
    return false;
}

// Every question goes one way: the innermost scope's handler while a scope
// lives (an empty handler cancels), the dialog where one can be shown, and
// the cancelled answer everywhere else.
template <typename Result, typename Function, typename FromHandler, typename FromDialog>
Result cPrompt::answer(Function HandlerScope::*member, Result cancelled, FromHandler fromHandler,
                       FromDialog fromDialog)
{
    Function handler;
    // A scope that was given only an ask handler makes getFont() return false, with no dialog
    // shown.
    if (scopeHandler(member, handler))
        return handler ? fromHandler(handler) : cancelled;
    if (!canShowWidgets())
        return cancelled;
    return fromDialog();
}

// An input of a value: the handler starts from `start`, and `accept` keeps its
// answer to what the dialog could give (bringing it into range, or refusing
// it). The caller's value changes only when the input was accepted.
template <typename Value, typename Request, typename Accept, typename FromDialog>
bool cPrompt::answerValue(std::function<bool(const Request&, Value&)> HandlerScope::*member,
                          const Request& request, Value start, Value& o_value, Accept accept,
                          FromDialog fromDialog)
{
    // The handler works on this copy, so whatever it wrote before refusing is thrown away.
    Value value = std::move(start);
    const bool ok = answer(
        member, false,
        [&](const std::function<bool(const Request&, Value&)>& handler) {
            // accept runs only after the handler agreed, and it may change the value as well as
            // refuse it. Dialog answers skip it, since the dialog keeps to the limits itself.
            return handler(request, value) && accept(value);
        },
        [&] {
            bool shown = false;
            value = fromDialog(dialogParent(request.parent), &shown);
            return shown;
        });
    if (ok)
        o_value = std::move(value);
    return ok;
}

cPrompt::HandlerScope::HandlerScope(AskFunction ask, SaveFileFunction saveFile)
    : m_ask(std::move(ask)), m_saveFile(std::move(saveFile))
{
    // Reading the old head and putting this scope in its place happen under one lock, so two
    // scopes starting at once cannot lose each other. The chain holds the object's address, so a
    // scope must stay where it was built.
    std::lock_guard<std::mutex> lock(scopeMutex());
    m_previous = innermostScope();
    innermostScope() = this;
}

cPrompt::HandlerScope::~HandlerScope()
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    // Scopes end in the reverse order of their start; one that ends out of
    // order is taken out of the chain without dropping the others.
    HandlerScope** link = &innermostScope();
    // link points either at the head or at some scope's m_previous, so one assignment serves both
    // cases. In the chain C, B, A, when B ends first, the walk stops at C's m_previous, which then
    // gets A; C stays innermost.
    while (*link && *link != this)
        link = &(*link)->m_previous;
    if (*link)
        *link = m_previous;
}

// Counts for questions asked from now on; one already being answered keeps its copy of the earlier
// handler.
void cPrompt::HandlerScope::setTextHandler(TextFunction text)
{
    setUnderLock(m_text, std::move(text));
}

void cPrompt::HandlerScope::setFontHandler(FontFunction font)
{
    setUnderLock(m_font, std::move(font));
}

cPrompt::OverrideCursorPause::OverrideCursorPause() : m_paused(false)
{
    // Override cursors belong to a GUI application; without one there is nothing to pause.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        // Copied before the restore below, which removes the cursor that the pointer refers to.
        m_cursor = *cursor;
        m_paused = true;
        // Takes off one cursor only. Qt keeps override cursors on a stack, so an earlier one shows
        // during the pause, and the destructor puts this one back on top.
        QGuiApplication::restoreOverrideCursor();
    }
}

cPrompt::OverrideCursorPause::~OverrideCursorPause()
{
    // Restores only what was taken: setting a cursor without that would leave one on the stack
    // that nobody removes.
    if (m_paused)
        QGuiApplication::setOverrideCursor(m_cursor);
}

// The default button is also the cancelled answer, given when no dialog can be shown or the scope
// has no ask handler. A question should therefore have a default that is acceptable with nobody
// there to answer.
cPrompt::EButton cPrompt::ask(const Question& question)
{
    return answer(
        &HandlerScope::m_ask, question.defaultButton,
        [&](const AskFunction& handler) { return handler(question); },
        [&] {
            QMessageBox box(boxIcon(question.icon), question.title, question.text, boxButtons(question.buttons),
                            QApplication::activeWindow());
            // With NoButton the choice of the default is left to the message box.
            if (question.defaultButton != NoButton)
                box.setDefaultButton(boxButton(question.defaultButton));
            const int result = box.exec();
            // A box closed without a button answers its escape button, which Qt
            // picks from the buttons offered; a box without one answers NoButton.
            return static_cast<EButton>(box.clickedButton() ? int(box.standardButton(box.clickedButton()))
                                                            : (result == -1 ? 0 : result));
        });
}

cPrompt::EButton cPrompt::ask(EIcon icon, const QString& title, const QString& text, EButtons buttons,
                              EButton defaultButton)
{
    Question question;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.buttons = buttons;
    question.defaultButton = defaultButton;
    return ask(question);
}

// An empty name means cancelled. A handler's name is returned as it is; the question about
// overwriting comes from the dialog alone, so a handler that cares must look at confirmOverwrite
// itself.
QString cPrompt::getSaveFileName(const SaveFileRequest& request)
{
    return answer(
        &HandlerScope::m_saveFile, QString(), [&](const SaveFileFunction& handler) { return handler(request); },
        [&] {
            return QFileDialog::getSaveFileName(dialogParent(request.parent), request.title, request.directory,
                                                request.filter, nullptr,
                                                request.confirmOverwrite ? QFileDialog::Options()
                                                                         : QFileDialog::DontConfirmOverwrite);
        });
}

QString cPrompt::getSaveFileName(const QString& title, const QString& directory, const QString& filter)
{
    return getSaveFileName(fileRequest<SaveFileRequest>(title, directory, filter));
}

// Any text is accepted, an empty one included, so the return value alone tells a cancelled input
// from an empty one. A handler that agrees without writing leaves o_text unchanged.
bool cPrompt::getText(const TextRequest& request, QString& o_text)
{
    return answerValue(
        &HandlerScope::m_text, request, o_text, o_text, [](QString&) { return true; },
        [&](QWidget* parent, bool* ok) {
            return QInputDialog::getText(parent, request.title, request.label, QLineEdit::Normal, request.text,
                                         ok);
        });
}

bool cPrompt::getFont(const FontRequest& request, QFont& o_font)
{
    return answerValue(
        &HandlerScope::m_font, request, o_font, o_font, [](QFont&) { return true; },
        [&](QWidget* parent, bool* ok) { return QFontDialog::getFont(ok, request.initial, parent); });
}

void cPrompt::HandlerScope::setColorHandler(ColorFunction color)
{
    setUnderLock(m_color, std::move(color));
}

// An invalid colour counts as cancelled on both ways: it is how the dialog reports a cancel, and a
// handler that returns one is refused.
bool cPrompt::getColor(const ColorRequest& request, QColor& o_color)
{
    return answerValue(
        &HandlerScope::m_color, request, request.initial, o_color, [](QColor& color) { return color.isValid(); },
        [&](QWidget* parent, bool* ok) {
            const QColor color = QColorDialog::getColor(request.initial, parent, request.title);
            *ok = color.isValid();
            return color;
        });
}

void cPrompt::HandlerScope::setItemHandler(ItemFunction item)
{
    setUnderLock(m_item, std::move(item));
}

void cPrompt::HandlerScope::setIntHandler(IntFunction value)
{
    setUnderLock(m_int, std::move(value));
}

void cPrompt::HandlerScope::setDoubleHandler(DoubleFunction value)
{
    setUnderLock(m_double, std::move(value));
}

void cPrompt::HandlerScope::setOpenFileHandler(OpenFileFunction openFile)
{
    setUnderLock(m_openFile, std::move(openFile));
}

void cPrompt::HandlerScope::setSaveFileHandler(SaveFileFunction saveFile)
{
    setUnderLock(m_saveFile, std::move(saveFile));
}

// A current index outside the list makes a handler start from an empty string. For the fixed items
// "a" and "b" with current 5, a handler that agrees without choosing is refused, because the empty
// string is not in the list.
bool cPrompt::getItem(const ItemRequest& request, QString& o_item)
{
    // A fixed list gives one of its entries and nothing else, as the dialog
    // does.
    return answerValue(
        &HandlerScope::m_item, request, request.items.value(request.current), o_item,
        [&](QString& item) { return request.editable || request.items.contains(item); },
        [&](QWidget* parent, bool* ok) {
            return QInputDialog::getItem(parent, request.title, request.label, request.items, request.current,
                                         request.editable, ok);
        });
}

bool cPrompt::getInt(const IntRequest& request, int& o_value)
{
    return answerValue(
        &HandlerScope::m_int, request, request.value, o_value,
        [&](int& value) {
            // A handler's number out of range is moved to the nearest limit, not refused: with
            // limits 1 and 10 an answer of 25 becomes 10.
            value = qBound(request.minimum, value, request.maximum);
            return true;
        },
        [&](QWidget* parent, bool* ok) {
            return QInputDialog::getInt(parent, request.title, request.label, request.value, request.minimum,
                                        request.maximum, request.step, ok);
        });
}

bool cPrompt::getDouble(const DoubleRequest& request, double& o_value)
{
    return answerValue(
        &HandlerScope::m_double, request, request.value, o_value,
        [&](double& value) {
            // NaN is no number the dialog could give.
            if (value != value)
                return false;
            // Comes after the NaN test because no comparison with NaN holds, so there is no
            // nearest limit for it; an infinite answer does end at a limit.
            value = qBound(request.minimum, value, request.maximum);
            return true;
        },
        [&](QWidget* parent, bool* ok) {
            return QInputDialog::getDouble(parent, request.title, request.label, request.value, request.minimum,
                                           request.maximum, request.decimals, ok);
        });
}

// An empty list means cancelled, whichever way the answer came.
QStringList cPrompt::getOpenFileNames(const OpenFileRequest& request)
{
    return answer(
        &HandlerScope::m_openFile, QStringList(),
        [&](const OpenFileFunction& handler) {
            QStringList files = handler(request);
            // Empty names go first, so that one at the front is not kept as the single file below:
            // an empty name, "a" and "b" become "a" and "b", and then just "a".
            files.removeAll(QString());
            if (!request.multiple && files.size() > 1)
                files.erase(files.begin() + 1, files.end());
            return files;
        },
        [&] {
            QWidget* parent = dialogParent(request.parent);
            if (request.multiple)
                return QFileDialog::getOpenFileNames(parent, request.title, request.directory, request.filter);
            const QString file =
                QFileDialog::getOpenFileName(parent, request.title, request.directory, request.filter);
            // A cancelled dialog gives an empty name, which must become an empty list and not a
            // list with one empty entry.
            return file.isEmpty() ? QStringList() : QStringList{file};
        });
}

QString cPrompt::getOpenFileName(const OpenFileRequest& request)
{
    // The caller's request is const, so a copy is turned to a single file; the handler or the
    // dialog then sees that only one is wanted.
    OpenFileRequest single = request;
    single.multiple = false;
    const QStringList files = getOpenFileNames(single);
    return files.isEmpty() ? QString() : files.first();
}

QString cPrompt::getOpenFileName(const QString& title, const QString& directory, const QString& filter)
{
    return getOpenFileName(fileRequest<OpenFileRequest>(title, directory, filter));
}
