/*
 * Two port groups drive this station, and m_msfActive with m_stitchedImage carries the outcome of
 * one to the other. Calibration records with a file list run processFiles, which looks beside the
 * video for a single image file and, when it finds one, loads it and has applyCorrection edit
 * local copies of the records before they are sent. Each camera image runs processImage, which
 * forwards either the loaded image or the input itself. A file list must therefore be handled
 * before the images it is meant to affect.
 */
#include "kvarscope/MSFModeStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/parameterFolder.h"
#include "kvarscope/paramio/paramNumbers.h"

#include "basecore/cTracer.h"

#include "flowcore/cPortGroup_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

void traceError(const QString& i_text)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::MsfModeError);
    error << i_text;
    error.endMessage(__FILE__, __LINE__);
}

// The file names are matched without regard to case; only the listing
// names files, never their contents.
QStringList filesMatching(const QDir& i_folder, const QStringList& i_patterns)
{
    // Name filters are set on the QDir itself, so a copy is needed to leave the caller's folder as
    // it is. The result holds bare names, which callers join with absoluteFilePath.
    QDir folder(i_folder);
    folder.setNameFilters(i_patterns);
    folder.setFilter(QDir::Files);
    return folder.entryList();
}

// A part that is no number, wholly read in the C locale, counts as 0; the
// pixel value in sixteenths is cut toward zero.
qint32 sixteenths(const QString& i_part)
{
    const paramio::cParsedFloat parsed = paramio::parseDouble(i_part.toLatin1().constData());
    // A NaN has to be stopped here, since it would fail both range tests below and reach the cast.
    if (!parsed.ok || !std::isfinite(parsed.value))
        return 0;
    const double scaled = std::trunc(parsed.value * 16.0);
    // The limits are tested on the double because casting a value outside the qint32 range is
    // undefined. "320.55" scales to 5128.8 and gives 5128; "-0.1" scales to -1.6 and gives -1.
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return qint32(scaled);
}

} // namespace

MSFModeStation::MSFModeStation()
{
    m_fileGroup.registerOutPorts({&m_internalParams, &m_externalParams, &m_msfModeInfo});
    m_imgGroup.registerOutPorts({&m_img});
}

MSFModeStation::~MSFModeStation() = default;

void MSFModeStation::processFiles()
{
    // Cleared first, so that a return before the image search leaves the camera view on and not
    // the still image of the previous recording.
    m_msfActive = false;
    // The two records are taken by value because applyCorrection changes them; the list is only
    // read.
    sIP_ExtCalib_Params_t external = m_fileGroup.getValue<0>();
    s_INTERN_RELATIVE_CALIB_t internal = m_fileGroup.getValue<1>();
    const cVectorObj& files = m_fileGroup.getValue<2>();

    if (files.getNumEntries() == 0) {
        traceError(QStringLiteral("Empty object received in port: ") + m_fileGroup.getPortsDescription());
        return;
    }
    const QString extractError = QStringLiteral("Could not extract videopath from obj[0]: ");
    const cObj* first = files.getSubObject(0u);
    if (!first || first->getNumEntries() == 0) {
        traceError(extractError + files.toString(true));
        return;
    }
    const cObj* pathNode = first->getSubObject(0u);
    QString videoFile;
    if (!pathNode || !pathNode->getValue<QString>(videoFile)) {
        traceError(extractError + first->toString(true));
        return;
    }

    QDir paramFolder;
    if (!kvarscope::findParameterFolder(videoFile, kvarscope::defaultParameterFolderSuffix(), paramFolder))
        return;

    const QDir recordingFolder = QFileInfo(videoFile).absoluteDir();
    const QStringList stitched = filesMatching(recordingFolder, {QStringLiteral("*.png"), QStringLiteral("*.jpg")});
    // Exactly one match counts: with a .png and a .jpg side by side none is chosen, and the
    // records go out unchanged.
    if (stitched.size() == 1) {
        traceError(QStringLiteral("Stitcher Image found"));
        m_stitchedImage = cImg::openImg(recordingFolder.absoluteFilePath(stitched.first()));
        m_msfActive = true;
        // The folder may have gone or been closed since it was found.
        const QFileInfo folderInfo(paramFolder.absolutePath());
        if (!folderInfo.isDir() || !folderInfo.isExecutable())
            return;
        applyCorrection(paramFolder, internal, external);
    }

    const cBufferStamp stamp = m_fileGroup.getStamp();
    m_internalParams.send(internal, stamp);
    m_externalParams.send(external, stamp);
    cMapObj info;
    info[QStringLiteral("MSFMode_Active")].setValData(m_msfActive, cObj::ObjFlagNone);
    m_msfModeInfo.send(std::move(info), stamp);
}

void MSFModeStation::applyCorrection(const QDir& i_paramFolder, s_INTERN_RELATIVE_CALIB_t& io_internal,
                                     sIP_ExtCalib_Params_t& io_external) const
{
    const QStringList corrections = filesMatching(i_paramFolder, {QStringLiteral("*.csv")});
    if (corrections.size() != 1)
        return;
    QFile file(i_paramFolder.absoluteFilePath(corrections.first()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    traceError(line);
    // Empty parts are kept, so a doubled or trailing blank makes a third part and the line is
    // refused. "320.5 240.25" gives 5128 and 3844.
    const QStringList parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return;
    io_internal.pxRightPrincipalPointX = sixteenths(parts[0]);
    io_internal.pxRightPrincipalPointY = sixteenths(parts[1]);
    // The angles are cleared only once the line was accepted, so the records are changed together
    // or not at all.
    io_external.mountingAngle1 = 0.0f;
    io_external.mountingAngle2 = 0.0f;
}

void MSFModeStation::processImage(cBufferT<cImg>* i_image)
{
    m_lastImage = i_image ? i_image->getValue() : cImg();
    const cBufferStamp stamp = m_imgGroup.getStamp();
    if (m_msfActive) {
        // The same still image goes out for each input, so it takes over the input's frame index
        // to stay in step with the stream.
        m_stitchedImage.setFrameIndex(m_lastImage.getFrameIndex());
        m_img.send(m_stitchedImage, stamp);
    } else {
        m_img.send(m_lastImage, stamp);
    }
    m_img.sendFinish(stamp);
}
