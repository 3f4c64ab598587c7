#include "kvarscope/camera/zuvoTableRows.h"

#include "kvarscope/camera/zuvoFThetaLens.h"
#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"

#include <typeinfo>

// Built for AVX-512, AVX2 and the baseline, the loader picking one; the same
// arithmetic in each, and no fused multiply-add, so all give the same bits.
// Not under ThreadSanitizer, whose instrumented dispatcher would run while
// the loader relocates the library, before the sanitizer is set up.
#if defined(__SANITIZE_THREAD__)
#define ZUVO_WIDE
#else
#define ZUVO_WIDE __attribute__((target_clones("avx512f", "avx2", "default"), flatten))
#endif

namespace zuvoTableRows {

namespace {

// The operations and their order are those of zuvoCamera::projectPoint
// over the point that buildMaps sets up, model by model.
template <Lens::EModel Model>
inline void projectRow(const Lens& l, const float* a, int row, int width, float* o_x, float* o_y)
{
    // Locals, so that no store into the row can change them.
    const float fr = float(row), ax = a[0], ay = a[3], az = a[6];
    const double x0 = a[1] * fr + a[2], y0 = a[4] * fr + a[5], z0 = a[7] * fr + a[8];
    const double fx = l.fx, fy = l.fy, skew = l.skew, cx = l.cx, cy = l.cy;
    const double offsetX = l.offsetX, offsetY = l.offsetY, k0 = l.k0, k1 = l.k1;
#pragma omp simd
    for (int column = 0; column < width; ++column) {
        const float fc = float(column);
        const double inverse = 1.0 / (az * fc + z0);
        double x = (ax * fc + x0) * inverse, y = (ay * fc + y0) * inverse;
        if constexpr (Model == Lens::Cod) {
            x = (x - offsetX) + offsetX;
            y = (y - offsetY) + offsetY;
        } else if constexpr (Model == Lens::FTheta) {
            double dx, dy;
            zuvoFThetaLens::distortCentred(k0, k1, x - offsetX, y - offsetY, dx, dy);
            x = dx + offsetX;
            y = dy + offsetY;
        }
        // Stored in single precision, less the own coordinate.
        o_x[column] = float(fx * x + skew * y + cx) - fc;
        o_y[column] = float(fy * y + cy) - fr;
    }
}

template <Lens::EModel Model>
inline void projectRows(const Lens& l, const float* a, cv::Mat& o_mapX, cv::Mat& o_mapY)
{
    for (int row = 0; row < o_mapX.rows; ++row)
        projectRow<Model>(l, a, row, o_mapX.cols, o_mapX.ptr<float>(row), o_mapY.ptr<float>(row));
}

ZUVO_WIDE void pinholeRows(const Lens& l, const float* a, cv::Mat& o_mapX, cv::Mat& o_mapY)
{
    projectRows<Lens::Pinhole>(l, a, o_mapX, o_mapY);
}

ZUVO_WIDE void codRows(const Lens& l, const float* a, cv::Mat& o_mapX, cv::Mat& o_mapY)
{
    projectRows<Lens::Cod>(l, a, o_mapX, o_mapY);
}

ZUVO_WIDE void fThetaRows(const Lens& l, const float* a, cv::Mat& o_mapX, cv::Mat& o_mapY)
{
    projectRows<Lens::FTheta>(l, a, o_mapX, o_mapY);
}

} // namespace

Lens lensOf(const zuvoCamera& i_camera)
{
    Lens lens;
    const std::type_info& type = typeid(i_camera);
    if (type == typeid(zuvoCamera))
        lens.model = Lens::Pinhole;
    else if (type == typeid(zuvoCodCamera))
        lens.model = Lens::Cod;
    else if (type == typeid(zuvoFThetaRadial2CodCamera))
        lens.model = Lens::FTheta;
    else
        return lens;
    lens.fx = i_camera.getFx();
    lens.fy = i_camera.getFy();
    lens.skew = i_camera.getSkew();
    lens.cx = i_camera.getCx();
    lens.cy = i_camera.getCy();
    if (lens.model != Lens::Pinhole) {
        const auto& cod = static_cast<const zuvoCodCamera&>(i_camera);
        lens.offsetX = (cod.getCodX() - cod.getCx()) / cod.getFx();
        lens.offsetY = (cod.getCodY() - cod.getCy()) / cod.getFy();
    }
    if (lens.model == Lens::FTheta) {
        const auto& fTheta = static_cast<const zuvoFThetaRadial2CodCamera&>(i_camera);
        lens.k0 = fTheta.getK0();
        lens.k1 = fTheta.getK1();
    }
    return lens;
}

void fillMaps(const Lens& i_lens, const float i_a[9], cv::Mat& o_mapX, cv::Mat& o_mapY)
{
    switch (i_lens.model) {
    case Lens::Pinhole:
        pinholeRows(i_lens, i_a, o_mapX, o_mapY);
        break;
    case Lens::Cod:
        codRows(i_lens, i_a, o_mapX, o_mapY);
        break;
    case Lens::FTheta:
        fThetaRows(i_lens, i_a, o_mapX, o_mapY);
        break;
    case Lens::None:
        break;
    }
}

} // namespace zuvoTableRows
