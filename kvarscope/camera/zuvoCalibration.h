#pragma once
// One camera model with its pose. The record owns its camera; copies clone
// it.

#include "kvarscope/camera/zuvoCamera.h"
#include "kvarscope/camera/zuvoPosition.h"

#include <memory>

class KVARSCOPE_EXPORT zuvoCalibration
{
public:
    // An f-theta camera with default parameters at the identity pose.
    zuvoCalibration();
    zuvoCalibration(const zuvoCalibration& i_other);
    zuvoCalibration(const zuvoCamera& i_camera, const zuvoPosition& i_position);
    virtual ~zuvoCalibration();
    zuvoCalibration& operator=(const zuvoCalibration& i_other);

    zuvoCamera* getCamera() { return m_camera.get(); }
    const zuvoCamera* getCamera() const { return m_camera.get(); }
    zuvoPosition& getPosition() { return m_position; }
    const zuvoPosition& getPosition() const { return m_position; }

    void projectWorldPoint(const double i_point[3], double o_pixel[2]) const;
    void print() const;

private:
    std::unique_ptr<zuvoCamera> m_camera;
    zuvoPosition m_position;
};
