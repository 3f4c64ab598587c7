/*
 * Implements the small matrix and vector arithmetic behind the projections; matrix products and
 * transposes are formed in a local array and copied out last, so the output may be an input.
 */
#include "kvarscope/geometry/TRVX_VecMath.h"

void TRVX_Mat3Mul(const float A[9], const float B[9], float C[9])
{
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
    TRVX_Mat3Copy(r, C);
}

void TRVX_Mat3MulVec(const float M[9], const TRVX_Vec3& v, TRVX_Vec3& r)
{
    // Copied first, because r.x is written while v.x is still needed, and r may be v.
    const TRVX_Vec3 in = v;
    r.x = M[0] * in.x + M[1] * in.y + M[2] * in.z;
    r.y = M[3] * in.x + M[4] * in.y + M[5] * in.z;
    r.z = M[6] * in.x + M[7] * in.y + M[8] * in.z;
}

void TRVX_Mat3Transpose(const float M[9], float T[9])
{
    const float r[9] = {M[0], M[3], M[6], M[1], M[4], M[7], M[2], M[5], M[8]};
    TRVX_Mat3Copy(r, T);
}

void TRVX_Mat3Copy(const float M[9], float C[9])
{
    for (int i = 0; i < 9; ++i)
        C[i] = M[i];
}

void TRVX_Vec3Add(const TRVX_Vec3& a, const TRVX_Vec3& b, TRVX_Vec3& r)
{
    // Each component is read before it is overwritten, so r may be a or b.
    r.x = a.x + b.x;
    r.y = a.y + b.y;
    r.z = a.z + b.z;
}

void TRVX_Vec3Sub(const TRVX_Vec3& a, const TRVX_Vec3& b, TRVX_Vec3& r)
{
    r.x = a.x - b.x;
    r.y = a.y - b.y;
    r.z = a.z - b.z;
}
