#pragma once
// The f-theta lens model with two radial terms about the centre of
// distortion: a centred ideal radius r images at atan(r) (1 + k0 r^2 + k1 r^4).

#include "kvarscope/camera/zuvoCodCamera.h"

class KVARSCOPE_EXPORT zuvoFThetaRadial2CodCamera : public zuvoCodCamera
{
public:
    zuvoFThetaRadial2CodCamera() = default;
    // The kappas come before the centre of distortion.
    zuvoFThetaRadial2CodCamera(unsigned i_width, unsigned i_height, double i_fx, double i_fy, double i_skew,
                               double i_cx, double i_cy, double i_k0, double i_k1, double i_codX, double i_codY);

    zuvoCamera* clone() const override;
    void print() const override;
    std::string getModelName() const override { return "FThetaRadial2Cod"; }
    std::ostream& writeIni(std::ostream& io_stream, const std::string& i_prefix) const override;
    void writeCal(zuvoCalFile& io_file) const override;
    void getParameters(cv::Mat& io_vector, int& io_index) const override;
    void setParameters(const cv::Mat& i_vector, int& io_index) override;
    void distortCentred(const double i_in[2], double o_out[2]) const override;
    void distortPoints(const double* i_x, const double* i_y, double* o_x, double* o_y, int i_count) const override;
    // Newton's method on the radius: at most 100 steps, until a step is no
    // longer than 1e-6.
    void undistortCentred(const double i_in[2], double o_out[2]) const override;

    double getK0() const { return m_k0; }
    double getK1() const { return m_k1; }
    double& k0() { return m_k0; }
    double& k1() { return m_k1; }

private:
    double m_k0 = 0;
    double m_k1 = 0;
};

KVARSCOPE_EXPORT double fThetaRadius(const zuvoFThetaRadial2CodCamera& i_camera, double i_radius);
