// The kept window weights: the least recently used length goes when the
// store is full. A length beyond kLongestKept belongs to an image so large
// that computing its weights is lost in weighing it, and is not kept.
#include "windowWeights.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace ippkit {
namespace window {

namespace {

void compute(EShape shape, int length, float* out)
{
    const double last = length - 1;
    for (int n = 0; n < length; ++n) {
        const double w = shape == Bartlett ? 1.0 - std::fabs(2.0 * n / last - 1.0)
                                           : 0.54 - 0.46 * std::cos(2.0 * M_PI * n / last);
        out[n] = static_cast<float>(w);
    }
}

struct Entry
{
    EShape shape;
    int length;
    std::uint64_t lastUse;
    std::vector<float> weights;
};

struct Store
{
    std::mutex lock;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};

Store& store()
{
    // Never destroyed: a call on another thread may still run at exit.
    static Store* s = new Store;
    return *s;
}

} // namespace

void weightsInto(EShape shape, int length, float* out)
{
    if (length > kLongestKept) {
        compute(shape, length, out);
        return;
    }
    Store& s = store();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.clock;
        for (Entry& e : s.entries)
            if (e.shape == shape && e.length == length) {
                e.lastUse = s.clock;
                std::memcpy(out, e.weights.data(), sizeof(float) * std::size_t(length));
                return;
            }
    }
    // Computed outside the lock; a thread that computed the same length
    // meanwhile has kept the same values.
    compute(shape, length, out);
    std::vector<float> kept(out, out + length);
    std::lock_guard<std::mutex> guard(s.lock);
    for (const Entry& e : s.entries)
        if (e.shape == shape && e.length == length)
            return;
    if (int(s.entries.size()) >= kKeptWeights) {
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < s.entries.size(); ++i)
            if (s.entries[i].lastUse < s.entries[oldest].lastUse)
                oldest = i;
        s.entries.erase(s.entries.begin() + std::ptrdiff_t(oldest));
    }
    s.entries.push_back(Entry{shape, length, s.clock, std::move(kept)});
}

} // namespace window
} // namespace ippkit
