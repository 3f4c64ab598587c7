#include "window/cCommandLine.h"

#include "flowcore/cPrompt.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>

namespace orvellane {

namespace {

QStringList& keptRestart()
{
    static QStringList arguments;
    return arguments;
}

ProcessStarter& processStarter()
{
    static ProcessStarter starter;
    return starter;
}

bool startDetached(const QStringList& i_arguments)
{
    if (i_arguments.isEmpty() || i_arguments.first().isEmpty())
        return false;
    const QString program = i_arguments.first();
    const QStringList parameters = i_arguments.mid(1);
    if (processStarter())
        return processStarter()(program, parameters);
    return QProcess::startDetached(program, parameters);
}

} // namespace

cStartupValues& startupValues()
{
    static cStartupValues values;
    return values;
}

bool parseCommandLine(const QStringList& arguments)
{
    return parseCommandLine(arguments, startupValues());
}

bool parseCommandLine(const QStringList& arguments, cStartupValues& values)
{
    QCommandLineParser parser;
    const QCommandLineOption splash(QStringList{"splash"}, "Shows a splash screen.", "splash");
    const QCommandLineOption reset(QStringList{"resetsettings"}, "Sets all settings to factory defaults.");
    const QCommandLineOption workspace(QStringList{"workspace"}, "Use <workspace> as runtime path", "workspace");
    const QCommandLineOption params(QStringList{"params"}, "Global parameter configuration.", "params");
    const QCommandLineOption help(QStringList{"h", "help"}, "Shows the help dialog.");
    const QCommandLineOption recent(QStringList{"recentdialog"});
    parser.addOption(splash);
    parser.addOption(reset);
    parser.addOption(workspace);
    parser.addPositionalArgument("files", "A list of config files to be loaded.", QString());
    parser.addOption(params);
    parser.addOption(help);
    parser.addOption(recent);

    values.recentDialog = arguments.contains(QStringLiteral("--recentdialog"));

    if (!parser.parse(arguments)) {
        cPrompt::ask(QMessageBox::Warning, "Command Line", parser.errorText(), QMessageBox::Ok);
        return true;
    }

    for (const QString& argument : parser.positionalArguments())
        if (argument.endsWith(".cfg"))
            values.configFiles.append(argument);
    values.workspace = parser.value(workspace);

    const QString paramText = parser.value(params);
    if (!paramText.isEmpty()) {
        // No scope is opened: a parameter text reads with the restricted
        // command set like any other outside text.
        cMapObj read;
        if (read.readString("{" + paramText + "}"))
            values.params.merge(read, QFlags<ObjMergeFlag>());
    }

    if (parser.isSet(splash)) {
        const QString name = parser.value(splash);
        values.splashName = name.isEmpty() ? QStringLiteral("Logo_Unterzeile_hoch.png") : name;
        values.splash = true;
    }

    if (parser.isSet(reset))
        QFile::remove(QSettings().fileName());

    if (parser.isSet(help)) {
        cPrompt::ask(QMessageBox::Information, "Command Line", parser.helpText(), QMessageBox::Ok);
        return false;
    }
    return true;
}

QString applicationNameFor(const QString& executableFolder)
{
    QString folder = QDir(executableFolder).absolutePath();
    const QString lower = folder.toLower();
    if (lower.endsWith("debug") || lower.endsWith("release"))
        folder = QFileInfo(folder).absolutePath();
    return QStringLiteral("Orvellane_%1").arg(qHash(folder, 0));
}

QPixmap splashPixmap(const QString& name)
{
    QPixmap pixmap;
    if (!name.isEmpty() && pixmap.load(":/Resources/" + name))
        return pixmap;
    if (!name.isEmpty() && pixmap.load(name))
        return pixmap;
    return QPixmap();
}

} // namespace orvellane

namespace orvellane {

void restartAfterExit(const QStringList& i_arguments)
{
    keptRestart() = i_arguments;
}

bool restartNow(const QStringList& i_arguments)
{
    return startDetached(i_arguments);
}

bool startPendingRestart()
{
    const QStringList arguments = keptRestart();
    keptRestart().clear();
    return startDetached(arguments);
}

QStringList pendingRestart()
{
    return keptRestart();
}

void setProcessStarter(ProcessStarter i_starter)
{
    processStarter() = std::move(i_starter);
}

} // namespace orvellane
