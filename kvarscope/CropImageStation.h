#pragma once
// Cuts an area of interest out of an image and places it at an anchor in a
// destination image of a chosen size, the rest filled with 0.

#include "kvarscope/kvarscope_export.h"

#include "basecore/c2DPoint.h"
#include "basecore/cRect.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

class KVARSCOPE_EXPORT CropImageStation : public cStation
{
    Q_OBJECT

public:
    CropImageStation();
    ~CropImageStation() override;

private:
    void process(cBufferT<cImg>* i_img);

    cPortGroup<cImg> m_group{this, &CropImageStation::process, "img"};
    cOPort<cImg> m_out{this, QStringLiteral("img"), 5};
    cImg m_input;
    // Reused while its size and pixel type fit.
    cImg m_output;
    bool m_active = true;
    cRect<int> m_sourceAoi{0, 0, 0, 0};
    c2DPoint<int> m_destSize{0, 0};
    c2DPoint<int> m_destAnchor{0, 0};
};
