/*
 * Produces the left and right rectification tables once a parameter folder and a fresh calibration
 * record have both arrived, in either order. The base's startLoading announces the folder by
 * calling loadParameters, while onInternalParams stores the record and may call the same method;
 * two flags let whichever comes second start the load. loadTables picks the source file, and both
 * tables are sent with the video's stamp.
 */
#include "kvarscope/paramio/VgaLutLoaderStation.h"

#include "kvarscope/zuvoCalib/vgaLutLoader.h"

#include "flowcore/cPortGroup_impl.h"

#include <QDir>
#include <QFileInfo>

VgaLutLoaderStation::VgaLutLoaderStation()
{
    // A load started by either group sends both tables.
    registerRecordOutputs({&m_out, &m_left, &m_right});
    // The base knows only its own two groups, so this one has to declare its outputs itself.
    m_internalGroup.registerOutPorts({&m_left, &m_right});
}

VgaLutLoaderStation::~VgaLutLoaderStation() = default;

void VgaLutLoaderStation::onInternalParams(cBufferT<s_INTERN_RELATIVE_CALIB_t>* i_buffer)
{
    if (!i_buffer)
        return;
    m_internal = i_buffer->getValue();
    m_reloadPending = true;
    if (m_folderReady)
        loadParameters();
}

bool VgaLutLoaderStation::loadTables(QString& o_path, LookUpTableVGA& o_left, LookUpTableVGA& o_right)
{
    const QDir folder(getParamFolder());
    o_path = folder.filePath(QStringLiteral("vgalut"));
    // An existing "vgalut" decides the outcome: if it cannot be loaded, the ini file is not tried.
    if (QFileInfo::exists(o_path)) {
        const bool ok = loadVgaLutFiles(o_path, o_left, o_right);
        m_info << "Using vgalut for rectification: " << o_path;
        m_info.endMessage("VgaLutLoaderStation", __LINE__);
        return ok;
    }
    o_path = folder.filePath(QStringLiteral("intern_640x480.ini"));
    if (!QFileInfo::exists(o_path))
        return false;
    const bool ok = loadLutFromStereoIni(o_path, m_internal, o_left, o_right);
    m_info << "Using ini-file for rectification: " << o_path;
    m_info.endMessage("VgaLutLoaderStation", __LINE__);
    return ok;
}

bool VgaLutLoaderStation::loadParameters()
{
    if (!m_reloadPending) {
        m_folderReady = true;
        return true;
    }
    // Used up before the load, so a failed load is not repeated until another record arrives.
    m_reloadPending = false;
    LookUpTableVGA left;
    LookUpTableVGA right;
    QString path;
    // A folder that was never found has no tables: "" would resolve to the
    // working folder.
    if (getParamFolder().isEmpty() || !loadTables(path, left, right)) {
        m_error << "Failed loading lut file(s). I was looking in following directories: ";
        m_error.endMessage("VgaLutLoaderStation", __LINE__);
        m_error << getParamFolder();
        m_error.endMessage("VgaLutLoaderStation", __LINE__);
        return false;
    }
    setLoadedFile(path);
    const cBufferStamp stamp = getVideoStamp();
    m_left.send(std::move(left), stamp);
    m_right.send(std::move(right), stamp);
    return true;
}
