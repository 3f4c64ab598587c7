#pragma once
// What the program's command line sets before anything else starts: the
// configuration files, the workspace folder, the extra parameters and the
// splash screen. Also the application name under which the user settings of
// one installation folder are kept.

#include "basecore/cMapObj.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvellane {

struct cStartupValues
{
    QStringList configFiles;
    QString workspace;
    cMapObj params;
    QString splashName = QStringLiteral("Logo_Unterzeile_hoch.png");
    bool splash = false;
    // "--recentdialog" stands among the raw arguments (a parse error does
    // not hide it): the start-up then offers the recent files.
    bool recentDialog = false;
    // The code the program ends with when the command line ends it (the
    // help, a bad command line).
    int exitCode = 0;
};

// The process-wide values main reads.
cStartupValues& startupValues();

// Declares the options, parses arguments (the program name first) and fills
// values. Configuration files that exist relative to the current folder are
// taken from there; the others are left to the lookup under "config". The
// help and a parse error's text go to standard output, and to the "Command
// Line" box as well when commandLineBoxWanted; a parse error applies
// nothing. False when the program is to end, with values.exitCode: 0 after
// the help, 1 after a parse error.
bool parseCommandLine(const QStringList& arguments, cStartupValues& values);
bool parseCommandLine(const QStringList& arguments);

// Whether the command line's text is shown in a box too: only where a
// display can show it and no terminal shows the standard output, so that a
// run without a display never waits for a box nobody sees.
bool commandLineBoxWanted();

// Traces "File could not be found: " for each configuration file that is
// neither a file of its own nor found under "config"; the registry must
// have its runtime folders.
void reportMissingConfigFiles(const QStringList& i_files);

// "Orvellane_" + qHash of the installation folder: the executable's folder,
// or its parent when the folder's path ends with "debug" or "release" in any
// case.
QString applicationNameFor(const QString& executableFolder);

// The splash picture: the resource ":/Resources/" + name, else the file name;
// null when neither loads.
QPixmap splashPixmap(const QString& name);

// A new instance of the program: i_arguments is the program followed by its
// parameters. restartAfterExit keeps it for main, which starts it once this
// instance's windows and settings are gone, so the new one never sees
// settings the old one writes while it closes; restartNow starts it at once.
// Both start the program detached.
void restartAfterExit(const QStringList& i_arguments);
bool restartNow(const QStringList& i_arguments);
// What main runs last: starts the kept restart, if any. False when there was
// none or it could not be started.
bool startPendingRestart();
// The program and parameters a restart was kept with; empty when none.
QStringList pendingRestart();

// Starts a detached process; QProcess::startDetached unless tests put in a
// recorder.
using ProcessStarter = std::function<bool(const QString& i_program, const QStringList& i_arguments)>;
void setProcessStarter(ProcessStarter i_starter);

} // namespace orvellane
