/*
 * Draws the counting lines over the image and sends, per line in use, the counts reached at the
 * image's frame. Line parameters come as a record or as a nested map; both fill m_lines and set
 * m_rebuild, and the next image then redraws. The line status and the count recording are turned
 * into tables with one entry per frame, which updateCounts looks up by frame index, so they have
 * to be filled before the images come. The jump slots search the count frames for the nearest one
 * before or after the current frame; m_frameMutex guards what they share with the image step.
 */
#include "kvarscope/visualizers/MultilineCountingVisualizerStation.h"

#include "kvarscope/converters/ActiveLinesConverter.h"
#include "kvarscope/converters/CountResultsConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/recordingFiles.h"
#include "kvarscope/visualizers/MultilineCountingVisResources.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cDeleteViscom.h"
#include "viewcore/cMainWindow.h"
#include "viewcore/cPolygonViscomT.h"
#include "viewcore/cPolylineViscomT.h"
#include "viewcore/cTextViscom.h"

#include "basecore/cMsgFileIO.h"
#include "basecore/cTracer.h"
#include "flowcore/cPortGroup_impl.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include <QAction>
#include <QByteArray>
#include <QMainWindow>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Whether i_counters holds the counter row starting at i_row.
template <typename Row>
bool sameCounts(const QVector<CountTotal>& i_counters, Row i_row)
{
    const auto same = [](const CountTotal& a, const CountTotal& b) {
        return a.counterIndex == b.counterIndex && a.firstTotal == b.firstTotal && a.secondTotal == b.secondTotal;
    };
    // Given both ends of both ranges, std::equal also compares the lengths, so a list that does
    // not have nine entries counts as different.
    return std::equal(i_counters.cbegin(), i_counters.cend(), i_row,
                      i_row + MultilineCountingVisualizerStation::kCounterCount, same);
}

// One layer name for the items drawn here, so a single delete item clears them before a redraw.
const char* const kLayer = "CountingLinesVis";

void traceError(const QString& i_text)
{
    cTracer& error = kvarscope::tracer(kvarscope::ETrace::MultilineCountingVisualizerError);
    error << i_text;
    error.endMessage(__FILE__, __LINE__);
}

QAction* action(const char* i_name)
{
    return cMainWindow::instance().getAction(QString::fromLatin1(i_name));
}

// The record's zero-terminated texts.
QString fieldText(const char* i_field, std::size_t i_size)
{
    // strnlen stops at the field's end, so a field filled to its last byte without a zero is still
    // read within its bounds.
    return QString::fromUtf8(i_field, int(strnlen(i_field, i_size)));
}

// The UTF-8 bytes of a text into a field, cut at a character boundary so
// that the terminating zero fits.
void setFieldText(char* o_field, std::size_t i_size, const QString& i_text)
{
    QByteArray bytes = i_text.toUtf8();
    // One byte is kept for the zero, so i_size must be at least 1. With a field of 8 and a
    // two-byte character at bytes 6 and 7, length starts at 7, byte 7 is a continuation byte, and
    // 6 bytes are copied.
    int length = std::min(bytes.size(), int(i_size) - 1);
    // Continuation bytes (10xxxxxx) of a character the cut would split.
    if (length < bytes.size())
        while (length > 0 && (uchar(bytes[length]) & 0xC0) == 0x80)
            --length;
    // Clearing the whole field supplies the terminating zero and removes the rest of a longer
    // earlier text.
    std::memset(o_field, 0, i_size);
    std::memcpy(o_field, bytes.constData(), size_t(length));
}

QVariantMap subMap(const QVariantMap& i_map, const QString& i_key)
{
    // A missing key or a value that is no map gives an empty map, so nested lookups can be chained
    // without checks.
    return i_map.value(i_key).toMap();
}

QString entryText(const QVariantMap& i_map, const char* i_key)
{
    // A missing key gives an empty text, which toUInt() in processMParams then reads as 0.
    return i_map.value(QString::fromLatin1(i_key)).toString();
}

// The label: the id's first code, Latin-1 as the M conversion stores it.
QString idText(const KVAR_RS::MultilineCounting_Line_t& i_line)
{
    return i_line.Id[0] ? QString(QLatin1Char(i_line.Id[0])) : QString();
}

MultilineCountingVisualizerStation::CountTable emptyTable()
{
    MultilineCountingVisualizerStation::CountTable table;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].counterIndex = qint32(i % MultilineCountingVisualizerStation::kCounterCount);
    return table;
}

} // namespace

MultilineCountingVisualizerStation::MultilineCountingVisualizerStation()
    : m_rsParamsGroup(this, &MultilineCountingVisualizerStation::processRSParams, "RSParams")
    , m_mParamsGroup(this, &MultilineCountingVisualizerStation::processMParams, "MParams")
    , m_msgMapGroup(this, &MultilineCountingVisualizerStation::processLineStatus, "msgmap")
    , m_filenamesGroup(this, &MultilineCountingVisualizerStation::processCountRecording, "filenames")
    , m_imgGroup(this, &MultilineCountingVisualizerStation::processMlcImage, "img")
    , m_mlcVisData(this, QStringLiteral("mlcVisData"), 50000)
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_cntEventList(this, QStringLiteral("cntEventList"), 50000)
    , m_jump2Frame(this, QStringLiteral("jump2Frame"), 50000)
{
    // Copies, because drawCountingLines recolours the line pen and the brush for each line it
    // draws.
    const kvarscope::MultilineCountingVisResources& resources = kvarscope::multilineCountingVisResources();
    m_linePen = resources.linePen;
    m_pointPen = resources.pointPen;
    m_lineBrush = resources.lineBrush;

    // m_jump2Frame is registered with no group: it is sent from the GUI slots, not from a handler.
    m_rsParamsGroup.registerOutPorts({&m_viscom});
    m_mParamsGroup.registerOutPorts({&m_viscom});
    m_msgMapGroup.registerOutPorts({&m_viscom});
    m_filenamesGroup.registerOutPorts({&m_cntEventList});
    m_imgGroup.registerOutPorts({&m_viscom, &m_mlcVisData});

    if (QAction* toggle = action("actionToggleMLC")) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    // Both jumps start disabled; processMlcImage asks for them once an image's frame can be
    // compared with the count frames.
    for (const char* name : {"actionPrevCnt", "actionNextCnt"})
        if (QAction* jump = action(name))
            jump->setEnabled(false);
    m_prevCntRequests.follow(action("actionPrevCnt"), this);
    m_nextCntRequests.follow(action("actionNextCnt"), this);
    cMainWindow& shell = cMainWindow::instance();
    shell.connectAction(QStringLiteral("actionToggleMLC"), this, "triggered()", "toggleMLC()", false);
    shell.connectAction(QStringLiteral("actionPrevCnt"), this, "triggered()", "jump2PrevCnt()", false);
    shell.connectAction(QStringLiteral("actionNextCnt"), this, "triggered()", "jump2NextCnt()", false);
    // With an automatic connection a signal emitted in another thread is queued, so the slot
    // changes the action in the thread this object lives in.
    connect(this, &MultilineCountingVisualizerStation::sigEnablePrevCnt, this,
            &MultilineCountingVisualizerStation::onEnablePrevCnt, Qt::AutoConnection);
    connect(this, &MultilineCountingVisualizerStation::sigEnableNextCnt, this,
            &MultilineCountingVisualizerStation::onEnableNextCnt, Qt::AutoConnection);

    // The member is read in processMParams alone, so a new value shows with the next parameter
    // map.
    getParams()[QStringLiteral("IgnoreParamObjClassMask")].setRefData(m_ignoreParamObjClassMask, cObj::ObjFlagNone);
}

MultilineCountingVisualizerStation::~MultilineCountingVisualizerStation() = default;

void MultilineCountingVisualizerStation::start(QFlags<EStartReason> i_reason)
{
    cStation::start(i_reason);
    // A resumed run keeps the flag, so an end already requested is not requested a second time.
    if (i_reason != QFlags<EStartReason>(StartReasonResume))
        m_endRequested = false;
}

QVector<unsigned int> MultilineCountingVisualizerStation::getCountFrames() const
{
    // The copy is made under the lock, so the caller's list is not touched when another recording
    // is read.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_countFrames;
}

unsigned int MultilineCountingVisualizerStation::getFirstCountFrame() const
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_firstCountFrame;
}

unsigned int MultilineCountingVisualizerStation::getLastCountFrame() const
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_lastCountFrame;
}

// Two corners lie on the segment, 6 pixels either side of its midpoint, and the third 12 pixels
// beside it. For (0,100) to (100,100) they are (56,100), (44,100) and, with i_inLeft, (50,88);
// without it the third is (50,112).
cPolygon<int> MultilineCountingVisualizerStation::arrowTriangle(const c2DPoint<int>& i_a, const c2DPoint<int>& i_b,
                                                               bool i_inLeft)
{
    const int mx = (i_a.getX() + i_b.getX()) / 2;
    const int my = (i_a.getY() + i_b.getY()) / 2;
    const float dx = float(i_b.getX() - i_a.getX());
    const float dy = float(i_b.getY() - i_a.getY());
    const float length = std::sqrt(dx * dx + dy * dy);
    // A shorter segment could not hold the 12 pixel base. The check also keeps two equal points,
    // with length 0, out of the divisions below.
    if (length < 12.0f)
        return cPolygon<int>();
    const float ux = dx / length;
    const float uy = dy / length;
    // Corners 1 and 2 in float, rounded in double; corner 3 in double.
    const c2DPoint<int> first(int(double(float(mx) + 6 * ux) + 0.5), int(double(float(my) + 6 * uy) + 0.5));
    const c2DPoint<int> second(int(double(float(mx) - 6 * ux) + 0.5), int(double(float(my) - 6 * uy) + 0.5));
    // (uy, -ux) is the segment's direction turned by a quarter, so the sign alone chooses the
    // side.
    const double side = i_inLeft ? 12.0 : -12.0;
    const c2DPoint<int> third(int(double(mx) + side * double(uy) + 0.5), int(double(my) - side * double(ux) + 0.5));
    return cPolygon<int>({first, second, third});
}

void MultilineCountingVisualizerStation::processRSParams(cBufferT<KVAR_RS::MultilineCounting_Params_t>* i_buffer)
{
    // Without a buffer the earlier lines stay, though the next image still redraws them.
    if (i_buffer)
        m_lines = i_buffer->getValue();
    m_rebuild = true;
}

void MultilineCountingVisualizerStation::processMParams(cBufferT<QMap<QString, QVariant>>* i_buffer)
{
    // Without a buffer the map is empty, and unlike in processRSParams the lines are then
    // overwritten as not in use.
    const QVariantMap root = i_buffer ? i_buffer->getValue() : QVariantMap();
    const QVariantMap lines =
        subMap(subMap(root, QStringLiteral("MultilineCounting_Params")), QStringLiteral("PolygonLines"));
    // The path is MultilineCounting_Params, PolygonLines, Polyline0 to Polyline9, then PointList
    // with Point0 onwards. A polyline missing from the map reads as InUse 0 with no points.
    for (int i = 0; i < kLineCount; ++i) {
        const QVariantMap polyline = subMap(lines, QStringLiteral("Polyline") + QString::number(i));
        KVAR_RS::MultilineCounting_Line_t& line = m_lines.lines[i];
        line.InUse = entryText(polyline, "InUse").toUInt();
        line.InLeft = entryText(polyline, "InLeft").toUInt();
        // The record holds ten points.
        line.pointCount = std::min(entryText(polyline, "Count").toUInt(), 10u);
        // quint32(-1) sets all 32 bits, so the mask from the map is replaced by one that includes
        // each class; buildVisData passes it on as -1.
        line.ObjClassMask = m_ignoreParamObjClassMask ? quint32(-1) : entryText(polyline, "ObjClassMask").toUInt();
        setFieldText(line.Name, sizeof(line.Name), entryText(polyline, "Name"));
        setFieldText(line.Color, sizeof(line.Color), entryText(polyline, "Color"));
        // Two codes are stored: a shorter id is filled up with zeros, and idText() later shows the
        // first.
        const QString id = entryText(polyline, "Id");
        for (int c = 0; c < 2; ++c)
            line.Id[c] = c < id.size() ? id.at(c).toLatin1() : '\0';
        // No line mode is read from the map, so these lines get 0, which drawCountingLines draws
        // and buildVisData leaves unmarked.
        line.lineMode = 0;
        const QVariantMap points = subMap(polyline, QStringLiteral("PointList"));
        // Points from pointCount on keep what they held before; drawCountingLines stops at the
        // count and does not read them.
        for (quint32 k = 0; k < line.pointCount; ++k) {
            const QVariantMap point = subMap(points, QStringLiteral("Point") + QString::number(k));
            line.points[k].x = quint16(entryText(point, "X").toUInt());
            line.points[k].y = quint16(entryText(point, "Y").toUInt());
        }
    }
    // Set last, since the image step that takes the flag reads m_lines straight away.
    m_rebuild = true;
}

void MultilineCountingVisualizerStation::processLineStatus(cBufferT<MsgMap>* i_buffer)
{
    // Cleared first: if the map has no entry 46 the list stays empty, and updateCounts then takes
    // the lines as active.
    m_lineFlags.clear();
    const MsgMap empty;
    const MsgMap& map = i_buffer ? i_buffer->getValue() : empty;
    const auto found = map.constFind(46u);
    if (found == map.constEnd())
        return;
    const QVector<QVector<cMsg>>& frames = *found;
    // Each frame starts with its lines active, and only a valid status word changes that.
    m_lineFlags = QVector<QVector<bool>>(frames.size(), QVector<bool>(kLineCount, true));
    // A frame without a status word keeps the word of the nearest earlier
    // frame that had one.
    cMsg current;
    ActiveLinesConverter converter;
    for (int i = 0; i < frames.size(); ++i) {
        // Of several messages in one frame the last one counts.
        if (!frames[i].isEmpty())
            current = frames[i].last();
        unsigned int word = 0;
        // Where the conversion reports failure the frame's flags stay true.
        if (converter.convert(current, word))
            applyLineStatusWord(word, m_lineFlags[i]);
    }
}

void MultilineCountingVisualizerStation::applyLineStatusWord(quint32 i_word, QVector<bool>& io_flags) const
{
    // The loop below writes kLineCount flags, so a vector of another size is reported and left as
    // it is.
    if (io_flags.size() != kLineCount) {
        traceError(QStringLiteral("line status vector must have size = ") + QString::number(kLineCount));
        return;
    }
    // Without its top bit a word carries no status, and the flags stay as they are.
    if (!(i_word & 0x80000000u))
        return;
    for (int c = 0; c < kLineCount; ++c)
        io_flags[c] = (i_word >> c) & 1u;
}

void MultilineCountingVisualizerStation::processCountRecording(cBufferT<cVectorObj>* i_buffer)
{
    m_countTables.clear();
    {
        // Emptied under a short lock of its own: while the new recording is read, the jump slots
        // find no count frame and send frame 0.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_countFrames.clear();
    }
    const cVectorObj empty;
    cMsgFileIO file;
    if (!kvarscope::openRecording(i_buffer ? i_buffer->getValue() : empty, m_filenamesGroup.getPortsDescription(),
                                  kvarscope::tracer(kvarscope::ETrace::MultilineCountingVisualizerError), file))
        return;

    // Read into a local list without the lock, so a long recording does not hold up the GUI slots;
    // the lock covers just the hand-over.
    QVector<unsigned int> countFrames;
    readCounts(file, m_countTables, countFrames);
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_countFrames = std::move(countFrames);
    // Without counts the limits become 1000000 and 0. No frame up to 1000000 is above the first
    // and none is below the second, so both jumps get disabled.
    m_firstCountFrame = m_countFrames.isEmpty() ? kNoFirstCountFrame : m_countFrames.first();
    m_lastCountFrame = m_countFrames.isEmpty() ? 0 : m_countFrames.last();
}

// Keeps one running table and appends a copy whenever a frame is closed, so table n includes frame
// n's own counts. With counts in frames 2 and 5 of 8, tables 0 and 1 are zero, 2 to 4 hold the
// first count, 5 to 7 both, and the count frames are 2 and 5.
void MultilineCountingVisualizerStation::readCounts(cMsgFileIO& io_file, QVector<CountTable>& o_tables,
                                                    QVector<unsigned int>& o_countFrames)
{
    o_tables.clear();
    o_countFrames.clear();
    o_tables.reserve(int(io_file.getNumFrames()));
    CountTable running = emptyTable();
    bool counted = false;
    // Closes every frame before i_frame; the frame still open is o_tables.size().
    const auto closeFramesBefore = [&](quint32 i_frame) {
        // Relies on messages in ascending frame order: a closed frame is not opened again.
        while (quint32(o_tables.size()) < i_frame) {
            if (counted)
                o_countFrames.append(unsigned(o_tables.size()));
            o_tables.append(running);
            counted = false;
        }
    };
    MultilineCountingResultsConverter lineResults;
    CountResultsConverter countResults;
    kvarscope::forEachFrameMessage(io_file, [&](quint32 i_frame, const cMsg& i_message) {
        // Runs for every message, before its id is looked at, so that counts land in the right
        // frame.
        closeFramesBefore(i_frame);
        PolyLineCountResultList list;
        if (i_message.getID() == 32)
            lineResults.convert(i_message, list);
        else if (i_message.getID() == 35)
            countResults.convert(i_message, list);
        else
            return;
        for (const PolyLineCountResult& line : list.lines) {
            // Set ahead of the index checks, so a frame becomes a jump target even if its entries
            // are then skipped.
            if (!line.counts.isEmpty())
                counted = true;
            // Entries outside the table are not the sensor's lines or counters.
            if (line.lineIndex >= quint32(kLineCount))
                continue;
            for (const CountEntry& entry : line.counts) {
                if (entry.counterIndex < 0 || entry.counterIndex >= kCounterCount)
                    continue;
                CountTotal& total =
                    running[std::size_t(line.lineIndex) * kCounterCount + std::size_t(entry.counterIndex)];
                total.firstTotal += entry.firstCount;
                total.secondTotal += entry.secondCount;
            }
        }
    });
    // The frame of the last message is still open here; this closes it and fills the tables up to
    // the recording's frame count.
    closeFramesBefore(io_file.getNumFrames());
}

void MultilineCountingVisualizerStation::processMlcImage(cBufferT<cImg>* i_buffer)
{
    const unsigned int frame = i_buffer ? i_buffer->getValue().getFrameIndex() : 0;
    unsigned int first = 0, last = 0;
    {
        // The frame is stored and both limits are read under one lock, so the limits belong to the
        // same recording.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_currentFrame = frame;
        first = m_firstCountFrame;
        last = m_lastCountFrame;
    }
    // exchange() reads and clears the flag in one step, so a rebuild requested while this one runs
    // is kept for the next image.
    if (m_rebuild.exchange(false)) {
        drawCountingLines();
        buildVisData();
    } else {
        m_visData.changed = false;
    }
    // Must follow buildVisData, which enters zero counts and active lines; the frame's own values
    // come in here.
    updateCounts();
    // Asked when the state changes, or when anyone else changed the action.
    if (m_prevCntRequests.needed(frame > first))
        emit sigEnablePrevCnt(frame > first);
    if (m_nextCntRequests.needed(frame < last))
        emit sigEnableNextCnt(frame < last);
    // Sent for each image, also with the display off, when the list is empty after its rebuild.
    m_mlcVisData.send(m_visData, m_imgGroup.getStamp());
}

void MultilineCountingVisualizerStation::sendViscom(cViscom* i_viscom, const cBufferStamp& i_stamp)
{
    // The shared pointer takes over the raw item and frees it when the last reference goes, so
    // callers just pass a new one.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(i_viscom), i_stamp);
}

void MultilineCountingVisualizerStation::drawCountingLines()
{
    const cBufferStamp stamp = m_imgGroup.getStamp();
    const QString layer = QString::fromLatin1(kLayer);
    // Sent ahead of the display check, so switching the display off removes the lines too.
    sendViscom(new cDeleteViscom(layer), stamp);
    if (!m_displayOn)
        return;
    for (const KVAR_RS::MultilineCounting_Line_t& line : m_lines.lines) {
        // Stricter than buildVisData, which also lists lines in use with another mode.
        if (line.InUse != 1 || line.lineMode != 0)
            continue;
        const QColor colour(fieldText(line.Color, sizeof(line.Color)));
        m_lineBrush.setColor(colour);
        m_linePen.setColor(colour);
        const QString labelText = idText(line);
        // A record from processRSParams is stored as it came, so the count is limited here to the
        // ten points it can hold.
        const quint32 count = std::min(line.pointCount, 10u);
        QVector<c2DPoint<int>> points;
        points.reserve(int(count));
        for (quint32 j = 0; j < count; ++j) {
            const int x = line.points[j].x, y = line.points[j].y;
            points.append(c2DPoint<int>(x, y));
            auto* circle = new cCircleViscomT<int>(cCircle<int>(x, y, 10), layer, m_pointPen, m_lineBrush, 0);
            // Point 2 gets 0.11 for its circle and 0.12 for its label, point 3 gets 0.16 and 0.17:
            // a label lies on its own circle and below the next one, and arrows and line stay
            // under them at 0.
            circle->setZValue(0.05 * j + 0.01);
            circle->setAntialiasing(true);
            sendViscom(circle, stamp);
            auto* label = new cTextViscom(labelText, layer, cRect<int>(x - 4, y - 6, 10, 10), m_pointPen, 0x84);
            label->setZValue(0.05 * j + 0.02);
            label->setAntialiasing(true);
            sendViscom(label, stamp);
            if (j >= 1) {
                const cPolygon<int> triangle = arrowTriangle(points[int(j) - 1], points[int(j)], line.InLeft == 1);
                if (!triangle.isEmpty()) {
                    auto* arrow = new cPolygonViscomT<int>(triangle, layer, QPen(Qt::NoPen), m_lineBrush, 0);
                    arrow->setZValue(0);
                    arrow->setAntialiasing(true);
                    sendViscom(arrow, stamp);
                }
            }
        }
        // Sent after the loop because it needs the complete list of points.
        auto* polyline = new cPolylineViscomT<int>(points, layer, m_linePen, 0);
        polyline->setZValue(0);
        polyline->setAntialiasing(true);
        sendViscom(polyline, stamp);
    }
}

void MultilineCountingVisualizerStation::buildVisData()
{
    // Set before the display check, so that the receiver also learns of a list that has become
    // empty.
    m_visData.changed = true;
    m_visData.lineData.clear();
    if (!m_displayOn)
        return;
    for (int i = 0; i < kLineCount; ++i) {
        const KVAR_RS::MultilineCounting_Line_t& line = m_lines.lines[i];
        if (line.InUse != 1)
            continue;
        MultilineCountingVisData data;
        data.lineIndex = i;
        data.idText = idText(line);
        data.name = fieldText(line.Name, sizeof(line.Name));
        data.colour = QColor(fieldText(line.Color, sizeof(line.Color)));
        data.markedLine = line.lineMode == 1;
        data.objClassMask = qint32(line.ObjClassMask);
        for (int k = 0; k < kCounterCount; ++k)
            data.counters.append(CountTotal{k, 0, 0});
        data.active = true;
        m_visData.lineData.append(std::move(data));
    }
}

void MultilineCountingVisualizerStation::updateCounts()
{
    // With the display off the table is not looked up, so a frame beyond it does not end the
    // program.
    if (!m_displayOn)
        return;
    unsigned int frame = 0;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        frame = m_currentFrame;
    }
    // The tables cover frames 0 to size - 1. If no recording could be opened there are none, and
    // even frame 0 ends up here.
    if (frame >= unsigned(m_countTables.size())) {
        traceError(QStringLiteral("Error in parsing of cMsg"));
        endProgram();
        return;
    }
    const CountTable& table = m_countTables[int(frame)];
    static const QVector<bool> allActive(kLineCount, true);
    // A frame past the end of the status list counts as having its lines active.
    const QVector<bool>& flags = frame < unsigned(m_lineFlags.size()) ? m_lineFlags.at(int(frame)) : allActive;
    // Read through at(): the list is shared with the one sent last. A line
    // whose counts and state stay the same is not written, so a frame that
    // changes none sends that list again, copying nothing, and the data
    // manager sees it is the same.
    for (int i = 0; i < m_visData.lineData.size(); ++i) {
        const MultilineCountingVisData& shown = m_visData.lineData.at(i);
        if (shown.lineIndex < 0 || shown.lineIndex >= kLineCount)
            continue;
        const auto row = table.begin() + shown.lineIndex * kCounterCount;
        const bool active = shown.lineIndex < flags.size() ? flags.at(shown.lineIndex) : true;
        if (shown.active == active && sameCounts(shown.counters, row))
            continue;
        // The non-const access detaches this list from the one sent last, which keeps its values.
        MultilineCountingVisData& data = m_visData.lineData[i];
        data.counters = QVector<CountTotal>(row, row + kCounterCount);
        data.active = active;
    }
}

void MultilineCountingVisualizerStation::endProgram()
{
    // updateCounts comes here again for each further image, and a second close request must not
    // follow the first.
    if (m_endRequested)
        return;
    m_endRequested = true;
    // The ordinary close asks about unsaved edits, stops and ends the
    // program; it must run on the GUI thread.
    if (QMainWindow* window = cMainWindow::instance().getMainWindow()) {
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        return;
    }
    if (cProject* project = cProjectManager::instance().getProject()) {
        // The project may be deleted before the queued call runs; the guarded pointer is then
        // null.
        QPointer<cProject> guarded(project);
        QMetaObject::invokeMethod(
            project,
            [guarded] {
                if (guarded)
                    guarded->stopProject(EStopReasons(StopReasonEndOfData));
            },
            Qt::QueuedConnection);
    }
}

void MultilineCountingVisualizerStation::sendJump(unsigned int i_frame)
{
    // A jump belongs to no image, so it carries a default stamp.
    const cBufferStamp noStamp;
    m_jump2Frame.send(i_frame, noStamp);
    m_jump2Frame.sendFinish(noStamp);
}

void MultilineCountingVisualizerStation::toggleMLC()
{
    if (QAction* toggle = action("actionToggleMLC"))
        m_displayOn = toggle->isChecked();
    // Set after m_displayOn, so the image step that takes the flag already sees the new state.
    m_rebuild = true;
    cProject* project = cProjectManager::instance().getProject();
    // While playing, the next image takes up the flag; otherwise actionRepeat is triggered so that
    // the change shows.
    if (project && project->isPlaying())
        return;
    if (QAction* repeat = action("actionRepeat"))
        repeat->trigger();
}

void MultilineCountingVisualizerStation::jump2PrevCnt()
{
    unsigned int target = 0;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // lower_bound finds the first count frame not below the current one, so the entry before
        // it is the nearest earlier one. With 2, 5 and 9 and current frame 5 the target is 2; with
        // none earlier it stays 0.
        const auto k = std::lower_bound(m_countFrames.cbegin(), m_countFrames.cend(), m_currentFrame);
        if (k != m_countFrames.cbegin())
            target = *(k - 1);
    }
    sendJump(target);
}

void MultilineCountingVisualizerStation::jump2NextCnt()
{
    unsigned int target = 0;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // upper_bound skips the current frame itself: with 2, 5 and 9 and current frame 5 the
        // target is 9. With no later count frame it stays 0.
        const auto k = std::upper_bound(m_countFrames.cbegin(), m_countFrames.cend(), m_currentFrame);
        if (k != m_countFrames.cend())
            target = *k;
    }
    sendJump(target);
}

void MultilineCountingVisualizerStation::onEnablePrevCnt(bool i_enable)
{
    if (QAction* jump = action("actionPrevCnt"))
        jump->setEnabled(i_enable);
}

void MultilineCountingVisualizerStation::onEnableNextCnt(bool i_enable)
{
    if (QAction* jump = action("actionNextCnt"))
        jump->setEnabled(i_enable);
}
