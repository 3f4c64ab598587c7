// The update check's reply: the bytes as the body of the version query's
// answer, handed to the checker as its network manager would. The question
// it may ask is answered with No; nothing is opened.
#include "fuzzSupport.h"

#include "fakeReply.h"

#include "dialogs/cUpdateChecker.h"

#include "flowcore/cPrompt.h"

#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    static cUpdateChecker* s_checker = [] {
        QStandardPaths::setTestModeEnabled(true);
        cUpdateChecker::setLinkOpener([](const QUrl&) {});
        return new cUpdateChecker;
    }();
    const cPrompt::HandlerScope answers([](const cPrompt::Question&) { return cPrompt::No; });

    const QNetworkRequest request(QUrl(QStringLiteral("https://updates.example.org/updateVersion.php")));
    orvtest::Answer answer;
    answer.body = QByteArray(reinterpret_cast<const char*>(data), int(size));
    auto* reply = new orvtest::FakeReply(request, answer, nullptr);
    s_checker->downloadAndCheckVersionFile(reply);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
