// Start and stop cycles keep no memory: what the process holds after many
// cycles is what it held after the first few. Counted through glibc's
// heap figures, so every thread's allocations are seen.
#include "runtime_support.h"

#include <malloc.h>

using namespace runtimetest;

namespace {

class StartStopMemory : public RuntimeFixture
{
protected:
    // Four sources, each feeding four stations that keep nothing of what
    // they get.
    void build()
    {
        for (int s = 0; s < 4; ++s) {
            const QString source = QStringLiteral("src%1").arg(s);
            add(QStringLiteral("runtimeTest/source"), source, "{dataRate = 0.0;}");
            for (int k = 0; k < 4; ++k) {
                const QString sink = QStringLiteral("root%1_%2").arg(s).arg(k);
                add(QStringLiteral("mathematics/sqrt"), sink);
                EXPECT_NE(project->createChannel(source + QStringLiteral(".o1"), sink + QStringLiteral(".i1")), nullptr);
            }
        }
    }
    bool cycle()
    {
        project->startProject(3);
        return waitUntil([this] { return runtime()->getFinishedSources() == 4; }) && waitStopped();
    }
    static qint64 heldBytes()
    {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    }
};

TEST_F(StartStopMemory, AThousandCyclesEndWhereTenDid)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers keep their own heap";
#endif
    build();
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(cycle()) << n;
    const qint64 before = heldBytes();
    for (int n = 0; n < 1000; ++n)
        ASSERT_TRUE(cycle()) << n;
    const qint64 grown = heldBytes() - before;
    // 55 KB a cycle would be 55 MB; allocator noise stays far below 1 MB.
    EXPECT_LT(grown, 1 << 20) << grown << " bytes after 1000 cycles";
}

} // namespace
