// One fault handler per process: a fault in a data-flow worker and one in a
// thread that another library covers through the os layer meet the same
// handler, the same switch and the same thrower.

#include "runtime_support.h"

#include "flowcore/SEHException.h"

#include "os/osFaultTranslator.h"

#include <QFileInfo>

#include <csignal>
#include <dlfcn.h>
#include <thread>

using namespace runtimetest;

namespace {

volatile int g_zero = 0;
// Results go here, so that no faulting division is dropped as unused.
volatile int g_sink = 0;

int divideByZero()
{
    volatile int numerator = 7;
    return numerator / g_zero;
}

// The thrower another library's scope brings. The handler keeps the thrower
// it was installed with, so with one state this one is never called.
[[noreturn]] void throwOwnCode(unsigned int i_code)
{
    throw i_code;
}

// File name of the shared object whose function handles SIGFPE now.
QString handlerLibrary()
{
    struct sigaction current;
    sigaction(SIGFPE, nullptr, &current);
    Dl_info info{};
    if (!(current.sa_flags & SA_SIGINFO)
        || !dladdr(reinterpret_cast<void*>(current.sa_sigaction), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

class FaultStateTest : public RuntimeFixture
{
};

TEST_F(FaultStateTest, AWorkerAndAThreadOfAnotherLibraryShareOneHandler)
{
    // flowcore covered its loading thread at start-up, so the handler is in.
    const QString handler = handlerLibrary();
    EXPECT_TRUE(handler.startsWith(QStringLiteral("libos.so"))) << handler.toStdString();

    add(QStringLiteral("runtimeTest/plain"), QStringLiteral("plain"));
    runtime()->buildThreadGroups(0);
    runtime()->startWorkers();
    std::mutex errorsMutex;
    QStringList errors;
    QObject context;
    QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &context,
                     [&](const cError& e) {
                         std::lock_guard<std::mutex> lock(errorsMutex);
                         errors << e.getMessage();
                     },
                     Qt::DirectConnection);
    std::atomic<int> workerTranslating{-1};
    runtime()->enqueueCallback(
        [&] {
            workerTranslating = orvos::FaultTranslationScope::isTranslating() ? 1 : 0;
            return divideByZero() == 0;
        },
        nullptr, 1);
    const bool reported = waitUntil([&] {
        std::lock_guard<std::mutex> lock(errorsMutex);
        return !errors.isEmpty();
    });
    runtime()->stopWorkers();
    ASSERT_TRUE(reported);
    EXPECT_EQ(workerTranslating.load(), 1) << "the worker's switch is not the os layer's";
    EXPECT_TRUE(errors.first().endsWith(QStringLiteral("c0000094"))) << errors.first().toStdString();

    struct Outcome
    {
        bool asSEHException = false;
        bool asOwnCode = false;
        unsigned int code = 0;
    } other;
    std::thread thread([&other] {
        orvos::FaultTranslationScope scope(&throwOwnCode);
        try {
            g_sink = divideByZero();
        } catch (const SEHException& e) {
            other.asSEHException = true;
            other.code = e.code;
        } catch (unsigned int) {
            other.asOwnCode = true;
        }
    });
    thread.join();
    EXPECT_TRUE(other.asSEHException);
    EXPECT_FALSE(other.asOwnCode) << "a second handler state took the fault";
    EXPECT_EQ(other.code, 0xc0000094u);
    EXPECT_EQ(handlerLibrary(), handler);
}

} // namespace
