// The program itself, run as a process without a display: the bundled demo
// runs until the session asks it to close, then writes its settings, leaves
// no backup and ends with 0; the boxes of the start-up (help, command-line
// error, no configuration) come before any window. A question ends such a
// run with code 3 and names the box, which is how the boxes are seen here.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#ifndef ORV_PROGRAM
#error "ORV_PROGRAM names the program under test"
#endif

namespace {

// A process with a home and settings folder of its own.
class ProgramRun
{
public:
    ProgramRun()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", m_home.path());
        env.insert("ORV_FAIL_ON_QUESTION", "1");
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    void start(const QStringList& arguments) { m_process.start(m_program, arguments); }
    void setWorkingDirectory(const QString& i_folder) { m_process.setWorkingDirectory(i_folder); }

    // A copy of the program in a folder of its own beside the build's
    // libraries: no runtime folder, so no configuration, is found from there.
    bool installAlone()
    {
        const QString bin = m_home.path() + "/install/bin";
        const QString program = bin + "/orvellane";
        if (!QDir().mkpath(bin) || !QFile::copy(m_program, program))
            return false;
        const QString libraries = QFileInfo(QStringLiteral(ORV_PROGRAM)).absolutePath() + "/../lib";
        if (!QFile::link(QDir(libraries).absolutePath(), m_home.path() + "/install/lib"))
            return false;
        m_program = program;
        return true;
    }

    // Reads output until it holds the text or the process ended; a generous
    // limit only keeps a broken program from hanging the suite.
    bool waitForOutput(const QString& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains(text) && timer.elapsed() < 120000) {
            if (m_process.state() == QProcess::NotRunning) {
                m_output += QString::fromLocal8Bit(m_process.readAll());
                break;
            }
            m_process.waitForReadyRead(200);
            m_output += QString::fromLocal8Bit(m_process.readAll());
        }
        return m_output.contains(text);
    }

    // Exit code after a normal end, -1 after a crash or when it did not end.
    int finish()
    {
        if (!m_process.waitForFinished(120000))
            return -1;
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    void interrupt() { ::kill(pid_t(m_process.processId()), SIGINT); }

    QStringList files(const QString& pattern) const
    {
        QStringList found;
        QDirIterator it(m_home.path(), QStringList{pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }

    const QString& output() const { return m_output; }

private:
    QTemporaryDir m_home;
    QString m_program = QStringLiteral(ORV_PROGRAM);
    QProcess m_process;
    QString m_output;
};

QString demoCompanion()
{
    return QStringLiteral(ORV_RUNTIME_GRAPHS "/demo.cfg");
}

} // namespace

// Closed at its first result, the fades of the window and of the splash are
// still running: what they made goes with the windows (a sanitizer build's
// leak check ends the process with a failure code otherwise).
TEST(ProgramProcess, TheDemoRunsUntilTheCloseRequestAndEndsCleanly)
{
    const struct
    {
        const char* name;
        QStringList arguments;
    } rows[] = {
        {"plain", {"default.cfg", demoCompanion()}},
        {"with a splash", {"--splash=Logo_Unterzeile_hoch.png", "default.cfg", demoCompanion()}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun run;
        run.start(row.arguments);
        ASSERT_TRUE(run.waitForOutput("printer --> 156.25")) << run.output().toStdString();
        run.interrupt();
        EXPECT_EQ(run.finish(), 0) << run.output().toStdString();
        EXPECT_FALSE(run.output().contains("Unexpected question")) << run.output().toStdString();
        EXPECT_FALSE(run.files("*.ini").isEmpty()) << "the user settings are written at close";
        EXPECT_TRUE(run.files("autosave_*.cgraph").isEmpty()) << "the project's backup goes with it";
    }
}

TEST(ProgramProcess, DemoNamedRelativeToTheProjectFolderRuns)
{
    ProgramRun run;
    run.setWorkingDirectory(QStringLiteral(ORV_RUNTIME_GRAPHS "/../.."));
    run.start({"default.cfg", "runtime/graphs/demo.cfg", "nowhere.cfg"});
    ASSERT_TRUE(run.waitForOutput("printer --> 156.25")) << run.output().toStdString();
    run.interrupt();
    EXPECT_EQ(run.finish(), 0) << run.output().toStdString();
    EXPECT_EQ(run.output().count("File could not be found: nowhere.cfg"), 1) << run.output().toStdString();
    EXPECT_FALSE(run.output().contains("File could not be found: runtime/graphs/demo.cfg"));
    // The platform's complaints about opacity and size hints are no news.
    EXPECT_FALSE(run.output().contains("setting window opacity")) << run.output().toStdString();
    EXPECT_FALSE(run.output().contains("propagateSizeHints")) << run.output().toStdString();
}

TEST(ProgramProcess, HelpAndBadOptionsPrintOnTheTerminalWithoutADisplay)
{
    const struct
    {
        const char* name;
        QStringList arguments;
        bool fails;
        const char* text;
    } rows[] = {
        {"help", {"--help"}, false, "--workspace <workspace>"},
        {"unknown option", {"--foo", "default.cfg"}, true, "Unknown option 'foo'."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun run;
        run.start(row.arguments);
        const int code = run.finish();
        EXPECT_EQ(code != 0, row.fails) << run.output().toStdString();
        EXPECT_NE(code, -1) << "ended by itself";
        EXPECT_TRUE(run.output().contains(row.text)) << run.output().toStdString();
        EXPECT_FALSE(run.output().contains("Unexpected question")) << run.output().toStdString();
        EXPECT_TRUE(run.files("*.ini").isEmpty()) << "no window has stored its settings";
    }
}

TEST(ProgramProcess, StartUpBoxesComeBeforeAnyWindow)
{
    const struct
    {
        const char* name;
        QStringList arguments;
        bool alone; // away from the runtime folder
        const char* box;
        const char* text;
    } rows[] = {
        {"no configuration", {"missing.cfg"}, true, "Unexpected question \"Configuration failed\"",
         "No configuration file has been loaded successfully. Orvellane might not work properly!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgramRun run;
        if (row.alone) {
            ASSERT_TRUE(run.installAlone());
        }
        run.start(row.arguments);
        EXPECT_EQ(run.finish(), 3) << run.output().toStdString();
        EXPECT_TRUE(run.output().contains(row.box)) << run.output().toStdString();
        EXPECT_TRUE(run.output().contains(row.text)) << run.output().toStdString();
        EXPECT_TRUE(run.files("*.ini").isEmpty()) << "no window has stored its settings";
    }
}
