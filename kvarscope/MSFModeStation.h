#pragma once
// "KVAR/MSFMode": recordings that come with a stitched image show that image
// in place of the camera view. While such a recording plays, the calibration
// records get the principal point of the recording's correction file and no
// mounting angles; otherwise images and records pass unchanged. The mode
// goes out on "msfModeInfo" for the visualizers.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/sensorParamRecords.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

class QDir;

class KVARSCOPE_EXPORT MSFModeStation : public cStation
{
    Q_OBJECT

public:
    MSFModeStation();
    ~MSFModeStation() override;

    // For the tests.
    bool isMsfActive() const { return m_msfActive; }

private:
    void processFiles();
    void processImage(cBufferT<cImg>* i_image);

    // Sets the working records from the correction file of the folder, when
    // it has exactly one whose first line holds exactly two numbers.
    void applyCorrection(const QDir& i_paramFolder, s_INTERN_RELATIVE_CALIB_t& io_internal,
                         sIP_ExtCalib_Params_t& io_external) const;

    cPortGroup<sIP_ExtCalib_Params_t, s_INTERN_RELATIVE_CALIB_t, cVectorObj> m_fileGroup{
        this, &MSFModeStation::processFiles, "externalParams", "internalParams", "videoFilenames"};
    cPortGroup<cImg> m_imgGroup{this, &MSFModeStation::processImage, "img"};
    cOPort<cImg> m_img{this, QStringLiteral("img"), 5};
    cOPort<s_INTERN_RELATIVE_CALIB_t> m_internalParams{this, QStringLiteral("internalParams"), 50000};
    cOPort<sIP_ExtCalib_Params_t> m_externalParams{this, QStringLiteral("externalParams"), 50000};
    cOPort<cMapObj> m_msfModeInfo{this, QStringLiteral("msfModeInfo"), 50000};

    cImg m_lastImage;
    cImg m_stitchedImage;
    bool m_msfActive = false;
};
