// The update check against a network manager that answers with prepared
// replies: the usage counters, the automatic and the menu query, the
// version comparison and which redirects are followed.

#include "../fakeReply.h"
#include "dialogsTestSupport.h"

#include "dialogs/cUpdateChecker.h"

#include "basecore/cTracer.h"

#include "traceCapture.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <memory>

using namespace dialogstest;

namespace {

// The fixture stores this host in the settings. The two addresses below contain it and are
// compared character by character with what the checker builds.
const QString kHost = QStringLiteral("updates.example.org");
const QString kBase = QStringLiteral("https://updates.example.org/sites/default/files/downloads/orvellane/updateVersion.php");
const QString kInstaller =
    QStringLiteral("https://updates.example.org/sites/default/files/downloads/orvellane/Orvellane_Win32_Setup.exe");

// Runs the event loop until the condition holds, or gives up with false after ten seconds. The
// condition is tested first, so one that already holds returns true without any event being
// handled.
bool waitUntil(const std::function<bool()>& i_condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!i_condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deferred deletes alone here, so without this line an object
        // released with deleteLater would never go away and the wait would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

using orvtest::Answer;
using orvtest::FakeReply;

// What the test prepares and what the managers report. It lives in the fixture and outlasts each
// manager, so the counts can still be read once a manager is gone.
struct Site
{
    std::map<QString, Answer> answers; // by address without query
    QStringList requests;              // full addresses asked for
    int managersMade = 0;
    // Falls back to 0 when a check has released its manager; settle() waits for that.
    int managersAlive = 0;
};

class FakeManager : public QNetworkAccessManager
{
public:
    explicit FakeManager(Site& i_site)
        : m_site(i_site)
    {
        ++m_site.managersMade;
        ++m_site.managersAlive;
    }
    ~FakeManager() override { --m_site.managersAlive; }

protected:
    // Answers from the prepared map whatever the operation or body. The request is logged before
    // the lookup, so an address without an answer, which gets a default Answer, is recorded too.
    QNetworkReply* createRequest(Operation, const QNetworkRequest& i_request, QIODevice*) override
    {
        m_site.requests.append(i_request.url().toString());
        // With the manual policy the network layer follows no redirect by itself, so each hop has
        // to come back through here as a request of its own and can be counted.
        EXPECT_EQ(i_request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                  int(QNetworkRequest::ManualRedirectPolicy));
        // The query varies with the counters, so it is stripped for the lookup.
        const auto it = m_site.answers.find(i_request.url().toString(QUrl::RemoveQuery));
        return new FakeReply(i_request, it == m_site.answers.end() ? Answer() : it->second, this);
    }

private:
    Site& m_site;
};

class UpdateChecker : public ::testing::Test
{
protected:
    // Both callbacks capture the fixture and are static, so TearDown resets them. The checkers
    // live in the test bodies and are gone by then.
    void SetUp() override
    {
        cUpdateChecker::setManagerFactory([this] { return new FakeManager(site); });
        cUpdateChecker::setLinkOpener([this](const QUrl& i_link) { opened.append(i_link.toString()); });
    }
    void TearDown() override
    {
        cUpdateChecker::setManagerFactory(nullptr);
        cUpdateChecker::setLinkOpener(nullptr);
    }
    // Runs until the check has ended (its manager is gone).
    bool settle()
    {
        // Also true at once if no manager was ever made, so a test that expects a request has to
        // check the request list as well.
        return waitUntil([this] { return site.managersAlive == 0; });
    }
    // Takes a snapshot of the six stored values. A key that is not stored gets an invalid variant.
    static QVariantMap counters()
    {
        QSettings settings;
        QVariantMap map;
        for (const char* key : {"luc", "is", "isc", "rt", "rc", "rtr"})
            map.insert(QLatin1String(key), settings.value(QLatin1String(key)));
        return map;
    }

    FreshSettings fresh;
    Answers answers;
    ScopedSetting host{QStringLiteral("globals/updateHost"), kHost};
    Site site;
    QStringList opened;
};

} // namespace

// No luc is stored, so with checks on init() has to send at once. Afterwards luc and rtr hold the
// current time and the counters are back to 0.
TEST_F(UpdateChecker, TheFirstStartWithChecksOnSendsTheCountersAtOnce)
{
    ScopedSetting on(QStringLiteral("globals/check4Updates"), true);
    {
        QSettings settings;
        settings.setValue(QStringLiteral("isc"), 1);
        settings.setValue(QStringLiteral("rc"), 2);
        settings.setValue(QStringLiteral("rt"), 100);
        settings.setValue(QStringLiteral("is"), 0);
    }
    cUpdateChecker checker;
    EXPECT_EQ(checker.versionUrl().toString(), kBase);
    // One second early, so a stored time without fractions of a second does not seem to lie before
    // the call.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    checker.init();
    ASSERT_TRUE(settle());
    // The upper half of the 64-bit id, with rt's 100 in its low bits. The sum is 0x4080064, and
    // shifted by 32 bits it is sent as id=408006400000000.
    const quint64 high = (quint64(1) << 26) + (quint64(1) << 19) + 100;
    ASSERT_EQ(site.requests.size(), 1);
    EXPECT_EQ(site.requests.first(), kBase + "?id=" + QString::number(high << 32, 16) + "&v=11.7.7");
    const QVariantMap after = counters();
    EXPECT_GE(after["luc"].toDateTime(), before);
    EXPECT_GE(after["rtr"].toDateTime(), before);
    // toInt gives 0 for a missing key too, so a removed counter passes as well as one set to 0.
    for (const char* key : {"is", "isc", "rt", "rc"})
        EXPECT_EQ(after[QLatin1String(key)].toInt(), 0) << key;
}

// A check is not due within a day of the last one, nor at all while checks are off, even after
// 90000 seconds, which is 25 hours. The start is still noted: is becomes 1, and a 1 left there by
// the run before raises isc from 0 to 1.
TEST_F(UpdateChecker, WithoutADueCheckTheStartIsOnlyCounted)
{
    struct Case
    {
        const char* name;
        bool checksOn;
        int lastCheckAgo; // seconds; < 0: never
        int running;      // "is" left by the previous run
        int unclean;      // "isc" expected afterwards
    };
    const Case cases[] = {
        {"a second start within a day", true, 3600, 0, 0},
        {"a second start after an unclean run", true, 3600, 1, 1},
        {"checks off, never checked", false, -1, 1, 1},
        {"checks off, a day ago", false, 90000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes what the previous case's checker wrote when it was destroyed at the end of
        // the loop body.
        QSettings().clear();
        site.requests.clear();
        // Declared outside the condition so that the setting stays on through init() and ends with
        // this case.
        std::unique_ptr<ScopedSetting> on;
        if (c.checksOn)
            on.reset(new ScopedSetting(QStringLiteral("globals/check4Updates"), true));
        {
            QSettings settings;
            if (c.lastCheckAgo >= 0)
                settings.setValue(QStringLiteral("luc"), QDateTime::currentDateTimeUtc().addSecs(-c.lastCheckAgo));
            settings.setValue(QStringLiteral("is"), c.running);
        }
        auto checker = std::make_unique<cUpdateChecker>();
        checker->init();
        settle();
        EXPECT_TRUE(site.requests.isEmpty());
        EXPECT_EQ(QSettings().value(QStringLiteral("is")).toInt(), 1);
        EXPECT_EQ(QSettings().value(QStringLiteral("isc"), 0).toInt(), c.unclean);
        // rtr is stamped when counters are sent, so it must be absent here.
        EXPECT_FALSE(QSettings().contains(QStringLiteral("rtr")));
    }
}

// Constructing and destroying a checker is enough, without init(). The destructor adds the elapsed
// time to rt, raises rc from 4 to 5 and clears is, so that the next start does not count this run
// as unclean.
TEST_F(UpdateChecker, TheEndOfARunAddsItsTimeAndCountsIt)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("rt"), 50);
        settings.setValue(QStringLiteral("rc"), 4);
        settings.setValue(QStringLiteral("is"), 1);
    }
    { cUpdateChecker checker; }
    QSettings settings;
    EXPECT_GE(settings.value(QStringLiteral("rt")).toInt(), 50);
    // The checker lives for only a moment; one unit is allowed for a second boundary in between.
    EXPECT_LE(settings.value(QStringLiteral("rt")).toInt(), 51);
    EXPECT_EQ(settings.value(QStringLiteral("rc")).toInt(), 5);
    EXPECT_EQ(settings.value(QStringLiteral("is")).toInt(), 0);
}

TEST_F(UpdateChecker, TheMenuQueryCarriesNoCountersAndChangesNoSetting)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("rt"), 7);
        settings.setValue(QStringLiteral("is"), 1);
    }
    cUpdateChecker checker;
    // Taken after construction and compared while the checker is still alive, so only the effect
    // of checkForUpdates() is measured and not that of the destructor.
    const QVariantMap before = counters();
    checker.checkForUpdates();
    ASSERT_TRUE(settle());
    EXPECT_EQ(site.requests, QStringList{kBase + "?id=0&v=11.7.7"});
    EXPECT_EQ(counters(), before);
}

// Parts are compared as numbers from left to right: 11.6.20 is older than 11.7.7 although 20 is
// more than 7. A reply that is not three numbers gives neither a message nor a question. The size
// limit is 256 bytes: 6 for "12.0.0" plus 250 blanks is read, plus 251 is not.
TEST_F(UpdateChecker, TheReplyIsComparedWithTheOwnVersion)
{
    struct Case
    {
        QByteArray reply;
        bool upToDate;
        const char* question; // empty: none
    };
    const Case cases[] = {
        {"11.7.7", true, ""},
        {"11.6.20", true, ""},
        {"10.99.99\n", true, ""},
        {"11.8.0", false, "Update: A new release (11.8.0) is available. Do you want to download the new version?"},
        {"12.0.0", false, "Update: A new release (12.0.0) is available. Do you want to download the new version?"},
        {"11.7.8", false, "Update: A new release (11.7.8) is available. Do you want to download the new version?"},
        {"11.7", false, ""},
        {"", false, ""},
        {"eleven.7.7", false, ""},
        // A version padded to the most a reply may hold is read; one byte
        // more is not the site's answer.
        {QByteArray("12.0.0") + QByteArray(250, ' '), false,
         "Update: A new release (12.0.0) is available. Do you want to download the new version?"},
        {QByteArray("12.0.0") + QByteArray(251, ' '), false, ""},
        {QByteArray("12.0.0") + QByteArray(1 << 20, '\n'), false, ""},
    };
    answers.answer(QStringLiteral("Update"), cPrompt::Yes);
    for (const Case& c : cases) {
        // Only the start of the reply is used as the label, since the longest one has over a
        // million bytes.
        SCOPED_TRACE(c.reply.left(16).constData());
        answers.asked.clear();
        opened.clear();
        site.answers[kBase] = Answer{c.reply, QUrl()};
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        cUpdateChecker checker;
        checker.checkForUpdates();
        ASSERT_TRUE(settle());
        EXPECT_EQ(trace.general(), c.upToDate ? QStringList{"Your version is up to date. There is no newer version available."}
                                              : QStringList());
        const bool asks = *c.question != '\0';
        EXPECT_EQ(answers.asked, asks ? QStringList{QLatin1String(c.question)} : QStringList());
        // The Yes set before the loop leads to exactly one opened link, the installer; without a
        // question nothing is opened.
        EXPECT_EQ(opened, asks ? QStringList{kInstaller} : QStringList());
    }
}

TEST_F(UpdateChecker, ANoToTheQuestionOpensNothing)
{
    answers.answer(QStringLiteral("Update"), cPrompt::No);
    site.answers[kBase] = Answer{"12.0.0", QUrl()};
    cUpdateChecker checker;
    checker.checkForUpdates();
    ASSERT_TRUE(settle());
    // Shows that the question was really asked, so the empty list below results from the No.
    EXPECT_EQ(answers.asked.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
}

// A hop must keep scheme, host and port; "/v2" is resolved against the version address and so
// equals the full address in other. At most three hops are followed, which makes four requests
// with the first. A redirect back to the version address is not requested again; the body that
// came with it is read instead.
TEST_F(UpdateChecker, RedirectsAreFollowedOnlyAlongTheSameSecureSite)
{
    const QString other = QStringLiteral("https://updates.example.org/v2");
    struct Case
    {
        const char* name;
        std::map<QString, Answer> answers;
        int requests;
        bool upToDate;
    };
    const Case cases[] = {
        {"same site, another path", {{kBase, {"", QUrl(other)}}, {other, {"11.7.7", QUrl()}}}, 2, true},
        {"a relative target", {{kBase, {"", QUrl("/v2")}}, {other, {"11.7.7", QUrl()}}}, 2, true},
        {"plain http", {{kBase, {"", QUrl("http://updates.example.org/v2")}}}, 1, false},
        {"another host", {{kBase, {"", QUrl("https://elsewhere.example.org/v2")}}}, 1, false},
        {"another port", {{kBase, {"", QUrl("https://updates.example.org:8443/v2")}}}, 1, false},
        {"back to the version address, read as content", {{kBase, {"11.7.7", QUrl(kBase)}}}, 1, true},
        {"three hops are followed",
         {{kBase, {"", QUrl(other + "1")}},
          {other + "1", {"", QUrl(other + "2")}},
          {other + "2", {"", QUrl(other + "3")}},
          {other + "3", {"11.7.7", QUrl()}}},
         4, true},
        {"a fourth is not",
         {{kBase, {"", QUrl(other + "1")}},
          {other + "1", {"", QUrl(other + "2")}},
          {other + "2", {"", QUrl(other + "3")}},
          {other + "3", {"", QUrl(other + "4")}},
          {other + "4", {"11.7.7", QUrl()}}},
         4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole map, so no address from an earlier case stays answered.
        site.answers = c.answers;
        site.requests.clear();
        orvtest::TraceCapture trace(orvtest::TraceCapture::DropHeldBack);
        cUpdateChecker checker;
        checker.checkForUpdates();
        ASSERT_TRUE(settle());
        EXPECT_EQ(site.requests.size(), c.requests) << site.requests.join(' ').toStdString();
        // The version served is the checker's own, so a reply that is reached leaves one message
        // and a refused redirect leaves none.
        EXPECT_EQ(trace.general().size(), c.upToDate ? 1 : 0);
        EXPECT_TRUE(answers.asked.isEmpty());
    }
}

// One checker can run several checks, and each makes a new manager that must be gone once its
// reply is handled.
TEST_F(UpdateChecker, EachCheckHasAManagerOfItsOwnReleasedAfterTheReply)
{
    site.answers[kBase] = Answer{"11.7.7", QUrl()};
    cUpdateChecker checker;
    checker.checkForUpdates();
    ASSERT_TRUE(settle());
    EXPECT_EQ(site.managersMade, 1);
    checker.checkForUpdates();
    ASSERT_TRUE(settle());
    EXPECT_EQ(site.managersMade, 2);
    EXPECT_EQ(site.managersAlive, 0);
}

// The host is placed between the scheme and a fixed path, so a value with a scheme, path, user or
// query of its own would change more than the host. versionUrl() is then empty, and neither the
// menu query nor the start may create a manager.
TEST_F(UpdateChecker, AHostThatIsNoPlainNameSendsNothing)
{
    const char* hosts[] = {"", "http://updates.example.org", "updates.example.org/other", "user@updates.example.org",
                           "updates.example.org?x=1"};
    for (const char* h : hosts) {
        SCOPED_TRACE(h);
        ScopedSetting bad(QStringLiteral("globals/updateHost"), QString::fromLatin1(h));
        // Checks are on, so a silent init() cannot be put down to them being off.
        ScopedSetting on(QStringLiteral("globals/check4Updates"), true);
        cUpdateChecker checker;
        EXPECT_TRUE(checker.versionUrl().isEmpty());
        checker.checkForUpdates();
        checker.init();
        EXPECT_EQ(site.managersMade, 0);
    }
}
