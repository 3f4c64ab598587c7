/*
 * Loads a bit mask when a recording's file names arrive, expands it to a 32-bit image and sends
 * that image as an overlay. processFilenames replaces the mask, processMsfMode decides whether the
 * button can be used, and processImage does the drawing. They meet in m_maskLoaded, m_shown and
 * m_redraw: a change sets m_redraw, and the next frame sends the overlay once and clears it.
 * Frames in between send nothing.
 */
#include "kvarscope/visualizers/DisparityMaskVisualizerStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/parameterFolder.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/visualizers/displayToggle.h"
#include "kvarscope/visualizers/maskRows.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cImageViscom.h"

#include "basecore/cRect.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

const char* const kAction = "actionToggleDM";
const char* const kLayer = "DispMaskVis";

void traceError(const QString& i_text)
{
    cTracer& out = kvarscope::tracer(kvarscope::ETrace::DispMaskVisualizerError);
    out << i_text;
    out.endMessage(__FILE__, __LINE__);
}

} // namespace

DisparityMaskVisualizerStation::DisparityMaskVisualizerStation()
    : m_filenamesGroup(this, &DisparityMaskVisualizerStation::processFilenames, "filenames")
    , m_imgGroup(this, &DisparityMaskVisualizerStation::processImage, "img")
    , m_msfModeGroup(this, &DisparityMaskVisualizerStation::processMsfMode, "msfModeInfo")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_mask(cImgType::RGB32, kMaskWidth, kMaskHeight, 1)
{
    // Zero pixels are fully transparent, so the image tints nothing before a mask is loaded.
    for (unsigned y = 0; y < unsigned(kMaskHeight); ++y)
        std::memset(m_mask.getLine<quint32>(y), 0, sizeof(quint32) * kMaskWidth);
    m_filenamesGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom});
    m_msfModeGroup.registerOutPorts({});

    // The button starts disabled because no mask is loaded yet.
    if (kvarscope::setUpToggleAction(kAction, this, "toggleDispMask()", false))
        kvarscope::setActionEnabled(kAction, false);
    // The handlers emit this signal instead of touching the action themselves: Qt's automatic
    // connection queues the call when the emitter runs on another thread than the station's own.
    connect(this, &DisparityMaskVisualizerStation::sigEnableButton, this,
            &DisparityMaskVisualizerStation::onEnableButton);
}

DisparityMaskVisualizerStation::~DisparityMaskVisualizerStation() = default;

void DisparityMaskVisualizerStation::expandMask(const QByteArray& i_bits, cImg& io_mask)
{
    const auto expand = rowIsa::hasAvx512() ? maskRows::expandRowAvx512
                        : rowIsa::hasAvx2() ? maskRows::expandRowAvx2
                                            : maskRows::expandRow;
    constexpr int kRowBytes = kMaskWidth / 8;
    const int given = std::min(int(i_bits.size()), kMaskBytes);
    const auto* bits = reinterpret_cast<const unsigned char*>(i_bits.constData());
    for (int y = 0; y < kMaskHeight; ++y) {
        quint32* row = io_mask.getLine<quint32>(unsigned(y));
        // A short file ends inside a row. With 100 bytes, row 0 takes 80, row 1 takes 20 and row 2
        // would get -60, which the clamp turns into 0.
        const int bytes = std::clamp(given - y * kRowBytes, 0, kRowBytes);
        if (bytes > 0)
            expand(bits + y * kRowBytes, bytes, row);
        // Fills what the bits did not cover: in the 100-byte case, row 1 from pixel 160 on and the
        // later rows completely.
        std::fill(row + 8 * bytes, row + kMaskWidth, kMaskedPixel);
    }
}

void DisparityMaskVisualizerStation::toggleDispMask()
{
    kvarscope::storeCheckedState(kAction, m_shown);
    // Set before the frame is repeated, so that the repeated frame finds the request and redraws.
    m_redraw = true;
    kvarscope::repeatFrameUnlessPlaying();
}

void DisparityMaskVisualizerStation::onEnableButton(bool i_enable)
{
    kvarscope::setActionEnabled(kAction, i_enable);
}

void DisparityMaskVisualizerStation::processFilenames(cBufferT<cVectorObj>* i_buffer)
{
    // The old mask is given up before the search starts, so each early return below leaves the
    // button disabled and lets the next frame remove the old overlay.
    m_maskLoaded = false;
    m_redraw = true;
    emit sigEnableButton(false);

    QString video;
    if (!kvarscope::findVideoPath(i_buffer->getValue(), m_filenamesGroup.getPortsDescription(),
                                  kvarscope::tracer(kvarscope::ETrace::DispMaskVisualizerError), video))
        return;
    // The video's own directory is the starting value, which stays in use if findParameterFolder
    // does not change it.
    QDir folder = QFileInfo(video).absoluteDir();
    kvarscope::findParameterFolder(video, kvarscope::defaultParameterFolderSuffix(), folder);
    const QString path = folder.absolutePath() + QStringLiteral("/dispmask.bit");
    // A recording without a mask file is a normal case and is not traced; a file that exists but
    // cannot be opened is.
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        traceError(QStringLiteral("Mask File ") + path + QStringLiteral(" not found"));
        return;
    }
    // Whatever the file's size, only the mask's own bytes are read.
    const QByteArray bits = file.read(kMaskBytes);
    file.close();
    // The viewer holds the image last sent; the new mask gets its own pixels.
    cImg mask(cImgType::RGB32, kMaskWidth, kMaskHeight, 1);
    expandMask(bits, mask);
    m_mask = mask;
    m_maskLoaded = true;
    emit sigEnableButton(true);
}

void DisparityMaskVisualizerStation::processImage(cBufferT<cImg>*)
{
    if (!m_redraw)
        return;
    const cBufferStamp stamp = m_imgGroup.getStamp();
    // Old and new overlay share the layer name, so the delete must come first. It is also sent
    // when the mask is off or gone, which is how the overlay disappears.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(QString::fromLatin1(kLayer))), stamp);
    if (m_shown && m_maskLoaded)
        m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cImageViscom(
                          m_mask, QString::fromLatin1(kLayer), cRect<double>(0, 0, kMaskWidth, kMaskHeight), 0)),
                      stamp);
    m_redraw = false;
}

void DisparityMaskVisualizerStation::processMsfMode(cBufferT<cMapObj>* i_buffer)
{
    emit sigEnableButton(!kvarscope::isFusionModeActive(i_buffer->getValue()) && m_maskLoaded);
}
