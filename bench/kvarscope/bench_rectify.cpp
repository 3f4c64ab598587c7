// Rectifying a 640 x 480 f-theta stereo pair against OpenCV on the same
// intrinsics and relative pose, with a k1/k2 lens model that matches the
// f-theta one to fourth order: the whole set-up (zuvoRectify's constructor
// against stereoRectify and two initUndistortRectifyMap), the tables alone,
// and the sensor's tables from its ini file (loadLutFromStereoIni: the ini
// read, the rectification and the 12.4 tables, against stereoRectify, two
// initUndistortRectifyMap and two convertMaps to OpenCV's fixed-point maps).
// Argument 0 runs OpenCV on one thread, 1 on its default threads.

#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoRectify.h"
#include "kvarscope/zuvoCalib/vgaLutLoader.h"

#include "benchPeer.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QString>
#include <QTemporaryDir>

#include <chrono>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kK0 = -0.08, kK1 = 0.006;

zuvoFThetaRadial2CodCamera fThetaCamera(double i_fx, double i_cx)
{
    return zuvoFThetaRadial2CodCamera(kWidth, kHeight, i_fx, i_fx + 1.5, 0, i_cx, 241.25, kK0, kK1, i_cx, 241.25);
}

struct Pair
{
    zuvoStereoCamera stereo;
    cv::Mat k[2];
    cv::Mat distortion;
    cv::Mat r, t;
};

Pair makePair()
{
    const zuvoFThetaRadial2CodCamera left = fThetaCamera(400, 322.5), right = fThetaCamera(404, 318.5);
    zuvoPosition relative;
    const double om[3] = {0.01, -0.02, 0.003};
    relative.getRotation().setRotationVector(om);
    relative.getTranslation() = zuvoTranslation(-0.12, 0.0005, -0.00125);
    Pair pair{zuvoStereoCamera(left, right, relative), {}, cv::Mat(), cv::Mat(), cv::Mat()};
    left.getCameraMatrix(pair.k[0]);
    right.getCameraMatrix(pair.k[1]);
    // atan(r) (1 + k0 r^2 + k1 r^4) = r (1 + (k0 - 1/3) r^2 + (k1 - k0/3 + 1/5) r^4) + ...
    pair.distortion = (cv::Mat_<double>(1, 4) << kK0 - 1.0 / 3, kK1 - kK0 / 3 + 0.2, 0, 0);
    cv::Rodrigues(cv::Mat(cv::Vec3d(om[0], om[1], om[2])), pair.r);
    pair.t = cv::Mat(cv::Vec3d(-0.12, 0.0005, -0.00125));
    return pair;
}

void openCvSetUp(const Pair& i_pair, cv::Mat o_maps[4])
{
    cv::Mat r1, r2, p1, p2, q;
    const cv::Size size(kWidth, kHeight);
    cv::stereoRectify(i_pair.k[0], i_pair.distortion, i_pair.k[1], i_pair.distortion, size, i_pair.r, i_pair.t, r1,
                      r2, p1, p2, q, 0);
    cv::initUndistortRectifyMap(i_pair.k[0], i_pair.distortion, r1, p1, size, CV_32FC1, o_maps[0], o_maps[1]);
    cv::initUndistortRectifyMap(i_pair.k[1], i_pair.distortion, r2, p2, size, CV_32FC1, o_maps[2], o_maps[3]);
}

void useThreads(benchmark::State& state)
{
    cv::setNumThreads(state.range(0) == 0 ? 1 : -1);
    zuvoLog::setVerbosity(0);
}

void BM_RectificationSetUp(benchmark::State& state)
{
    useThreads(state);
    const Pair pair = makePair();
    cv::Mat maps[4];
    benchpeer::runWithPeer(
        state, "stereoRectify + 2 initUndistortRectifyMap",
        [&] {
            const zuvoRectify rectify(pair.stereo, 1.0, true);
            benchmark::DoNotOptimize(rectify.lookUpTable().map(1, 1).data);
        },
        [&] {
            openCvSetUp(pair, maps);
            benchmark::DoNotOptimize(maps[3].data);
        });

    // Where the set-up's time goes.
    using Clock = std::chrono::steady_clock;
    zuvoRectify rectify(pair.stereo, 1.0, true);
    constexpr int kRounds = 5;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        benchmark::DoNotOptimize(rectify.computeRectification(true, 1.0));
    const double compute = std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
    start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        benchmark::DoNotOptimize(rectify.buildMaps());
    const double build = std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
    state.counters["compute_us"] = compute * 1e6;
    state.counters["buildMaps_us"] = build * 1e6;
}

void BM_BuildMapsPerPixel(benchmark::State& state)
{
    useThreads(state);
    const Pair pair = makePair();
    zuvoRectify rectify(pair.stereo, 1.0, true);
    cv::Mat r1, r2, p1, p2, q;
    cv::stereoRectify(pair.k[0], pair.distortion, pair.k[1], pair.distortion, cv::Size(kWidth, kHeight), pair.r,
                      pair.t, r1, r2, p1, p2, q, 0);
    cv::Mat maps[4];
    benchpeer::runWithPeer(
        state, "2 initUndistortRectifyMap",
        [&] { benchmark::DoNotOptimize(rectify.buildMaps()); },
        [&] {
            const cv::Size size(kWidth, kHeight);
            cv::initUndistortRectifyMap(pair.k[0], pair.distortion, r1, p1, size, CV_32FC1, maps[0], maps[1]);
            cv::initUndistortRectifyMap(pair.k[1], pair.distortion, r2, p2, size, CV_32FC1, maps[2], maps[3]);
            benchmark::DoNotOptimize(maps[3].data);
        });
    // Both sides fill two tables of the same pixels.
    state.counters["peer_ns_per_pixel"] = state.counters["peer_us"] * 1e3 / (2.0 * kWidth * kHeight);
}

void BM_LutFromStereoIni(benchmark::State& state)
{
    useThreads(state);
    const Pair pair = makePair();
    QTemporaryDir dir;
    const QString ini = dir.filePath("intern_640x480.ini");
    if (!pair.stereo.saveIniFile(ini.toStdString())) {
        state.SkipWithError("the ini file could not be written");
        return;
    }
    // The sensor's focal length is the pair's mean: scale 1, as OpenCV's.
    s_INTERN_RELATIVE_CALIB_t internal{};
    internal.pxFocalLength = int32_t(256 * (400 + 401.5 + 404 + 405.5) / 4);
    // Both sides keep their fixed-point tables and make the float tables
    // anew on each call.
    LookUpTableVGA left, right;
    cv::Mat fixed[4];
    benchpeer::runWithPeer(
        state, "stereoRectify + 2 initUndistortRectifyMap + 2 convertMaps",
        [&] { benchmark::DoNotOptimize(loadLutFromStereoIni(ini, internal, left, right)); },
        [&] {
            cv::Mat maps[4];
            openCvSetUp(pair, maps);
            cv::convertMaps(maps[0], maps[1], fixed[0], fixed[1], CV_16SC2);
            cv::convertMaps(maps[2], maps[3], fixed[2], fixed[3], CV_16SC2);
            benchmark::DoNotOptimize(fixed[3].data);
        });
}

BENCHMARK(BM_RectificationSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMapsPerPixel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LutFromStereoIni)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
