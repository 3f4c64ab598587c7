// Hardware faults in covered threads become SEHException; elsewhere they end
// the process as before.

#include "flowcore/SEHException.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <thread>

extern "C" {
// Real hardware faults are provoked in threads, and the tests check that a live seTranslatorScope
// turns them into SEHException with the matching code. These functions fault inside a shared
// library, while divideHere and writeNullHere do it in the test program. runCovered handles the
// plain case of one action in one covered thread; the other tests build their own threads to vary
// when the scope begins, nests or ends. Without a scope the fault ends the process, so those cases
// run as death tests.
int orvFaultLibDivide(volatile int* divisor);
void orvFaultLibWrite(volatile int* volatile target);
void orvFaultLibIllegal();
double orvFaultLibFloatDivide(volatile double* divisor);
}

namespace {

// The divisor is volatile so that the compiler cannot see the zero and fold or remove the division
// before it runs.
volatile int g_zero = 0;
volatile double g_zeroDouble = 0.0;
// Results go here, so that no faulting operation is dropped as unused.
volatile int g_sink = 0;

void divideHere()
{
    volatile int numerator = 7;
    g_sink = numerator / g_zero;
}

void writeNullHere()
{
    // Both the pointer and its target are volatile: the null is read at run time instead of being
    // known in advance, and the store cannot be dropped.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// What one run of an action in a covered thread gave.
struct Outcome
{
    bool thrown = false;
    unsigned int code = 0;
    QString what;
};

Outcome runCovered(const std::function<void()>& i_action)
{
    Outcome outcome;
    std::thread worker([&] {
        seTranslatorScope scope;
        // The exception must be caught inside the thread function, since one that leaves it would
        // call std::terminate.
        try {
            i_action();
        } catch (const SEHException& e) {
            outcome.thrown = true;
            outcome.code = e.code;
            outcome.what = e.what();
        }
        // Floating-point traps are a setting of each thread, so they are masked here, in the
        // worker and while the scope still lives, and not by the caller.
        fedisableexcept(FE_ALL_EXCEPT);
    });
    // The worker writes to outcome by reference; only after the join may it be read.
    worker.join();
    return outcome;
}

TEST(FaultTranslation, FaultsInACoveredThreadBecomeExceptions)
{
    struct Case
    {
        const char* name;
        std::function<void()> action;
        unsigned int code;
    };
    const Case cases[] = {
        {"integer division by a volatile zero", [] { divideHere(); }, 0xc0000094u},
        {"write through a null pointer", [] { writeNullHere(); }, 0xc0000005u},
        {"division inside a shared library", [] { g_sink = orvFaultLibDivide(&g_zero); }, 0xc0000094u},
        {"null write inside a shared library", [] { orvFaultLibWrite(nullptr); }, 0xc0000005u},
        {"illegal instruction", [] { orvFaultLibIllegal(); }, 0xc000001du},
        {"float division by zero with the trap unmasked", [] { g_sink = int(orvFaultLibFloatDivide(&g_zeroDouble)); },
         0xc000008eu},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = runCovered(row.action);
        EXPECT_TRUE(outcome.thrown);
        EXPECT_EQ(outcome.code, row.code);
    }
}

TEST(FaultTranslation, TheHandlerNamesNoFileAndNoLine)
{
    const Outcome outcome = runCovered([] { divideHere(); });
    ASSERT_TRUE(outcome.thrown);
    // The double space is where an empty file name was inserted. A translated fault knows only its
    // code, so file and line stay empty and 0.
    EXPECT_EQ(outcome.what, QStringLiteral("SEH Exception in file  at line 0: c0000094"));
}

TEST(FaultTranslation, EveryFaultInARowIsCaught)
{
    int caught = 0;
    std::thread worker([&] {
        seTranslatorScope scope;
        // Rounds 0 and 2 divide in the library, round 1 writes through null. Repeating the first
        // fault shows that catching it left the thread able to translate the same kind again.
        for (int i = 0; i < 3; ++i) {
            try {
                if (i % 2)
                    writeNullHere();
                else
                    g_sink = orvFaultLibDivide(&g_zero);
            } catch (const SEHException&) {
                ++caught;
            }
        }
    });
    worker.join();
    EXPECT_EQ(caught, 3);
}

TEST(FaultTranslation, NestedScopesGiveBackTheOuterOne)
{
    bool caughtAfterInner = false;
    std::thread worker([&] {
        seTranslatorScope outer;
        { seTranslatorScope inner; }
        try {
            // The inner scope has ended by now. If its end switched translation off instead of
            // returning to the outer scope, this division would end the process.
            divideHere();
        } catch (const SEHException&) {
            caughtAfterInner = true;
        }
    });
    worker.join();
    EXPECT_TRUE(caughtAfterInner);
}

TEST(FaultTranslation, AScopeEndedByAnotherThreadLeavesBothAsTheyWere)
{
    std::mutex mutex;
    std::condition_variable wake;
    seTranslatorScope* scope = nullptr;
    bool ended = false;
    bool caught = false;
    std::thread worker([&] {
        // The worker holds the mutex while it creates the scope and gives it up only by waiting,
        // so the main thread cannot see the pointer half-way.
        std::unique_lock<std::mutex> lock(mutex);
        scope = new seTranslatorScope;
        wake.notify_all();
        wake.wait(lock, [&] { return ended; });
        try {
            divideHere();
        } catch (const SEHException&) {
            caught = true;
        }
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return scope != nullptr; });
        // The scope was begun in the worker but is ended here, while the worker waits. The end
        // must neither uncover the worker, which faults next, nor take away the main thread's own
        // coverage, which is tried after the join.
        delete scope;
        ended = true;
        wake.notify_all();
    }
    worker.join();
    EXPECT_TRUE(caught);

    bool mainCaught = false;
    try {
        divideHere();
    } catch (const SEHException&) {
        mainCaught = true;
    }
    EXPECT_TRUE(mainCaught);
}

TEST(FaultTranslation, TheLoadingThreadIsCovered)
{
    // flowcore's start-up covers the thread that loaded it: this one.
    bool caught = false;
    try {
        divideHere();
    } catch (const SEHException& e) {
        caught = e.code == 0xc0000094u;
    }
    EXPECT_TRUE(caught);
}

TEST(FaultTranslationDeathTest, AFaultAfterTheScopeEndsTheProcess)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case
    {
        const char* name;
        std::function<void()> body;
    };
    const Case cases[] = {
        {"thread whose scope has ended",
         [] {
             // The fault needs a new thread: the main thread is covered from start-up and would
             // only get an exception.
             std::thread worker([] {
                 { seTranslatorScope scope; }
                 divideHere();
             });
             worker.join();
         }},
        {"thread that never had a scope",
         [] {
             std::thread worker([] { writeNullHere(); });
             worker.join();
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The empty pattern accepts whatever the dying process prints; only its end counts.
        EXPECT_DEATH(row.body(), "");
    }
}

TEST(SEHExceptionText, NamesFileLineAndTheCodeInLowerCaseHex)
{
    struct Case
    {
        unsigned int code;
        const char* file;
        unsigned int line;
        const char* text;
    };
    // The last row shows that the code is not padded to eight digits, 0x1A giving 1a, and that the
    // largest unsigned line number is not printed as -1.
    const Case cases[] = {
        {0xC0000005u, "s", 12, "SEH Exception in file s at line 12: c0000005"},
        {0xc000001du, "", 0, "SEH Exception in file  at line 0: c000001d"},
        {0x1Au, "a/b.cpp", 4294967295u, "SEH Exception in file a/b.cpp at line 4294967295: 1a"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SEHException(row.code, QString::fromLatin1(row.file), row.line).what(),
                  QString::fromLatin1(row.text));
    }
}

} // namespace
