#pragma once
// The two rectification tables of the stereo sensor for the recording being
// played: read from the parameter folder's "vgalut", or computed from its
// "intern_640x480.ini" and the internal calibration received last. A load
// needs both a parameter folder and a record that has not been used yet.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/paramio/ParamLoaderStation.h"
#include "kvarscope/paramio/paramRecords.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"

class KVARSCOPE_EXPORT VgaLutLoaderStation : public ParamLoaderStation<int, DummyLoader>
{
public:
    VgaLutLoaderStation();
    ~VgaLutLoaderStation() override;

    // Without a pending record only notes that the folder is ready. True
    // when both tables were sent.
    bool loadParameters() override;

private:
    void onInternalParams(cBufferT<s_INTERN_RELATIVE_CALIB_t>* i_buffer);
    bool loadTables(QString& o_path, LookUpTableVGA& o_left, LookUpTableVGA& o_right);

    cPortGroup<s_INTERN_RELATIVE_CALIB_t> m_internalGroup{this, &VgaLutLoaderStation::onInternalParams,
                                                          "internalParams"};
    cOPort<LookUpTableVGA> m_left{this, QStringLiteral("lutLeft"), 50000};
    cOPort<LookUpTableVGA> m_right{this, QStringLiteral("lutRight"), 50000};
    s_INTERN_RELATIVE_CALIB_t m_internal{};
    bool m_reloadPending = false;
    bool m_folderReady = false;
};
