#pragma once
// "KVAR/TrackedObjListVisualizer": the sensor's tracked objects drawn over the
// camera image. One set of overlay items per track (foot and head circles,
// the line between them and an info box), coloured by the object's class and
// deleted when the track is gone; groups of tracks joined by lines; debug
// patches queued for two image steps, their classification results marked,
// and, with "ExtractPatches" on, saved with labelled samples beside the
// recording.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/TrackedObjectList.h"
#include "kvarscope/converters/DebugPatchList.h"
#include "kvarscope/geometry/StereoCalibration_flt.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cLineViscomT.h"
#include "viewcore/cRoundRectViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscomPort.h"
#include "viewcore/cViscomUpdate.h"

#include "basecore/c2DPoint.h"
#include "basecore/cMsg.h"
#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cPortFloat.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

// One record of message id 40: a group of tracks over a range of frames.
struct GroupRecord
{
    std::array<qint32, 24> memberIds{};
    quint32 firstFrame = 0;
    quint32 lastFrame = 0;
    qint32 memberCount = 0;
};

struct SampleCandidate
{
    qint32 trackId = 0;
    c2DPoint<float> footPoint;
    c2DPoint<float> headPoint;
};

struct SelEntry
{
    quint32 trackId = 0;
    QString className;
};

// What a track's items show, so that a list leaves the items it would not
// change alone: no lock taken, no viewer told. Plain values, compared field
// by field for every object of every list.
struct TrackedObjVisShown
{
    c2DPoint<int> foot;
    c2DPoint<int> head;
    int footRadius = 0;
    int colour = -1;
    cRect<int> box;
    // Whether the info box shows.
    bool info = false;
    // The zoom factor of the info text's font.
    float fontZoom = 1.0f;
    // What the info text says beside the track's id: the height and the
    // dwell in its units, so that a list compares numbers, not texts.
    qint32 textHeight = 0;
    quint32 textDwell = 0;
    // The number of the list settings (foot radius, box size, info shown,
    // zoom) drawn with: while they hold, a track whose foot stays keeps its
    // box as it was.
    quint64 settings = 0;
};

// The overlay items of one drawn track; the viewer holds further references
// to the items it was sent, so changes through the entry show at once.
struct TrackedObjVisItem
{
    qint32 trackId = 0;
    // The number of the last list that drew the track.
    quint64 drawnIn = 0;
    QString name;
    TrackedObjVisShown shown;
    // The info text shown (empty while the box is hidden).
    QString text;
    QExplicitlySharedDataPointer<cCircleViscomT<int>> footCircle;
    QExplicitlySharedDataPointer<cCircleViscomT<int>> headCircle;
    QExplicitlySharedDataPointer<cLineViscomT<int>> heightLine;
    QExplicitlySharedDataPointer<cTextViscom> infoText;
    QExplicitlySharedDataPointer<cRoundRectViscomT<int>> infoBox;
};

class KVARSCOPE_EXPORT TrackedObjListVisualizerStation : public cStation
{
    Q_OBJECT

public:
    TrackedObjListVisualizerStation();
    ~TrackedObjListVisualizerStation() override;

    void start(QFlags<EStartReason> i_reason) override;

    // "ID: ", "Height: " (height / 10) and "Dwell: " (dwell / 20), a line each.
    static QString makeInfoText(const TrackedObject& i_object);
    // The box left of and above the foot point, 65 x 45 pixels at zoom 1;
    // false, with the empty rectangle at the origin, when it does not fit.
    static bool infoBoxRect(const c2DPoint<int>& i_foot, float i_zoom, cRect<int>& o_box)
    {
        return infoBoxRect(i_foot, infoBoxWidth(i_zoom), infoBoxHeight(i_zoom), o_box);
    }
    static int infoBoxWidth(float i_zoom) { return int(double(i_zoom) * 65.0); }
    static int infoBoxHeight(float i_zoom) { return int(double(i_zoom) * 45.0); }
    // The same for a box of i_width x i_height pixels.
    static bool infoBoxRect(const c2DPoint<int>& i_foot, int i_width, int i_height, cRect<int>& o_box)
    {
        const int x = i_foot.getX(), y = i_foot.getY();
        if (x < i_width || y < i_height) {
            o_box = cRect<int>(0, 0, 0, 0);
            return false;
        }
        o_box = cRect<int>(c2DPoint<int>(x - i_width, y - i_height), c2DPoint<int>(x, y));
        return true;
    }
    // "Arial" at 7 points times the zoom factor, rounded up.
    static QFont infoFontFor(float i_zoom);

    // Reads the groups of message id 40 from a message recording's payloads.
    static void appendGroupRecords(const cMsg& i_msg, QVector<GroupRecord>& io_records);

    // For the tests and the parameter view.
    int getEntryCount() const { return m_entries.size(); }
    const QVector<TrackedObjVisItem>& getEntries() const { return m_entries; }
    const QVector<GroupRecord>& getGroupRecords() const { return m_groupRecords; }
    const QVector<DebugPatch>& getPatchQueue() const { return m_patchQueue; }
    const QVector<SampleCandidate>& getSampleCandidates() const { return m_sampleCandidates; }
    const QVector<SelEntry>& getSelEntries() const { return m_selEntries; }
    bool isTracksVisible() const { return m_tracksVisible; }
    bool isInfoVisible() const { return m_infoVisible; }

public slots:
    void toggleTracks();
    void toggleInfo();

private:
    void processStereoCalib(cBufferT<StereoCalibration_flt>* i_buffer);
    void processMsfModeInfo(cBufferT<cMapObj>* i_buffer);
    void processZoomFactor(cBufferT<float>* i_buffer);
    void processDebugPatches(cBufferT<DebugPatchList>* i_buffer);
    void processTrackedObjects(cBufferT<TrackedObjectList>* i_buffer);
    void processGroupRecording(cBufferT<cVectorObj>* i_buffer);
    void processSelectionFile(cBufferT<QString>* i_buffer);
    void processImage(cBufferT<cImg>* i_buffer);

    void extractPatches(const QVector<DebugPatch>& i_patches);
    bool saveSample(const DebugPatch& i_patch, const SampleCandidate& i_candidate);

    // The track's entry, null when it has none. Lists mostly keep their
    // order, so the entry after the last one found is tried first. The
    // entries are this station's own (made unshared as each list starts).
    TrackedObjVisItem* findEntry(qint32 i_trackId)
    {
        TrackedObjVisItem* const first = const_cast<TrackedObjVisItem*>(m_entries.constData());
        if (m_nextEntry < m_entries.size() && first[m_nextEntry].trackId == i_trackId)
            return first + m_nextEntry++;
        return searchEntry(i_trackId);
    }
    TrackedObjVisItem* searchEntry(qint32 i_trackId);
    // Counts the entries the current list draws, each once.
    void markDrawn(TrackedObjVisItem& io_entry)
    {
        if (io_entry.drawnIn == m_listNumber)
            return;
        io_entry.drawnIn = m_listNumber;
        ++m_drawnEntries;
    }
    // What every object of a list is drawn with, read once per list.
    struct ListDrawing
    {
        bool floorFoot = true;
        float footHeight = 0.0f;
        int footRadius = 8;
        int boxWidth = 0;
        int boxHeight = 0;
        bool info = false;
        float zoom = 1.0f;
        // Counts the changes of the radius, the box size, the info flag and
        // the zoom.
        quint64 settings = 0;
    };
    // Where the loop over a list's objects stands, in locals of the loop:
    // the entries' stores cannot alias them, so they stay in registers.
    struct ListPass
    {
        // Where the next object's entry is looked for first, the entries'
        // bounds (unchanged while the loop runs: new tracks wait for it).
        TrackedObjVisItem* next;
        TrackedObjVisItem* first;
        TrackedObjVisItem* end;
        // The list's foot points, in its order.
        c2DPoint<int>* feet;
        quint64 number;
        // The entries drawn so far.
        int drawn;
        bool extract;
        // The list's update scope once a track has opened it; it stays open
        // until the loop ends, as nothing is sent before.
        const cViscomUpdate* scope;
    };
    // The state a track drawn from i_object with the list's settings shows.
    static TrackedObjVisShown shownFor(const TrackedObject& i_object, const c2DPoint<int>& i_foot,
                                       const c2DPoint<int>& i_head, int i_colour, const ListDrawing& i_drawing);
    // Projects object i_index of the list and moves its track's items, or
    // keeps it for sendNewTracksAndResults when the track has none yet.
    void drawTrackedObject(int i_index, const TrackedObject& i_object, const ListDrawing& i_drawing,
                           ListPass& io_pass);
    void sendNewTracksAndResults();
    void addEntry(const TrackedObject& i_object, const TrackedObjVisShown& i_now);
    void sendResults(qint32 i_trackId, const c2DPoint<int>& i_foot);
    void updateEntry(TrackedObjVisItem& io_entry, const TrackedObjVisShown& i_now, const TrackedObject& i_object);
    // The part of updateEntry that moves the circles, the line and the box.
    void moveEntry(TrackedObjVisItem& io_entry, const TrackedObjVisShown& i_now);
    // The list's update scope, opened by the first track that changes.
    const cViscomUpdate& listUpdate()
    {
        if (!m_listUpdate)
            m_listUpdate.emplace(*m_lockHolder);
        return *m_listUpdate;
    }
    void drawGroups();
    void deleteEntry(int i_index);
    void deleteAllEntries();
    void sendViscom(cViscom* i_viscom);
    void setClassColours(int i_colour);

    cPortGroup<StereoCalibration_flt> m_stereoCalibGroup;
    cPortGroup<cMapObj> m_msfModeGroup;
    cPortGroup<float> m_zoomGroup;
    cPortGroup<DebugPatchList> m_debugPatchGroup;
    cPortGroup<TrackedObjectList> m_trackedObjGroup;
    cPortGroup<cVectorObj> m_filenamesGroup;
    cPortGroup<QString> m_tarFilenameGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;
    cOPort<cImg> m_patchImg;

    StereoCalibration_flt m_calibration;
    TrackedObjectList m_list;
    QVector<DebugPatch> m_patchQueue;
    bool m_calibrationReceived = false;
    QVector<TrackedObjVisItem> m_entries;
    // Where the next object's entry is looked for first.
    int m_nextEntry = 0;
    // The lists drawn so far, and the entries the current one drew.
    quint64 m_listNumber = 0;
    int m_drawnEntries = 0;
    // The settings the last list was drawn with.
    ListDrawing m_lastDrawing;
    QVector<GroupRecord> m_groupRecords;
    // The foot points of the list being drawn, in its order.
    std::vector<c2DPoint<int>> m_footPoints;
    // The objects of the list being drawn whose tracks have no entry yet.
    struct NewTrack
    {
        int index;
        TrackedObjVisShown now;
    };
    std::vector<NewTrack> m_newTracks;
    QVector<SelEntry> m_selEntries;
    QVector<SampleCandidate> m_sampleCandidates;
    cImg m_lastImage;
    // Written by the slots on the GUI thread, read by the handlers.
    std::atomic<bool> m_tracksVisible{true};
    std::atomic<bool> m_infoVisible{false};
    bool m_msfModeActive = false;
    bool m_showPatchResults = false;
    bool m_extractPatches = false;
    QString m_sampleFolder;
    QString m_baseName;
    float m_zoomFactor = 1.0f;
    // The info texts' font for the zoom factor, made once per factor.
    QFont m_infoFont = infoFontFor(1.0f);
    unsigned int m_sampleCounter = 0;

    // The track pen and the brushes in each class colour, made once, so that
    // choosing a class's colours copies no pen or brush.
    std::array<QPen, 7> m_classTrackPens;
    std::array<QBrush, 7> m_classStrongBrushes;
    std::array<QBrush, 7> m_classWeakBrushes;
    // The working pen and brushes: those of the current object's class.
    const QPen* m_trackPen = &m_classTrackPens[6];
    const QBrush* m_strongBrush = &m_classStrongBrushes[6];
    const QBrush* m_weakBrush = &m_classWeakBrushes[6];
    QPen m_resultPen;
    // The deletes of the result and group layers that every list sends. A
    // delete carries only its name, so one of each serves every list.
    const QExplicitlySharedDataPointer<cViscom> m_resultLayerDelete;
    const QExplicitlySharedDataPointer<cViscom> m_groupLayerDelete;
    // Every drawn item's state sits under this object's lock (it is never
    // sent), so the tracks a list moves change under one hold of it and
    // viewers are told once the whole list is drawn.
    const QExplicitlySharedDataPointer<cViscom> m_lockHolder;
    // The update scope of the list being drawn: opened by the first track
    // that changes, closed before anything is sent (a viewer receiving an
    // item takes its own lock, which its painting holds while it waits for
    // ours) and when the list ends.
    std::optional<cViscomUpdate> m_listUpdate;
};
