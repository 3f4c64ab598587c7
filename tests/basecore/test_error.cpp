// The error record: its text form and its travel through queued signals.
#include "basecore/cError.h"
#include "basecore/cTracer.h"
#include "tracer_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTextStream>
#include <QThread>

#include <memory>

namespace {

// Checks what a cError record looks like as text and how it travels. The helper streams a record
// into a string, and the table compares that string with the values given to the constructor. The
// same text form is then expected from a cTracer channel. The last test emits a record from a
// worker thread over a queued connection, which works only because the type is registered with
// Qt's meta-type system and can be copied.
QString textOf(const cError& error)
{
    QString text;
    QTextStream stream(&text);
    stream << error;
    stream.flush();
    return text;
}

// Since the class is declared in a source file, its moc output has to be included at the end of
// this same file.
class ErrorSender : public QObject
{
    Q_OBJECT
signals:
    void exceptionOccured(const cError& error);
};

} // namespace

TEST(ErrorRecord, TextFormNamesLevelStateOriginAndMessage)
{
    struct Row
    {
        const char* name;
        int level;
        int state;
        QString message;
        QString origin;
        QString expected;
    };
    // A null and an empty message both become "No information available", while two blanks count
    // as a message and follow the separator unchanged. Numbers without an enumeration key leave
    // their field empty but keep the commas, so 7 and 42 give ",,R: m".
    const Row rows[] = {
        {"standardException", 0, 2, "bad alloc", "Graph/Station", "ErrorLevelException,DataflowStateStart,Graph/Station: bad alloc"},
        {"unknownInCallback", 2, 6, QString(), "O", "ErrorLevelUnknownException,DataflowStateCallback,O: No information available"},
        {"emptyMessage", 1, 0, QStringLiteral(""), "P", "ErrorLevelSEHException,DataflowStateCreate,P: No information available"},
        {"blanksStayAsTheyAre", 0, 9, "  ", "Q", "ErrorLevelException,DataflowStateUnknown,Q:   "},
        {"emptyOriginKeepsSeparators", 0, 8, "m", QString(), "ErrorLevelException,DataflowStatePrepareData,: m"},
        {"valuesWithoutKeys", 7, 42, "m", "R", ",,R: m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cError error(static_cast<cError::ErrorLevel>(row.level), static_cast<cError::DataflowState>(row.state),
                           row.message, row.origin);
        EXPECT_EQ(textOf(error), row.expected);
        // The getters return what was passed in: the replacement text for an empty message exists
        // only in the streamed form.
        EXPECT_EQ(error.getMessage(), row.message);
        EXPECT_EQ(error.getOrigin(), row.origin);
        EXPECT_EQ(static_cast<int>(error.getErrorLevel()), row.level);
    }
}

TEST(ErrorRecord, EnumerationsAreKnownToTheMetaObject)
{
    const QMetaObject& meta = cError::staticMetaObject;
    EXPECT_STREQ(meta.className(), "cError");
    const QMetaEnum state = meta.enumerator(meta.indexOfEnumerator("DataflowState"));
    // An enumeration unknown to the meta-object has index -1 and yields an invalid QMetaEnum, so
    // the test stops here instead of comparing its keys.
    ASSERT_TRUE(state.isValid());
    EXPECT_EQ(state.keyCount(), 10);
    EXPECT_EQ(state.keyToValue("DataflowStateCreateData"), 7);
    const QMetaEnum level = meta.enumerator(meta.indexOfEnumerator("ErrorLevel"));
    ASSERT_TRUE(level.isValid());
    EXPECT_EQ(level.keyToValue("ErrorLevelSEHException"), 1);
}

TEST(ErrorRecord, TracesOnAChannelThroughItsTextForm)
{
    TraceLines lines;
    cTracer tracer(QColor(Qt::red), QStringLiteral("ErrorTest/Channel"), true);
    tracer << cError(cError::ErrorLevelException, cError::DataflowStateStop, QStringLiteral("boom"),
                     QStringLiteral("G/S"));
    tracer.endMessage(__FILE__, __LINE__);
    // Only the record's text is compared; the file and line given to endMessage() are not part of
    // it.
    EXPECT_EQ(lines.textsOf(QStringLiteral("ErrorTest/Channel")),
              QStringList{QStringLiteral("ErrorLevelException,DataflowStateStop,G/S: boom")});
}

TEST(ErrorRecord, CopiesThroughAQueuedConnectionBetweenThreads)
{
    ErrorSender sender;
    QList<cError> received;
    QObject context;
    // The context object lives in the test's thread, so the handler runs there and the list of
    // received records is touched by one thread only.
    QObject::connect(&sender, &ErrorSender::exceptionOccured, &context,
                     [&received](const cError& error) { received.append(error); }, Qt::QueuedConnection);
    std::unique_ptr<QThread> worker(QThread::create([&sender] {
        // The record lives only while the handler runs, as at a catch site.
        const cError error(cError::ErrorLevelSEHException, cError::DataflowStateCallback,
                           QStringLiteral("SEH Exception in file a.cpp at line 3: c0000005"), QStringLiteral("G/Worker"));
        emit sender.exceptionOccured(error);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    // The worker has ended and its record is gone, yet nothing has arrived: the copy waits in this
    // thread's queue until events are processed.
    EXPECT_TRUE(received.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(textOf(received[0]),
              QStringLiteral("ErrorLevelSEHException,DataflowStateCallback,G/Worker: SEH Exception in file a.cpp at line 3: c0000005"));
    // Looking the type up by name must give the id known at compile time, which shows it is
    // registered under exactly "cError".
    EXPECT_EQ(QMetaType::type("cError"), qMetaTypeId<cError>());
}

#include "test_error.moc"
