// Entry points of the image arithmetic family. Built without contraction of
// multiply and add (see CMakeLists.txt): each primitive is one rounding.
#include "arithimage.h"
#include "wide.h"

#include <ipp/ippi.h>

using namespace ippkit;

// Maps each arithmetic entry point to a template by sample type, channel layout and operation, and
// returns the template's status. The in-place entries come first and work on p; the later ones
// read s and write d. Integer entries carry a scale factor sf, by which IPP divides the result by
// 2 to the power sf before it saturates: 200 + 100 in 8 bits gives 255 with sf = 0 and 150 with sf
// = 1. Float entries have none. A lone constant is passed to the integer in-place templates by
// address, so these see a pointer for one channel as for several.
IPP_WIDE IppStatus ippiAddC_8u_C1IRSfs(Ipp8u value, Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 1, 1, IntAdd>(&value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_C1IRSfs(Ipp8u value, Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 1, 1, IntSub>(&value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiMulC_8u_C1IRSfs(Ipp8u value, Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 1, 1, IntMul>(&value, p, step, roi, sf); }
// The two numbers are the samples in a pixel and the samples worked on. Here both are 3, with one
// constant for each channel.
IPP_WIDE IppStatus ippiAddC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 3, 3, IntAdd>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 3, 3, IntSub>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiMulC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 3, 3, IntMul>(value, p, step, roi, sf); }
// Four samples to a pixel but three worked on: the fourth channel keeps its contents. The constant
// has only three elements, so a second argument of 4 would call for one that is not there.
IPP_WIDE IppStatus ippiAddC_8u_AC4IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 3, IntAdd>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_AC4IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 3, IntSub>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiMulC_8u_AC4IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 3, IntMul>(value, p, step, roi, sf); }
// The same pixel layout as AC4, but the fourth channel is changed too, so the caller must supply
// four constants.
IPP_WIDE IppStatus ippiAddC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 4, IntAdd>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 4, IntSub>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiMulC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp8u, 4, 4, IntMul>(value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiAddC_16u_C1IRSfs(Ipp16u value, Ipp16u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp16u, 1, 1, IntAdd>(&value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiSubC_16u_C1IRSfs(Ipp16u value, Ipp16u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp16u, 1, 1, IntSub>(&value, p, step, roi, sf); }
IPP_WIDE IppStatus ippiMulC_16u_C1IRSfs(Ipp16u value, Ipp16u* p, int step, IppiSize roi, int sf) { return arithConst<Ipp16u, 1, 1, IntMul>(&value, p, step, roi, sf); }
// The float entries pass the constant by value and name just the operation; type and channel count
// are not template arguments here.
IPP_WIDE IppStatus ippiAddC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi) { return arithConst32f<FltAdd>(value, p, step, roi); }
IPP_WIDE IppStatus ippiSubC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi) { return arithConst32f<FltSub>(value, p, step, roi); }
IPP_WIDE IppStatus ippiMulC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi) { return arithConst32f<FltMul>(value, p, step, roi); }
// The in-place float division, the one entry here with a test of its own before it forwards.
IPP_WIDE IppStatus ippiDivC_32f_C1IR(Ipp32f value, Ipp32f* p, int step, IppiSize roi)
{
    // Zero is reported only once the pointer and ROI have passed, so a null pointer or an empty
    // ROI keeps its own status from the call below. A bad step does not: with a zero divisor the
    // caller sees the division error first. Negative zero compares equal to 0.0f and is caught as
    // well.
    if (value == 0.0f && p != nullptr && checkRoi(roi) == ippStsNoErr)
        return ippStsDivByZeroErr;
    return arithConst32f<FltDiv>(value, p, step, roi);
}
IPP_WIDE IppStatus ippiAddC_16s_C1IRSfs(Ipp16s value, Ipp16s* p, int step, IppiSize roi, int sf) { return arithConst<Ipp16s, 1, 1, IntAdd>(&value, p, step, roi, sf); }
// Signed subtraction takes IntSubSigned where the unsigned types take IntSub. The difference of
// two Ipp16s values runs from -65535 to 65535, beyond 16 bits on both sides. A further signed
// entry should follow this one.
IPP_WIDE IppStatus ippiSubC_16s_C1IRSfs(Ipp16s value, Ipp16s* p, int step, IppiSize roi, int sf) { return arithConst<Ipp16s, 1, 1, IntSubSigned>(&value, p, step, roi, sf); }
// Integer division has its own template, with a channel count and no operation argument. These
// entries do without the IPP_WIDE mark that the float divisions carry.
IppStatus ippiDivC_8u_C1IRSfs(Ipp8u value, Ipp8u* p, int step, IppiSize roi, int sf) { return divConst<Ipp8u, 1>(&value, p, step, roi, sf); }
IppStatus ippiDivC_16u_C1IRSfs(Ipp16u value, Ipp16u* p, int step, IppiSize roi, int sf) { return divConst<Ipp16u, 1>(&value, p, step, roi, sf); }
IppStatus ippiDivC_16s_C1IRSfs(Ipp16s value, Ipp16s* p, int step, IppiSize roi, int sf) { return divConst<Ipp16s, 1>(&value, p, step, roi, sf); }
// One divisor per channel; the array length has to match the template's channel count.
IppStatus ippiDivC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* p, int step, IppiSize roi, int sf) { return divConst<Ipp8u, 3>(value, p, step, roi, sf); }
IppStatus ippiDivC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* p, int step, IppiSize roi, int sf) { return divConst<Ipp8u, 4>(value, p, step, roi, sf); }
IppStatus ippiDivC_16u_C3IRSfs(const Ipp16u value[3], Ipp16u* p, int step, IppiSize roi, int sf) { return divConst<Ipp16u, 3>(value, p, step, roi, sf); }

// From here on source and destination are separate, each with its own step. The single-channel
// template takes the constant by value, unlike arithConst above, so there is no address-of here.
IPP_WIDE IppStatus ippiAddC_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u value, Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp8u, IntAdd>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAddC_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u value, Ipp16u* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16u, IntAdd>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAddC_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s value, Ipp16s* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16s, IntAdd>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAddC_32f_C1R(const Ipp32f* s, int ss, Ipp32f value, Ipp32f* d, int ds, IppiSize roi) { return arithConst32fTo<FltAdd>(s, ss, value, d, ds, roi); }
// The multi-channel form takes the constants as a pointer and the channel count as a template
// argument. It has no separate count of worked channels, so there is no AC4 entry in this group.
IPP_WIDE IppStatus ippiAddC_8u_C3RSfs(const Ipp8u* s, int ss, const Ipp8u value[3], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 3, IntAdd>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiAddC_8u_C4RSfs(const Ipp8u* s, int ss, const Ipp8u value[4], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 4, IntAdd>(s, ss, value, d, ds, roi, sf); }
// IntSubSigned again, to match the in-place entry for the same type.
IPP_WIDE IppStatus ippiSubC_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s value, Ipp16s* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16s, IntSubSigned>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_C3RSfs(const Ipp8u* s, int ss, const Ipp8u value[3], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 3, IntSub>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiSubC_8u_C4RSfs(const Ipp8u* s, int ss, const Ipp8u value[4], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 4, IntSub>(s, ss, value, d, ds, roi, sf); }
// A product outgrows its type quickly, which is where sf matters: 300 * 400 = 120000 does not fit
// 16 unsigned bits, but with sf = 1 the result is 60000.
IPP_WIDE IppStatus ippiMulC_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u value, Ipp16u* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16u, IntMul>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMulC_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s value, Ipp16s* d, int ds, IppiSize roi, int sf) { return arithConstTo<Ipp16s, IntMul>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMulC_32f_C1R(const Ipp32f* s, int ss, Ipp32f value, Ipp32f* d, int ds, IppiSize roi) { return arithConst32fTo<FltMul>(s, ss, value, d, ds, roi); }
// Unlike arithConstTo, this template takes a pointer even for one channel, hence the address of
// value.
IppStatus ippiDivC_8u_C1RSfs(const Ipp8u* s, int ss, Ipp8u value, Ipp8u* d, int ds, IppiSize roi, int sf) { return divConstTo<Ipp8u, 1>(s, ss, &value, d, ds, roi, sf); }
IppStatus ippiDivC_16u_C1RSfs(const Ipp16u* s, int ss, Ipp16u value, Ipp16u* d, int ds, IppiSize roi, int sf) { return divConstTo<Ipp16u, 1>(s, ss, &value, d, ds, roi, sf); }
IppStatus ippiDivC_16s_C1RSfs(const Ipp16s* s, int ss, Ipp16s value, Ipp16s* d, int ds, IppiSize roi, int sf) { return divConstTo<Ipp16s, 1>(s, ss, &value, d, ds, roi, sf); }
// Goes to a division template of its own and not to arithConst32fTo with FltDiv, and makes no test
// of value before the call, unlike the in-place entry.
IPP_WIDE IppStatus ippiDivC_32f_C1R(const Ipp32f* s, int ss, Ipp32f value, Ipp32f* d, int ds, IppiSize roi) { return divConst32fTo(s, ss, value, d, ds, roi); }
IppStatus ippiDivC_8u_C3RSfs(const Ipp8u* s, int ss, const Ipp8u value[3], Ipp8u* d, int ds, IppiSize roi, int sf) { return divConstTo<Ipp8u, 3>(s, ss, value, d, ds, roi, sf); }
IppStatus ippiDivC_8u_C4RSfs(const Ipp8u* s, int ss, const Ipp8u value[4], Ipp8u* d, int ds, IppiSize roi, int sf) { return divConstTo<Ipp8u, 4>(s, ss, value, d, ds, roi, sf); }
// Same template and constant layout as the AddC and SubC entries with three and four channels;
// only the operation differs.
IPP_WIDE IppStatus ippiMulC_8u_C3RSfs(const Ipp8u* s, int ss, const Ipp8u value[3], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 3, IntMul>(s, ss, value, d, ds, roi, sf); }
IPP_WIDE IppStatus ippiMulC_8u_C4RSfs(const Ipp8u* s, int ss, const Ipp8u value[4], Ipp8u* d, int ds, IppiSize roi, int sf) { return arithConstToChannels<Ipp8u, 4, IntMul>(s, ss, value, d, ds, roi, sf); }
