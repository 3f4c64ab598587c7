#pragma once
// Shrinks an image so that both sides are multiples of 8, the block size of
// the sensor's own processing; images that already fit pass shared.

#include "kvarscope/kvarscope_export.h"

#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"

class KVARSCOPE_EXPORT ImageScaler8Station : public cStation
{
    Q_OBJECT

public:
    ImageScaler8Station();
    ~ImageScaler8Station() override;

private:
    void process(cBufferT<cImg>* i_img);

    cPortGroup<cImg> m_group{this, &ImageScaler8Station::process, "img"};
    cOPort<cImg> m_out{this, QStringLiteral("img"), 5};
};
