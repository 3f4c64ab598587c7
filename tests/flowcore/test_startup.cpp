// What loading flowcore leaves in place.

#include "test_node_support.h"

#include "cFlowcoreLibrary.h"
#include "flowcore/EStartStopReason.h"

#include <QMetaType>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(FlowcoreStartup, TheThreeChannelsAreKnownByName)
{
    struct Case
    {
        const char* name;
        QColor color;
        bool enabled;
    };
    const Case cases[] = {
        {"Orvellane/DataFlow/Audit", QColor(Qt::black), true},
        {"Orvellane/DataFlow/Debug", QColor(Qt::red), true},
        {"Orvellane/DataFlow/StartStop", QColor(Qt::darkGreen), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        cTracer& tracer = cTracerManager::instance().getTracer(name);
        ASSERT_EQ(tracer.getName(), name);
        EXPECT_EQ(tracer.getColor(), row.color);
        EXPECT_EQ(tracer.getState().testFlag(cTracer::TracerStateEnabled), row.enabled);
    }
}

TEST(FlowcoreStartup, StopReasonsTravelInQueuedSignals)
{
    const int id = QMetaType::type("EStopReasons");
    ASSERT_NE(id, int(QMetaType::UnknownType));
    EXPECT_EQ(id, qMetaTypeId<EStopReasons>());
    EXPECT_EQ(&cProjectManager::instance(), &cProjectManager::instance());
}

TEST(FlowcoreStartup, TheNodeNamePatternRemovesWhatNamesMayNotHold)
{
    struct Case
    {
        const char* name;
        QString given;
        QString kept;
    };
    const Case cases[] = {
        {"blank and hyphen go", QStringLiteral("My Graph-1"), QStringLiteral("MyGraph1")},
        {"sharp s goes, umlauts and # stay", QString::fromUtf8("Größe#2"), QString::fromUtf8("Gröe#2")},
        {"underscore and double quote stay", QStringLiteral("a_\"b\""), QStringLiteral("a_\"b\"")},
        {"all six umlauts stay", QString::fromUtf8("äöüÄÖÜ"), QString::fromUtf8("äöüÄÖÜ")},
        {"other accents and marks go", QString::fromUtf8("é/ñ.x"), QStringLiteral("x")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QString name = row.given;
        name.remove(flowcoreNodeNamePattern());
        EXPECT_EQ(name, row.kept);
    }
    EXPECT_EQ(flowcoreNodeNamePattern().caseSensitivity(), Qt::CaseSensitive);
}

TEST(FlowcoreStartup, AProgramLoadingTheLibraryHearsItStartAndEnd)
{
    // The first channel starts basecore's capture of the standard streams,
    // which takes over Qt's message handler and writes to the real standard
    // error; the probe prints what its own handler gets, and that it loaded the
    // library, to standard output.
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(ORV_FLOWCORE_LOAD_PROBE), {QStringLiteral(ORV_FLOWCORE_LIBRARY_FILE)});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(probe.readAll()).split('\n');
    EXPECT_EQ(probe.exitCode(), 0) << lines.join('\n').toStdString();
    const int starting = lines.indexOf(QStringLiteral("Starting flowcore...."));
    const int loaded = lines.indexOf(QStringLiteral("loaded"));
    const int terminating = lines.indexOf(QStringLiteral("Terminating flowcore..."));
    // Standard output passes through the capture too, so only the two
    // messages keep their order against each other.
    EXPECT_GE(starting, 0);
    EXPECT_GE(loaded, 0);
    EXPECT_GT(terminating, starting);
}

} // namespace
