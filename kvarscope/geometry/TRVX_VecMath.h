#pragma once
// 3 x 3 matrices (row by row) and 3-vectors of the sensor geometry.

#include "kvarscope/geometry/TRVX_Types.h"
#include "kvarscope/kvarscope_export.h"

// C = A · B; C may be A or B.
KVARSCOPE_EXPORT void TRVX_Mat3Mul(const float A[9], const float B[9], float C[9]);
// r = M v
KVARSCOPE_EXPORT void TRVX_Mat3MulVec(const float M[9], const TRVX_Vec3& v, TRVX_Vec3& r);
// T = Mᵀ; T may be M.
KVARSCOPE_EXPORT void TRVX_Mat3Transpose(const float M[9], float T[9]);
KVARSCOPE_EXPORT void TRVX_Mat3Copy(const float M[9], float C[9]);
KVARSCOPE_EXPORT void TRVX_Vec3Add(const TRVX_Vec3& a, const TRVX_Vec3& b, TRVX_Vec3& r);
// r = a - b
KVARSCOPE_EXPORT void TRVX_Vec3Sub(const TRVX_Vec3& a, const TRVX_Vec3& b, TRVX_Vec3& r);
