/*
 * Fetches a version number over https, compares it with the built-in one and, if the fetched one
 * is newer, asks whether to open the installer's address. The automatic path runs from the
 * registry's start signal through init, the menu path enters at the checkForUpdates without
 * arguments, and both meet in sendRequest. The manager's finished signal brings the reply to
 * downloadAndCheckVersionFile, which either sends a follow-up request for a redirect or ends the
 * check with releaseManager. Usage counters live in QSettings between runs: the destructor adds to
 * them, init reports and clears them.
 */
#include "dialogs/cUpdateChecker.h"

#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "basecore/cTracer.h"
#include "basecore/cVersion.h"
#include "flowcore/cPrompt.h"
#include "viewcore/cMainWindow.h"

#include <QDesktopServices>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>

namespace {

const uint kMajor = ORV_VERSION_MAJOR;
const uint kMinor = ORV_VERSION_MINOR;
const uint kPatch = ORV_VERSION_PATCH;
const char* const kVersionPath = "/sites/default/files/downloads/orvellane/updateVersion.php";
const char* const kInstallerPath = "/sites/default/files/downloads/orvellane/Orvellane_Win32_Setup.exe";
// Redirects followed for one check; more end it.
const int kMaxRedirects = 3;
// Bytes of the version query's answer that are looked at, and what the
// reply may keep in memory before it is read.
const int kMaxReplySize = 256;

QString ownVersion()
{
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kPatch);
}

// Created at first use and empty until a factory is set; sendRequest then makes a plain
// QNetworkAccessManager instead.
cUpdateChecker::ManagerFactory& managerFactory()
{
    static cUpdateChecker::ManagerFactory factory;
    return factory;
}

cUpdateChecker::LinkOpener& linkOpener()
{
    static cUpdateChecker::LinkOpener opener;
    return opener;
}

// A key that is absent or holds no number counts as 0, so a first run needs no setup.
quint64 counter(const QSettings& i_settings, const char* i_key)
{
    return i_settings.value(QLatin1String(i_key), 0).toULongLong();
}

// Only a plain host name: nothing that could bend the address elsewhere.
QString configuredHost()
{
    // The text is parsed as the host part of an address, and any piece beyond host and port
    // rejects it: "host:8443" passes, while "host/", "host?x" and "user@host" give an empty
    // string.
    QString host;
    cReg::instance().getData(QStringLiteral("globals/updateHost"))->getValue(host);
    host = host.trimmed();
    const QUrl probe(QStringLiteral("https://") + host);
    if (host.isEmpty() || !probe.isValid() || probe.host().isEmpty() || !probe.path().isEmpty()
        || !probe.userInfo().isEmpty() || probe.hasQuery() || probe.hasFragment())
        return QString();
    return host;
}

} // namespace

// Without a usable host m_versionUrl stays empty, and checkForUpdates then returns before it sends
// anything.
cUpdateChecker::cUpdateChecker()
    : m_startTime(QDateTime::currentDateTime())
{
    qRegisterMetaType<QNetworkReply*>("QNetworkReply*");
    const QString host = configuredHost();
    if (!host.isEmpty())
        m_versionUrl = QUrl(QStringLiteral("https://") + host + QLatin1String(kVersionPath));
    connect(&cReg::instance(), &cReg::applicationStarted, this, &cUpdateChecker::init);
}

// Reaching this point marks the run as ended in order: "is" goes back to 0, and init counts a run
// as unclean when it still finds 1 there. A clock set back during the run would give negative
// seconds, so they are held at 0. The manager has no parent, so one left from a running check is
// deleted here.
cUpdateChecker::~cUpdateChecker()
{
    QSettings settings;
    const quint64 runTime = counter(settings, "rt");
    const quint64 runs = counter(settings, "rc");
    const qint64 seconds = qMax<qint64>(0, m_startTime.secsTo(QDateTime::currentDateTime()));
    settings.setValue(QStringLiteral("rt"), runTime + static_cast<quint64>(seconds));
    settings.setValue(QStringLiteral("rc"), runs + 1);
    settings.setValue(QStringLiteral("is"), 0);
    delete m_manager.data();
}

void cUpdateChecker::setManagerFactory(ManagerFactory i_factory)
{
    managerFactory() = std::move(i_factory);
}

void cUpdateChecker::setLinkOpener(LinkOpener i_opener)
{
    linkOpener() = std::move(i_opener);
}

void cUpdateChecker::init()
{
    QSettings settings;
    const QDateTime lastCheck = settings.value(QStringLiteral("luc")).toDateTime();
    bool enabled = false;
    cReg::instance().getData(QStringLiteral("globals/check4Updates"))->getValue(enabled);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A missing or unreadable time counts as due. Otherwise more than a day must have passed:
    // 86400 seconds is not yet due, 86401 is.
    const bool due = enabled && (!lastCheck.isValid() || lastCheck.secsTo(now) > 86400);

    // The flag must be read before the next statement sets it for the present run.
    if (settings.value(QStringLiteral("is")).toInt() == 1)
        settings.setValue(QStringLiteral("isc"), counter(settings, "isc") + 1);
    settings.setValue(QStringLiteral("is"), 1);
    if (!due)
        return;

    // Stamped before the request goes out, so a check that fails also waits a day for its next
    // automatic try.
    settings.setValue(QStringLiteral("luc"), now);
    const quint64 runTime = counter(settings, "rt");
    const quint64 runs = counter(settings, "rc");
    const quint64 unclean = counter(settings, "isc");
    settings.setValue(QStringLiteral("rtr"), now);
    for (const char* key : {"rt", "rc", "is", "isc"})
        settings.setValue(QLatin1String(key), 0);
    // The low half once held a hash of a network address; it stays zero so
    // the report names no machine.
    const quint64 high = static_cast<quint32>(unclean * (quint64(1) << 26) + runs * (quint64(1) << 18) + runTime);
    const quint64 id = high << 32;
    checkForUpdates(QStringLiteral("?id=") + QString::number(id, 16) + QStringLiteral("&v=") + ownVersion());
}

// An empty argument, as the menu path passes, sends id 0 and so no counters. The redirect count
// starts afresh here and not in sendRequest, which also runs for each redirect followed.
void cUpdateChecker::checkForUpdates(QString i_post)
{
    if (!m_versionUrl.isValid() || m_versionUrl.isEmpty())
        return;
    const QString query = i_post.isEmpty() ? QStringLiteral("?id=0&v=") + ownVersion() : i_post;
    m_redirects = 0;
    sendRequest(QUrl(m_versionUrl.toString() + query));
}

void cUpdateChecker::checkForUpdates()
{
    checkForUpdates(QString());
}

void cUpdateChecker::sendRequest(const QUrl& i_url)
{
    // The manager is made on demand and kept while redirects are followed, so the finished signal
    // is connected once per manager. A second connection would handle each reply twice.
    if (!m_manager) {
        m_manager = managerFactory() ? managerFactory()() : new QNetworkAccessManager;
        cMainWindow::setupAppProxy();
        connect(m_manager.data(), &QNetworkAccessManager::finished, this,
                &cUpdateChecker::downloadAndCheckVersionFile, Qt::DirectConnection);
    }
    QNetworkRequest request(i_url);
    // Redirects are not followed by Qt but reported in the reply's attribute, which lets
    // downloadAndCheckVersionFile test the target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A site that sends more than a version is cut off once the buffer
    // holds more than one could be; the check then ends as failed.
    QNetworkReply* reply = m_manager->get(request);
    if (!reply)
        return;
    // One byte more than the limit, because a buffer of 256 could never show more than 256 bytes
    // available and the test below would not fire.
    reply->setReadBufferSize(kMaxReplySize + 1);
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxReplySize)
            reply->abort();
    });
}

void cUpdateChecker::downloadAndCheckVersionFile(QNetworkReply* i_reply)
{
    if (!i_reply)
        return;
    // The handler runs inside the manager's signal, so the reply may only be deleted later, from
    // the event loop.
    i_reply->deleteLater();

    const QVariant target = i_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        // The target may be relative; it is resolved against the address that sent it.
        const QUrl next = i_reply->url().resolved(target.toUrl());
        if (next != m_versionUrl) {
            // Only further along the same secure site, and not for ever.
            const bool sameSite = next.scheme() == QLatin1String("https") && next.host() == m_versionUrl.host()
                                  && next.port(443) == m_versionUrl.port(443);
            // With a limit of 3, the fourth redirect ends the check. The early return after
            // sendRequest keeps the manager, which the follow-up request still needs.
            if (sameSite && m_redirects < kMaxRedirects) {
                ++m_redirects;
                sendRequest(next);
                return;
            }
            releaseManager();
            return;
        }
    }

    // The answer is a version number; a longer body is not the site's.
    const QByteArray body = i_reply->read(kMaxReplySize + 1);
    const QString text = body.size() > kMaxReplySize ? QString() : QString::fromUtf8(body).trimmed();
    if (!text.isEmpty()) {
        const QStringList parts = text.split(QLatin1Char('.'));
        bool okMajor = false;
        bool okMinor = false;
        bool okPatch = false;
        const uint major = parts.value(0).toUInt(&okMajor);
        const uint minor = parts.value(1).toUInt(&okMinor);
        const uint patch = parts.value(2).toUInt(&okPatch);
        if (okMajor && okMinor && okPatch) {
            // A lower part decides only when the parts above it are equal. For an own version
            // 2.5.1, the answers 2.4.9 and 2.5.1 are up to date, 2.5.2 and 3.0.0 are new.
            const bool upToDate = major < kMajor || (major == kMajor && minor < kMinor)
                                  || (major == kMajor && minor == kMinor && patch <= kPatch);
            if (upToDate) {
                cTracer::cout << "Your version is up to date. There is no newer version available.";
                cTracer::cout.endMessage(__FILE__, __LINE__);
            } else {
                cPrompt::Question question;
                question.icon = cPrompt::EIcon::Information;
                question.title = tr("Update");
                question.text =
                    tr("A new release (%1.%2.%3) is available. Do you want to download the new version?")
                        .arg(major)
                        .arg(minor)
                        .arg(patch);
                question.buttons = cPrompt::Yes | cPrompt::No;
                if (cPrompt::ask(question) == cPrompt::Yes) {
                    // Host and port come from the configured address, not from the reply; only the
                    // path is exchanged.
                    QUrl installer = m_versionUrl;
                    installer.setPath(QLatin1String(kInstallerPath));
                    installer.setQuery(QString());
                    if (linkOpener())
                        linkOpener()(installer);
                    else
                        QDesktopServices::openUrl(installer);
                }
            }
        }
    }
    releaseManager();
}

void cUpdateChecker::releaseManager()
{
    // Called from within the manager's own finished signal, so it must not be deleted at once.
    // Clearing the pointer makes the next check build a new manager.
    if (m_manager)
        m_manager->deleteLater();
    m_manager = nullptr;
}
