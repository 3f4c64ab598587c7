#pragma once
// Takes the addresses of one scheme that the program hands to the desktop
// (QDesktopServices::openUrl) while it lives, so no browser or editor opens.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace orvtest {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    explicit UrlCatcher(const QString& i_scheme);
    ~UrlCatcher() override;
    UrlCatcher(const UrlCatcher&) = delete;
    UrlCatcher& operator=(const UrlCatcher&) = delete;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& i_url);

private:
    QString m_scheme;
};

} // namespace orvtest
