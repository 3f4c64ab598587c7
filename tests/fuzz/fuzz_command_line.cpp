// The program's command line: the bytes split at NUL bytes into arguments
// after the program's name, parsed into fresh start-up values. Questions
// are answered at once; the user settings live in a test folder, which
// "--resetsettings" may empty.
#include "fuzzSupport.h"

#include "window/cCommandLine.h"

#include "flowcore/cPrompt.h"

#include <QStandardPaths>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    static const bool s_sandboxed = [] {
        QStandardPaths::setTestModeEnabled(true);
        return true;
    }();
    (void)s_sandboxed;
    const cPrompt::HandlerScope answers([](const cPrompt::Question&) { return cPrompt::Ok; });

    QStringList arguments{QStringLiteral("orvellane")};
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromUtf8(part);

    orvellane::cStartupValues values;
    const bool go = orvellane::parseCommandLine(arguments, values);
    for (const QString& file : values.configFiles)
        fuzzsupport::require(file.endsWith(QLatin1String(".cfg")), "only configuration files are taken");
    fuzzsupport::require(go || bytes.contains("-h") || values.exitCode != 0,
                         "only the help or a command line the parser refuses ends the program");
    fuzzsupport::require(values.recentDialog == arguments.contains(QStringLiteral("--recentdialog")),
                         "the recent dialog follows its raw argument");
    return 0;
}
