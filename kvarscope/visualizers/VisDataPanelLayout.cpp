// The data manager's panels: the widened canvas, the boxes of the counting
// lines, monitored and occupied zones, the information panel, and the value
// updates of every frame. All items are sent at once when built; between
// rebuilds only their texts, pens and brushes change.

#include "kvarscope/visualizers/VisDataManagerStation.h"

#include "kvarscope/visualizers/VisDataResources.h"

#include "viewcore/cDeleteViscom.h"

#include "pixcore/cImgTypeRGB24.h"

#include <QPair>
#include <QPoint>

#include <algorithm>
#include <functional>

namespace {

// Lays out and refreshes the side panels in two phases that share the station's layout fields.
// prepareCanvas fixes boxHeight, rowsPerColumn and infoHeight and must run before rebuildPanels,
// whose builders turn slot numbers into positions and keep the items they send in per-box lists.
// The update methods then walk the same zones and classes in the same order and find each item by
// its index, so a builder and its update must agree on class filter and item order. Every item
// carries this layer name, by which a rebuild addresses the previous set.
const char* const kLayer = "VisDataViscom";
// Qt::AlignLeft | Qt::AlignBottom.
constexpr int kTextAlignment = 65;

const kvarscope::VisDataResources& res()
{
    return kvarscope::visDataResources();
}

// int(e) of the layout: the float expression truncated toward zero.
int scaled(float i_value, float i_zoom)
{
    // Each term is truncated by itself, so 13 at zoom 1.5 gives 19, not 19.5, and a sum of scaled
    // terms can come out smaller than the scaled sum.
    return int(i_value * i_zoom);
}

qint32 entryOf(const QVector<qint32>& i_values, int i_index)
{
    // A list shorter than the class code demands reads as 0, so a zone that carries no value for a
    // class shows 0 instead of stopping the update.
    return i_index >= 0 && i_index < i_values.size() ? i_values[i_index] : 0;
}

CountTotal counterOf(const MultilineCountingVisData& i_line, int i_index)
{
    return i_index >= 0 && i_index < i_line.counters.size() ? i_line.counters[i_index] : CountTotal();
}

bool bitSet(quint32 i_mask, int i_code)
{
    // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. Mask 6 has the bits of codes 1 and 2 set, so code 2 gives true and code 0
    // false.
    return i_code >= 0 && i_code < 32 && (i_mask >> i_code & 1u) != 0;
}

// Every entry once; an entry that is a map adds its own entries.
int countEntries(const cMapObj& i_map)
{
    // The count must match the rows buildInfoPanel writes: a map takes one row for its own key
    // plus the rows of its entries. A plain entry beside a map of two gives 1 + 1 + 2 = 4. A null
    // entry still counts as one row.
    int lines = 0;
    for (const QString& key : i_map.getKeys()) {
        ++lines;
        const cObj* entry = i_map.getSubObject(key);
        if (entry && entry->isMap())
            lines += countEntries(*static_cast<const cMapObj*>(entry));
    }
    return lines;
}

bool allGpioUnknown(const GpioStatus& i_status)
{
    const auto unknown = [](qint32 i_state) { return i_state == -1; };
    // all_of is true for an empty list, so a status without channels counts as unknown and gets no
    // lamp rows.
    return std::all_of(i_status.inputs.begin(), i_status.inputs.end(), unknown) &&
           std::all_of(i_status.outputs.begin(), i_status.outputs.end(), unknown);
}

qint32 gpioState(const QVector<qint32>& i_states, int i_channel)
{
    // A channel the status doesn't list reads as -1, which lampBrush shows as unknown. Only the
    // upper end is checked, so the channel must not be negative.
    return i_channel < i_states.size() ? i_states[i_channel] : -1;
}

const QBrush& lampBrush(qint32 i_state)
{
    // Any state other than 0 and 1, not just -1, takes the unknown brush.
    return i_state == 0 ? res().offLampBrush : i_state == 1 ? res().onLampBrush : res().unknownLampBrush;
}

// The text only when the value changed.
template <typename MakeText>
void show(VisDataManagerStation::NumberItem& io_item, qint32 i_value, MakeText i_makeText)
{
    // An item built without a number holds nullopt, which equals no value, so its first update
    // always sets the text, even for 0.
    if (io_item.shown == i_value)
        return;
    io_item.item->setText(i_makeText(i_value));
    io_item.shown = i_value;
}

void setNumber(VisDataManagerStation::NumberItem& io_item, qint32 i_value)
{
    show(io_item, i_value, [](qint32 i_number) { return QString::number(i_number); });
}

void setPercent(VisDataManagerStation::NumberItem& io_item, qint32 i_value)
{
    // Only the number is remembered, not its format, so an item has to stay with either setNumber
    // or setPercent. Otherwise an equal value would leave the text in the other format.
    show(io_item, i_value, [](qint32 i_number) { return QStringLiteral("%1%").arg(i_number); });
}

// Grey at 50 %, the fill of an inactive line's box.
const QColor& inactiveLineColour()
{
    static const QColor grey = [] {
        QColor colour(QStringLiteral("gray"));
        colour.setAlphaF(0.5);
        return colour;
    }();
    return grey;
}

// An inactive line's box is greyed at 50 %; an active one keeps its colour
// without a fill. A brush that is already so stays untouched; once the fill
// is known, only a change of the line's state reads or sets it.
void shadeLineFrame(VisDataManagerStation::LineFrameItem& io_frame, bool i_active)
{
    // The state starts as nullopt, which differs from both true and false, so the first call after
    // a rebuild gets past this test and reads the brush.
    if (io_frame.active == i_active)
        return;
    io_frame.active = i_active;
    const QBrush current = io_frame.item->getBrush();
    const QColor& grey = inactiveLineColour();
    // Frames are built with an empty brush. An active line therefore returns here on its first
    // call without a set, while an inactive one finds no solid fill and goes on to be greyed.
    if (i_active ? current.style() == Qt::NoBrush : current.style() == Qt::SolidPattern && current.color() == grey)
        return;
    QBrush brush = current;
    if (i_active) {
        brush.setStyle(Qt::NoBrush);
    } else {
        brush.setStyle(Qt::SolidPattern);
        brush.setColor(grey);
    }
    io_frame.item->setBrush(brush);
}

// i_use(code, j) for the classes of i_classes that i_shown accepts, j
// counting them from 0, for at most i_limit of them.
template <typename Shown, typename Use>
void forShownClasses(const QVector<int>& i_classes, int i_limit, Shown i_shown, Use i_use)
{
    // j numbers the accepted classes, not the entries of the list, and so equals the row the class
    // got when the box was built. With classes 0, 1, 2 and only 0 and 2 accepted, the calls are
    // (0, 0) and (2, 1).
    int j = 0;
    for (int code : i_classes) {
        if (j >= i_limit)
            return;
        if (i_shown(code))
            i_use(code, j++);
    }
}

template <typename Item>
void setBrushIfChanged(const Item& i_item, const QBrush& i_brush)
{
    if (i_item->getBrush() != i_brush)
        i_item->setBrush(i_brush);
}

} // namespace

QVector<int> VisDataManagerStation::shownClasses(quint32 i_mask) const
{
    // Keeps the order of classList and filters with isClassShown. The counting and occupancy
    // updates use the same test to find their rows, so a change of the filter here has to be made
    // there too.
    QVector<int> shown;
    for (int code : classList)
        if (isClassShown(code, i_mask))
            shown.append(code);
    return shown;
}

QVector<int> VisDataManagerStation::monitoredClasses(const MonitoredZoneVisData& i_zone) const
{
    // Mode 1 ignores the zone's mask and lists every class. Otherwise the plain bit decides,
    // without the merged Person rule of isClassShown, and updateMonitoringTexts applies the same
    // plain test.
    if (monitoredZones.mode == 1)
        return classList;
    QVector<int> shown;
    for (int code : classList)
        if (bitSet(i_zone.objClassMask, code))
            shown.append(code);
    return shown;
}

QPair<int, int> VisDataManagerStation::lineCounts(const MultilineCountingVisData& i_line, int i_code) const
{
    // The merged Person is summed from codes 1 and 2, each only when the line's mask includes it;
    // the counter at index 0 is not read. With mask 6 and totals 3/1 and 2/4 the result is 5/5,
    // with mask 2 it is 3/1.
    if (mergePersonClass && i_code == 0) {
        const quint32 mask = quint32(i_line.objClassMask);
        const CountTotal adult = bitSet(mask, 1) ? counterOf(i_line, 1) : CountTotal();
        const CountTotal child = bitSet(mask, 2) ? counterOf(i_line, 2) : CountTotal();
        return {adult.firstTotal + child.firstTotal, adult.secondTotal + child.secondTotal};
    }
    const CountTotal total = counterOf(i_line, i_code);
    return {total.firstTotal, total.secondTotal};
}

int VisDataManagerStation::occupancyValue(const OccupancyZoneVisData& i_zone, int i_code) const
{
    // Code 0 never reads its own entry but adds entries 1 and 2 as far as their flags are set,
    // whether or not mergePersonClass is on. Values 9, 2, 1 with flags 6 give 3 for code 0.
    if (i_code != 0)
        return entryOf(i_zone.values, i_code);
    return (bitSet(i_zone.classFlags, 1) ? entryOf(i_zone.values, 1) : 0) +
           (bitSet(i_zone.classFlags, 2) ? entryOf(i_zone.values, 2) : 0);
}

QPoint VisDataManagerStation::slotOrigin(int i_slot) const
{
    // Slots fill a column from top to bottom before the next one starts. With an image 640 wide,
    // zoom 1, 4 rows and box height 120, slot 5 is column 1, row 1, at x = 640 + 20 + 240 = 900
    // and y = 120 + 11 = 131.
    const unsigned column = unsigned(i_slot) / unsigned(rowsPerColumn);
    const unsigned row = unsigned(i_slot) % unsigned(rowsPerColumn);
    const int x = int(inImage.getWidth()) + 20 + int(column) * scaled(240, zoom);
    const int y = int(float(row) * zoom * float(boxHeight) + 11);
    return QPoint(x, y);
}

void VisDataManagerStation::send(cViscom* i_item, const cBufferStamp& i_stamp)
{
    // The shared pointer counts references inside the item itself. A caller can therefore pass a
    // fresh object, which this pointer then owns, or the raw pointer of an item it still holds,
    // without a second, separate count.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(i_item), i_stamp);
}

VisDataManagerStation::TextItem VisDataManagerStation::addText(const QVariant& i_text, const cRect<int>& i_rect,
                                                               const QPen& i_pen, const QFont& i_font,
                                                               bool i_smooth, const cBufferStamp& i_stamp)
{
    // The returned pointer refers to the same object that is sent, which is how a later setText or
    // setPen on the stored item reaches the one on display. Font and antialiasing are set before
    // the send.
    TextItem item(new cTextViscom(i_text, QString::fromLatin1(kLayer), i_rect, i_pen, kTextAlignment));
    item->setFont(i_font);
    if (i_smooth)
        item->setAntialiasing(true);
    send(item.data(), i_stamp);
    return item;
}

VisDataManagerStation::NumberItem VisDataManagerStation::addNumber(std::optional<qint32> i_value,
                                                                  const cRect<int>& i_rect, const QFont& i_font,
                                                                  const cBufferStamp& i_stamp)
{
    const QString text = i_value ? QString::number(*i_value) : QString();
    // The value is stored beside the text made from it, so an update that brings the same number
    // right after the build leaves the item alone.
    return NumberItem{addText(text, i_rect, res().headingPen, i_font, false, i_stamp), i_value};
}

VisDataManagerStation::RectItem VisDataManagerStation::addFrame(const cRect<int>& i_rect, const QPen& i_pen,
                                                                const QBrush& i_brush, const cBufferStamp& i_stamp)
{
    RectItem item(new cRectViscomT<int>(i_rect, QString::fromLatin1(kLayer), i_pen, i_brush, 0));
    item->setAntialiasing(true);
    send(item.data(), i_stamp);
    return item;
}

void VisDataManagerStation::prepareCanvas()
{
    boxHeight = computeBoxHeight();
    const unsigned width = inImage.getWidth();
    const unsigned height = inImage.getHeight();
    // The inner max keeps a tiny zoom from dividing by zero. The outer one keeps at least one row
    // for an image lower than a box, since rowsPerColumn is itself a divisor here and in
    // slotOrigin. Height 500, box height 120 and zoom 1.5 give 500 / 180 = 2 rows.
    rowsPerColumn = std::max(1, int(height) / std::max(1, scaled(float(boxHeight), zoom)));
    infoHeight = computeInfoHeight();
    const int boxes = countingLines.lineData.size() + monitoredZones.zones.size() + occupancyZones.zones.size();
    const int rest = boxes % rowsPerColumn;
    // One more column is needed for a partly filled last column or for the information panel,
    // which can share it below the boxes.
    int extra = rest != 0 || infoHeight != 0 ? 1 : 0;
    infoInOwnColumn = false;
    // Compares the free height under the last box with the panel's height, both before zoom. With
    // 4 rows of 120 and 5 boxes, rest is 1 and 360 is free: a panel of 300 fits there, one of 400
    // gets a column of its own.
    if (unsigned((rowsPerColumn - rest) * boxHeight) < unsigned(infoHeight)) {
        ++extra;
        infoInOwnColumn = true;
    }
    // The spares have the size and white columns of the previous layout, so they must go before a
    // new canvas is made.
    spareCanvases.clear();
    imageArea = cRect<int>();
    reuseCanvases = true;
    if (!inImage.isValid()) {
        canvas = cImg();
        return;
    }
    // The added width is whole columns of 240 times zoom. At zoom 1, 5 boxes in 4 rows with one
    // extra column add (1 + 1) * 240 = 480; without boxes and panel the canvas is as wide as the
    // image.
    canvas = cImg(inImage.getImgType()->getTypeId(),
                  width + unsigned((boxes / rowsPerColumn + extra) * scaled(240, zoom)), height, 1);
    canvas.detach();
    // A grey image takes no colour value: its white is the top of its range.
    const cImgType* type = canvas.getImgType();
    if (type->getNumChannels() > 1)
        type->fill(canvas, QVariant::fromValue(cRgb(255, 255, 255)));
    else
        type->fill(canvas, QVariant(type->getRange().getMax()));
}

int VisDataManagerStation::computeBoxHeight() const
{
    // All boxes share one height, the largest any of them needs, because slotOrigin steps by a
    // single boxHeight. It is kept before zoom: 60 for the headings plus 20 per class, so three
    // classes need 120.
    int height = 60;
    for (const MultilineCountingVisData& line : countingLines.lineData) {
        int need = 120;
        if (!line.markedLine) {
            need = 60;
            for (int code : classList)
                if (bitSet(quint32(line.objClassMask), code))
                    need += 20;
        }
        height = std::max(height, need);
    }
    for (const MonitoredZoneVisData& zone : monitoredZones.zones) {
        int need = 60;
        for (int code : classList)
            if (monitoredZones.mode == 1 || bitSet(zone.objClassMask, code))
                need += 20;
        height = std::max(height, need);
    }
    for (const OccupancyZoneVisData& zone : occupancyZones.zones) {
        int need = 60;
        for (int code : classList)
            if (bitSet(zone.classFlags, code))
                need += 20;
        height = std::max(height, need);
    }
    // An occupancy box may hold an Occupancy row without any class, so its height doesn't drop to
    // the bare 60.
    if (!occupancyZones.zones.isEmpty())
        height = std::max(height, 80);
    return height;
}

int VisDataManagerStation::computeInfoHeight() const
{
    // The rows counted here follow the same conditions as those buildInfoPanel writes, and a new
    // row needs both places. Four customer entries, the motion row and two GPIO rows make 7 * 16 +
    // 20 = 132. A result of 0 means no panel is built.
    int lines = countEntries(customerInfo);
    if (showGpioSsd) {
        if (!motionStates.isEmpty())
            lines += 1;
        if (gpioAvailable && !allGpioUnknown(gpioStatus))
            lines += 2;
    }
    return lines == 0 ? 0 : lines * 16 + 20;
}

void VisDataManagerStation::rebuildPanels(const cBufferStamp& i_stamp)
{
    // The delete request goes out before any new item, because the new items carry the same layer
    // name.
    send(new cDeleteViscom(QString::fromLatin1(kLayer)), i_stamp);
    countingTexts.clear();
    countingFrames.clear();
    // Without this reset, updateCountingTexts could find an unchanged list and skip the new items,
    // leaving the frames of inactive lines unshaded.
    countingTextsCurrent = false;
    // Lamps and motion text are created only when the panel has their rows. Emptying the pointers
    // keeps the updates from writing to items of the previous set when it doesn't.
    gpioInCircles.fill(CircleItem());
    gpioOutCircles.fill(CircleItem());
    motionText.reset();
    // A font's pixel size must be above zero, and a small zoom would truncate it to 0.
    m_largeFont.setPixelSize(std::max(1, scaled(22, zoom)));
    m_smallFont.setPixelSize(std::max(1, scaled(13, zoom)));
    m_infoHeadingFont.setPixelSize(std::max(1, scaled(11, zoom)));
    m_infoFont.setPixelSize(std::max(1, scaled(11, zoom)));

    buildCountingBoxes(i_stamp);
    buildMonitoringBoxes(i_stamp);
    buildOccupancyBoxes(i_stamp);
    if (infoHeight != 0)
        buildInfoPanel(i_stamp);
}

void VisDataManagerStation::buildCountingBoxes(const cBufferStamp& i_stamp)
{
    const float z = zoom;
    const QPen& heading = res().headingPen;
    for (int i = 0; i < countingLines.lineData.size(); ++i) {
        const MultilineCountingVisData& line = countingLines.lineData.at(i);
        const QPoint origin = slotOrigin(i);
        const int x = origin.x(), y = origin.y();
        m_boxPen.setColor(line.colour);
        addText(line.idText, cRect<int>(x, y, scaled(22, z), scaled(22, z)), m_boxPen, m_largeFont, true, i_stamp);
        addText(line.name, cRect<int>(int(22 * z + x), y, scaled(218, z), scaled(21, z)), m_boxPen, m_smallFont,
                false, i_stamp);
        QVector<NumberItem> numbers;
        if (line.markedLine) {
            addText(QStringLiteral("External Line"), cRect<int>(x, int(20 * z + y), scaled(90, z), scaled(21, z)),
                    m_boxPen, m_smallFont, false, i_stamp);
            addText(QStringLiteral("Sum"), cRect<int>(x, int(50 * z + y), scaled(50, z), scaled(22, z)), heading,
                    m_smallFont, false, i_stamp);
            // A marked line has a single number, the first total of counter 1, as item 0.
            // updateCountingTexts picks this layout by the same markedLine flag.
            numbers.append(addNumber(counterOf(line, 1).firstTotal,
                                     cRect<int>(int(90 * z + x), int(50 * z + y), scaled(40, z), scaled(26, z)),
                                     m_largeFont, i_stamp));
        } else {
            addText(QStringLiteral("In"), cRect<int>(int(90 * z + x), int(17 * z + y), scaled(20, z), scaled(22, z)),
                    heading, m_smallFont, false, i_stamp);
            addText(QStringLiteral("Out"),
                    cRect<int>(int(150 * z + x), int(17 * z + y), scaled(20, z), scaled(22, z)), heading,
                    m_smallFont, false, i_stamp);
            int top = int(40 * z + y);
            for (int code : shownClasses(quint32(line.objClassMask))) {
                const QPair<int, int> counts = lineCounts(line, code);
                addText(objectClassName(code), cRect<int>(x, top, scaled(90, z), scaled(22, z)), heading,
                        m_smallFont, false, i_stamp);
                const int left = int(90 * z + x);
                // Every class adds two items, In and then Out, so the class in row j owns items 2j
                // and 2j + 1.
                numbers.append(
                    addNumber(counts.first, cRect<int>(left, top, scaled(40, z), scaled(26, z)), m_largeFont, i_stamp));
                numbers.append(addNumber(counts.second,
                                         cRect<int>(left + scaled(60, z), top, scaled(40, z), scaled(26, z)),
                                         m_largeFont, i_stamp));
                top += scaled(20, z);
            }
        }
        // One frame is added per line, marked or not, so that frame i belongs to line i. Its
        // height is one pixel less than the step between slots, at zoom 1 and box height 120 that
        // is 119 against 120, which keeps stacked frames apart.
        countingFrames.append(LineFrameItem{
            addFrame(cRect<int>(x - 10, y - 10, scaled(220, z), int(float(boxHeight) * z - 1)), res().lineFramePen,
                     QBrush(), i_stamp),
            std::nullopt});
        countingTexts.append(numbers);
    }
}

void VisDataManagerStation::buildMonitoringBoxes(const cBufferStamp& i_stamp)
{
    monitoringTexts.clear();
    const float z = zoom;
    const QPen& heading = res().headingPen;
    const int first = countingLines.lineData.size();
    for (int i = 0; i < monitoredZones.zones.size(); ++i) {
        const MonitoredZoneVisData& zone = monitoredZones.zones.at(i);
        // The zones take the slots after the counting lines, in the order in which prepareCanvas
        // adds up the boxes.
        const QPoint origin = slotOrigin(first + i);
        const int x = origin.x(), y = origin.y();
        m_boxPen.setColor(zone.colour);
        addText(zone.label, cRect<int>(x, y, scaled(22, z), scaled(22, z)), m_boxPen, m_largeFont, true, i_stamp);
        addText(zone.name, cRect<int>(int(22 * z + x), y, scaled(218, z), scaled(21, z)), m_boxPen, m_smallFont,
                false, i_stamp);
        QVector<NumberItem> values;
        int top = int(40 * z + y);
        const int left = int(80 * z + x);
        // Mode 1 makes one item per class, the other modes three. The update picks the layout by
        // mode as well, so a changed mode needs a rebuild before the next update.
        if (monitoredZones.mode == 1) {
            for (int code : classList) {
                addText(objectClassName(code), cRect<int>(x, top, scaled(40, z), scaled(22, z)), heading, m_smallFont,
                        false, i_stamp);
                values.append(addNumber(entryOf(zone.valuesA, code),
                                        cRect<int>(left, top, scaled(40, z), scaled(26, z)), m_largeFont, i_stamp));
                top += scaled(20, z);
            }
        } else {
            const char* const headings[] = {"Count", "Avg", "Max"};
            for (int h = 0; h < 3; ++h)
                addText(QString::fromLatin1(headings[h]),
                        cRect<int>(int(float(80 + 40 * h) * z + x), int(17 * z + y), scaled(40, z), scaled(22, z)),
                        heading, m_smallFont, false, i_stamp);
            for (int code : monitoredClasses(zone)) {
                addText(objectClassName(code), cRect<int>(x, top, scaled(30, z), scaled(22, z)), heading, m_smallFont,
                        false, i_stamp);
                const QVector<qint32>* lists[] = {&zone.valuesA, &zone.valuesB, &zone.valuesC};
                // The three lists go side by side under Count, Avg and Max, so the class in row j
                // owns items 3j to 3j + 2.
                for (int v = 0; v < 3; ++v)
                    values.append(addNumber(entryOf(*lists[v], code),
                                            cRect<int>(left + v * scaled(40, z), top, scaled(40, z), scaled(26, z)),
                                            m_largeFont, i_stamp));
                top += scaled(20, z);
            }
        }
        addFrame(cRect<int>(x - 10, y - 10, scaled(220, z), int(float(boxHeight) * z - 1)), res().zoneFramePen,
                 m_zoneFillBrush, i_stamp);
        monitoringTexts.append(values);
    }
}

void VisDataManagerStation::buildOccupancyBoxes(const cBufferStamp& i_stamp)
{
    occupancyTexts.clear();
    occupancyClassTexts.clear();
    const float z = zoom;
    const QPen& heading = res().headingPen;
    const int first = countingLines.lineData.size() + monitoredZones.zones.size();
    for (int k = 0; k < occupancyZones.zones.size(); ++k) {
        const OccupancyZoneVisData& zone = occupancyZones.zones.at(k);
        const QPoint origin = slotOrigin(first + k);
        const int x = origin.x(), y = origin.y();
        m_boxPen.setColor(zone.colour);
        addText(QString::number(zone.zoneIndex), cRect<int>(x, y, scaled(22, z), scaled(22, z)), m_boxPen,
                m_largeFont, true, i_stamp);
        addText(zone.name, cRect<int>(int(22 * z + x), y, scaled(218, z), scaled(21, z)), m_boxPen, m_smallFont, true,
                i_stamp);
        addFrame(cRect<int>(x - 10, y - 10, scaled(220, z), int(float(boxHeight) * z - 1)), res().zoneFramePen,
                 m_zoneFillBrush, i_stamp);
        int top = int(float(y) + 20 * z);
        const int left = int(80 * z + x);
        if (zone.showOccupancy != 0) {
            addText(QStringLiteral("Occupancy"), cRect<int>(x, top, scaled(70, z), scaled(22, z)), heading,
                    m_smallFont, false, i_stamp);
            // Only zones that show their occupancy add an entry, so the index in this list is not
            // the zone's index. The number stays empty until updateOccupancyTexts sets it as a
            // percentage.
            occupancyTexts.append(
                addNumber(std::nullopt, cRect<int>(left, top, scaled(70, z), scaled(22, z)), m_smallFont, i_stamp));
            top += scaled(20, z);
        }
        QVector<NumberItem> values;
        for (int code : shownClasses(zone.classFlags)) {
            addText(objectClassName(code), cRect<int>(x, top, scaled(70, z), scaled(22, z)), heading, m_smallFont,
                    false, i_stamp);
            values.append(
                addNumber(std::nullopt, cRect<int>(left, top, scaled(70, z), scaled(22, z)), m_smallFont, i_stamp));
            top += scaled(20, z);
        }
        // Added even when no class is shown, so that entry k stays the one of zone k.
        occupancyClassTexts.append(values);
    }
}

void VisDataManagerStation::buildInfoPanel(const cBufferStamp& i_stamp)
{
    const float z = zoom;
    int boxes = countingLines.lineData.size() + monitoredZones.zones.size() + occupancyZones.zones.size();
    // Rounds up to the start of the next column. With 4 rows and 5 boxes the count becomes 8,
    // hence column 2, row 0; without a column of its own the panel would start in column 1, row 1.
    if (infoInOwnColumn && boxes % rowsPerColumn > 0)
        boxes += rowsPerColumn - boxes % rowsPerColumn;
    const int column = boxes / rowsPerColumn;
    const int row = boxes % rowsPerColumn;
    const int x = int(float(column) * z * 240 + float(inImage.getWidth()) + 20);
    const int top = int(float(row) * z * float(boxHeight) + 11);
    int y = top;
    const QPen& pen = res().infoPen;

    // The right edge is fixed, so every level of indent narrows the text: at zoom 1 a top entry is
    // 205 wide and one inside a map 195. The max in the helper stops deep nesting from giving a
    // negative width.
    const int right = int(205 * z + x);
    // A map's entries follow it at once, indented by 10.
    const std::function<void(const cMapObj&, int)> addEntries = [&](const cMapObj& i_map, int i_left) {
        const int width = std::max(0, right - i_left);
        for (const QString& key : i_map.getKeys()) {
            const cObj* entry = i_map.getSubObject(key);
            const bool isMap = entry && entry->isMap();
            QString text = key;
            if (!isMap) {
                QString value;
                // A null entry still gets its row, with an empty value, which keeps the rows in
                // step with countEntries.
                if (entry)
                    entry->getValue<QString>(value);
                text += QStringLiteral(":  ") + value;
            }
            addText(text, cRect<int>(i_left, y, width, 15), pen, isMap ? m_infoHeadingFont : m_infoFont, true,
                    i_stamp);
            // The step of 16 is the row height computeInfoHeight multiplies by. y is shared by all
            // levels of the recursion, so the entry after a map continues below the map's last
            // row.
            y += 16;
            if (isMap)
                addEntries(*static_cast<const cMapObj*>(entry), i_left + 10);
        }
    };
    addEntries(customerInfo, x);

    if (showGpioSsd) {
        if (!motionStates.isEmpty()) {
            addText(QStringLiteral("Motion State: "), cRect<int>(x, y, 90, 15), pen, m_infoHeadingFont, true, i_stamp);
            // Starts with the first recorded state in the panel's pen; updateMotionText then sets
            // the state and pen of the current frame.
            motionText = addText(motionStates.first() ? QStringLiteral("Moving") : QStringLiteral("Standing"),
                                 cRect<int>(x + 90, y, 90, 15), pen, m_infoHeadingFont, true, i_stamp);
            y += 16;
        }
        // The lamps exist only if some channel was known at the rebuild. A state that becomes
        // known later shows up only after another rebuild.
        if (gpioAvailable && !allGpioUnknown(gpioStatus)) {
            std::array<CircleItem, 3>* lamps[] = {&gpioInCircles, &gpioOutCircles};
            const char* const words[] = {"IN", "OUT"};
            for (int side = 0; side < 2; ++side) {
                addText(QStringLiteral("GP Status %1: ").arg(QLatin1String(words[side])), cRect<int>(x, y, 90, 15), pen,
                        m_infoHeadingFont, false, i_stamp);
                for (int c = 0; c < 3; ++c) {
                    addText(QStringLiteral("%1:").arg(c), cRect<int>(x + 90 + 40 * c, y, 90, 15), pen,
                            m_infoHeadingFont, false, i_stamp);
                    // Each lamp starts as unknown and gets its colour from updateGpioLamps. The
                    // centres lie 40 apart, at x + 110, 150 and 190, each 20 to the right of where
                    // its channel label starts.
                    CircleItem lamp(new cCircleViscomT<int>(cCircle<int>(x + 110 + 40 * c, y + 8, 5),
                                                            QString::fromLatin1(kLayer), QPen(QColor("black")),
                                                            res().unknownLampBrush, 0));
                    send(lamp.data(), i_stamp);
                    (*lamps[side])[size_t(c)] = lamp;
                }
                y += 16;
            }
        }
    }

    // Limits the panel to the height of a full column. The limited value stays in infoHeight until
    // prepareCanvas computes it again.
    infoHeight = std::min(infoHeight, int(float(rowsPerColumn) * z * float(boxHeight)));
    addFrame(cRect<int>(x - 10, top - 10, scaled(220, z), int(float(infoHeight) * z)), res().infoFramePen, QBrush(),
             i_stamp);
}

// The lists are read through at(): they share their data with the buffers
// they came in, and the writable [] would copy them every frame.
void VisDataManagerStation::updateCountingTexts()
{
    if (countingTextsCurrent && countingLines.lineData.isSharedWith(shownLines))
        return;
    // The list may have changed in length since the boxes were built; lines without a box are
    // passed over.
    const int lines = std::min(countingLines.lineData.size(), countingTexts.size());
    for (int i = 0; i < lines; ++i) {
        const MultilineCountingVisData& line = countingLines.lineData.at(i);
        QVector<NumberItem>& items = countingTexts[i];
        if (line.markedLine) {
            if (!items.isEmpty())
                setNumber(items[0], counterOf(line, 1).firstTotal);
            // A marked line leaves before the shading below, so its frame is never greyed,
            // whatever its active flag says.
            continue;
        }
        // A class list changed since the rebuild may name more classes than
        // the box has rows for: those wait for the next rebuild.
        const quint32 mask = quint32(line.objClassMask);
        forShownClasses(
            classList, items.size() / 2, [&](int i_code) { return isClassShown(i_code, mask); },
            [&](int i_code, int j) {
                const QPair<int, int> counts = lineCounts(line, i_code);
                setNumber(items[2 * j], counts.first);
                setNumber(items[2 * j + 1], counts.second);
            });
        // Without a class list the frames keep the fill they have.
        if (!classList.isEmpty() && i < countingFrames.size())
            shadeLineFrame(countingFrames[i], line.active);
    }
    // The copy shares the list's data and costs no deep copy. Holding it also makes the sharing
    // test reliable: anyone who writes to the list has to detach first, and the memory can't be
    // reused for another list.
    shownLines = countingLines.lineData;
    countingTextsCurrent = true;
}

void VisDataManagerStation::updateMonitoringTexts()
{
    const int zones = std::min(monitoredZones.zones.size(), monitoringTexts.size());
    for (int i = 0; i < zones; ++i) {
        const MonitoredZoneVisData& zone = monitoredZones.zones.at(i);
        QVector<NumberItem>& items = monitoringTexts[i];
        if (monitoredZones.mode == 1) {
            // Both limits are needed, as the class list can be longer or shorter than the rows
            // built for the zone.
            for (int j = 0; j < classList.size() && j < items.size(); ++j)
                setNumber(items[j], entryOf(zone.valuesA, classList[j]));
            continue;
        }
        forShownClasses(
            classList, items.size() / 3, [&](int i_code) { return bitSet(zone.objClassMask, i_code); },
            [&](int i_code, int j) {
                setNumber(items[3 * j], entryOf(zone.valuesA, i_code));
                setNumber(items[3 * j + 1], entryOf(zone.valuesB, i_code));
                setNumber(items[3 * j + 2], entryOf(zone.valuesC, i_code));
            });
    }
}

void VisDataManagerStation::updateMotionText()
{
    // The text item is missing when the panel was built without the motion row, for instance with
    // showGpioSsd off.
    if (motionStates.isEmpty() || !motionText)
        return;
    const bool moving = motionAt(frameIndex);
    const QVariant text(moving ? QStringLiteral("Moving") : QStringLiteral("Standing"));
    if (motionText->getText() != text)
        motionText->setText(text);
    const QPen& pen = moving ? res().movingPen : res().standingPen;
    if (motionText->getPen() != pen)
        motionText->setPen(pen);
}

void VisDataManagerStation::updateGpioLamps()
{
    for (int c = 0; c < 3; ++c) {
        // An empty pointer means the panel has no lamp rows, and the channel is skipped.
        if (const CircleItem& lamp = gpioInCircles[size_t(c)])
            setBrushIfChanged(lamp, lampBrush(gpioState(gpioStatus.inputs, c)));
        if (const CircleItem& lamp = gpioOutCircles[size_t(c)])
            setBrushIfChanged(lamp, lampBrush(gpioState(gpioStatus.outputs, c)));
    }
}

void VisDataManagerStation::updateOccupancyTexts()
{
    int o = 0;
    for (int q = 0; q < occupancyZones.zones.size(); ++q) {
        const OccupancyZoneVisData& zone = occupancyZones.zones.at(q);
        if (zone.showOccupancy != 0) {
            if (o < occupancyTexts.size())
                setPercent(occupancyTexts[o], zone.occupancy);
            // Counts on even when the item is missing, so that o follows the order in which the
            // items were built. If zones 0 and 2 show their occupancy and zone 1 doesn't, zone 2
            // uses entry 1.
            ++o;
        }
        // A zone without values keeps the class numbers it last showed, or stays blank after a
        // rebuild. The test must come after the occupancy part, or o would fall behind for the
        // zones that follow.
        if (zone.values.isEmpty() || q >= occupancyClassTexts.size())
            continue;
        QVector<NumberItem>& items = occupancyClassTexts[q];
        forShownClasses(
            classList, items.size(), [&](int i_code) { return isClassShown(i_code, zone.classFlags); },
            [&](int i_code, int j) { setNumber(items[j], occupancyValue(zone, i_code)); });
    }
}
