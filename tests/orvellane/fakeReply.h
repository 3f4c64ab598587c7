#pragma once
// A network reply that answers at once from memory: a body, or a redirect.
// The update-check tests stand a fake site on it.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace orvtest {

// What the fake site answers for an address: a body, or a redirect.
struct Answer
{
    QByteArray body;
    QUrl redirect;
};

class FakeReply : public QNetworkReply
{
public:
    FakeReply(const QNetworkRequest& i_request, const Answer& i_answer, QObject* i_parent)
        : QNetworkReply(i_parent)
        , m_body(i_answer.body)
    {
        setRequest(i_request);
        setUrl(i_request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        if (i_answer.redirect.isValid()) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 302);
            setAttribute(QNetworkRequest::RedirectionTargetAttribute, i_answer.redirect);
        } else {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QTimer::singleShot(0, this, [this] {
            setFinished(true);
            emit readyRead();
            emit finished();
        });
    }
    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_body.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* o_data, qint64 i_max) override
    {
        const qint64 n = qMin<qint64>(i_max, m_body.size() - m_pos);
        if (n <= 0)
            return -1;
        memcpy(o_data, m_body.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_pos = 0;
};

} // namespace orvtest
