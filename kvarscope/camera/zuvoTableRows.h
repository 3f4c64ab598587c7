#pragma once
// The maps of a rectification table, a row at a time in passes of
// straight-line arithmetic per lens model, so that the compiler vectorises
// them: for each rectified pixel (column, row), p = A (column, row, 1) is
// projected by the unrectified camera, and the maps store the source
// position minus the pixel's own coordinate. A is Rt Kinv in single
// precision, as the tables were always made. Each pixel gets the same bits
// as the camera's own projectPoint of the same point.

#include "kvarscope/kvarscope_export.h"

#include <opencv2/core.hpp>

class zuvoCamera;

namespace zuvoTableRows {

// A camera model's numbers as the rows need them.
struct Lens
{
    // None: a model the rows do not know; its rows go through the camera.
    enum EModel { None, Pinhole, Cod, FTheta };
    EModel model = None;
    double fx = 1, fy = 1, skew = 0, cx = 0, cy = 0;
    // The centre of distortion, normalized (Cod and FTheta).
    double offsetX = 0, offsetY = 0;
    double k0 = 0, k1 = 0;
};

// The exact model type decides: a derived model may distort otherwise.
KVARSCOPE_EXPORT Lens lensOf(const zuvoCamera& i_camera);

// Fills both maps (32-bit floats, all of one size) of a camera whose
// i_lens.model is not None.
KVARSCOPE_EXPORT void fillMaps(const Lens& i_lens, const float i_a[9], cv::Mat& o_mapX, cv::Mat& o_mapY);

} // namespace zuvoTableRows
