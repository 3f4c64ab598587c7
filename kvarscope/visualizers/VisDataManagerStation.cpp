/*
 * Merges counting lines, zones, GPIO state and the camera image into one canvas per frame and
 * sends it on. The header handler sets which object classes and GPIO features apply, the view
 * handler derives the zoom, and the recording handler reads a motion state for each frame. Changes
 * to lists, zoom or the GPIO switch raise flags, and the next frame then rebuilds canvas and
 * panels. Menu slots share the newest image with the handlers, hence the mutex around it. Handlers
 * reach the menu actions by emitting signals.
 */
#include "kvarscope/visualizers/VisDataManagerStation.h"

#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/sensorHeader.h"
#include "kvarscope/visualizers/VisDataResources.h"

#include "viewcore/cMainWindow.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "flowcore/cPortGroup_impl.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cPrompt.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr unsigned kMotionStateId = 38;
// Canvases kept for reuse: as many as the image port's pool can hold, and
// one for the receiver of the newest frame.
constexpr size_t kSpareCanvases = 6;

cTracer& errorTracer()
{
    return kvarscope::tracer(kvarscope::ETrace::VisDataManagerError);
}

void trace(cTracer& i_tracer, const QString& i_text)
{
    i_tracer << i_text;
    i_tracer.endMessage(__FILE__, __LINE__);
}

// The result is tested for null by each caller before use.
QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// "kvarm_global_params" / "UsePersonClass" as an unsigned decimal; 0 when
// missing or no number.
unsigned usePersonClass(const QMap<QString, QVariant>& i_globals)
{
    // No step needs its own check: a missing entry gives an empty map, then an empty text, which
    // fails to convert and ends as 0.
    const QVariantMap params = i_globals.value(QStringLiteral("kvarm_global_params")).toMap();
    bool ok = false;
    const unsigned value = params.value(QStringLiteral("UsePersonClass")).toString().toUInt(&ok, 10);
    return ok ? value : 0u;
}

bool hasLicence(const cMapObj& i_header, const QString& i_licence)
{
    const cObj* licences = i_header.getSubObject(QStringLiteral("Licences"));
    if (!licences || !licences->isVector())
        return false;
    // The match is exact and case-sensitive; entries that hold no text are skipped.
    for (unsigned i = 0; i < licences->getNumEntries(); ++i) {
        QString text;
        const cObj* entry = licences->getSubObject(i);
        if (entry && entry->getValue<QString>(text) && text == i_licence)
            return true;
    }
    return false;
}

// The state word of a motion-state payload: its first 32-bit word, 0 for
// an empty one; a length that is no multiple of 4 leaves it unchanged.
void readMotionWord(const cMsg& i_msg, qint32& io_value)
{
    const unsigned length = i_msg.getLength();
    if (length % 4 != 0)
        return;
    // The word is read as little-endian whatever the host: bytes 01 00 00 00 give 1. In a longer
    // payload the words after the first are ignored.
    io_value = length == 0 ? 0 : qFromLittleEndian<qint32>(i_msg.getArray());
}

template <typename List>
void takeList(const cBufferT<List>* i_buffer, List& io_list)
{
    // Without a buffer the changed flag must be cleared, or one old change would rebuild the
    // panels on every following frame.
    if (i_buffer)
        io_list = i_buffer->getValue();
    else
        io_list.changed = false;
}

// Through a save file: a failed write leaves an existing file as it was.
bool writeImage(const QImage& i_image, const QString& i_name)
{
    QSaveFile file(i_name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The suffix selects the image format, so "shot.PNG" is written as png. A suffix Qt cannot
    // write makes the save fail, and the file is then never committed.
    const QByteArray format = QFileInfo(i_name).suffix().toLower().toLatin1();
    return i_image.save(&file, format.constData()) && file.commit();
}

QString& lastSaveFolder()
{
    // One folder for the whole process, shared by all stations and kept until it ends.
    static QString folder = QDir::tempPath();
    return folder;
}

} // namespace

// The order of the port names fixes the indices used with getBuffer: in the first group 0 is the
// counting lines, 1 the monitored zones, 2 the image, 3 the GPIO status and 4 the occupancy zones.
// Reordering the names means changing those indices as well.
VisDataManagerStation::VisDataManagerStation()
    : m_visGroup(this, &VisDataManagerStation::processVisData, "mlcVisData", "zmVisData", "img", "gpioStatus",
                 "zoVisData")
    , m_headerGroup(this, &VisDataManagerStation::processHeaderParams, "globalParamsM", "att")
    , m_viewImgGroup(this, &VisDataManagerStation::processViewImage, "viewImg")
    , m_filenamesGroup(this, &VisDataManagerStation::processMotionRecording, "filenames")
    , m_img(this, QStringLiteral("img"), 5)
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_zoomFactor(this, QStringLiteral("zoomFactor"), 50000)
{
    m_visGroup.registerOutPorts({&m_viscom, &m_img});
    m_headerGroup.registerOutPorts({});
    m_viewImgGroup.registerOutPorts({&m_zoomFactor});
    m_filenamesGroup.registerOutPorts({});

    const kvarscope::VisDataResources& resources = kvarscope::visDataResources();
    m_boxPen = resources.boxPen;
    m_largeFont = resources.largeFont;
    m_smallFont = resources.smallFont;
    m_infoHeadingFont = resources.infoHeadingFont;
    m_infoFont = resources.infoFont;
    m_zoneFillBrush = resources.zoneFillBrush;
    // From here on the station adjusts its own copies; the shared resources stay untouched.
    m_largeFont.setPixelSize(22);
    m_smallFont.setPixelSize(13);
    m_smallFont.setWeight(25);
    m_infoHeadingFont.setPixelSize(11);
    m_infoHeadingFont.setWeight(75);
    m_infoFont.setPixelSize(11);
    m_infoFont.setWeight(12);
    QColor fill = m_zoneFillBrush.color();
    fill.setAlpha(15);
    m_zoneFillBrush.setColor(fill);

    customerInfo.clear();

    cMainWindow& window = cMainWindow::instance();
    // The leading 2 and 1 are the codes that Qt's SIGNAL and SLOT macros put before a signature,
    // so the texts must match the method signatures exactly.
    window.connectAction(QStringLiteral("actionSaveImage"), this, "2triggered()", "1saveImage()", false);
    if (QAction* save = action("actionSaveImage")) {
        save->setEnabled(false);
        // Anyone may disable it again (another data manager does when it is
        // made); the next frame then enables it.
        saveImageRequests.follow(save, this);
    }
    // Handlers emit the signal instead of touching the action. If they run on another thread, Qt
    // queues the call to the thread this station belongs to.
    connect(this, &VisDataManagerStation::sigEnableSaveImage, this, &VisDataManagerStation::onEnableSaveImage);
    window.connectAction(QStringLiteral("actionToggleGpioSsd"), this, "2triggered()", "1toggleGpioSsd()", false);
    if (QAction* toggle = action("actionToggleGpioSsd")) {
        toggle->setCheckable(true);
        toggle->setChecked(showGpioSsd);
        toggle->setVisible(false);
    }
    connect(this, &VisDataManagerStation::sigEnableGpioSsd, this, &VisDataManagerStation::onEnableGpioSsd);
}

VisDataManagerStation::~VisDataManagerStation() = default;

QString VisDataManagerStation::objectClassName(int i_code)
{
    static const char* const kNames[] = {"Person", "Adult",      "Child",   "Bike", "Group",
                                         "Cart",   "Wheelchair", "Unknown", "Staff"};
    // Codes outside the table share the text of code 7, so a caller cannot tell the two apart by
    // name.
    if (i_code < 0 || i_code >= int(sizeof(kNames) / sizeof(kNames[0])))
        return QStringLiteral("Unknown");
    return QString::fromLatin1(kNames[i_code]);
}

bool VisDataManagerStation::isClassShown(int i_code, quint32 i_mask) const
{
    // With merged classes, Person stands for Adult and Child, bits 1 and 2 of the mask: a mask of
    // 4, Child alone, already shows it. Otherwise each code tests its own bit, and the range check
    // keeps the shift below the 32 bits of the mask.
    if (mergePersonClass && i_code == 0)
        return (i_mask & 0x6u) != 0;
    return i_code >= 0 && i_code < 32 && (i_mask >> i_code & 1u) != 0;
}

void VisDataManagerStation::onEnableSaveImage(bool i_enable)
{
    if (QAction* save = action("actionSaveImage"))
        save->setEnabled(i_enable);
}

void VisDataManagerStation::onEnableGpioSsd(bool i_enable)
{
    if (QAction* toggle = action("actionToggleGpioSsd"))
        toggle->setVisible(i_enable);
}

void VisDataManagerStation::toggleGpioSsd()
{
    if (QAction* toggle = action("actionToggleGpioSsd"))
        showGpioSsd = toggle->isChecked();
    // During play the next frame applies this flag. When nothing plays, or no project is open, the
    // repeat action is triggered instead.
    redraw = true;
    cProject* project = cProjectManager::instance().getProject();
    if (project && project->isPlaying())
        return;
    if (QAction* repeat = action("actionRepeat"))
        repeat->trigger();
}

void VisDataManagerStation::saveImage()
{
    cImg image;
    {
        // The lock covers just this copy, so the dialog below does not hold up frame processing
        // while the user chooses. What gets saved is the image held at the click, not a later one.
        std::lock_guard<std::mutex> lock(m_imageMutex);
        image = inImage;
    }
    if (!image.isValid())
        return;
    cPrompt::SaveFileRequest request;
    request.title = tr("Save Image");
    request.directory = lastSaveFolder();
    request.filter = tr("Images (*.png *.jpg *.bmp)");
    request.parent = cMainWindow::instance().getMainWindow();
    QString name = cPrompt::getSaveFileName(request);
    if (name.isEmpty())
        return;
    const QFileInfo chosen(name);
    lastSaveFolder() = chosen.absolutePath();
    // A name without any dot gets the default format: "shot" becomes "shot.png", while "shot.jpg"
    // stays as it is.
    if (chosen.completeSuffix().isEmpty())
        name += QStringLiteral(".png");
    if (writeImage(image.toQImage(), name))
        trace(kvarscope::tracer(kvarscope::ETrace::VisDataManagerInfo),
              QStringLiteral("Successfully saved image to ") + name);
    else
        trace(errorTracer(), QStringLiteral("Could not save image to ") + name);
}

void VisDataManagerStation::processVisData()
{
    // A list the set lacks keeps its last value, unchanged.
    takeList(m_visGroup.getBuffer<0>(), countingLines);
    takeList(m_visGroup.getBuffer<1>(), monitoredZones);
    takeList(m_visGroup.getBuffer<4>(), occupancyZones);
    if (const auto* gpio = m_visGroup.getBuffer<3>())
        gpioStatus = gpio->getValue();
    if (const auto* img = m_visGroup.getBuffer<2>()) {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        inImage = img->getValue();
    }
    // Only this handler writes the image, so it reads it without the lock.
    const cImg& image = inImage;
    const cBufferStamp stamp = m_visGroup.getStamp();

    // Panels are rebuilt only on a change; the texts and lamps further down are updated on every
    // frame.
    if (countingLines.changed || monitoredZones.changed || zoomChanged || occupancyZones.changed || redraw) {
        prepareCanvas();
        rebuildPanels(stamp);
        zoomChanged = false;
        redraw = false;
    }
    frameIndex = int(image.getFrameIndex());
    updateCountingTexts();
    updateMonitoringTexts();
    updateMotionText();
    updateGpioLamps();
    updateOccupancyTexts();

    // The pooled buffer first lets go of the canvas it carried last: once its
    // receivers are done too, that canvas takes this image in place.
    cBufferT<cImg>* buffer = m_img.getFreeBuffer(true);
    cImg* output = buffer ? buffer->getWritableValue() : nullptr;
    // This has to happen before copyIntoCanvas, whose sharing test would otherwise still count
    // this buffer's hold on the canvas.
    if (output)
        *output = cImg();
    // Done even when no buffer was free, so the canvas follows the newest image.
    copyIntoCanvas(image);
    // The assignment shares the canvas with the receivers, which is why the next frame may find it
    // still in use.
    if (output) {
        *output = canvas;
        m_img.sendBuffer(buffer, stamp);
    } else if (buffer) {
        // A buffer that offered no writable value goes back to the port unsent.
        buffer->releaseAndUnrefBufferAtPort();
    }
    if (saveImageRequests.needed(true))
        emit sigEnableSaveImage(true);
}

void VisDataManagerStation::copyIntoCanvas(const cImg& i_image)
{
    // An image of another pixel type is not copied at all.
    if (!i_image.isValid() || canvas.getWidth() < i_image.getWidth() || canvas.getHeight() != i_image.getHeight() ||
        !canvas.isKindOf(i_image.getImgType()->getTypeId()))
        return;
    // The canvas may be wider than the image but must have its height. A 640 by 480 image in a 900
    // by 480 canvas fills columns 0 to 639 and leaves the rest alone.
    const cRect<int> area = i_image.getRect();
    if (reuseCanvases && !imageArea.isEmpty() && area != imageArea) {
        // The spares differ from the canvas wherever earlier images went.
        reuseCanvases = false;
        spareCanvases.clear();
    }
    if (reuseCanvases)
        imageArea = area;
    // Writing to a shared canvas would first duplicate all its pixels. A spare differs from it
    // only inside the image area, which the copy overwrites anyway, so a free spare can take its
    // place. For example, canvas A is still held at the second frame: it joins the spares and the
    // copy detaches into B. Once A is released, a later frame that finds B held swaps the two.
    if (reuseCanvases && canvas.isShared()) {
        const auto unused = std::find_if(spareCanvases.begin(), spareCanvases.end(),
                                         [](const cImg& i_spare) { return !i_spare.isShared(); });
        if (unused != spareCanvases.end())
            std::swap(canvas, *unused);
        else if (spareCanvases.size() < kSpareCanvases)
            // The copy below detaches; the held canvas waits for its receivers.
            spareCanvases.push_back(canvas);
    }
    // If the canvas is still shared here, as when all spares are held too, the copy works on a
    // detached duplicate and the receivers keep their picture.
    canvas.copyFrom(i_image, c2DPoint<int>(0, 0));
}

void VisDataManagerStation::processHeaderParams()
{
    // A missing buffer leaves its map empty, so the lookups below find no licence and no customer
    // information.
    QMap<QString, QVariant> globals;
    if (const auto* params = m_headerGroup.getBuffer<0>())
        globals = params->getValue();
    cMapObj header;
    if (const auto* att = m_headerGroup.getBuffer<1>())
        header = att->getValue();

    hasObjectClassification = hasLicence(header, QStringLiteral("ObjectClassification"));
    customerInfo.clear();
    // An entry that is no map counts as no customer information.
    const cObj* info = header.getSubObject(QStringLiteral("CustomerInfo"));
    // The isMap test is what makes the downcast valid.
    if (info && info->isValid() && info->isMap())
        customerInfo = *static_cast<const cMapObj*>(info);

    const int mode = kvarscope::readSensorMode(header);
    // The classes and how Person counts may change: the counts follow with
    // the next frame.
    countingTextsCurrent = false;
    // Everything that depends on the mode is reset first, so nothing from an earlier header
    // survives when the new one takes another branch.
    classList.clear();
    emit sigEnableGpioSsd(false);
    gpioAvailable = false;
    mergePersonClass = false;
    const zuvoVersion format = kvarscope::readFormatVersion(header);
    const zuvoVersion firmware = kvarscope::readFirmwareVersion(header);

    if (mode == kvarscope::SensorModeKvarM) {
        emit sigEnableGpioSsd(true);
        gpioAvailable = format >= zuvoVersion(1, 1, 0, 0);
        // The flag set here also changes how isClassShown reads the mask for code 0.
        mergePersonClass = firmware >= zuvoVersion(2, 7, 0, 0);
        // Firmware 2.7 with UsePersonClass 1 gives Person alone, and with 0 or no entry Adult and
        // Child. Older firmware with the licence gives Adult and Child; without it, Adult before
        // 1.4 and Person from 1.4 on.
        if (mergePersonClass)
            classList = usePersonClass(globals) != 0 ? QVector<int>{0} : QVector<int>{1, 2};
        else if (hasObjectClassification)
            classList = {1, 2};
        else
            classList = firmware < zuvoVersion(1, 4, 0, 0) ? QVector<int>{1} : QVector<int>{0};
        // Bike and Wheelchair are added whichever branch was taken: firmware 2.7 with the licence
        // and UsePersonClass 1 ends with 0, 3, 6.
        if (hasObjectClassification)
            classList << 3 << 6;
    } else if (mode == kvarscope::SensorModeKvarRS) {
        if (!hasObjectClassification)
            classList = {1};
        else if (firmware < zuvoVersion(1, 17, 0, 0))
            classList = {1, 2};
        else
            classList = {1, 2, 4, 5, 8};
    } else {
        // An unknown mode is logged but not fatal: the three basic classes are used and the GPIO
        // features stay off.
        trace(errorTracer(), QStringLiteral("Could not deduce 'Mode' from header"));
        classList = {0, 1, 2};
    }
}

void VisDataManagerStation::processViewImage(cBufferT<cImg>* i_buffer)
{
    if (!i_buffer)
        return;
    const int height = int(i_buffer->getValue().getHeight());
    // Changes of up to 20 pixels are ignored. The comparison is with the last accepted height, so
    // small steps add up: from 500, a height of 515 is skipped and 521 is taken.
    if (std::abs(height - lastViewHeight) <= 20)
        return;
    lastViewHeight = height;
    unsigned imageHeight = 0;
    {
        std::lock_guard<std::mutex> lock(m_imageMutex);
        if (!inImage.isValid())
            return;
        imageHeight = inImage.getHeight();
    }
    if (height == 0)
        return;
    // An image 960 high in a view of 480 gives 2.0; a view taller than the image gives 1.0, never
    // less. The zero test above protects this division.
    zoom = std::max(1.0f, float(imageHeight) / float(height));
    zoomChanged = true;
    m_zoomFactor.send(zoom, m_viewImgGroup.getStamp());
}

void VisDataManagerStation::processMotionRecording(cBufferT<cVectorObj>* i_buffer)
{
    // Cleared first, so a recording that cannot be opened leaves no states of the previous one
    // behind.
    motionStates.clear();
    if (!i_buffer)
        return;
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer->getValue(), m_filenamesGroup.getPortsDescription(), errorTracer(), file))
        return;

    bool found = false;
    bool moving = false;
    qint32 value = 0;
    const int frames = int(file.getNumFrames());
    int current = 0;
    // Each frame's state is appended once the frame's messages are seen.
    auto closeFramesBefore = [&](int i_frame) {
        // Frames passed before the first state message are counted but not appended; the first
        // message fills them in afterwards.
        for (; current < i_frame; ++current)
            if (found)
                motionStates.append(moving);
    };
    kvarscope::forEachFrameMessage(file, [&](quint32 i_frame, const cMsg& i_msg) {
        // Earlier frames must be closed before the state changes, or they would take the new
        // value. With several state messages in one frame, the last one counts.
        closeFramesBefore(int(i_frame));
        if (i_msg.getID() != kMotionStateId)
            return;
        readMotionWord(i_msg, value);
        found = true;
        moving = value != 0;
        // Frames before the first message get the opposite state, as if that message marked a
        // change. With six frames, state 1 at frame 2 and 0 at frame 4, the list becomes still,
        // still, moving, moving, still, still.
        if (motionStates.isEmpty() && i_frame > 0)
            motionStates.fill(!moving, int(i_frame));
    });
    // The frames after the last message keep its state. A recording without any state message
    // leaves the list empty.
    closeFramesBefore(frames);
}

// The list must not be empty, since first and last need an entry. Its index is the frame number:
// with six states, frame 9 returns entry 5.
bool VisDataManagerStation::motionAt(int i_frame) const
{
    // A video longer than its recording keeps the last state.
    if (i_frame < 0)
        return motionStates.first();
    return i_frame < motionStates.size() ? motionStates[i_frame] : motionStates.last();
}
