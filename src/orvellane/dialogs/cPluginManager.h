#pragma once
// The editor of "plugins.cfg": one table row per listed plug-in with the
// data of its own configuration file; switching on and off, adding,
// removing, reordering, saving, and the restart that makes a new list
// take effect. Plug-ins whose dependencies are not listed are held back.

#include "dialogs/pluginList.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

class cMapObj;
class cObj;

namespace Ui {
class cPluginManager;
}

class cPluginManager : public QDialog
{
    Q_OBJECT

public:
    explicit cPluginManager(QWidget* parent = nullptr);
    ~cPluginManager() override;

    // One entry of the list file.
    using ListEntry = orvellane::PluginListEntry;
    // The entries of a list file's text; reading stops silently at the
    // first character that does not fit.
    static QList<ListEntry> parseList(const QString& i_text);
    // Bytes of a list file as text: UTF-8 after a byte-order mark, else Latin-1.
    static QString decodeList(const QByteArray& i_bytes);
    // The texts of a vector's entries; an entry that is no text gives "".
    static QStringList entryTexts(const cObj* i_vector);

    QString pluginsFile() const { return m_pluginsFile; }
    // Path as listed and the "active" flag, in the order a save writes them.
    QList<QPair<QString, QString>> plugins();
    QStringList pending() const { return m_pending; }

    // Starts the program anew; by default a detached copy of this executable
    // without arguments. Tests put a recorder in.
    using RestartFunction = std::function<bool()>;
    static void setRestartFunction(RestartFunction i_restart);

public slots:
    void openFileDialog();
    void save();

private:
    void removePlugin();
    void addPlugin(const QString& i_file, const QString& i_flag);
    void retryPending(bool i_afterConstruction);
    // Check states and the rows' shown order go back into m_plugins, so a
    // refresh keeps what the user did.
    void takeTableState();
    void refreshTable();
    bool isListed(const QString& i_dependency) const;
    void restart();

    Ui::cPluginManager* m_ui;
    QString m_pluginsFile;
    QList<QPair<QString, QSharedPointer<cMapObj>>> m_plugins;
    QStringList m_pending;
};
