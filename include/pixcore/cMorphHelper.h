#pragma once
// The structuring elements of the morphology stations: the shapes by name,
// and the bytes of an element (non-zero members, row-major) with its size.

#include "pixcore/pixcore_export.h"

#include "basecore/cMatrix.h"

#include <ipp/ippi.h>

#include <QObject>
#include <QVarLengthArray>

class PIXCORE_EXPORT cMorphHelper
{
    Q_GADGET

public:
    enum EMorphShape
    {
        DiamondShape = 0,
        DiskShape = 1,
        PairShape = 2,
        RectangleShape = 3,
        SquareShape = 4,
        CrossShape = 5,
        UserShape = 6
    };
    Q_ENUM(EMorphShape)

    cMorphHelper() = delete;
};

// The element of a built-in shape from its two parameters, passed in width
// and height; they come back as the element's size. A parameter the shape
// uses that is negative, or a size beyond an int, gives the empty 0 x 0
// element, which the kit's size query refuses.
PIXCORE_EXPORT void createShapeMask(int shape, int& width, int& height, QVarLengthArray<Ipp8u, 256>& mask);

// The element of a matrix, columns wide and rows high; positive values are
// members (saturated to bytes). A matrix without rows or columns gives the
// empty 0 x 0 element.
PIXCORE_EXPORT void createUserMask(const cMatrix<int>& matrix, IppiSize& size, QVarLengthArray<Ipp8u, 256>& mask);
