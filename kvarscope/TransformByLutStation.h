#pragma once
// Rectifies a stream of camera images with the table received last, one
// station per camera. A table also carries a parameter map that can switch
// the station off.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

#include "basecore/cMapObj.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

class KVARSCOPE_EXPORT TransformByLutStation : public cStation
{
    Q_OBJECT

public:
    static constexpr int kRowDeviationLimit = 60;

    TransformByLutStation();
    ~TransformByLutStation() override;

    // The prepared copy of the last table.
    const LookUpTableVGA& getLut() const { return m_lut; }

private:
    void processImage(cBufferT<cImg>* i_img);
    void processTable();
    // False when the table refuses the image.
    bool remapInput(cImg& o_output) const;

    cPortGroup<cImg> m_imageGroup{this, &TransformByLutStation::processImage, "img"};
    cPortGroup<LookUpTableVGA, cMapObj> m_tableGroup;
    cOPort<cImg> m_out{this, QStringLiteral("img"), 5};
    cImg m_input;
    LookUpTableVGA m_lut;
    bool m_active = true;
    bool m_lutReceived = false;
};
