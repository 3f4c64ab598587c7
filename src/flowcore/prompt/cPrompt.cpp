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

// Questions on other threads read the handlers under the same lock.
template <typename Function>
void setUnderLock(Function& o_target, Function i_value)
{
    std::lock_guard<std::mutex> lock(scopeMutex());
    o_target = std::move(i_value);
}

} // namespace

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
    setUnderLock(m_text, std::move(text));
}

void cPrompt::HandlerScope::setFontHandler(FontFunction font)
{
    setUnderLock(m_font, std::move(font));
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
    AskFunction handler;
    if (scopeHandler(&HandlerScope::m_ask, handler))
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
    SaveFileFunction handler;
    if (scopeHandler(&HandlerScope::m_saveFile, handler))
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
    TextFunction handler;
    if (scopeHandler(&HandlerScope::m_text, handler))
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
    FontFunction handler;
    if (scopeHandler(&HandlerScope::m_font, handler))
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

bool cPrompt::getItem(const ItemRequest& request, QString& o_item)
{
    ItemFunction handler;
    if (scopeHandler(&HandlerScope::m_item, handler)) {
        QString item = request.items.value(request.current);
        if (!handler || !handler(request, item))
            return false;
        // A fixed list gives one of its entries and nothing else, as the
        // dialog does.
        if (!request.editable && !request.items.contains(item))
            return false;
        o_item = item;
        return true;
    }
    if (!canShowWidgets())
        return false;
    bool ok = false;
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    const QString item = QInputDialog::getItem(parent, request.title, request.label, request.items,
                                               request.current, request.editable, &ok);
    if (ok)
        o_item = item;
    return ok;
}

bool cPrompt::getInt(const IntRequest& request, int& o_value)
{
    IntFunction handler;
    if (scopeHandler(&HandlerScope::m_int, handler)) {
        int value = request.value;
        if (!handler || !handler(request, value))
            return false;
        o_value = qBound(request.minimum, value, request.maximum);
        return true;
    }
    if (!canShowWidgets())
        return false;
    bool ok = false;
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    const int value = QInputDialog::getInt(parent, request.title, request.label, request.value, request.minimum,
                                           request.maximum, request.step, &ok);
    if (ok)
        o_value = value;
    return ok;
}

bool cPrompt::getDouble(const DoubleRequest& request, double& o_value)
{
    DoubleFunction handler;
    if (scopeHandler(&HandlerScope::m_double, handler)) {
        double value = request.value;
        if (!handler || !handler(request, value))
            return false;
        // NaN is no number the dialog could give.
        if (value != value)
            return false;
        o_value = qBound(request.minimum, value, request.maximum);
        return true;
    }
    if (!canShowWidgets())
        return false;
    bool ok = false;
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    const double value = QInputDialog::getDouble(parent, request.title, request.label, request.value,
                                                 request.minimum, request.maximum, request.decimals, &ok);
    if (ok)
        o_value = value;
    return ok;
}

QStringList cPrompt::getOpenFileNames(const OpenFileRequest& request)
{
    OpenFileFunction handler;
    if (scopeHandler(&HandlerScope::m_openFile, handler)) {
        if (!handler)
            return QStringList();
        QStringList files = handler(request);
        files.removeAll(QString());
        if (!request.multiple && files.size() > 1)
            files.erase(files.begin() + 1, files.end());
        return files;
    }
    if (!canShowWidgets())
        return QStringList();
    QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
    if (request.multiple)
        return QFileDialog::getOpenFileNames(parent, request.title, request.directory, request.filter);
    const QString file = QFileDialog::getOpenFileName(parent, request.title, request.directory, request.filter);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QString cPrompt::getOpenFileName(const OpenFileRequest& request)
{
    OpenFileRequest single = request;
    single.multiple = false;
    const QStringList files = getOpenFileNames(single);
    return files.isEmpty() ? QString() : files.first();
}

QString cPrompt::getOpenFileName(const QString& title, const QString& directory, const QString& filter)
{
    OpenFileRequest request;
    request.title = title;
    request.directory = directory;
    request.filter = filter;
    return getOpenFileName(request);
}
