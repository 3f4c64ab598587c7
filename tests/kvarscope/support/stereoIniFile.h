#pragma once
// A stereo ini file of two equal f-theta cameras, 640 x 480, whose mean
// focal length is 400.75 pixels, slightly turned against each other.

#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"
#include "kvarscope/camera/zuvoStereoCamera.h"

#include <string>

namespace kvartest {

constexpr double kStereoIniMeanFocal = 400.75;

inline bool writeStereoIni(const std::string& i_fileName)
{
    const zuvoFThetaRadial2CodCamera camera(640, 480, 400.0, 401.5, 0, 322.5, 238.75, -0.08, 0.006, 320, 240);
    zuvoPosition relative;
    const double om[3] = {0.01, 0.02, -0.01};
    relative.getRotation().setRotationVector(om);
    const double t[3] = {-0.12, 0.001, 0.002};
    relative.getTranslation() = zuvoTranslation(t);
    return zuvoStereoCamera(camera, camera, relative).saveIniFile(i_fileName);
}

} // namespace kvartest
