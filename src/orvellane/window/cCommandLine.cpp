/*
 * Turns the start arguments into startup values and starts the program again on request.
 * parseCommandLine() fills a cStartupValues; when it returns false the exit code is set, 1 for
 * unreadable arguments and 0 for help. A restart either happens at once or is kept as an argument
 * list until startPendingRestart() takes it. Both ways go through startDetached(), where a starter
 * set beforehand replaces QProcess. The kept list, the starter and the default values are function
 * statics shared by the whole process.
 */
#include "window/cCommandLine.h"

#include "flowcore/cPrompt.h"

#include "basecore/cFileSystem.h"
#include "basecore/cTracer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTextStream>

#include <unistd.h>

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
    // With no restart kept the list is empty, and nothing is started.
    if (i_arguments.isEmpty() || i_arguments.first().isEmpty())
        return false;
    const QString program = i_arguments.first();
    const QStringList parameters = i_arguments.mid(1);
    if (processStarter())
        return processStarter()(program, parameters);
    return QProcess::startDetached(program, parameters);
}

// The text on standard output, and in a box where one is wanted; the
// box's text keeps the columns of the terminal's.
void tell(cPrompt::EIcon i_icon, const QString& i_text)
{
    QTextStream out(stdout);
    out << i_text;
    if (!i_text.endsWith(QLatin1Char('\n')))
        out << '\n';
    // Flushed before the box opens, because the box waits for the user.
    out.flush();
    // Escaped, so that "<workspace>" in the help text is shown and not taken for a tag.
    if (commandLineBoxWanted())
        cPrompt::ask(i_icon, "Command Line", "<pre>" + i_text.toHtmlEscaped() + "</pre>", cPrompt::Ok);
}

// Where a configuration file named on the command line is read from.
QString configFileArgument(const QString& i_argument)
{
    // A relative name that exists in the working directory becomes absolute. Any other stays as
    // typed, so it can still be looked up in the "config" runtime folders.
    const QFileInfo info(i_argument);
    if (info.isRelative() && info.isFile())
        return info.absoluteFilePath();
    return i_argument;
}

} // namespace

bool commandLineBoxWanted()
{
    // The platform name is empty while no QGuiApplication exists, and then no box can be shown.
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !::isatty(STDOUT_FILENO);
}

void reportMissingConfigFiles(const QStringList& i_files)
{
    // Without a "$" indexOf() gives -1 and mid(0) keeps the whole entry; "a$b.cfg" gives "b.cfg".
    // Missing files are only reported, and the list stays unchanged.
    for (const QString& entry : i_files) {
        // An add-on prefix ("name$file") is no part of the file name.
        const QString file = entry.mid(entry.indexOf(QLatin1Char('$')) + 1);
        if (QFileInfo(file).isAbsolute() ? QFileInfo(file).isFile()
                                         : !cFileSystem::getRuntimeFilename(file, QStringLiteral("config")).isEmpty())
            continue;
        cTracer::cerr << "File could not be found: " << file;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

cStartupValues& startupValues()
{
    static cStartupValues values;
    return values;
}

bool parseCommandLine(const QStringList& arguments)
{
    return parseCommandLine(arguments, startupValues());
}

// Config files and parameters are added to what values already holds, so a second parse into the
// same object accumulates.
bool parseCommandLine(const QStringList& arguments, cStartupValues& values)
{
    QCommandLineParser parser;
    const QCommandLineOption splash(QStringList{"splash"}, "Shows a splash screen.", "splash");
    const QCommandLineOption reset(QStringList{"resetsettings"}, "Sets all settings to factory defaults.");
    const QCommandLineOption workspace(QStringList{"workspace"}, "Use <workspace> as runtime path", "workspace");
    const QCommandLineOption params(QStringList{"params"}, "Global parameter configuration.", "params");
    const QCommandLineOption help(QStringList{"h", "help"}, "Shows the help dialog.");
    QCommandLineOption recent(QStringList{"recentdialog"});
    // Meant for the program's own restart, not for a user.
    recent.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(splash);
    parser.addOption(reset);
    parser.addOption(workspace);
    parser.addPositionalArgument("files", "A list of config files to be loaded.", QString());
    parser.addOption(params);
    parser.addOption(help);
    parser.addOption(recent);

    // Taken from the raw arguments before parsing, so it is set even when the parse fails.
    values.recentDialog = arguments.contains(QStringLiteral("--recentdialog"));

    if (!parser.parse(arguments)) {
        tell(cPrompt::EIcon::Warning, parser.errorText());
        values.exitCode = 1;
        return false;
    }

    // Positional arguments without the exact ending ".cfg" are ignored.
    for (const QString& argument : parser.positionalArguments())
        if (argument.endsWith(".cfg"))
            values.configFiles.append(configFileArgument(argument));
    values.workspace = parser.value(workspace);

    const QString paramText = parser.value(params);
    if (!paramText.isEmpty()) {
        // No scope is opened: a parameter text reads with the restricted
        // command set like any other outside text.
        cMapObj read;
        // The braces make the text an object's content: "a=1" is read as "{a=1}". Text that cannot
        // be read leaves params as it was.
        if (read.readString("{" + paramText + "}"))
            values.params.merge(read, QFlags<ObjMergeFlag>());
    }

    if (parser.isSet(splash)) {
        // The option requires a value, but "--splash=" passes an empty one, which selects the
        // default picture.
        const QString name = parser.value(splash);
        values.splashName = name.isEmpty() ? QStringLiteral("Logo_Unterzeile_hoch.png") : name;
        values.splash = true;
    }

    // QSettings() finds its file by the application and organization names, so these must be set
    // before parsing. A failed parse has already returned and removes nothing.
    if (parser.isSet(reset))
        QFile::remove(QSettings().fileName());

    if (parser.isSet(help)) {
        tell(cPrompt::EIcon::Information, parser.helpText());
        values.exitCode = 0;
        return false;
    }
    return true;
}

// Debug and release folders below one parent share a name: "/opt/x/Debug" and "/opt/x/release"
// both hash "/opt/x".
QString applicationNameFor(const QString& executableFolder)
{
    QString folder = QDir(executableFolder).absolutePath();
    const QString lower = folder.toLower();
    if (lower.endsWith("debug") || lower.endsWith("release"))
        folder = QFileInfo(folder).absolutePath();
    // The fixed seed 0 keeps the name the same from one start to the next.
    return QStringLiteral("Orvellane_%1").arg(qHash(folder, 0));
}

// Tries the built-in resource first, then name as a file path; a null pixmap means neither could
// be loaded.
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

// A later call replaces the list kept before.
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
    // Copied and cleared before the start, so one request starts at most one process, even if that
    // start fails.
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
