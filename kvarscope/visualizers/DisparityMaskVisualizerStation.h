#pragma once
// "KVAR/DispMaskVisualizer": the sensor's disparity mask over the camera
// frames. The mask file "dispmask.bit" beside the played recording holds
// one bit per pixel; the pixels it excludes are tinted semi-transparent
// magenta while the "actionToggleDM" button is on.

#include "kvarscope/kvarscope_export.h"

#include "viewcore/cViscomPort.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QString>

#include <atomic>

class KVARSCOPE_EXPORT DisparityMaskVisualizerStation : public cStation
{
    Q_OBJECT

public:
    static constexpr int kMaskWidth = 640;
    static constexpr int kMaskHeight = 480;
    // One bit per pixel, rows from the top: the most the file gives.
    static constexpr int kMaskBytes = kMaskWidth * kMaskHeight / 8;
    // Bytes in memory FF 00 FF 7D: magenta with alpha 125.
    static constexpr quint32 kMaskedPixel = 0x7DFF00FFu;

    DisparityMaskVisualizerStation();
    ~DisparityMaskVisualizerStation() override;

    // Expands up to kMaskBytes of a mask file into io_mask (640 x 480,
    // 32 bits a pixel): a set bit leaves its pixel 0, a clear one, and every
    // pixel past the given bytes, gets kMaskedPixel.
    static void expandMask(const QByteArray& i_bits, cImg& io_mask);

    // For the tests.
    const cImg& getMask() const { return m_mask; }
    bool isMaskLoaded() const { return m_maskLoaded; }
    bool isShown() const { return m_shown; }

signals:
    void sigEnableButton(bool i_enable);

public slots:
    void toggleDispMask();
    void onEnableButton(bool i_enable);

private:
    void processFilenames(cBufferT<cVectorObj>* i_buffer);
    void processImage(cBufferT<cImg>* i_buffer);
    void processMsfMode(cBufferT<cMapObj>* i_buffer);

    cPortGroup<cVectorObj> m_filenamesGroup;
    cPortGroup<cImg> m_imgGroup;
    cPortGroup<cMapObj> m_msfModeGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;

    cImg m_mask;
    bool m_maskLoaded = false;
    // Written by the slot on the GUI thread, read by the image handler.
    std::atomic<bool> m_redraw{true};
    std::atomic<bool> m_shown{false};
};
