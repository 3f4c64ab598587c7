/*
 * Holds a camera through its base class with a pose beside it, and chains the two to project a
 * world point. Copies go through clone, so the record needs no knowledge of the concrete model.
 */
#include "kvarscope/camera/zuvoCalibration.h"

#include "kvarscope/camera/zuvoFThetaRadial2CodCamera.h"

zuvoCalibration::zuvoCalibration() : m_camera(std::make_unique<zuvoFThetaRadial2CodCamera>()) {}

zuvoCalibration::zuvoCalibration(const zuvoCalibration& i_other)
    : m_camera(i_other.m_camera->clone()), m_position(i_other.m_position)
{
}

zuvoCalibration::zuvoCalibration(const zuvoCamera& i_camera, const zuvoPosition& i_position)
    : m_camera(i_camera.clone()), m_position(i_position)
{
}

zuvoCalibration::~zuvoCalibration() = default;

zuvoCalibration& zuvoCalibration::operator=(const zuvoCalibration& i_other)
{
    if (this != &i_other) {
        // The clone is made before reset deletes the old camera, so a clone that throws leaves
        // this record unchanged.
        m_camera.reset(i_other.m_camera->clone());
        m_position = i_other.m_position;
    }
    return *this;
}

void zuvoCalibration::projectWorldPoint(const double i_point[3], double o_pixel[2]) const
{
    double inCamera[3];
    m_position.worldToCamera(i_point, inCamera);
    m_camera->projectPoint(inCamera, o_pixel);
}

void zuvoCalibration::print() const
{
    m_position.print();
    m_camera->print();
}
