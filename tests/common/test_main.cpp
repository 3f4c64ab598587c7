// Shared main of the test executables: a Qt application object exists for
// signals, timers and queued connections; settings, user folders and the
// runtime folder are sandboxed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

// Qt's offscreen platform keeps its integration and screen objects until
// exit; they are not ours to free, so the leak checker of sanitizer builds
// leaves them out (what they hold goes with them). Only the plug-in is named:
// Qt's widget and GUI libraries sit on the stack of every event handler, and
// naming them would hide a leak of ours made in one.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen\nleak:libfontconfig\n";
}

int main(int argc, char** argv)
{
    // Screenshot runs (ORV_SCREENSHOT_DIR set) choose their platform, e.g. xcb
    // under xvfb-run; every other run stays off the user's screen.
    if (qEnvironmentVariableIsEmpty("ORV_SCREENSHOT_DIR") || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    // Qt wants a private runtime folder (owner only, as QTemporaryDir makes
    // it); the programs the tests start inherit it.
    QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
