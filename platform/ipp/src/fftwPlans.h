#ifndef IPP_SRC_FFTWPLANS_H
#define IPP_SRC_FFTWPLANS_H

// FFTW plans of the Fourier and cosine families, shared by the whole kit.
// A specification is plain memory freed with ippsFree, so it can hold no
// plan: the plans live here, keyed by kind and size, made under one lock
// (FFTW's planner is not thread-safe) and executed outside it with the
// new-array calls on the caller's work buffer.
#include <cstdint>
#include <memory>

namespace ippkit {
namespace fftw {

enum class EKind
{
    RealToComplex, // in place, rows padded to 2 (W / 2 + 1) floats
    ComplexToReal  // the same layout back
};

// A plan in use; while a call holds it the cache does not drop it.
class cPlan;
using PlanHandle = std::shared_ptr<const cPlan>;

// The plan of kind for width x height, made on first use on buffer (64-byte
// aligned, of the layout of kind; only its address is used). Null when FFTW
// cannot plan it.
PlanHandle plan(EKind kind, int width, int height, float* buffer);

// Executions on a buffer of the plan's layout, 64-byte aligned.
void execute(const cPlan& plan, float* buffer);

// Buffers inside the caller's work memory start at the next 64-byte
// boundary, so that every execution sees the alignment the plan was made for.
constexpr int kAlign = 64;
inline float* alignedIn(void* memory)
{
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(memory);
    return reinterpret_cast<float*>((p + kAlign - 1) / kAlign * kAlign);
}

// Plans the cache holds at most, beyond those calls hold.
constexpr int kMaxPlans = 64;
// The number of plans held now (for tests).
int cachedPlanCount();

} // namespace fftw
} // namespace ippkit

#endif
