#pragma once
// The axis order of three Euler angles and the whole-degree offsets that
// rotations are read and written with, as in the texts "XYZ" or "X90YZ-45".

#include "kvarscope/kvarscope_export.h"

#include <array>
#include <string>

class KVARSCOPE_EXPORT zuvoEulerOrder
{
public:
    zuvoEulerOrder(int i_firstAxis, bool i_parity, bool i_repetition, int i_offset0, int i_offset1, int i_offset2);
    // Axis numbers 0 = X, 1 = Y, 2 = Z of the three angles.
    static zuvoEulerOrder fromAxes(int i_axis0, int i_axis1, int i_axis2, int i_offset0, int i_offset1,
                                   int i_offset2);
    explicit zuvoEulerOrder(const std::string& i_text);

    // 0, 1, 2: the axis of that angle; -1: the axis that is neither the
    // first nor the second; any other index: the first axis.
    int axis(int i_index) const;
    bool parity() const { return m_parity; }
    bool repetition() const { return m_repetition; }
    // The offset of angle i_index in radians.
    double offset(int i_index) const;
    std::string toText() const;

private:
    int m_firstAxis = 0;
    bool m_parity = false;
    bool m_repetition = false;
    std::array<int, 3> m_offsets{{0, 0, 0}};
};
