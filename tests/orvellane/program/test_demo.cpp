// The bundled demo graph is exactly what the graph writer writes for it:
// the graph file without parameters and its autostart companion holding the
// values. Run with ORV_WRITE_DEMO=1 to write the files into runtime/graphs.
#include "flowcore/cProject.h"
#include "flowcore/cStation.h"

#include "basecore/cObj.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef ORV_RUNTIME_GRAPHS
#error "ORV_RUNTIME_GRAPHS names the shipped graphs folder"
#endif

namespace {

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + file.toUtf8() + ">");
}

bool writeDemo(const QString& folder)
{
    cProject project(QStringLiteral("demo"));
    cStation* source = project.addStation(QStringLiteral("source/numbers/const"), QStringLiteral("number"));
    cStation* add = project.addStation(QStringLiteral("mathematics/add"), QStringLiteral("add"));
    cStation* pow = project.addStation(QStringLiteral("mathematics/pow"), QStringLiteral("pow"));
    cStation* print = project.addStation(QStringLiteral("sink/print"), QStringLiteral("printer"));
    if (!source || !add || !pow || !print)
        return false;
    source->getParam(QStringLiteral("val"))->setVariant(7.5);
    add->getParam(QStringLiteral("constant"))->setVariant(5.0);
    if (!project.createChannel(QStringLiteral("number.o1"), QStringLiteral("add.i1"))
        || !project.createChannel(QStringLiteral("add.o1"), QStringLiteral("pow.i1"))
        || !project.createChannel(QStringLiteral("pow.o1"), QStringLiteral("printer.i1")))
        return false;
    const bool written = project.writeGraph(QDir(folder).filePath(QStringLiteral("demo.cgraph")), false, false, false);
    // Taken down as a project is when it goes: its channels with it.
    project.destroy();
    return written;
}

} // namespace

TEST(Demo, ShippedFilesAreWhatTheWriterWrites)
{
    if (qEnvironmentVariableIsSet("ORV_WRITE_DEMO")) {
        ASSERT_TRUE(writeDemo(QStringLiteral(ORV_RUNTIME_GRAPHS)));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeDemo(dir.path()));
    for (const char* name : {"demo.cgraph", "demo.cfg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(contents(QDir(QStringLiteral(ORV_RUNTIME_GRAPHS)).filePath(name)),
                  contents(dir.filePath(name)));
    }
    const QByteArray companion = contents(dir.filePath("demo.cfg"));
    EXPECT_TRUE(companion.contains("autostart/demo/graph = \"demo\";")) << companion.constData();
    EXPECT_TRUE(companion.contains("7.5")) << companion.constData();
    EXPECT_FALSE(contents(dir.filePath("demo.cgraph")).contains("7.5"));
}
