// The kit-wide plan cache: the least recently used plan that no call holds
// goes when the cache is full. ESTIMATE planning never measures, so one size
// always gets the same plan and so the same bits.
#include "fftwPlans.h"

#include <fftw3.h>

#include <mutex>
#include <vector>

namespace ippkit {
namespace fftw {

class cPlan
{
public:
    cPlan(EKind kind, fftwf_plan plan) : m_kind(kind), m_plan(plan) {}
    // Destroyed only under the planner's lock (see dropOne).
    ~cPlan() { fftwf_destroy_plan(m_plan); }
    cPlan(const cPlan&) = delete;
    cPlan& operator=(const cPlan&) = delete;

    EKind kind() const { return m_kind; }
    fftwf_plan get() const { return m_plan; }

private:
    EKind m_kind;
    fftwf_plan m_plan;
};

namespace {

struct Entry
{
    EKind kind;
    int width;
    int height;
    std::shared_ptr<const cPlan> plan;
    std::uint64_t lastUse;
};

struct Cache
{
    std::mutex lock;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};

Cache& cache()
{
    static Cache* c = [] {
        auto* made = new Cache;
        made->entries.reserve(kMaxPlans + 8);
        return made;
    }();
    // Never destroyed: a call on another thread may still run at exit.
    return *c;
}

fftwf_plan makePlanWith(EKind kind, int width, int height, float* buffer, unsigned flags)
{
    auto* complex = reinterpret_cast<fftwf_complex*>(buffer);
    switch (kind) {
    case EKind::RealToComplex: return fftwf_plan_dft_r2c_2d(height, width, buffer, complex, flags);
    case EKind::ComplexToReal: return fftwf_plan_dft_c2r_2d(height, width, complex, buffer, flags);
    }
    return nullptr;
}

// Buffered solvers allocate on every execution: a plan without them
// executes allocation-free (a size only they can plan takes them).
fftwf_plan makePlan(EKind kind, int width, int height, float* buffer)
{
    if (fftwf_plan plan = makePlanWith(kind, width, height, buffer, FFTW_ESTIMATE | FFTW_NO_BUFFERING))
        return plan;
    return makePlanWith(kind, width, height, buffer, FFTW_ESTIMATE);
}

// Under the lock: drops the least recently used entry nobody holds.
void dropOne(Cache& c)
{
    int oldest = -1;
    for (int i = 0; i < int(c.entries.size()); ++i)
        if (c.entries[i].plan.use_count() == 1 && (oldest < 0 || c.entries[i].lastUse < c.entries[oldest].lastUse))
            oldest = i;
    if (oldest >= 0)
        c.entries.erase(c.entries.begin() + oldest);
}

} // namespace

PlanHandle plan(EKind kind, int width, int height, float* buffer)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    ++c.clock;
    for (Entry& e : c.entries)
        if (e.kind == kind && e.width == width && e.height == height) {
            e.lastUse = c.clock;
            return e.plan;
        }
    fftwf_plan made = makePlan(kind, width, height, buffer);
    if (!made)
        return nullptr;
    if (int(c.entries.size()) >= kMaxPlans)
        dropOne(c);
    c.entries.push_back(Entry{kind, width, height, std::make_shared<const cPlan>(kind, made), c.clock});
    return c.entries.back().plan;
}

void execute(const cPlan& p, float* buffer)
{
    auto* complex = reinterpret_cast<fftwf_complex*>(buffer);
    switch (p.kind()) {
    case EKind::RealToComplex: fftwf_execute_dft_r2c(p.get(), buffer, complex); break;
    case EKind::ComplexToReal: fftwf_execute_dft_c2r(p.get(), complex, buffer); break;
    }
}

int cachedPlanCount()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return int(c.entries.size());
}

} // namespace fftw
} // namespace ippkit
