/*
 * Wires a VisDataManagerStation into a small station world, with feeders joined to its inputs and
 * recorders to its outputs. A test edits the lists that the next frame carries, calls one of the
 * send methods, which stamp the data and run the world, and then looks at what the recorders hold.
 * sentItems() hands out the overlay items that are new since its last call, and the static helpers
 * pick texts, rectangles or one given text from them. Stamps come from one counter shared by the
 * send methods, so they rise across inputs too.
 */
#pragma once
// The data manager between feeders of each of its inputs and recorders of
// its image and overlay outputs, for the station and the panel tests.

#include "kvarscope/visualizers/VisDataManagerStation.h"

#include "testStations.h"

#include "viewcore/cRectViscomT.h"
#include "viewcore/cTextViscom.h"

#include "basecore/cVectorObj.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace kvartest {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;
using VariantMap = QMap<QString, QVariant>;

// GoogleTest builds a new fixture for each test, so the stamp counter, the read position and the
// lists start afresh every time.
class VisDataWorld : public ::testing::Test
{
protected:
    VisDataWorld()
    {
        using namespace pixtest;
        // The names registered here are the ones passed to world.add below. Registration has to
        // come first, and the template argument must agree in both places.
        registerOnce<Feeder<MultilineCountingVisDataList>>("kvartest/mlcFeeder");
        registerOnce<Feeder<ZoneMonitoringVisDataList>>("kvartest/zmFeeder");
        registerOnce<Feeder<ZoneOccupancyVisDataList>>("kvartest/zoFeeder");
        registerOnce<Feeder<GpioStatus>>("kvartest/gpioFeeder");
        registerOnce<Feeder<cImg>>("kvartest/imgFeeder");
        registerOnce<Feeder<VariantMap>>("kvartest/variantMapFeeder");
        registerOnce<Feeder<cMapObj>>("kvartest/mapFeeder");
        registerOnce<Feeder<cVectorObj>>("kvartest/vectorFeeder");
        registerOnce<Recorder<ViscomPtr>>("kvartest/viscomRecorder");
        registerOnce<Recorder<cImg>>("kvartest/imgRecorder");
        registerOnce<Recorder<float>>("kvartest/floatRecorder");
        lines = world.add<Feeder<MultilineCountingVisDataList>>("kvartest/mlcFeeder", "fl");
        monitored = world.add<Feeder<ZoneMonitoringVisDataList>>("kvartest/zmFeeder", "fm");
        occupancy = world.add<Feeder<ZoneOccupancyVisDataList>>("kvartest/zoFeeder", "fo");
        gpio = world.add<Feeder<GpioStatus>>("kvartest/gpioFeeder", "fg");
        // One feeder serves two inputs: o1 carries the camera frame to dm.img, o2 the view image
        // to dm.viewImg.
        images = world.add<Feeder<cImg>>("kvartest/imgFeeder", "fi");
        globals = world.add<Feeder<VariantMap>>("kvartest/variantMapFeeder", "fp");
        headers = world.add<Feeder<cMapObj>>("kvartest/mapFeeder", "fh");
        files = world.add<Feeder<cVectorObj>>("kvartest/vectorFeeder", "ff");
        station = world.add<VisDataManagerStation>("KVAR/VisDataManagerStation", "dm");
        viscom = world.add<Recorder<ViscomPtr>>("kvartest/viscomRecorder", "items");
        canvases = world.add<Recorder<cImg>>("kvartest/imgRecorder", "canvas");
        zooms = world.add<Recorder<float>>("kvartest/floatRecorder", "zoom");
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor. A failed join is therefore reported while the test body still runs.
        EXPECT_TRUE(world.join("fl.o1", "dm.mlcVisData"));
        EXPECT_TRUE(world.join("fm.o1", "dm.zmVisData"));
        EXPECT_TRUE(world.join("fi.o1", "dm.img"));
        EXPECT_TRUE(world.join("fg.o1", "dm.gpioStatus"));
        EXPECT_TRUE(world.join("fo.o1", "dm.zoVisData"));
        EXPECT_TRUE(world.join("fp.o1", "dm.globalParamsM"));
        EXPECT_TRUE(world.join("fh.o1", "dm.att"));
        EXPECT_TRUE(world.join("fi.o2", "dm.viewImg"));
        EXPECT_TRUE(world.join("ff.o1", "dm.filenames"));
        EXPECT_TRUE(world.join("dm.viscom", "items.in"));
        EXPECT_TRUE(world.join("dm.img", "canvas.in"));
        EXPECT_TRUE(world.join("dm.zoomFactor", "zoom.in"));
    }

    static cImg image(unsigned i_width = 640, unsigned i_height = 480, unsigned i_frame = 0,
                      cImgType::ImageTypes i_type = cImgType::UInt8)
    {
        // The loop below clears row by row, width times pixel size bytes each, so it needs no
        // assumption about how rows follow each other in memory.
        cImg img(i_type, i_width, i_height, 1);
        // New pixels are not cleared.
        for (unsigned y = 0; y < i_height; ++y)
            std::memset(img.getLine<uchar>(y), 0, size_t(i_width) * img.getImgType()->getPixelSize());
        img.setFrameIndex(i_frame);
        return img;
    }

    // One frame on all five inputs of the panel group. Every send of the
    // world takes a stamp above all earlier ones; a lower one is raised.
    qint64 sendFrame(const cImg& i_image, qint64 i_stamp = 0)
    {
        // The five sends share this stamp and all come before the single run, so the station is
        // given them as one frame. The stamp is returned because it can be higher than the one
        // asked for.
        i_stamp = nextStamp(i_stamp);
        lines->send(lines->o1, lineList, i_stamp);
        monitored->send(monitored->o1, zoneList, i_stamp);
        images->send(images->o1, i_image, i_stamp);
        gpio->send(gpio->o1, gpioStatus, i_stamp);
        occupancy->send(occupancy->o1, occupancyList, i_stamp);
        world.run();
        // The lists themselves stay as they are; only their changed flags drop. A second
        // sendFrame() thus repeats the same data marked as unchanged, and a test that edits a list
        // has to set its flag again.
        lineList.changed = zoneList.changed = occupancyList.changed = false;
        return i_stamp;
    }
    qint64 sendViewHeight(unsigned i_height, qint64 i_stamp = 0)
    {
        i_stamp = nextStamp(i_stamp);
        // Only the height is chosen by the caller. The width is a fixed 8 and the pixels are not
        // cleared, so tests should not depend on either.
        images->send(images->o2, cImg(cImgType::UInt8, 8, i_height, 1), i_stamp);
        world.run();
        return i_stamp;
    }
    // Without i_globals an empty map is still sent, so the global parameters input receives a
    // value with every header. Both sends use one stamp and precede the run.
    void sendHeader(const cMapObj& i_header, const VariantMap& i_globals = VariantMap())
    {
        const qint64 i_stamp = nextStamp(0);
        globals->send(globals->o1, i_globals, i_stamp);
        headers->send(headers->o1, i_header, i_stamp);
        world.run();
    }
    void sendFiles(const cVectorObj& i_files)
    {
        const qint64 i_stamp = nextStamp(0);
        files->send(files->o1, i_files, i_stamp);
        world.run();
    }

    // A header of a sensor edition and firmware; nullptr leaves a key out.
    static cMapObj header(const char* i_mode, const char* i_firmware, const char* i_format = nullptr,
                          bool i_classification = false)
    {
        cMapObj h;
        if (i_mode)
            h[QStringLiteral("Mode")].setValData(i_mode, cObj::ObjFlagNone);
        if (i_firmware)
            h[QStringLiteral("FirmwareVersion")].setValData(i_firmware, cObj::ObjFlagNone);
        if (i_format)
            h[QStringLiteral("FormatVersion")].setValData(i_format, cObj::ObjFlagNone);
        // The classification licence sits at index 1, behind another entry, so code that looks
        // only at the first licence would not find it. Without the flag the Licences key is absent
        // altogether, not an empty list.
        if (i_classification) {
            cVectorObj* licences = new cVectorObj;
            (*licences)[0u].setValData("Recording", cObj::ObjFlagNone);
            (*licences)[1u].setValData("ObjectClassification", cObj::ObjFlagNone);
            h.setSubObject(licences, QStringLiteral("Licences"), true);
        }
        return h;
    }
    // Builds the nested form for the second argument of sendHeader(): the outer map holds one
    // group, and that group holds the setting. The value is stored as a text, not as a bool.
    static VariantMap usePersonClass(const char* i_value)
    {
        VariantMap params;
        params[QStringLiteral("UsePersonClass")] = QString::fromLatin1(i_value);
        VariantMap globals;
        globals[QStringLiteral("kvarm_global_params")] = params;
        return globals;
    }

    static MultilineCountingVisData line(const char* i_id, qint32 i_mask, bool i_marked = false)
    {
        MultilineCountingVisData l;
        l.idText = QString::fromLatin1(i_id);
        l.name = QStringLiteral("Line ") + l.idText;
        l.colour = QColor(Qt::blue);
        l.objClassMask = i_mask;
        l.markedLine = i_marked;
        l.active = true;
        // Nine counters whose first field runs from 0 to 8 and whose other two fields start at
        // zero. Tests that need counts change them on the returned line.
        for (int k = 0; k < 9; ++k)
            l.counters.append(CountTotal{k, 0, 0});
        return l;
    }

    // The items sent since the last call.
    QList<ViscomPtr> sentItems()
    {
        QList<ViscomPtr> items;
        const auto recorded = viscom->items();
        // m_seen is the number of recorded items already handed out. With 2 seen and 5 recorded,
        // this returns those at indices 2, 3 and 4 and moves m_seen to 5; an immediate second call
        // returns an empty list.
        for (int i = m_seen; i < recorded.size(); ++i)
            items.append(recorded[i].value);
        m_seen = recorded.size();
        return items;
    }
    static QVector<cTextViscom*> texts(const QList<ViscomPtr>& i_items)
    {
        QVector<cTextViscom*> found;
        // The kind check is what makes the static_cast valid. The raw pointers are borrowed, so
        // something must keep the items alive while they are used.
        for (const ViscomPtr& item : i_items)
            if (item->getKind() == cViscomSnapshot::Text)
                found.append(static_cast<cTextViscom*>(item.data()));
        return found;
    }
    static QVector<cRectViscomT<int>*> frames(const QList<ViscomPtr>& i_items)
    {
        QVector<cRectViscomT<int>*> found;
        // Rect is taken to mean int coordinates; a rectangle item with another coordinate type
        // must not reach this cast.
        for (const ViscomPtr& item : i_items)
            if (item->getKind() == cViscomSnapshot::Rect)
                found.append(static_cast<cRectViscomT<int>*>(item.data()));
        return found;
    }
    // The first text item showing i_text.
    static cTextViscom* textShowing(const QList<ViscomPtr>& i_items, const QString& i_text)
    {
        // The whole text has to match exactly, not just a part of it. Callers get nullptr if
        // nothing matches and should check it before use.
        for (cTextViscom* text : texts(i_items))
            if (text->getText().toString() == i_text)
                return text;
        return nullptr;
    }
    static QRectF rectOf(const cViscom* i_item) { return i_item->snapshot().rect; }

    pixtest::StationWorld world;
    pixtest::Feeder<MultilineCountingVisDataList>* lines = nullptr;
    pixtest::Feeder<ZoneMonitoringVisDataList>* monitored = nullptr;
    pixtest::Feeder<ZoneOccupancyVisDataList>* occupancy = nullptr;
    pixtest::Feeder<GpioStatus>* gpio = nullptr;
    pixtest::Feeder<cImg>* images = nullptr;
    pixtest::Feeder<VariantMap>* globals = nullptr;
    pixtest::Feeder<cMapObj>* headers = nullptr;
    pixtest::Feeder<cVectorObj>* files = nullptr;
    VisDataManagerStation* station = nullptr;
    pixtest::Recorder<ViscomPtr>* viscom = nullptr;
    pixtest::Recorder<cImg>* canvases = nullptr;
    pixtest::Recorder<float>* zooms = nullptr;

    // What the next frame sends.
    MultilineCountingVisDataList lineList;
    ZoneMonitoringVisDataList zoneList;
    ZoneOccupancyVisDataList occupancyList;
    GpioStatus gpioStatus;

private:
    // Takes the wanted stamp if it is ahead, otherwise one more than the last. After 5, a wanted 0
    // gives 6, then 100 gives 100, and then 50 gives 101. Zero therefore serves as "just the next
    // one".
    qint64 nextStamp(qint64 i_wanted)
    {
        m_stamp = std::max(i_wanted, m_stamp + 1);
        return m_stamp;
    }

    int m_seen = 0;
    qint64 m_stamp = 0;
};

} // namespace kvartest
