#pragma once
// A camera model whose distortion is centred on its own centre of
// distortion rather than on the principal point. Its own distortion is the
// identity; derived models supply it through the centred operations.

#include "kvarscope/camera/zuvoCamera.h"

class KVARSCOPE_EXPORT zuvoCodCamera : public zuvoCamera
{
public:
    zuvoCodCamera() = default;
    zuvoCodCamera(unsigned i_width, unsigned i_height, double i_fx, double i_fy, double i_skew, double i_cx,
                  double i_cy, double i_codX, double i_codY);

    zuvoCamera* clone() const override;
    void distort(const double i_in[2], double o_out[2]) const override;
    void undistort(const double i_in[2], double o_out[2]) const override;
    void rescale(unsigned i_width, unsigned i_height) override;
    void print() const override;
    std::string getModelName() const override { return "CodBase"; }
    std::ostream& writeIni(std::ostream& io_stream, const std::string& i_prefix) const override;
    void writeCal(zuvoCalFile& io_file) const override;
    // Adds codx, cody when the centre of distortion is estimated.
    void getParameters(cv::Mat& io_vector, int& io_index) const override;
    void setParameters(const cv::Mat& i_vector, int& io_index) override;

    // The distortion about the centre of distortion.
    virtual void distortCentred(const double i_in[2], double o_out[2]) const;
    virtual void undistortCentred(const double i_in[2], double o_out[2]) const;

    double getCodX() const { return m_codX; }
    double getCodY() const { return m_codY; }
    double& codX() { return m_codX; }
    double& codY() { return m_codY; }
    void setCodEstimated(bool i_estimated) { m_codEstimated = i_estimated; }
    bool isCodEstimated() const { return m_codEstimated; }

protected:
    // The centre of distortion in normalized coordinates.
    void codOffset(double o_offset[2]) const;

private:

    double m_codX = 0;
    double m_codY = 0;
    bool m_codEstimated = false;
};
