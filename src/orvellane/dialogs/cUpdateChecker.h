#pragma once
// The update check: once a day at start when switched on, and from the
// menu, it asks the maker's site for the newest release and offers its
// download. The automatic request carries usage counters kept in the user
// settings; it carries nothing that identifies the machine.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class cUpdateChecker : public QObject
{
    Q_OBJECT

public:
    cUpdateChecker();
    ~cUpdateChecker() override;

    // "https://" + the configured host + the version query's path; empty
    // while "globals/updateHost" names no host.
    QUrl versionUrl() const { return m_versionUrl; }

    // Makes the manager of each check; tests put one in that answers with
    // prepared replies.
    using ManagerFactory = std::function<QNetworkAccessManager*()>;
    static void setManagerFactory(ManagerFactory i_factory);
    // Opens the download page; the desktop's handler unless tests put one in.
    using LinkOpener = std::function<void(const QUrl& i_link)>;
    static void setLinkOpener(LinkOpener i_opener);

public slots:
    void checkForUpdates(QString i_post);
    void checkForUpdates();
    void downloadAndCheckVersionFile(QNetworkReply* i_reply);
    void init();

private:
    void sendRequest(const QUrl& i_url);
    void releaseManager();

    QPointer<QNetworkAccessManager> m_manager;
    QUrl m_versionUrl;
    QDateTime m_startTime;
    int m_redirects = 0;
};
