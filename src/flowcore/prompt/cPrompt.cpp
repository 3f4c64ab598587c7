#include "flowcore/cPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QThread>

#include <mutex>

namespace {

std::mutex& scopeMutex()
{
    static std::mutex mutex;
    return mutex;
}

cPrompt::HandlerScope*& innermostScope()
{
    static cPrompt::HandlerScope* scope = nullptr;
    return scope;
}

// A widget can be shown only by a widget application, on its own thread.
bool canShowWidgets()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

} // namespace

cPrompt::HandlerScope::HandlerScope(AskFunction ask, SaveFileFunction saveFile)
    : m_ask(std::move(ask)), m_saveFile(std::move(saveFile))
{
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
    while (*link && *link != this)
        link = &(*link)->m_previous;
    if (*link)
        *link = m_previous;
}

void cPrompt::HandlerScope::setTextHandler(TextFunction text)
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    m_text = std::move(text);
}

void cPrompt::HandlerScope::setFontHandler(FontFunction font)
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    m_font = std::move(font);
}

cPrompt::OverrideCursorPause::OverrideCursorPause() : m_paused(false)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        m_cursor = *cursor;
        m_paused = true;
        QGuiApplication::restoreOverrideCursor();
    }
}

cPrompt::OverrideCursorPause::~OverrideCursorPause()
{
    if (m_paused)
        QGuiApplication::setOverrideCursor(m_cursor);
}

QMessageBox::StandardButton cPrompt::ask(const Question& question)
{
    bool handled = false;
    AskFunction handler;
    {
        std::lock_guard<std::mutex> lock(scopeMutex());
        if (HandlerScope* scope = innermostScope()) {
            handled = true;
            handler = scope->m_ask;
        }
    }
    if (handled)
        return handler ? handler(question) : question.defaultButton;
    if (!canShowWidgets())
        return question.defaultButton;

    QMessageBox box(question.icon, question.title, question.text, question.buttons, QApplication::activeWindow());
    if (question.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(question.defaultButton);
    const int result = box.exec();
    // A box closed without a button answers its escape button, which Qt picks
    // from the buttons offered; a box without one answers NoButton.
    return box.clickedButton() ? box.standardButton(box.clickedButton())
                               : static_cast<QMessageBox::StandardButton>(result == -1 ? 0 : result);
}

QMessageBox::StandardButton cPrompt::ask(QMessageBox::Icon icon, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    Question question;
    question.icon = icon;
    question.title = title;
    question.text = text;
    question.buttons = buttons;
    question.defaultButton = defaultButton;
    return ask(question);
}

QString cPrompt::getSaveFileName(const SaveFileRequest& request)
{
    bool handled = false;
    SaveFileFunction handler;
    {
        std::lock_guard<std::mutex> lock(scopeMutex());
        if (HandlerScope* scope = innermostScope()) {
            handled = true;
            handler = scope->m_saveFile;
        }
    }
    if (handled)
        return handler ? handler(request) : QString();
    if (!canShowWidgets())
        return QString();
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    return QFileDialog::getSaveFileName(parent, request.title, request.directory, request.filter, nullptr,
                                        request.confirmOverwrite ? QFileDialog::Options()
                                                                 : QFileDialog::DontConfirmOverwrite);
}

QString cPrompt::getSaveFileName(const QString& title, const QString& directory, const QString& filter)
{
    SaveFileRequest request;
    request.title = title;
    request.directory = directory;
    request.filter = filter;
    return getSaveFileName(request);
}

bool cPrompt::getText(const TextRequest& request, QString& o_text)
{
    bool handled = false;
    TextFunction handler;
    {
        std::lock_guard<std::mutex> lock(scopeMutex());
        if (HandlerScope* scope = innermostScope()) {
            handled = true;
            handler = scope->m_text;
        }
    }
    if (handled)
        return handler ? handler(request, o_text) : false;
    if (!canShowWidgets())
        return false;
    bool ok = false;
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    const QString text = QInputDialog::getText(parent, request.title, request.label, QLineEdit::Normal,
                                               request.text, &ok);
    if (ok)
        o_text = text;
    return ok;
}

bool cPrompt::getFont(const FontRequest& request, QFont& o_font)
{
    bool handled = false;
    FontFunction handler;
    {
        std::lock_guard<std::mutex> lock(scopeMutex());
        if (HandlerScope* scope = innermostScope()) {
            handled = true;
            handler = scope->m_font;
        }
    }
    if (handled)
        return handler ? handler(request, o_font) : false;
    if (!canShowWidgets())
        return false;
    bool ok = false;
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    const QFont font = QFontDialog::getFont(&ok, request.initial, parent);
    if (ok)
        o_font = font;
    return ok;
}
