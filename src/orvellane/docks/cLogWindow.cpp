#include "docks/cLogWindow.h"

#include "docks/cFindDialogImpl.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cPrompt.h"
#include "flowcore/cPromptFont.h"
#include "viewcore/cMainWindow.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegExp>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimerEvent>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kIdleInterval = 500;
constexpr int kBusyInterval = 50;
// The share of a tick spent on showing lines, and the least shown per tick.
constexpr double kTickBudgetNs = 15e6;
constexpr size_t kMinLinesPerTick = 200;

template <typename T>
void readConfig(const char* i_path, T& io_value)
{
    if (const cObj* node = cReg::instance().getData(QString::fromLatin1(i_path)))
        node->getValue(io_value);
}

// Date and time in front of a line and in the log file.
QString timeText(const QLocale& i_locale, const QDateTime& i_time)
{
    return i_locale.toString(i_time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + i_locale.toString(i_time.time(), QLocale::LongFormat);
}

bool fitsLatin1(const QString& i_text)
{
    return std::all_of(i_text.cbegin(), i_text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

const QStringList& cLogWindow::openableExtensions()
{
    static const QStringList extensions = {QStringLiteral(".cfg"), QStringLiteral(".cgraph"),
                                           QStringLiteral(".xml"), QStringLiteral(".seq"),
                                           QStringLiteral(".cseq"), QStringLiteral(".txt"),
                                           QStringLiteral(".log")};
    return extensions;
}

cLogWindow::cLogWindow(QWidget* i_parent)
    : QPlainTextEdit(i_parent),
      m_maxLines(5000),
      m_toolTips(true),
      m_showTime(false),
      m_lineCostNs(10000.0)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("LogWindow"));
    const QString fontText = settings.value(QStringLiteral("font")).toString();
    settings.endGroup();
    QFont font;
    if (!fontText.isEmpty() && font.fromString(fontText)) {
        QTextCharFormat format = currentCharFormat();
        format.setFont(font);
        setCurrentCharFormat(format);
    }

    bool wrapping = true;
    readConfig("globals/logwindow/maxlines", m_maxLines);
    readConfig("globals/logwindow/tooltips", m_toolTips);
    readConfig("globals/logwindow/logfile", m_logFileName);
    readConfig("globals/logwindow/showTracerDataTime", m_showTime);
    readConfig("globals/logwindow/wrapping", wrapping);
    // Zero or less leaves the document unbounded; the queue then keeps nothing.
    setMaximumBlockCount(std::max(m_maxLines, 0));
    if (!wrapping)
        setLineWrapMode(QPlainTextEdit::NoWrap);

    if (!m_logFileName.isEmpty()) {
        m_logFile.setFileName(m_logFileName);
        if (m_logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            m_logFile.write("TracerName;Time;Output\n");
            m_logFile.flush();
        }
    }

    auto* find = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_F), this);
    find->setContext(Qt::WidgetShortcut);
    connect(find, &QShortcut::activated, this, &cLogWindow::findText);
    auto* clearAll = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Delete), this);
    clearAll->setContext(Qt::WidgetShortcut);
    connect(clearAll, &QShortcut::activated, this, &QPlainTextEdit::clear);

    connect(&cMainWindow::instance(), &cMainWindow::setScriptEdit, this, &cLogWindow::setScriptEdit);

    m_drainTimer.start(kIdleInterval, this);
}

cLogWindow::~cLogWindow()
{
    // A tracing thread may be inside appendText right now: lines are handed
    // out under the trace mutex, so cutting the connection under it waits
    // for that delivery and keeps later ones out.
    cTracerManager::instance().disconnectReceiver(this);
    m_drainTimer.stop();
    // What is still queued belongs in the log file; the window itself is
    // going, so there is nothing to show it in.
    if (!m_logFileName.isEmpty()) {
        size_t oldest = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_draining.clear();
            m_draining.swap(m_pending.items);
            oldest = m_pending.oldest;
            m_pending.oldest = 0;
        }
        writeToLogFile(m_draining, oldest);
        m_logFile.flush();
    }
    QSettings settings;
    settings.beginGroup(QStringLiteral("LogWindow"));
    settings.setValue(QStringLiteral("font"), currentCharFormat().font().toString());
    settings.endGroup();
}

void cLogWindow::appendText(const cTracerManager::Info& i_text)
{
    if (m_maxLines <= 0)
        return;
    const size_t limit = size_t(m_maxLines);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending.items.size() < limit) {
        m_pending.items.push_back(i_text);
        return;
    }
    m_pending.items[m_pending.oldest] = i_text;
    m_pending.oldest = (m_pending.oldest + 1) % limit;
}

bool cLogWindow::drain()
{
    size_t oldest = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_draining.swap(m_pending.items);
        oldest = m_pending.oldest;
        m_pending.oldest = 0;
    }
    const size_t n = m_draining.size();
    size_t done = n;
    if (n > 0) {
        if (!m_logFileName.isEmpty())
            writeToLogFile(m_draining, oldest);
        else
            done = showLines(m_draining, oldest);
    }
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (done < n)
            requeue(oldest, done);
        more = !m_pending.items.empty();
    }
    // The lines go out of the lock; the buffer keeps its room for the next swap.
    m_draining.clear();
    return more;
}

void cLogWindow::requeue(size_t i_oldest, size_t i_done)
{
    // The lines not shown yet are older than any that arrived meanwhile: they
    // go in front, and the queue still keeps only the newest m_maxLines.
    const size_t n = m_draining.size();
    const size_t rest = n - i_done;
    const size_t arrived = m_pending.items.size();
    const size_t limit = size_t(m_maxLines);
    size_t skip = rest + arrived > limit ? rest + arrived - limit : 0;
    std::vector<cTracerManager::Info> merged;
    merged.reserve(std::min(rest + arrived, limit));
    for (size_t k = i_done; k < n; ++k) {
        if (skip > 0) {
            --skip;
            continue;
        }
        merged.push_back(std::move(m_draining[(i_oldest + k) % n]));
    }
    for (size_t k = 0; k < arrived; ++k) {
        if (skip > 0) {
            --skip;
            continue;
        }
        merged.push_back(std::move(m_pending.items[(m_pending.oldest + k) % arrived]));
    }
    m_pending.items.swap(merged);
    m_pending.oldest = 0;
    // The emptied vector is dropped outside the trace path's lock only in
    // size: its records were moved out.
}

void cLogWindow::writeToLogFile(const std::vector<cTracerManager::Info>& i_lines, size_t i_oldest)
{
    if (i_lines.empty() || !m_logFile.isOpen())
        return;
    const QLocale locale = QLocale::system();
    QByteArray bytes;
    const size_t n = i_lines.size();
    for (size_t k = 0; k < n; ++k) {
        const cTracerManager::Info& line = i_lines[(i_oldest + k) % n];
        // UTF-8 like the tracers' own files: a line may hold any character.
        bytes += line.tracer.toUtf8();
        bytes += ';';
        bytes += timeText(locale, line.time).toUtf8();
        bytes += ' ';
        bytes += line.text.toUtf8();
        bytes += '\n';
    }
    m_logFile.write(bytes);
    m_logFile.flush();
}

size_t cLogWindow::showLines(const std::vector<cTracerManager::Info>& i_lines, size_t i_oldest)
{
    QElapsedTimer clock;
    clock.start();
    const QLocale locale = QLocale::system();
    const size_t n = i_lines.size();
    // The texts first, so that lines the block limit would drop at once are
    // never laid out.
    struct Shown
    {
        QString text;
        const cTracerManager::Info* line;
        size_t index; // position in the batch, oldest first
    };
    std::vector<Shown> shown;
    shown.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const cTracerManager::Info& line = i_lines[(i_oldest + k) % n];
        QString text = m_showTime ? timeText(locale, line.time) + QLatin1Char(' ') + line.text : line.text;
        if (!m_filter.isEmpty() && !text.contains(m_filter, Qt::CaseInsensitive))
            continue;
        shown.push_back({std::move(text), &line, k});
    }
    if (shown.empty())
        return n;
    size_t first = 0;
    if (m_maxLines > 0 && shown.size() > size_t(m_maxLines))
        first = shown.size() - size_t(m_maxLines);
    // One tick shows what fits in its time budget, oldest first; the rest
    // waits for the next tick, so a flood of lines never freezes the window.
    const size_t fits = std::max<size_t>(kMinLinesPerTick, size_t(kTickBudgetNs / std::max(m_lineCostNs, 1.0)));
    size_t end = shown.size();
    size_t done = n;
    if (end - first > fits) {
        end = first + fits;
        done = shown[end].index;
    }

    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCharFormat format = currentCharFormat();
    // The editor drops blocks beyond the limit one by one, each at a cost
    // that grows with the document. A batch that fills the limit replaces
    // every line, so the document is emptied first; when many lines would go,
    // the ones that stay are copied into an emptied document instead.
    const size_t added = end - first;
    if (m_maxLines > 0) {
        const size_t limit = size_t(m_maxLines);
        const size_t present = document()->isEmpty() ? 0 : size_t(document()->blockCount());
        if (added >= limit) {
            document()->clear();
        } else if (present + added > limit) {
            const size_t dropped = present + added - limit;
            const size_t kept = limit - added;
            if (dropped * 5 > kept) {
                QTextCursor rest(document());
                rest.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, int(dropped));
                rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                const QTextDocumentFragment survivors = rest.selection();
                document()->clear();
                QTextCursor(document()).insertFragment(survivors);
            }
        }
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    bool empty = document()->isEmpty();
    for (size_t k = first; k < end; ++k) {
        const cTracerManager::Info& line = *shown[k].line;
        format.setForeground(QBrush(line.color));
        format.setToolTip(line.tracer + QStringLiteral(": ") + line.position);
        if (!empty)
            cursor.insertBlock();
        empty = false;
        cursor.insertText(shown[k].text, format);
    }
    cursor.endEditBlock();
    setCurrentCharFormat(format);
    if (atEnd)
        bar->setValue(bar->maximum());
    // What a line costs, smoothed over the ticks, sets the next tick's share.
    const double cost = double(clock.nsecsElapsed()) / double(std::max<size_t>(added, 1));
    m_lineCostNs = m_lineCostNs * 0.7 + cost * 0.3;
    return done;
}

void cLogWindow::timerEvent(QTimerEvent* i_event)
{
    if (i_event->timerId() != m_drainTimer.timerId()) {
        QPlainTextEdit::timerEvent(i_event);
        return;
    }
    const bool more = drain();
    m_drainTimer.start(more ? kBusyInterval : kIdleInterval, this);
}

void cLogWindow::setScriptEdit(QWidget* i_edit)
{
    m_scriptEdit = i_edit;
    if (!i_edit)
        return;
    bool show = true;
    readConfig("globals/logwindow/showCommandLine", show);
    i_edit->setVisible(show);
}

void cLogWindow::save()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("LogWindow"));
    const QString dir = settings.value(QStringLiteral("dir")).toString();

    cPrompt::SaveFileRequest request;
    request.title = tr("Save");
    request.directory = dir;
    request.filter = QStringLiteral("Html Text (*.html);;Plain value (*.txt)");
    request.parent = this;
    const QString name = cPrompt::getSaveFileName(request);
    if (name.isEmpty())
        return;

    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    const bool html = name.endsWith(QLatin1String("html"));
    QString text = html ? document()->toHtml() : document()->toPlainText();
    QByteArray bytes;
    if (fitsLatin1(text)) {
        bytes = text.toLatin1();
    } else {
        // A character beyond Latin-1 would turn into '?': the text then goes
        // out as UTF-8, marked so that readers know.
        if (html)
            text = document()->toHtml(QByteArrayLiteral("utf-8"));
        bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    }
    file.write(bytes);
    if (!file.commit())
        return;
    settings.setValue(QStringLiteral("dir"), QFileInfo(name).absoluteFilePath());
}

void cLogWindow::findText()
{
    cFindDialogImpl dialog(this);
    dialog.exec();
}

void cLogWindow::changeFont()
{
    QTextCharFormat format = currentCharFormat();
    cPrompt::FontRequest request;
    request.initial = format.font();
    request.parent = this;
    QFont font;
    if (!cPrompt::getFont(request, font))
        return;
    // Only the font changes: the lines keep their colours and tool tips.
    QTextCharFormat fontOnly;
    fontOnly.setFont(font);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(fontOnly);
    format.setFont(font);
    setCurrentCharFormat(format);
}

void cLogWindow::addFilter()
{
    cPrompt::TextRequest request;
    request.title = tr("Filter");
    request.label = tr("Please enter the filter string.");
    request.parent = this;
    QString text;
    if (cPrompt::getText(request, text) && !text.isEmpty())
        m_filter = text;
}

void cLogWindow::removeFilter()
{
    m_filter.clear();
}

void cLogWindow::showTime(bool i_show)
{
    m_showTime = i_show;
}

bool cLogWindow::event(QEvent* i_event)
{
    if (i_event->type() == QEvent::ToolTip && !m_toolTips) {
        i_event->accept();
        return true;
    }
    return QPlainTextEdit::event(i_event);
}

void cLogWindow::mouseDoubleClickEvent(QMouseEvent* i_event)
{
    // The whole paragraph: with wrapping on, an error line may take several
    // visual lines.
    QTextCursor cursor = cursorForPosition(i_event->pos());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);

    QRegExp rx(QStringLiteral("\\((.+)\\).+around row (\\d+)/column (\\d+)"), Qt::CaseSensitive, QRegExp::RegExp);
    if (rx.indexIn(cursor.selectedText()) < 0)
        return;
    // A trace line may hold any text and the desktop may run what it opens:
    // only existing files of the system's own text formats are opened.
    const QFileInfo info(rx.cap(1));
    if (!info.exists() || !info.isFile())
        return;
    const QString suffix = QLatin1Char('.') + info.suffix().toLower();
    if (info.suffix().isEmpty() || !openableExtensions().contains(suffix))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void cLogWindow::contextMenuEvent(QContextMenuEvent* i_event)
{
    QMenu* menu = createStandardContextMenu();
    menu->addAction(tr("Save"), this, &cLogWindow::save);
    menu->addSeparator();
    menu->addAction(tr("Find"), this, &cLogWindow::findText, QKeySequence(Qt::CTRL + Qt::Key_F));
    menu->addAction(tr("Clear"), this, &QPlainTextEdit::clear, QKeySequence(Qt::CTRL + Qt::Key_Delete));
    menu->addAction(tr("Change Font"), this, &cLogWindow::changeFont);
    QAction* time = menu->addAction(tr("Show Time"));
    time->setCheckable(true);
    time->setChecked(m_showTime);
    connect(time, &QAction::toggled, this, &cLogWindow::showTime);
    if (!m_filter.isEmpty())
        menu->addAction(tr("Remove Filter"), this, &cLogWindow::removeFilter);
    else
        menu->addAction(tr("Add Filter"), this, &cLogWindow::addFilter);
    menu->addSeparator();
    if (m_scriptEdit) {
        QAction* commandLine = menu->addAction(tr("Command Line"));
        commandLine->setCheckable(true);
        commandLine->setChecked(!m_scriptEdit->isHidden());
        QPointer<QWidget> edit = m_scriptEdit;
        connect(commandLine, &QAction::toggled, this, [edit](bool i_on) {
            if (edit)
                edit->setVisible(i_on);
        });
    }
    menu->exec(i_event->globalPos());
    delete menu;
}
