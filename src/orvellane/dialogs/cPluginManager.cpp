/*
 * Loads the plug-in list into a table, lets the user change it there, and writes it back. Between
 * refreshes the table holds the newest check states and row order, so code that reads or rebuilds
 * m_plugins first calls takeTableState to bring them over. Each entry pairs the listed path with
 * the shared map read from the plug-in's file, and rows find their entry through the map's
 * address. Entries with an unlisted dependency wait in m_pending, and retryPending tries them
 * again after the list is read or a file is added.
 */
#include "dialogs/cPluginManager.h"
#include "dialogs/pluginList.h"

#include "ui_cPluginManager.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cMapObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QSaveFile>
#include <QTableWidgetItem>
#include <QTextCodec>

namespace {

// Column 0 also carries the row's map, so that rows find their entry again
// after the user moved them.
const int kMapRole = Qt::UserRole + 1;

// An empty function means that restart falls back to startAnew.
cPluginManager::RestartFunction& restartFunction()
{
    static cPluginManager::RestartFunction restart;
    return restart;
}

// The detached process outlives this one, which closes its windows right afterwards. The arguments
// of the present run are not passed on.
bool startAnew()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
}

QString textOf(const cObj* i_map, const QString& i_key)
{
    QString text;
    if (i_map)
        i_map->getValue(text, i_key);
    return text;
}

// The line comes from the caller, since __LINE__ in here would name this helper in each message.
void traceError(const QString& i_text, int i_line)
{
    cTracer::cerr << i_text;
    cTracer::cerr.endMessage(__FILE__, i_line);
}

void traceOutput(const QString& i_text, int i_line)
{
    cTracer::cout << i_text;
    cTracer::cout.endMessage(__FILE__, i_line);
}

} // namespace

cPluginManager::cPluginManager(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::cPluginManager)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->tableWidget->setHorizontalHeaderLabels({tr("Name"), tr("Binary"), tr("Author"), tr("Version"),
                                                  tr("Description"), tr("DependsOn")});
    // Dragging a row header changes just the visual order; takeTableState later turns that into
    // the order of the list.
    m_ui->tableWidget->verticalHeader()->setSectionsMovable(true);
    connect(m_ui->removePushButton, &QPushButton::clicked, this, &cPluginManager::removePlugin);

    const QString workspaceList = cReg::instance().getWorkspace() + QStringLiteral("/config/plugins.cfg");
    // The workspace's list wins only if it exists; otherwise the runtime lookup decides. If that
    // finds nothing the path is empty, no bytes are read and the table starts without rows.
    if (!cReg::instance().getWorkspace().isEmpty() && QFileInfo::exists(workspaceList))
        m_pluginsFile = workspaceList;
    else
        m_pluginsFile = cFileSystem::getRuntimeFilename(QStringLiteral("plugins.cfg"), QStringLiteral("config"));

    QByteArray bytes;
    QFile file(m_pluginsFile);
    if (!m_pluginsFile.isEmpty() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    for (const ListEntry& entry : parseList(decodeList(bytes)))
        addPlugin(entry.file, entry.flag);
    // This has to follow the loop: an entry may depend on one listed further down, which is not in
    // m_plugins when the entry is first tried.
    retryPending(true);
    m_ui->tableWidget->selectRow(0);
}

cPluginManager::~cPluginManager()
{
    // The form object is no QObject, so the dialog's child ownership does not cover it.
    delete m_ui;
}

QList<cPluginManager::ListEntry> cPluginManager::parseList(const QString& i_text)
{
    return orvellane::parsePluginList(i_text);
}

QString cPluginManager::decodeList(const QByteArray& i_bytes)
{
    return orvellane::decodePluginList(i_bytes);
}

QStringList cPluginManager::entryTexts(const cObj* i_vector)
{
    QStringList texts;
    if (!i_vector || !i_vector->isVector())
        return texts;
    for (unsigned int i = 0; i < i_vector->getNumEntries(); ++i) {
        const QString* text = i_vector->getSubObject(i)->getValuePtr<QString>();
        // An entry without text still takes its place, so positions in the result match those in
        // the vector.
        texts.append(text ? *text : QString());
    }
    return texts;
}

void cPluginManager::setRestartFunction(RestartFunction i_restart)
{
    restartFunction() = std::move(i_restart);
}

QList<QPair<QString, QString>> cPluginManager::plugins()
{
    // Brings in check marks and row moves that the user made since the last refresh, which is why
    // this getter cannot be const.
    takeTableState();
    QList<QPair<QString, QString>> result;
    for (const auto& entry : qAsConst(m_plugins))
        result.append({entry.first, textOf(entry.second.data(), QStringLiteral("active"))});
    return result;
}

bool cPluginManager::isListed(const QString& i_dependency) const
{
    // The dependency names a listed file, or the last parts of its path; a
    // bare suffix would let "io.cfg" be met by "radio.cfg".
    const QString tail = QLatin1Char('/') + i_dependency;
    // With "io.cfg", a listed "/plugins/io.cfg" matches and "/plugins/radio.cfg" does not.
    // Switched-off entries count as listed, while those waiting in m_pending do not.
    for (const auto& entry : m_plugins) {
        const QString path = QDir::fromNativeSeparators(entry.first);
        if (path.compare(i_dependency, Qt::CaseInsensitive) == 0 || path.endsWith(tail, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Takes one path through lookup, reading and the dependency check, and ends by listing it, parking
// it in m_pending or dropping it. It may run several times for the same path, as retryPending
// calls it again for each parked one.
void cPluginManager::addPlugin(const QString& i_file, const QString& i_flag)
{
    QString path = i_file;
    if (cFileSystem::extractExtension(path) != QLatin1String(".cfg"))
        path += QStringLiteral(".cfg");
    if (QFileInfo(path).isAbsolute() && cFileSystem::getRuntimeFilename(path, QStringLiteral("config")) == path)
        path = QFileInfo(path).absoluteFilePath();
    // The resolved name serves for reading only. The list keeps path, so an entry given as a
    // relative name is saved as a relative name.
    const QString resolved = cFileSystem::getRuntimeFilename(path, QStringLiteral("config"));
    if (resolved.isEmpty()) {
        traceError(path + QStringLiteral(" could not be found."), __LINE__);
        return;
    }
    QSharedPointer<cMapObj> map(new cMapObj);
    if (!map->readFile(resolved))
        return;
    const QString name = textOf(map.data(), QStringLiteral("name"));
    const QStringList binaries = entryTexts(map->getSubObject(QStringLiteral("binary")));

    const cObj* depends = map->getSubObject(QStringLiteral("dependsOn"));
    if (depends->isVector()) {
        for (QString dependency : entryTexts(depends)) {
            // Dependencies may be written without extension: "io" is looked up as "io.cfg".
            if (!dependency.endsWith(QLatin1String(".cfg")))
                dependency += QStringLiteral(".cfg");
            // An entry that is switched off is listed without its dependencies, so the user can
            // still see it and switch it on.
            if (!isListed(dependency) && i_flag != QLatin1String("false")) {
                // A retry of a path that still has to wait comes through here again and must not
                // park it twice. The map just read is dropped, and the next try reads the file
                // anew.
                if (!m_pending.contains(path))
                    m_pending.append(path);
                return;
            }
        }
    }
    // Done before the validity check below, so an invalid file also leaves the queue and
    // retryPending does not try it again.
    m_pending.removeAll(path);
    // The flag from the list travels inside the map; refreshTable sets the check box from it and
    // save writes it out.
    map->setSubObject(new cDataValObj<QString>(i_flag, 0), QStringLiteral("active"), true);
    // A plug-in needs a name and at least one binary entry to be listed.
    if (!name.isEmpty() && !binaries.isEmpty()) {
        m_plugins.append({path, map});
        refreshTable();
    } else {
        traceError(path + QStringLiteral(" is no valid plug-in configuration file."), __LINE__);
    }
}

// Works in rounds until nothing waits or a round brings no progress. If A needs B, B needs C and C
// is listed, the first round over A, B admits B and the second admits A. Late entries land behind
// those already listed, so a dependency comes before the plug-in that waited for it.
void cPluginManager::retryPending(bool i_afterConstruction)
{
    while (!m_pending.isEmpty()) {
        // addPlugin changes m_pending, so the round walks a copy.
        const QStringList round = m_pending;
        // Entries flagged "false" are not parked, so "true" switches on nothing that the list had
        // switched off.
        for (const QString& path : round)
            addPlugin(path, QStringLiteral("true"));
        if (m_pending.isEmpty())
            return;
        bool removedAny = false;
        for (const QString& path : round)
            removedAny = removedAny || !m_pending.contains(path);
        // Two plug-ins that need each other would keep this loop running forever without this
        // exit. The paths stay parked, and a file added later can still release them.
        if (!removedAny) {
            if (i_afterConstruction) {
                QString text = QStringLiteral(
                    "The following plugins could not be loaded because their dependings could not be resolved: ");
                for (const QString& path : qAsConst(m_pending))
                    text += QLatin1Char('(') + path + QLatin1Char(')');
                traceError(text, __LINE__);
            } else {
                traceError(QStringLiteral("The plugin could not be loaded because is dependings could not be resolved."),
                           __LINE__);
            }
            return;
        }
    }
}

// Rebuilds m_plugins in the order the rows are shown. With entries A, B, C and C's row dragged to
// the top, the result is C, A, B; a newly added D without a row follows at the end. With no rows
// the list stays as it is.
void cPluginManager::takeTableState()
{
    QTableWidget* table = m_ui->tableWidget;
    QHeaderView* rows = table->verticalHeader();
    QList<QPair<QString, QSharedPointer<cMapObj>>> ordered;
    QList<QPair<QString, QSharedPointer<cMapObj>>> rest = m_plugins;
    for (int visual = 0; visual < table->rowCount(); ++visual) {
        const QTableWidgetItem* item = table->item(rows->logicalIndex(visual), 0);
        if (!item)
            continue;
        // The address is compared as a number and not followed. Unlike the path, it tells two
        // entries for the same file apart.
        const quintptr key = item->data(kMapRole).value<quintptr>();
        for (int i = 0; i < rest.size(); ++i) {
            if (reinterpret_cast<quintptr>(rest[i].second.data()) != key)
                continue;
            const QString active = item->checkState() == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false");
            rest[i].second->setSubObject(new cDataValObj<QString>(active, 0), QStringLiteral("active"), true);
            // Taking the entry out of rest keeps it from being matched twice. It also shifts the
            // indexes, so the search must stop here.
            ordered.append(rest.takeAt(i));
            break;
        }
    }
    m_plugins = ordered + rest;
}

void cPluginManager::refreshTable()
{
    // Must come before the table is cleared, or the user's check marks and row moves since the
    // last refresh are lost.
    takeTableState();
    QTableWidget* table = m_ui->tableWidget;
    table->clear();
    table->setRowCount(0);
    // Rows come back in list order; the moves of the old rows are in it.
    QHeaderView* rows = table->verticalHeader();
    // clear() has removed the header texts along with the items.
    table->setHorizontalHeaderLabels({tr("Enabled"), tr("Name"), tr("Binaries"), tr("Author"), tr("Version"),
                                      tr("Description"), tr("Depends On")});
    table->setRowCount(m_plugins.size());
    // Puts the row headers back into plain order; otherwise an old drag would apply a second time
    // to a list that already contains it. From the visual order 2, 0, 1, moving 0 to the front
    // gives 0, 2, 1, and moving 1 to second place gives 0, 1, 2.
    for (int logical = 0; logical < m_plugins.size(); ++logical)
        if (rows->visualIndex(logical) != logical)
            rows->moveSection(rows->visualIndex(logical), logical);

    for (int row = 0; row < m_plugins.size(); ++row) {
        const QString& path = m_plugins[row].first;
        const cMapObj* map = m_plugins[row].second.data();
        auto* enabled = new QTableWidgetItem;
        const cObj* active = map->getSubObject(QStringLiteral("active"));
        // A map without an "active" value counts as switched on.
        const bool on = !active->isValid() || textOf(map, QStringLiteral("active")) == QLatin1String("true");
        enabled->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        enabled->setData(Qt::UserRole, path);
        // The address stays valid as long as m_plugins holds the map, so rows must be rebuilt when
        // entries go.
        enabled->setData(kMapRole, QVariant::fromValue(reinterpret_cast<quintptr>(map)));
        table->setItem(row, 0, enabled);
        table->setItem(row, 1, new QTableWidgetItem(textOf(map, QStringLiteral("name"))));
        QString binaries;
        for (const QString& binary : entryTexts(map->getSubObject(QStringLiteral("binary"))))
            binaries += binary + QLatin1Char(' ');
        table->setItem(row, 2, new QTableWidgetItem(binaries));
        table->setItem(row, 3, new QTableWidgetItem(textOf(map, QStringLiteral("author"))));
        table->setItem(row, 4, new QTableWidgetItem(textOf(map, QStringLiteral("version"))));
        table->setItem(row, 5, new QTableWidgetItem(textOf(map, QStringLiteral("description"))));
        QString depends;
        for (const QString& dependency : entryTexts(map->getSubObject(QStringLiteral("dependsOn"))))
            depends += dependency + QLatin1Char(' ');
        table->setItem(row, 6, new QTableWidgetItem(depends));
    }
    table->resizeColumnsToContents();
}

void cPluginManager::removePlugin()
{
    QTableWidget* table = m_ui->tableWidget;
    const int row = table->currentRow();
    if (row < 0)
        return;
    // Key and path are read now because removeRow deletes the item.
    const QTableWidgetItem* item = table->item(row, 0);
    const quintptr key = item ? item->data(kMapRole).value<quintptr>() : 0;
    const QString path = item ? item->data(Qt::UserRole).toString() : QString();
    // Saves the state of the remaining rows before the table changes under them.
    takeTableState();
    table->removeRow(row);
    // The row's own entry goes, so a duplicate keeps the state the user gave
    // the row that stays; without it, the last entry of that path.
    int index = -1;
    for (int i = m_plugins.size() - 1; i >= 0 && index < 0; --i)
        if (reinterpret_cast<quintptr>(m_plugins[i].second.data()) == key)
            index = i;
    for (int i = m_plugins.size() - 1; i >= 0 && index < 0; --i)
        if (m_plugins[i].first == path)
            index = i;
    if (index >= 0)
        m_plugins.removeAt(index);
    // m_plugins already has the right order and states. Without rows, the takeTableState inside
    // refreshTable leaves it untouched.
    table->setRowCount(0);
    refreshTable();
}

void cPluginManager::openFileDialog()
{
    cPrompt::OpenFileRequest request;
    request.title = tr("Select a plug-in configuration file.");
    request.directory = cFileSystem::getUserPluginsPath();
    request.filter = tr("Plug-in configuration (*.cfg)");
    request.parent = this;
    const QString file = cPrompt::getOpenFileName(request);
    if (file.isEmpty())
        return;
    addPlugin(file, QStringLiteral("true"));
    // The new file may be the dependency that parked plug-ins wait for, so the whole queue is
    // tried again, including the file itself if it was parked.
    retryPending(false);
}

// Writes the list to its own file, or to the user's configuration folder when that cannot be
// opened, then offers a restart. Only m_plugins is written; parked paths are not part of it.
void cPluginManager::save()
{
    takeTableState();
    QString target = m_pluginsFile;
    QSaveFile file(target);
    const QFileInfo info(target);
    // A target that does not exist yet may be created; an existing one must be a regular file with
    // write permission.
    const bool writable = !target.isEmpty() && (!info.exists() || (info.isFile() && info.isWritable()));
    // Unbuffered, a short write (a full disk) shows in write()'s count; a
    // buffered flush would take it for success and commit a cut list.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    bool open = writable && file.open(mode);
    if (!open) {
        const QString userConfig = cFileSystem::getUserConfigPath();
        if (!userConfig.isEmpty()) {
            const QString replacement = userConfig + QStringLiteral("plugins.cfg");
            traceOutput(QStringLiteral("No permissions to write ") + m_pluginsFile + QStringLiteral(" - created ")
                            + replacement + QStringLiteral(" instead "),
                        __LINE__);
            target = replacement;
            // The same QSaveFile is pointed at the replacement. m_pluginsFile keeps its value, so
            // the next save tries the original place first.
            file.setFileName(target);
            open = file.open(mode);
        }
    }
    if (!open) {
        traceError(target + QStringLiteral(" could not be opened (Error ") + QString::number(file.error())
                       + QStringLiteral(")."),
                   __LINE__);
        return;
    }

    QString text = QStringLiteral("{\n");
    for (const auto& entry : qAsConst(m_plugins)) {
        const bool on = textOf(entry.second.data(), QStringLiteral("active")) == QLatin1String("true");
        // Path and flag share one quoted string, as in #plugin("io.cfg, true");
        text += QStringLiteral("  #plugin(\"") + entry.first + QStringLiteral(", ")
                + (on ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("\");\n");
    }
    text += QStringLiteral("}\n");
    // Latin-1 when every character fits, else UTF-8 behind a byte-order mark.
    QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    const QByteArray bytes = latin1 && latin1->canEncode(text) ? text.toLatin1()
                                                               : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // QSaveFile replaces the target only in commit(), so a failed or short write returns with the
    // old list still in place.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        traceError(target + QStringLiteral(" could not be opened (Error ") + QString::number(file.error())
                       + QStringLiteral(")."),
                   __LINE__);
        return;
    }
    traceOutput(target + QStringLiteral(" has been updated successfully."), __LINE__);

    if (cPrompt::ask(cPrompt::EIcon::Warning, tr("Plug-in Manager"),
                     tr("Do you want to restart Orvellane to load the plug-ins?"), cPrompt::Yes | cPrompt::No)
        == cPrompt::Yes)
        restart();
}

void cPluginManager::restart()
{
    // A user who keeps a changed project has cancelled the restart too.
    if (!cProjectManager::instance().newProject(QString()))
        return;
    const RestartFunction& start = restartFunction();
    // If the new process does not start, this one stays open.
    if (!(start ? start() : startAnew()))
        return;
    QCoreApplication::processEvents();
    QApplication::closeAllWindows();
}
