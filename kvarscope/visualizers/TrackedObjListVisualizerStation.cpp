/*
 * Shows each tracked object as a foot circle, a head circle, a line between them and an info box,
 * and moves these items from list to list instead of sending new ones. processTrackedObjects
 * projects the objects, moves the known tracks, then adds new ones, deletes those gone and draws
 * the groups; it needs a calibration first. The tracks' items share one lock, which m_listUpdate
 * holds while they move and which is released before a send. Debug patches wait in m_patchQueue,
 * where sendResults reads them, until processImage retires them, with extraction on after saving
 * them as samples.
 */
#include "kvarscope/visualizers/TrackedObjListVisualizerStation.h"

#include "kvarscope/geometry/TRVX_Projection.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/visualizers/TrackedObjVisResources.h"
#include "kvarscope/visualizers/displayToggle.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cViscomUpdate.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "pixcore/cImgIO.h"

#include "flowcore/cPortGroup_impl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextStream>
#include <QtEndian>

#include <climits>
#include <cmath>

namespace {

using kvarscope::trackedObjVisResources;

// 24 member ids take 96 bytes, and the first frame, last frame and member count reach byte 108.
// The remaining 12 bytes are skipped, but count for the distance between records.
constexpr int kGroupRecordBytes = 120;
constexpr int kMaxGroupRecords = 100;
// Literals, so that naming a layer in every list allocates nothing.
QString groupLayer()
{
    return QStringLiteral("GroupVis");
}

QString resultLayer()
{
    return QStringLiteral("ClsResultVis");
}

cTracer& errorTracer()
{
    return kvarscope::tracer(kvarscope::ETrace::TrackedObjListVisualizerError);
}

// The index into the colour sets of an object class; White for the rest.
int colourIndex(qint32 i_objectClass)
{
    // Red, Yellow, Green, Purple (6), Blue (5) and Orange (8); every object
    // of every list asks, so a table.
    static constexpr signed char kIndex[9] = {6, 0, 1, 2, 6, 4, 3, 6, 5};
    // The cast turns a negative class into a large number, so one comparison covers both ends: -1
    // becomes 4294967295 and gets 6.
    return quint32(i_objectClass) < 9u ? kIndex[i_objectClass] : 6;
}

void traceError(const QString& i_text)
{
    errorTracer() << i_text;
    errorTracer().endMessage(__FILE__, __LINE__);
}

// Through the registry, so the name picks the handler; for the PGM handler
// these options select its raw form.
bool writeImage(const QString& i_file, const cImg& i_image)
{
    // The handler is chosen by the file name, so without one for its ending nothing is written and
    // the caller gets false.
    const QSharedPointer<cImgIO> handler = cImgIO::findSaveHandler(i_file);
    if (!handler)
        return false;
    cMapObj options;
    options[QStringLiteral("ascii")] = new cDataValObj<bool>(false, 0);
    options[QStringLiteral("matlap")] = new cDataValObj<bool>(false, 0);
    return handler->writeImg(i_file, i_image, &options);
}

// Class names come from the selection file and each becomes exactly one
// folder level below "patches".
bool isFolderName(const QString& i_name)
{
    // A name like a/b would make two levels and .. would leave the patches folder, so both are
    // refused.
    return !i_name.isEmpty() && i_name != QLatin1String(".") && i_name != QLatin1String("..") &&
           !i_name.contains(QLatin1Char('/')) && !i_name.contains(QLatin1Char('\\'));
}

// Any comparison with not-a-number is false, hence the negated test. The upper bound is tested
// before the cast, which is undefined for values an int cannot hold. 12.9 gives 12.
QByteArray labelCoordinate(float i_value)
{
    // Negative (and not-a-number) positions lie off the image: 0.
    const int value = !(i_value > 0.0f) ? 0 : i_value >= float(INT_MAX) ? INT_MAX : int(i_value);
    return QByteArray::number(value);
}

QByteArray labelPoint(const c2DPoint<float>& i_point)
{
    return '[' + labelCoordinate(i_point.getX()) + ", " + labelCoordinate(i_point.getY()) + ']';
}

// A file that cannot be opened leaves the sample without its label, silently.
void writeLabelProto(const QString& i_file, const SampleCandidate& i_candidate)
{
    QFile file(i_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    file.write("{\n\"elevPos\": [5, 5],\n\"posImgTop\": " + labelPoint(i_candidate.headPoint) +
               ",\n\"posImgBottom\": " + labelPoint(i_candidate.footPoint) + "\n}\n");
}

c2DPoint<int> truncated(const TRVX_Vec2& i_pixel)
{
    // The cast cuts towards zero: 10.9 becomes 10 and -0.5 becomes 0.
    return c2DPoint<int>(int(i_pixel.x), int(i_pixel.y));
}

} // namespace

TrackedObjListVisualizerStation::TrackedObjListVisualizerStation()
    : m_stereoCalibGroup(this, &TrackedObjListVisualizerStation::processStereoCalib, "stereoCalib")
    , m_msfModeGroup(this, &TrackedObjListVisualizerStation::processMsfModeInfo, "msfModeInfo")
    , m_zoomGroup(this, &TrackedObjListVisualizerStation::processZoomFactor, "zoomFactor")
    , m_debugPatchGroup(this, &TrackedObjListVisualizerStation::processDebugPatches, "debugPatchList")
    , m_trackedObjGroup(this, &TrackedObjListVisualizerStation::processTrackedObjects, "trackedObjList")
    , m_filenamesGroup(this, &TrackedObjListVisualizerStation::processGroupRecording, "filenames")
    , m_tarFilenameGroup(this, &TrackedObjListVisualizerStation::processSelectionFile, "tarFilename")
    , m_imgGroup(this, &TrackedObjListVisualizerStation::processImage, "img")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_patchImg(this, QStringLiteral("patchImg"), 5)
    , m_resultLayerDelete(new cDeleteViscom(resultLayer()))
    , m_groupLayerDelete(new cDeleteViscom(groupLayer()))
    , m_lockHolder(new cViscom(QString(), QPen(Qt::NoPen), QBrush(), 0))
{
    // The pens and brushes are prepared per colour here, so that drawing a track just picks a set
    // by its index.
    const kvarscope::TrackedObjVisResources& resources = trackedObjVisResources();
    m_resultPen = resources.resultPen;
    // colourIndex() returns 0 to 6, so these arrays need at least seven entries.
    for (size_t i = 0; i < m_classTrackPens.size(); ++i) {
        m_classTrackPens[i] = resources.trackPen;
        m_classTrackPens[i].setColor(resources.weak[i]);
        m_classStrongBrushes[i] = resources.strongBrush;
        m_classStrongBrushes[i].setColor(resources.strong[i]);
        m_classWeakBrushes[i] = resources.weakBrush;
        m_classWeakBrushes[i].setColor(resources.weak[i]);
    }

    m_stereoCalibGroup.registerOutPorts({});
    m_msfModeGroup.registerOutPorts({});
    m_zoomGroup.registerOutPorts({});
    m_debugPatchGroup.registerOutPorts({&m_patchImg});
    m_trackedObjGroup.registerOutPorts({&m_viscom});
    m_filenamesGroup.registerOutPorts({});
    m_tarFilenameGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({});

    kvarscope::setUpToggleAction("actionToggleTracks", this, "toggleTracks()", true);
    kvarscope::setUpToggleAction("actionToggleInfo", this, "toggleInfo()", false);

    getParams()[QStringLiteral("ShowPatchResults")].setRefData(m_showPatchResults, cObj::ObjFlagNone);
    getParams()[QStringLiteral("ExtractPatches")].setRefData(m_extractPatches, cObj::ObjFlagNone);
}

TrackedObjListVisualizerStation::~TrackedObjListVisualizerStation() = default;

void TrackedObjListVisualizerStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    // A resumed run keeps its tracks on screen and their entries; another start reason removes
    // both.
    if (i_reason == QFlags<EStartReason>(StartReasonResume))
        return;
    deleteAllEntries();
}

// Both divisions drop the remainder: height 1785 shows 178 and dwell 130 shows 6. shownFor and
// drawTrackedObject compare the same quotients to decide whether the text changed, so the divisors
// must be changed in all three places together.
QString TrackedObjListVisualizerStation::makeInfoText(const TrackedObject& i_object)
{
    return QStringLiteral("ID: ") + QString::number(quint32(i_object.trackId)) + QStringLiteral("\nHeight: ") +
           QString::number(i_object.height / 10) + QStringLiteral("\nDwell: ") +
           QString::number(quint32(i_object.dwell) / 20u) + QStringLiteral("\n");
}

// Rounded up to a whole size: zoom 1.5 gives 10.5 and so 11.
QFont TrackedObjListVisualizerStation::infoFontFor(float i_zoom)
{
    return QFont(QStringLiteral("Arial"), int(std::ceil(double(i_zoom) * 7.0)), -1, false);
}

void TrackedObjListVisualizerStation::appendGroupRecords(const cMsg& i_msg, QVector<GroupRecord>& io_records)
{
    // Bounded by the payload and by the hundred records a message holds.
    const unsigned char* data = i_msg.getArray();
    // The message starts with a four-byte count; anything shorter holds no records.
    const int length = int(i_msg.getLength());
    if (!data || length < 4)
        return;
    const qint32 count = qFromLittleEndian<qint32>(data);
    const int fitting = (length - 4) / kGroupRecordBytes;
    // The smallest limit wins: a payload of 364 bytes fits (364 - 4) / 120 = 3 records, even if
    // the count says 5. A negative count gives none.
    const int records = std::min({count < 0 ? 0 : int(count), fitting, kMaxGroupRecords});
    for (int r = 0; r < records; ++r) {
        // The records follow the count without a gap, at bytes 4, 124, 244 and so on.
        const unsigned char* p = data + 4 + r * kGroupRecordBytes;
        GroupRecord record;
        for (int i = 0; i < 24; ++i)
            record.memberIds[size_t(i)] = qFromLittleEndian<qint32>(p + 4 * i);
        record.firstFrame = qFromLittleEndian<quint32>(p + 96);
        record.lastFrame = qFromLittleEndian<quint32>(p + 100);
        // Taken over unchecked; drawGroups limits it to the 24 ids a record has.
        record.memberCount = qFromLittleEndian<qint32>(p + 104);
        io_records.append(record);
    }
}

void TrackedObjListVisualizerStation::toggleTracks()
{
    // Stored first, so that the repeated frame is already drawn with the new state.
    kvarscope::storeCheckedState("actionToggleTracks", m_tracksVisible);
    kvarscope::repeatFrameUnlessPlaying();
}

void TrackedObjListVisualizerStation::toggleInfo()
{
    // The info boxes follow at once, also while the project plays.
    kvarscope::storeCheckedState("actionToggleInfo", m_infoVisible);
    kvarscope::repeatFrame();
}

void TrackedObjListVisualizerStation::processStereoCalib(cBufferT<StereoCalibration_flt>* i_buffer)
{
    m_calibration = i_buffer->getValue();
    // Not reset again: from the first calibration on lists are drawn, each with the calibration
    // received last.
    m_calibrationReceived = true;
}

void TrackedObjListVisualizerStation::processMsfModeInfo(cBufferT<cMapObj>* i_buffer)
{
    m_msfModeActive = kvarscope::isFusionModeActive(i_buffer->getValue());
}

void TrackedObjListVisualizerStation::processZoomFactor(cBufferT<float>* i_buffer)
{
    m_zoomFactor = i_buffer->getValue();
    // Entries already drawn take the new font later, in updateEntry, when their stored zoom
    // differs.
    m_infoFont = infoFontFor(m_zoomFactor);
}

void TrackedObjListVisualizerStation::processDebugPatches(cBufferT<DebugPatchList>* i_buffer)
{
    const DebugPatchList& list = i_buffer->getValue();
    // The patches stay queued after this call: sendResults marks their tracks, and processImage
    // takes them out.
    m_patchQueue += list.patches;
    // One image goes out per list, that of its first patch.
    if (!list.patches.isEmpty())
        m_patchImg.send(list.patches.first().image, m_debugPatchGroup.getStamp());
    if (m_extractPatches)
        extractPatches(list.patches);
}

void TrackedObjListVisualizerStation::extractPatches(const QVector<DebugPatch>& i_patches)
{
    for (const DebugPatch& patch : i_patches) {
        const quint32 id = quint32(patch.patchId);
        errorTracer() << "Debug Patch ID: " << id;
        errorTracer().endMessage(__FILE__, __LINE__);
        // An id of 0 stands for no track here, so such a patch is not written.
        if (id == 0)
            continue;
        QString className = QStringLiteral("adult");
        // Without a selection each patch goes to adult. With one, a patch whose track is not
        // selected is skipped, and the others go to the class given there.
        if (!m_selEntries.isEmpty()) {
            int found = -1;
            // Searched from the end, so for a track selected twice the later entry decides.
            for (int i = m_selEntries.size() - 1; i >= 0 && found < 0; --i)
                if (m_selEntries[i].trackId == id)
                    found = i;
            if (found < 0)
                continue;
            className = m_selEntries[found].className;
        }
        const QString folder =
            m_sampleFolder + QStringLiteral("/patches/") + className + QLatin1Char('/') + m_baseName + QLatin1Char('/');
        // Checked before mkpath() creates anything. A bad name skips this patch alone, while a
        // folder or an image that fails below ends the whole list.
        if (!isFolderName(className)) {
            traceError(QStringLiteral("Could not create path: ") + folder);
            continue;
        }
        // Without a recording's name the folder would hang off the root.
        if (m_sampleFolder.isEmpty() || !QDir().mkpath(folder)) {
            traceError(QStringLiteral("Could not create path: ") + folder);
            return;
        }
        // saveSample counts with the same number, so no two files or folders of one recording get
        // the same one. Track 12 with count 3 gives Track12Patch3.pgm.
        ++m_sampleCounter;
        const QString file = folder + QStringLiteral("Track") + QString::number(id) + QStringLiteral("Patch") +
                             QString::number(m_sampleCounter) + QStringLiteral(".pgm");
        if (!writeImage(file, patch.image)) {
            traceError(QStringLiteral("Could not write image: ") + file);
            return;
        }
    }
}

// Writes the patch, the held camera image and the label into a folder of their own. False means
// that the folder or one of the images failed, and processImage then stops.
bool TrackedObjListVisualizerStation::saveSample(const DebugPatch& i_patch, const SampleCandidate& i_candidate)
{
    // Raised before anything is written, so an attempt after a failure gets a new folder. The
    // third sample with an image of frame 120 goes to frame120_obj3.
    ++m_sampleCounter;
    const QString folder = m_sampleFolder + QStringLiteral("/Samples/") + m_baseName + QStringLiteral("/frame") +
                           QString::number(m_lastImage.getFrameIndex()) + QStringLiteral("_obj") +
                           QString::number(m_sampleCounter) + QLatin1Char('/');
    if (m_sampleFolder.isEmpty() || !QDir().mkpath(folder)) {
        traceError(QStringLiteral("Could not create path: ") + folder);
        return false;
    }
    const QString elevation = folder + QStringLiteral("elevImg.pgm");
    if (!writeImage(elevation, i_patch.image)) {
        traceError(QStringLiteral("Could not write image: ") + elevation);
        return false;
    }
    const QString camera = folder + QStringLiteral("img.pgm");
    cImg grey;
    if (!m_lastImage.convertTo(cImgType::UInt8, grey) || !writeImage(camera, grey)) {
        traceError(QStringLiteral("Could not write image: ") + camera);
        return false;
    }
    // The label's outcome is not part of the result: a sample with both images counts as saved.
    writeLabelProto(folder + QStringLiteral("labelProto.json"), i_candidate);
    return true;
}

void TrackedObjListVisualizerStation::processImage(cBufferT<cImg>* i_buffer)
{
    // Samples pair a patch with the image before; with none held yet (capture
    // just switched on) the patches retire unsaved rather than failing, and
    // holding back the image, at every step.
    const bool saveSamples = m_extractPatches && m_lastImage.isValid();
    // Runs backwards because remove(i) shifts the entries behind i, which have been visited by
    // then.
    for (int i = m_patchQueue.size() - 1; i >= 0; --i) {
        DebugPatch& patch = m_patchQueue[i];
        // padWord serves as an age mark: a patch with 0 is marked by the first image after its
        // arrival and handled by the second.
        if (patch.padWord == 0) {
            patch.padWord = 1;
            continue;
        }
        // A failed save leaves the function at once. The patch stays queued and m_lastImage is
        // kept, so the next image tries again with the same pair.
        if (saveSamples)
            for (const SampleCandidate& candidate : m_sampleCandidates)
                if (candidate.trackId == patch.patchId && !saveSample(patch, candidate))
                    return;
        m_patchQueue.remove(i);
    }
    // Stored after the loop, so the samples above still used the image before this one.
    if (m_extractPatches) {
        m_lastImage = i_buffer->getValue();
        m_lastImage.detach();
    }
}

void TrackedObjListVisualizerStation::processSelectionFile(cBufferT<QString>* i_buffer)
{
    const QString& name = i_buffer->getValue();
    const QFileInfo info(name);
    m_selEntries.clear();
    // The numbering starts again with each name received.
    m_sampleCounter = 0;
    m_sampleFolder.clear();
    m_baseName.clear();
    // An empty name is no recording: nothing gets written, as before any name.
    if (name.isEmpty())
        return;
    m_sampleFolder = info.absolutePath();
    // Only the last ending is cut: run.01.tar gives run.01, and the selection is looked for in
    // run.01.sel beside it.
    m_baseName = info.completeBaseName();

    QFile file(info.path() + QLatin1Char('/') + m_baseName + QStringLiteral(".sel"));
    // Without the file m_selEntries stays empty, which extractPatches takes as no selection.
    if (!file.exists())
        return;
    traceError(QStringLiteral("Select File found. "));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream lines(&file);
    // The first line is read and dropped; data starts on the second.
    lines.readLine();
    while (!lines.atEnd()) {
        const QStringList parts = lines.readLine().split(QLatin1Char(';'));
        // A data line is class and track id: adult;17 selects track 17 as adult. A line with
        // another number of fields is ignored.
        if (parts.size() != 2)
            continue;
        // Not a number reads as 0, which no patch carries.
        m_selEntries.append(SelEntry{parts[1].toUInt(), parts[0]});
    }
}

void TrackedObjListVisualizerStation::processGroupRecording(cBufferT<cVectorObj>* i_buffer)
{
    // Cleared before opening, so a recording that cannot be opened leaves no groups of the one
    // before.
    m_groupRecords.clear();
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer->getValue(), m_filenamesGroup.getPortsDescription(), errorTracer(), file))
        return;
    // The groups of the whole recording are read in advance; drawGroups picks those that cover the
    // list's frame.
    kvarscope::forEachFrameMessage(file, [this](quint32, const cMsg& message) {
        if (message.getID() == 40)
            appendGroupRecords(message, m_groupRecords);
    });
}

void TrackedObjListVisualizerStation::sendViscom(cViscom* i_viscom)
{
    // Ends the hold of the shared lock before the send. A scope reference obtained from
    // listUpdate() earlier must not be used after this call.
    m_listUpdate.reset();
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(i_viscom), m_trackedObjGroup.getStamp());
}

void TrackedObjListVisualizerStation::deleteEntry(int i_index)
{
    // The five items of a track were created under the entry's name, so one delete by that name
    // covers them.
    sendViscom(new cDeleteViscom(m_entries[i_index].name));
    m_entries.remove(i_index);
}

void TrackedObjListVisualizerStation::deleteAllEntries()
{
    // From the end, so that no remaining entry has to move up.
    for (int i = m_entries.size() - 1; i >= 0; --i)
        deleteEntry(i);
}

void TrackedObjListVisualizerStation::processTrackedObjects(cBufferT<TrackedObjectList>* i_buffer)
{
    m_list = i_buffer->getValue();
    // The result circles of the list before go first, even when nothing else is drawn. The same
    // delete item is sent again each time.
    sendViscom(m_resultLayerDelete.data());
    if (!m_calibrationReceived)
        return;
    if (!m_tracksVisible) {
        // The entries go as well, so when the tracks are shown again each one is added as new.
        deleteAllEntries();
        return;
    }
    // Entries touched by this list get this number; those left with an older one are deleted at
    // the end.
    ++m_listNumber;
    // The entries are changed through plain pointers from here on.
    m_entries.detach();
    m_drawnEntries = 0;
    m_nextEntry = 0;
    m_sampleCandidates.clear();
    m_newTracks.clear();
    const QVector<TrackedObject>& objects = m_list.objects;
    // Indexed like the objects, so that results and groups can look up an object's foot by its
    // position in the list.
    m_footPoints.resize(size_t(objects.size()));
    // Read once: what the handlers and slots change takes effect with the
    // next list.
    ListDrawing drawing;
    drawing.floorFoot = m_list.coordinateMode == 2;
    drawing.footHeight = m_calibration.mounting.mountingHeight;
    drawing.footRadius = m_msfModeActive ? 14 : 8;
    drawing.boxWidth = infoBoxWidth(m_zoomFactor);
    drawing.boxHeight = infoBoxHeight(m_zoomFactor);
    drawing.info = m_infoVisible;
    drawing.zoom = m_zoomFactor;
    drawing.settings = m_lastDrawing.settings;
    // settings is a version number for what applies to the list as a whole. When the zoom changes
    // it goes from, say, 4 to 5, and an entry still holding 4 takes the full update; otherwise one
    // comparison per track is enough.
    if (drawing.footRadius != m_lastDrawing.footRadius || drawing.boxWidth != m_lastDrawing.boxWidth ||
        drawing.boxHeight != m_lastDrawing.boxHeight || drawing.info != m_lastDrawing.info ||
        !(drawing.zoom == m_lastDrawing.zoom))
        ++drawing.settings;
    m_lastDrawing = drawing;
    {
        // However the drawing ends, the list's hold of the lock ends with it.
        struct CloseListUpdate
        {
            std::optional<cViscomUpdate>& scope;
            ~CloseListUpdate() { scope.reset(); }
        } close{m_listUpdate};
        // Tracks drawn before move in place under one hold of the lock; then
        // what the list sends, in its order: the items of new tracks and the
        // result circles. Read only: the list is shared with its buffer.
        const TrackedObject* const object = objects.constData();
        // constData() leaves out the sharing check on each access. Writing through the pointer is
        // allowed because detach() above gave this list its own data.
        TrackedObjVisItem* const first = const_cast<TrackedObjVisItem*>(m_entries.constData());
        ListPass pass{first,          first,           first + m_entries.size(), m_footPoints.data(), m_listNumber, 0,
                      m_extractPatches, nullptr};
        for (int k = 0, n = objects.size(); k < n; ++k)
            drawTrackedObject(k, object[k], drawing, pass);
        m_drawnEntries += pass.drawn;
        m_nextEntry = int(pass.next - first);
        // Follows the loop, because adding entries may move the vector's storage, which the pass
        // points into.
        sendNewTracksAndResults();
    }
    // Mostly every track is still there.
    if (m_drawnEntries != m_entries.size())
        for (int i = m_entries.size() - 1; i >= 0; --i)
            if (m_entries.at(i).drawnIn != m_listNumber)
                deleteEntry(i);
    // Last, since it needs the foot points the loop stored for this list.
    drawGroups();
}

// Selects the set that addEntry and updateEntry read through the three pointers, so it has to run
// before either uses them. The index must come from colourIndex().
void TrackedObjListVisualizerStation::setClassColours(int i_colour)
{
    const size_t index = size_t(i_colour);
    m_trackPen = &m_classTrackPens[index];
    m_strongBrush = &m_classStrongBrushes[index];
    m_weakBrush = &m_classWeakBrushes[index];
}

TrackedObjVisItem* TrackedObjListVisualizerStation::searchEntry(qint32 i_trackId)
{
    // A track has one entry at most, so any match is the last one.
    TrackedObjVisItem* const first = const_cast<TrackedObjVisItem*>(m_entries.constData());
    int found = -1;
    for (int i = m_entries.size() - 1; i >= 0 && found < 0; --i)
        if (first[i].trackId == i_trackId)
            found = i;
    // The next lookup starts behind the hit: found at 4 gives 5. Without a hit it is 0, so the
    // pass goes on from the front.
    m_nextEntry = found + 1;
    return found < 0 ? nullptr : first + found;
}

// Compares the new geometry with what is shown and touches just the items that differ. Colour,
// text, font and visibility are left to updateEntry.
void TrackedObjListVisualizerStation::moveEntry(TrackedObjVisItem& io_entry, const TrackedObjVisShown& i_now)
{
    TrackedObjVisShown& was = io_entry.shown;
    // Kept apart from the radius: a new radius alone changes the circle, but not the line that
    // ends in its centre.
    const bool footMoved = was.foot != i_now.foot;
    const bool footChanged = footMoved || was.footRadius != i_now.footRadius;
    const bool headChanged = was.head != i_now.head;
    const bool boxChanged = was.box != i_now.box;
    if (!(footChanged || headChanged || boxChanged))
        return;
    // The list changes as one, so the viewer never paints it half moved; the
    // scope holds the items' lock, so the moves only mark them changed.
    const cViscomUpdate& scope = listUpdate();
    if (footChanged)
        io_entry.footCircle->setCircle(cCircle<int>(i_now.foot, i_now.footRadius), scope);
    if (headChanged)
        io_entry.headCircle->setCircle(cCircle<int>(i_now.head, 13), scope);
    if (footMoved || headChanged)
        io_entry.heightLine->setLine(c2DLine<int>(i_now.foot, i_now.head), scope);
    if (boxChanged) {
        io_entry.infoBox->setRect(i_now.box, scope);
        // The text starts 8 pixels right of and 5 below the box's corner, as in addEntry and
        // drawTrackedObject.
        io_entry.infoText->setBackGroundRect(i_now.box.translated(8, 5), scope);
    }
    // Stored after the items were changed, so the next list is compared with what they now show.
    was.foot = i_now.foot;
    was.footRadius = i_now.footRadius;
    was.head = i_now.head;
    was.box = i_now.box;
}

TrackedObjVisShown TrackedObjListVisualizerStation::shownFor(const TrackedObject& i_object,
                                                             const c2DPoint<int>& i_foot, const c2DPoint<int>& i_head,
                                                             int i_colour, const ListDrawing& i_drawing)
{
    TrackedObjVisShown now;
    now.foot = i_foot;
    now.head = i_head;
    now.footRadius = i_drawing.footRadius;
    now.colour = i_colour;
    // infoBoxRect() stands first in the condition so that it runs, and fills now.box, even when
    // the info is switched off.
    now.info = infoBoxRect(i_foot, i_drawing.boxWidth, i_drawing.boxHeight, now.box) && i_drawing.info;
    now.fontZoom = i_drawing.zoom;
    // The quotients are kept instead of the raw values, so a change too small to alter the text
    // does not count as one.
    now.textHeight = i_object.height / 10;
    now.textDwell = quint32(i_object.dwell) / 20u;
    now.settings = i_drawing.settings;
    return now;
}

// Inlined into the list's loop: it runs for every object of every list.
Q_ALWAYS_INLINE void TrackedObjListVisualizerStation::drawTrackedObject(int i_index, const TrackedObject& i_object,
                                                                        const ListDrawing& i_drawing,
                                                                        ListPass& io_pass)
{
    const TRVX_Vec3 p{float(i_object.position.getX()), float(i_object.position.getY()), float(i_object.position.getZ())};
    // The foot is the object's point moved onto the ground: y becomes 0 when the list has
    // coordinate mode 2, otherwise z becomes the mounting height.
    const TRVX_Vec3 footWorld = i_drawing.floorFoot ? TRVX_Vec3{p.x, 0.0f, p.z} : TRVX_Vec3{p.x, p.y, i_drawing.footHeight};
    TRVX_Vec2 footPixel{0.0f, 0.0f}, headPixel{0.0f, 0.0f};
    TRVX_ProjectToPixel(footWorld, footPixel, m_calibration.pose, m_calibration.intrinsics);
    TRVX_ProjectToPixel(p, headPixel, m_calibration.pose, m_calibration.intrinsics);
    const c2DPoint<int> foot = truncated(footPixel), head = truncated(headPixel);
    // Stored before the early returns below, since results and groups need it for new and unmoved
    // tracks too.
    io_pass.feet[i_index] = foot;

    if (Q_UNLIKELY(io_pass.extract)) {
        const c2DPoint<float> footPoint(footPixel.x, footPixel.y), headPoint(headPixel.x, headPixel.y);
        for (SampleCandidate& candidate : m_sampleCandidates)
            if (candidate.trackId == i_object.trackId) {
                candidate.footPoint = footPoint;
                candidate.headPoint = headPoint;
            }
        m_sampleCandidates.append(SampleCandidate{i_object.trackId, footPoint, headPoint});
    }

    const int colour = colourIndex(i_object.objectClass);
    // Lists mostly keep their order: the entry after the last one found.
    TrackedObjVisItem* entry = io_pass.next;
    // With entries and objects in the same order each lookup costs one comparison; the end is
    // tested first, because next may stand behind the last entry.
    if (entry != io_pass.end && entry->trackId == i_object.trackId) {
        ++io_pass.next;
    } else {
        entry = searchEntry(i_object.trackId);
        // Takes over the position searchEntry left, so the objects after a change of order are
        // found directly again.
        io_pass.next = io_pass.first + m_nextEntry;
        if (!entry) {
            // Only noted here: appending could move the entries that io_pass points into, and
            // sending would release the lock held for the moves.
            m_newTracks.push_back(NewTrack{i_index, shownFor(i_object, foot, head, colour, i_drawing)});
            return;
        }
    }
    // Counted once, however often the list names the track.
    if (entry->drawnIn != io_pass.number) {
        // Also for a track that did not move, as it would otherwise be deleted after the list.
        entry->drawnIn = io_pass.number;
        ++io_pass.drawn;
    }
    TrackedObjVisShown& was = entry->shown;
    // Most tracks of a list keep their class, the list's settings and what
    // their info text says: then only the foot and the head can change,
    // compared here once, and the box is placed again (and may show or hide)
    // only when the foot moved.
    if (was.colour == colour && was.settings == i_drawing.settings &&
        (!was.info ||
         (was.textHeight == i_object.height / 10 && was.textDwell == quint32(i_object.dwell) / 20u))) {
        // Compared in whole pixels, so a movement that stays within a pixel changes nothing and
        // needs no lock.
        const bool footMoved = was.foot != foot;
        const bool headMoved = was.head != head;
        if (!(footMoved || headMoved))
            return;
        // The list changes as one, so the viewer never paints it half moved;
        // the scope holds the items' lock, so the moves only mark them.
        if (!io_pass.scope)
            io_pass.scope = &listUpdate();
        const cViscomUpdate& scope = *io_pass.scope;
        // The circles keep their radii (the foot's is part of the settings).
        if (footMoved)
            entry->footCircle->setCenter(foot, scope);
        if (headMoved)
            entry->headCircle->setCenter(head, scope);
        // The line ends in both points, so it follows when either has moved.
        entry->heightLine->setLine(foot, head, scope);
        was.head = head;
        if (!footMoved)
            return;
        was.foot = foot;
        // Foot and head are stored by now, so if the full update is called below, its moveEntry
        // finds just the box left to move.
        cRect<int> box;
        if ((infoBoxRect(foot, i_drawing.boxWidth, i_drawing.boxHeight, box) && i_drawing.info) != was.info) {
            // The box shows or hides: the rest of the change as for any other.
            updateEntry(*entry, shownFor(i_object, foot, head, colour, i_drawing), i_object);
            return;
        }
        if (box != was.box) {
            entry->infoBox->setRect(box, scope);
            entry->infoText->setBackGroundRect(box.translated(8, 5), scope);
            was.box = box;
        }
        return;
    }
    // Reached when the class colour, the common settings or the numbers in a shown text differ.
    updateEntry(*entry, shownFor(i_object, foot, head, colour, i_drawing), i_object);
}

void TrackedObjListVisualizerStation::sendNewTracksAndResults()
{
    // Ends the hold used for the moves, as what follows sends items.
    m_listUpdate.reset();
    if (m_newTracks.empty() && !m_showPatchResults)
        return;
    const QVector<TrackedObject>& objects = m_list.objects;
    // The new tracks were noted in list order, so one iterator running along with the objects is
    // enough to find each.
    auto next = m_newTracks.cbegin();
    for (int k = 0; k < objects.size(); ++k) {
        const TrackedObject& object = objects.at(k);
        if (next != m_newTracks.cend() && next->index == k) {
            // Sets the colours addEntry reads; updateEntry sets them itself when the colour
            // changed.
            setClassColours(next->now.colour);
            // A track listed twice has its entry from its first place on.
            if (TrackedObjVisItem* const found = findEntry(object.trackId))
                updateEntry(*found, next->now, object);
            else
                addEntry(object, next->now);
            ++next;
        }
        // After the track's own items, so that a new track's circle goes out before its result.
        if (m_showPatchResults)
            sendResults(object.trackId, m_footPoints[size_t(k)]);
    }
    // updateEntry may have taken the lock again for a track listed twice.
    m_listUpdate.reset();
}

void TrackedObjListVisualizerStation::addEntry(const TrackedObject& i_object, const TrackedObjVisShown& i_now)
{
    const kvarscope::TrackedObjVisResources& resources = trackedObjVisResources();
    TrackedObjVisItem entry;
    entry.trackId = i_object.trackId;
    // The name is also the layer deleteEntry clears, so it must be unique per track. The cast
    // writes an id of -1 as 4294967295.
    entry.name = QStringLiteral("TrackedObjVis") + QString::number(quint32(i_object.trackId));
    entry.shown = i_now;
    // The foot takes the weak brush and the head the strong one; updateEntry must keep the same
    // assignment.
    entry.footCircle = new cCircleViscomT<int>(cCircle<int>(i_now.foot, i_now.footRadius), entry.name,
                                               QPen(Qt::NoPen), *m_weakBrush, 0);
    entry.headCircle = new cCircleViscomT<int>(cCircle<int>(i_now.head, 13), entry.name, QPen(Qt::NoPen),
                                               *m_strongBrush, 0);
    entry.heightLine = new cLineViscomT<int>(c2DLine<int>(i_now.foot, i_now.head), entry.name, *m_trackPen, 0);
    entry.infoBox = new cRoundRectViscomT<int>(i_now.box, entry.name, 6.0, 6.0, Qt::AbsoluteSize, QPen(Qt::NoPen),
                                               resources.boxBrush, 0);
    entry.infoText = new cTextViscom(QString(), entry.name, i_now.box.translated(8, 5), resources.textPen, 1);
    entry.infoText->setFont(m_infoFont);
    // The items of every track share one lock: one update scope then moves
    // all tracks of a list as one.
    m_listUpdate.reset();
    // Done for the five items before the first of them is sent.
    entry.footCircle->shareLockOf(*m_lockHolder);
    entry.headCircle->shareLockOf(*m_lockHolder);
    entry.heightLine->shareLockOf(*m_lockHolder);
    entry.infoBox->shareLockOf(*m_lockHolder);
    entry.infoText->shareLockOf(*m_lockHolder);

    entry.footCircle->setAntialiasing(true);
    sendViscom(entry.footCircle.data());
    // In fusion mode the head and the line are created but not sent, so the update code can change
    // them without testing for null.
    if (!m_msfModeActive) {
        entry.headCircle->setAntialiasing(true);
        sendViscom(entry.headCircle.data());
        entry.heightLine->setAntialiasing(true);
        sendViscom(entry.heightLine.data());
    }
    entry.infoBox->setAntialiasing(true);
    // For a hidden box the text stays empty, which is what updateEntry expects when it decides
    // whether to clear it.
    if (i_now.info) {
        entry.text = makeInfoText(i_object);
        entry.infoBox->show();
        entry.infoText->setText(entry.text);
    } else {
        entry.infoBox->hide();
    }
    sendViscom(entry.infoBox.data());
    entry.infoText->setAntialiasing(true);
    sendViscom(entry.infoText.data());
    // Marked before the append, which stores a copy; an unmarked entry would be deleted when the
    // list ends.
    markDrawn(entry);
    m_entries.append(entry);
}

void TrackedObjListVisualizerStation::sendResults(qint32 i_trackId, const c2DPoint<int>& i_foot)
{
    const kvarscope::TrackedObjVisResources& resources = trackedObjVisResources();
    // Compares with the whole queue, so a track with two waiting patches gets two circles. A patch
    // is shown with each list until processImage removes it.
    for (const DebugPatch& patch : m_patchQueue) {
        if (patch.patchId != i_trackId)
            continue;
        // The pen keeps its last colour, so it is set for each circle: green for a patchInfo of 1,
        // red for any other value.
        m_resultPen.setColor(patch.patchInfo == 1 ? resources.resultGreen : resources.resultRed);
        // Radius 17 is larger than the foot circle's 8 or 14, so the ring stays visible around it.
        sendViscom(
            new cCircleViscomT<int>(cCircle<int>(i_foot, 17), resultLayer(), m_resultPen, QBrush(Qt::NoBrush), 0));
    }
}

// The full update: moves the items, then changes colour, visibility, text and font where they
// differ from what is shown. Also used for a track listed twice and when a box shows or hides.
void TrackedObjListVisualizerStation::updateEntry(TrackedObjVisItem& io_entry, const TrackedObjVisShown& i_now,
                                                  const TrackedObject& i_object)
{
    markDrawn(io_entry);
    moveEntry(io_entry, i_now);
    TrackedObjVisShown& was = io_entry.shown;
    // The comparisons come before the new values are stored below; in the other order they would
    // find no change.
    const bool colourChanged = was.colour != i_now.colour;
    const bool infoChanged = was.info != i_now.info;
    // A hidden box's text is empty, so it is cleared once, when it hides;
    // a shown one changes with the numbers it shows (the id is the track's).
    const bool textChanged = i_now.info ? !was.info || was.textHeight != i_now.textHeight ||
                                              was.textDwell != i_now.textDwell
                                        : !io_entry.text.isEmpty();
    // A hidden box keeps its old zoom value, so the missed font change is still noticed when it
    // shows again.
    const bool fontChanged = i_now.info && !(was.fontZoom == i_now.fontZoom);
    // Stored even when nothing visible changed, so that the next list can take the short way in
    // drawTrackedObject.
    was.settings = i_now.settings;
    was.textHeight = i_now.textHeight;
    was.textDwell = i_now.textDwell;
    if (!(colourChanged || infoChanged || textChanged || fontChanged))
        return;

    // These join the list's one change too.
    listUpdate();
    if (colourChanged) {
        setClassColours(i_now.colour);
        io_entry.footCircle->setBrush(*m_weakBrush);
        io_entry.headCircle->setBrush(*m_strongBrush);
        io_entry.heightLine->setPen(*m_trackPen);
    }
    if (infoChanged)
        io_entry.infoBox->setVisible(i_now.info);
    if (textChanged) {
        io_entry.text = i_now.info ? makeInfoText(i_object) : QString();
        io_entry.infoText->setText(io_entry.text);
    }
    if (fontChanged)
        io_entry.infoText->setFont(m_infoFont);
    was.colour = i_now.colour;
    was.info = i_now.info;
    // Stored only when the font was set. If the zoom goes from 1 to 2 while the box is hidden, 1
    // stays here, and showing the box then sets the font.
    if (fontChanged)
        was.fontZoom = i_now.fontZoom;
}

void TrackedObjListVisualizerStation::drawGroups()
{
    // The group layer is cleared and drawn anew with each list; unlike the tracks, its items are
    // not moved.
    sendViscom(m_groupLayerDelete.data());
    const QString& layer = m_groupLayerDelete->getName();
    const QVector<TrackedObject>& objects = m_list.objects;
    // The foot points are read by object index, so the two lists must have the same length.
    if (m_footPoints.size() != size_t(objects.size()))
        return;
    const QPen& pen = trackedObjVisResources().groupPen;
    const quint32 frame = quint32(m_list.frameNumber);
    for (const GroupRecord& group : m_groupRecords) {
        // Both ends belong to the group: one from 10 to 20 is drawn in frames 10 and 20 as well.
        if (group.firstFrame > frame || frame > group.lastFrame)
            continue;
        QVector<c2DPoint<int>> points;
        // Keeps the loop within the record's 24 ids; a negative count gives no members.
        const int members = std::min(std::max(group.memberCount, 0), 24);
        // Collects the feet of the members present in this list; absent members are left out and
        // do not shift the centre.
        for (int m = 0; m < members; ++m)
            for (int o = 0; o < objects.size(); ++o)
                if (objects[o].trackId == group.memberIds[size_t(m)])
                    points.append(m_footPoints[size_t(o)]);
        if (points.size() >= 2) {
            // Summed in 64 bits, so that adding up int coordinates cannot overflow.
            qint64 sx = 0, sy = 0;
            for (const c2DPoint<int>& point : points) {
                sx += point.getX();
                sy += point.getY();
            }
            // The mean, cut to whole pixels: feet at (10,10), (20,10) and (30,40) give (60 / 3, 60
            // / 3) = (20,20), and a line runs from there to each.
            const c2DPoint<int> centre(int(sx / points.size()), int(sy / points.size()));
            for (const c2DPoint<int>& point : points)
                sendViscom(new cLineViscomT<int>(c2DLine<int>(centre, point), layer, pen, 0));
        } else if (points.size() == 1) {
            // One visible member has no centre to connect to, so a ring around its foot marks the
            // group; with none, nothing is drawn.
            sendViscom(new cCircleViscomT<int>(cCircle<int>(points.first(), 14), layer, pen, QBrush(Qt::NoBrush), 0));
        }
    }
}
