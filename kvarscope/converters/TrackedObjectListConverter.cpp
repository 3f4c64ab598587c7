#include "kvarscope/converters/TrackedObjectListConverter.h"

#include "kvarscope/converters/payloadWords.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>

namespace {

using kvarscope::cPayloadWords;

constexpr std::size_t kHeader = 16;
// A field the layout does not carry.
constexpr int kNone = -1;

// Where each field's word lies within one object record.
struct Layout
{
    int size;
    int positionY;
    int secondY;
    int stateFlag;
    int height;
    int extra1;
    int extra2;
    // The word compared with position Y to tell the vertical axis; kNone
    // for the layout whose position Y is the height word itself.
    int heightCheck;
};

constexpr Layout kL60{60, 24, kNone, 56, 24, kNone, kNone, kNone};
constexpr Layout kL68{68, 12, 24, 60, 64, kNone, kNone, 64};
constexpr Layout kRS72{72, 12, 24, 60, 64, 68, kNone, 64};
constexpr Layout kM72{72, 12, 24, 64, 68, kNone, kNone, 68};
constexpr Layout kM100{100, 12, 24, 64, 68, kNone, 72, 68};

// The largest record has 25 words.
constexpr int kMaxWords = 25;

// One record's words, read once through the bounded reader; a field the
// layout does not carry reads 0.
struct RecordWords
{
    RecordWords(const cPayloadWords& i_words, std::size_t i_record, int i_size)
    {
        if (const unsigned char* whole = i_words.span(i_record, std::size_t(i_size))) {
            qFromLittleEndian<qint32>(whole, i_size / 4, w);
            return;
        }
        for (int i = 0; i < i_size / 4; ++i)
            w[i] = i_words.s32(i_record + std::size_t(i) * 4);
    }
    qint32 operator()(int i_offset) const { return i_offset == kNone ? 0 : w[i_offset / 4]; }

    qint32 w[kMaxWords];
};

// The layouts after L60 share every offset up to the bounding box's end.
// One copy per layout, so that every offset is a constant.
template <const Layout& L>
TrackedObject decode(const RecordWords& at)
{
    constexpr bool old = L.size == kL60.size;
    constexpr int box = old ? 28 : 32;
    TrackedObject o;
    o.leadingWord = at(0);
    o.trackId = at(4);
    o.position = c3DPoint<double>(at(8), at(L.positionY), at(old ? 12 : 16));
    o.secondPoint = c3DPoint<double>(at(old ? 16 : 20), at(L.secondY), at(old ? 20 : 28));
    o.boundingBox = cRect<double>(c2DPoint<double>(at(box), at(box + 4)), c2DPoint<double>(at(box + 8), at(box + 12)));
    o.dwell = at(box + 16);
    o.auxWord = at(box + 20);
    o.objectClass = at(box + 24);
    o.stateFlag = at(L.stateFlag) != 0;
    o.height = at(L.height);
    o.extraWord1 = at(L.extra1);
    o.extraWord2 = at(L.extra2);
    return o;
}

template <const Layout& L>
void decodeRecordsOf(const cPayloadWords& i_words, quint32 i_count, TrackedObjectList& o_record)
{
    // The vector keeps its capacity between messages.
    o_record.objects.reserve(int(i_count));
    for (quint32 i = 0; i < i_count; ++i) {
        const RecordWords words(i_words, kHeader + std::size_t(i) * std::size_t(L.size), L.size);
        o_record.objects.append(decode<L>(words));
        if (L.heightCheck != kNone)
            o_record.coordinateMode = words(12) == words(L.heightCheck) ? 2 : 1;
    }
}

void decodeRecords(const cPayloadWords& i_words, quint32 i_count, const Layout& i_layout,
                   TrackedObjectList& o_record)
{
    if (&i_layout == &kL60)
        decodeRecordsOf<kL60>(i_words, i_count, o_record);
    else if (&i_layout == &kL68)
        decodeRecordsOf<kL68>(i_words, i_count, o_record);
    else if (&i_layout == &kRS72)
        decodeRecordsOf<kRS72>(i_words, i_count, o_record);
    else if (&i_layout == &kM72)
        decodeRecordsOf<kM72>(i_words, i_count, o_record);
    else
        decodeRecordsOf<kM100>(i_words, i_count, o_record);
}

} // namespace

bool TrackedObjectListConverter::convert(const cMsg& i_msg, TrackedObjectList& o_record)
{
    return isRSMode ? convertRS(i_msg, o_record) : convertM(i_msg, o_record);
}

bool TrackedObjectListConverter::convertRS(const cMsg& i_msg, TrackedObjectList& o_record) const
{
    o_record.objects.clear();
    o_record.coordinateMode = 0;
    const std::size_t length = i_msg.getLength();
    if (length <= kHeader)
        return true;

    const Layout* layout = &kRS72;
    quint32 capacity = 500;
    if (firmwareVersion < zuvoVersion(1, 6, 0, 0)) {
        layout = &kL60;
        capacity = 100;
    } else if (firmwareVersion < zuvoVersion(1, 17, 1, 0)) {
        layout = &kL68;
    }
    if ((length - kHeader) % std::size_t(layout->size) != 0)
        return false;

    // The sensor's own reader copies the payload into an area of its
    // capacity: what lies beyond it is not part of the message, and records
    // the count names past the payload decode as zeros. A count above the
    // capacity would decode nothing but zeros past the area, so it is cut
    // to the capacity.
    const cPayloadWords words(i_msg.getArray(), length, kHeader + std::size_t(capacity) * std::size_t(layout->size));
    const quint32 count = std::min(words.u32(12), capacity);
    decodeRecords(words, count, *layout, o_record);
    if (layout == &kL60)
        o_record.coordinateMode = 2;
    o_record.frameNumber = words.s32(8);
    return true;
}

bool TrackedObjectListConverter::convertM(const cMsg& i_msg, TrackedObjectList& o_record) const
{
    o_record.objects.clear();
    const std::size_t length = i_msg.getLength();
    if (length < kHeader)
        return true;
    const cPayloadWords words(i_msg.getArray(), length);
    o_record.frameNumber = words.s32(8);
    const quint32 count = words.u32(12);
    if (count == 0)
        return true;

    const std::size_t size = (length - kHeader) / count;
    const Layout* layout = nullptr;
    if (size == 60 && firmwareVersion < zuvoVersion(1, 2, 0, 0))
        layout = &kL60;
    else if (size == 68)
        layout = &kL68;
    else if (size == 72)
        layout = &kM72;
    else if (size == 100)
        layout = &kM100;
    if (!layout)
        return false;

    o_record.coordinateMode = 2;
    decodeRecords(words, count, *layout, o_record);
    return true;
}
