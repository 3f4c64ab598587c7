#pragma once
// What the program's command line sets before anything else starts: the
// configuration files, the workspace folder, the extra parameters and the
// splash screen. Also the application name under which the user settings of
// one installation folder are kept.

#include "basecore/cMapObj.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace orvellane {

struct cStartupValues
{
    QStringList configFiles;
    QString workspace;
    cMapObj params;
    QString splashName = QStringLiteral("Logo_Unterzeile_hoch.png");
    bool splash = false;
};

// The process-wide values main reads.
cStartupValues& startupValues();

// Declares the options, parses arguments (the program name first) and fills
// values. A parse error shows the "Command Line" warning and applies nothing.
// False when the help was shown: the program then ends with code 0.
bool parseCommandLine(const QStringList& arguments, cStartupValues& values);
bool parseCommandLine(const QStringList& arguments);

// "Orvellane_" + qHash of the installation folder: the executable's folder,
// or its parent when the folder's path ends with "debug" or "release" in any
// case.
QString applicationNameFor(const QString& executableFolder);

// The splash picture: the resource ":/Resources/" + name, else the file name;
// null when neither loads.
QPixmap splashPixmap(const QString& name);

} // namespace orvellane
