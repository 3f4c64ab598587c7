/*
 * Maps each sample type to the matching signal call of the kit and returns its status unchanged,
 * so that runCycle's sendSamples can decide whether the cycle succeeded. The destination pointer
 * picks the overload, and a sample type without one does not compile. Nothing is kept between
 * calls: tones and triangles carry on through the caller's phase, while the other two families
 * start anew each time.
 */
#pragma once
// The kit's generator of each sample type, under one name per family, so
// that the station templates call the right one by overload.

#include "basecore/cComplex.h"

#include <ipp/ipps.h>

// This compares sizes only; the casts below also rely on the real part lying before the imaginary
// part, as in the kit's types.
static_assert(sizeof(cComplex<float>) == sizeof(Ipp32fc) && sizeof(cComplex<double>) == sizeof(Ipp64fc),
              "complex samples are handed to the kit as its own complex type");

namespace generatorKernels {

// The magnitude has the sample's own type, and without a phase argument each call begins the
// signal again at its first sample.
inline IppStatus jaehne(unsigned char* o_dst, int i_len, unsigned char i_magn) { return ippsVectorJaehne_8u(o_dst, i_len, i_magn); }
inline IppStatus jaehne(unsigned short* o_dst, int i_len, unsigned short i_magn) { return ippsVectorJaehne_16u(o_dst, i_len, i_magn); }
inline IppStatus jaehne(short* o_dst, int i_len, short i_magn) { return ippsVectorJaehne_16s(o_dst, i_len, i_magn); }
inline IppStatus jaehne(int* o_dst, int i_len, int i_magn) { return ippsVectorJaehne_32s(o_dst, i_len, i_magn); }
inline IppStatus jaehne(float* o_dst, int i_len, float i_magn) { return ippsVectorJaehne_32f(o_dst, i_len, i_magn); }
inline IppStatus jaehne(double* o_dst, int i_len, double i_magn) { return ippsVectorJaehne_64f(o_dst, i_len, i_magn); }

// The 16-bit and single-precision ramps take single-precision arguments.
inline IppStatus slope(unsigned short* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_16u(o_dst, i_len, float(i_offset), float(i_slope)); }
inline IppStatus slope(short* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_16s(o_dst, i_len, float(i_offset), float(i_slope)); }
// The 32-bit integer ramps stay in double, which holds every 32-bit integer exactly; as a float,
// an offset of 16777217 would become 16777216.
inline IppStatus slope(int* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_32s(o_dst, i_len, i_offset, i_slope); }
inline IppStatus slope(unsigned int* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_32u(o_dst, i_len, i_offset, i_slope); }
inline IppStatus slope(float* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_32f(o_dst, i_len, float(i_offset), float(i_slope)); }
inline IppStatus slope(double* o_dst, int i_len, double i_offset, double i_slope) { return ippsVectorSlope_64f(o_dst, i_len, i_offset, i_slope); }

// The phase is that of the first sample on entry and of the sample after the block on return. At
// frequency 0.25 a wave takes 4 samples, so 5 samples from phase 0 leave a quarter turn, pi/2, and
// the next block joins without a jump.
inline IppStatus tone(short* o_dst, int i_len, short i_magn, float i_freq, float* io_phase) { return ippsTone_16s(o_dst, i_len, i_magn, i_freq, io_phase, ippAlgHintNone); }
inline IppStatus tone(float* o_dst, int i_len, float i_magn, float i_freq, float* io_phase) { return ippsTone_32f(o_dst, i_len, i_magn, i_freq, io_phase, ippAlgHintNone); }
inline IppStatus tone(double* o_dst, int i_len, double i_magn, double i_freq, double* io_phase) { return ippsTone_64f(o_dst, i_len, i_magn, i_freq, io_phase, ippAlgHintNone); }
// Complex samples keep a real magnitude and a real phase; i_len counts complex samples, not their
// floats.
inline IppStatus tone(cComplex<float>* o_dst, int i_len, float i_magn, float i_freq, float* io_phase) { return ippsTone_32fc(reinterpret_cast<Ipp32fc*>(o_dst), i_len, i_magn, i_freq, io_phase, ippAlgHintNone); }
inline IppStatus tone(cComplex<double>* o_dst, int i_len, double i_magn, double i_freq, double* io_phase) { return ippsTone_64fc(reinterpret_cast<Ipp64fc*>(o_dst), i_len, i_magn, i_freq, io_phase, ippAlgHintNone); }

// The phase pointer must match exactly, since pointers do not convert as numbers do: 16-bit
// samples therefore need stations whose P is float.
inline IppStatus triangle(short* o_dst, int i_len, short i_magn, float i_freq, float i_asym, float* io_phase) { return ippsTriangle_16s(o_dst, i_len, i_magn, i_freq, i_asym, io_phase); }
inline IppStatus triangle(float* o_dst, int i_len, float i_magn, float i_freq, float i_asym, float* io_phase) { return ippsTriangle_32f(o_dst, i_len, i_magn, i_freq, i_asym, io_phase); }
inline IppStatus triangle(double* o_dst, int i_len, double i_magn, double i_freq, double i_asym, double* io_phase) { return ippsTriangle_64f(o_dst, i_len, i_magn, i_freq, i_asym, io_phase); }
inline IppStatus triangle(cComplex<float>* o_dst, int i_len, float i_magn, float i_freq, float i_asym, float* io_phase) { return ippsTriangle_32fc(reinterpret_cast<Ipp32fc*>(o_dst), i_len, i_magn, i_freq, i_asym, io_phase); }
inline IppStatus triangle(cComplex<double>* o_dst, int i_len, double i_magn, double i_freq, double i_asym, double* io_phase) { return ippsTriangle_64fc(reinterpret_cast<Ipp64fc*>(o_dst), i_len, i_magn, i_freq, i_asym, io_phase); }

} // namespace generatorKernels
