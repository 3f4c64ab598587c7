// The desktop program: prepares the application, reads the command line and
// the configuration, builds the main window and runs until it is closed.
#include "window/OrvellaneWidget.h"
#include "window/ProxyStyle.h"
#include "window/cCommandLine.h"

#include "resources/programResources.h"

#include "viewcore/cMainWindow.h"

#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include "basecore/cDeviceList.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"

#include "os/deviceMonitor.h"
#include "os/processPriority.h"
#include "os/terminationNotifier.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSettings>
#include <QSplashScreen>

#include <cstdlib>
#include <memory>

// Qt's offscreen platform keeps its screen objects until exit; they are not
// ours to free, so the leak checker of sanitizer builds leaves them out. Only
// the plug-in is named: Qt's widget and GUI libraries sit on the stack of
// every event handler, and naming them would hide a leak of ours made in one.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\nleak:libfontconfig\n";
}

// The transport actions write what the user asked for here.
cTracer g_userInvokeTracer(Qt::darkGreen, "Orvellane/UserInvoke", false);

namespace {

void addPluginPaths()
{
    const QString paths = qEnvironmentVariable("QT_PLUGIN_PATH");
    for (const QString& path : paths.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        QCoreApplication::addLibraryPath(path);
}

QtMessageHandler& previousMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Platforms without window opacity or size hints (offscreen, minimal) warn
// at every fade step and every resize of a window; nothing is wrong then.
void dropPlatformNoise(QtMsgType i_type, const QMessageLogContext& i_context, const QString& i_message)
{
    if (i_type == QtWarningMsg
        && (i_message.startsWith(QLatin1String("This plugin does not support setting window opacity"))
            || i_message.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))))
        return;
    if (QtMessageHandler previous = previousMessageHandler())
        previous(i_type, i_context, i_message);
}

// The animation belongs to the window it fades, so that a loop ended before
// the fade is over takes it along with the window.
QPropertyAnimation* fade(QObject* target, double from, double to)
{
    auto* animation = new QPropertyAnimation(target, "windowOpacity", target);
    animation->setDuration(500);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

} // namespace

int main(int argc, char** argv)
{
    // 1.
    addPluginPaths();
    // 2.
    QApplication app(argc, argv);
    previousMessageHandler() = qInstallMessageHandler(&dropPlatformNoise);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvellane"));
    orvellane::initProgramResources();
    // 3. Device changes come from udev (step 19); 4.
    QApplication::setStyle(new ProxyStyle);
    // 5.
    QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    // 6.-9.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/Programmicon_32x32.png")));
    QCoreApplication::setOrganizationName(QStringLiteral("Brimo-Quenta GmbH"));
    QCoreApplication::setApplicationName(orvellane::applicationNameFor(QCoreApplication::applicationDirPath()));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    // Unattended runs (the demo script) must never wait for an answer: a
    // question there ends the run as a failure.
    std::unique_ptr<cPrompt::HandlerScope> noQuestions;
    if (qEnvironmentVariableIsSet("ORV_FAIL_ON_QUESTION"))
        noQuestions.reset(new cPrompt::HandlerScope([](const cPrompt::Question& i_question) {
            // Qt's message channel writes to the real standard error at once;
            // captured output would die unread with the process.
            qCritical("Unexpected question \"%s\": %s", qPrintable(i_question.title), qPrintable(i_question.text));
            std::_Exit(3);
            return cPrompt::NoButton;
        }));

    // 10.
    orvellane::cStartupValues& values = orvellane::startupValues();
    if (!orvellane::parseCommandLine(QCoreApplication::arguments()))
        return values.exitCode;

    // 11.
    std::unique_ptr<QSplashScreen> splash;
    if (values.splash) {
        const QPixmap pixmap = orvellane::splashPixmap(values.splashName);
        if (pixmap.isNull()) {
            values.splash = false;
        } else {
            splash.reset(new QSplashScreen(pixmap));
            splash->setWindowFlags(splash->windowFlags() | Qt::WindowStaysOnTopHint);
            splash->show();
        }
    }

    // 12. The splash stands on top: it steps aside while the box is shown.
    if (!cReg::instance().init(values.configFiles, values.workspace)) {
        if (splash)
            splash->hide();
        cPrompt::ask(cPrompt::EIcon::Critical, QStringLiteral("Configuration failed"),
                     QStringLiteral("No configuration file has been loaded successfully. Orvellane might not work "
                                    "properly!"),
                     cPrompt::Ok);
        if (splash)
            splash->show();
    }
    orvellane::reportMissingConfigFiles(values.configFiles);
    // 13.
    cReg::instance().getData(QString())->merge(&values.params, QFlags<ObjMergeFlag>());

    // 14.
    OrvellaneWidget* window = OrvellaneWidget::instance();

    // A session's close request reaches the window like the user's.
    orvos::TerminationNotifier termination;
    QObject::connect(&termination, &orvos::TerminationNotifier::terminationRequested, window,
                     [] {
                         if (OrvellaneWidget* w = OrvellaneWidget::instance())
                             w->close();
                     });

    // 15.-16. The splash goes when its fade is over, or after the loop when
    // the loop ended first.
    QPointer<QSplashScreen> fadingSplash;
    if (splash) {
        fadingSplash = splash.release();
        QObject::connect(fade(fadingSplash, 1.0, 0.0), &QPropertyAnimation::finished, fadingSplash.data(),
                         &QObject::deleteLater);
    }
    if (QMainWindow* main = cMainWindow::instance().getMainWindow())
        fade(main, 0.0, 1.0);

    // 17.-18.
    cDeviceList::instance().init();
    cReg::instance().sendApplicationStarted();

    // 19.
    orvos::DeviceMonitor devices;
    if (!devices.isListening()) {
        cTracer::cerr << devices.failureText();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    QObject::connect(&devices, &orvos::DeviceMonitor::deviceInterfaceChanged, &cDeviceList::instance(),
                     &cDeviceList::announceDeviceChange);

    // 20.
    quint32 priority = 0;
    cObj* priorityNode = cReg::instance().getData(QStringLiteral("globals/dataflow/priority"));
    if (priorityNode && priorityNode->isValid() && !priorityNode->getValue(priority))
        priority = 0;
    if (priority != 0 && !orvos::setProcessPriorityClass(priority)) {
        cTracer::cerr << "ERROR: can't set priority class: " << QString::number(priority);
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }

    // 21.
    const int result = app.exec();
    delete fadingSplash.data();

    // 22. A loop ended by quit() may leave the project running: it stops and
    // goes before the windows its stations show in.
    if (cProject* project = cProjectManager::instance().getProject()) {
        if (project->isPlaying())
            project->stopProject(EStopReasons(StopReasonNone));
        cProjectManager::instance().removeProject();
    }
    cMainWindow::destroyInstance();
    deleteOrvellaneWidget();
    // A settings reset starts the new instance only now: everything this one
    // writes while it closes is on disk before the new one deletes it.
    orvellane::startPendingRestart();
    return result;
}
