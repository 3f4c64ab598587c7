// The sensor's result messages: the bytes as one payload, given to every
// decoder under each id it reads, and to the tracked-object decoder in both
// editions and across the firmware versions that change its layouts.
#include "fuzzSupport.h"

#include "kvarscope/converters/ActiveLinesConverter.h"
#include "kvarscope/converters/CountResultsConverter.h"
#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/GpioStatusConverter.h"
#include "kvarscope/converters/MultilineCountingResultsConverter.h"
#include "kvarscope/converters/StartStopDetectorResultConverter.h"
#include "kvarscope/converters/TrackedObjectListConverter.h"
#include "kvarscope/converters/UWBDataConverter.h"
#include "kvarscope/converters/ZoneMonitoringConverter.h"
#include "kvarscope/converters/ZoneOccupancyConverter.h"

namespace {

// Gives the same payload to a new Converter once per id, so no state carries over from one id to
// the next. Converter must be default-constructible and name its output type as RecordType.
template <typename Converter>
void decode(const std::uint8_t* data, std::size_t size, std::initializer_list<unsigned> ids)
{
    for (unsigned id : ids) {
        const cMsg message(cMsg::Msg, id, unsigned(size), data, 0.0);
        Converter converter;
        // The braces value-initialise the record, so the fields of a plain struct start at zero
        // even where convert leaves them unset.
        typename Converter::RecordType record{};
        // The result is dropped: a payload may be refused, and these decoders only have to get
        // through it.
        converter.convert(message, record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    decode<MultilineCountingResultsConverter>(data, size, {32});
    decode<ZoneMonitoringConverter>(data, size, {33});
    decode<CountResultsConverter>(data, size, {35});
    decode<GpioStatusConverter>(data, size, {36, 42});
    decode<StartStopDetectorResultConverter>(data, size, {38});
    {
        const cMsg message(cMsg::Msg, 41, unsigned(size), data, 0.0);
        ZoneOccupancyConverter converter;
        ZoneOccupancyResultsMsg_Generic record;
        converter.convert(message, record);
        std::size_t values = 0;
        // Summed over all zones and whatever convert returned, so the bound below also covers a
        // record left by a refused payload.
        for (const ZoneOccupancyEntry& zone : record.zones)
            values += std::size_t(zone.values.size());
        // Counts four payload bytes per value: 10 bytes allow two values (8 <= 10), while a third
        // would need 12.
        fuzzsupport::require(values * 4 <= size, "no more occupancy values than the payload holds");
    }
    decode<DebugPatchListConverter>(data, size, {43});
    decode<UWBDataConverter>(data, size, {45});
    decode<ActiveLinesConverter>(data, size, {46});

    const cMsg message(cMsg::Msg, 31, unsigned(size), data, 0.0);
    const zuvoVersion firmwares[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {1, 6, 0, 0},
                                     {1, 17, 0, 0}, {1, 17, 1, 0}, {2, 0, 0, 0}};
    // Two editions times seven versions make 14 decodes of the one const message.
    for (bool rs : {false, true}) {
        for (const zuvoVersion& firmware : firmwares) {
            // Made anew for each pair, with edition and version set before convert runs. With rs
            // false, a 120-byte payload may give at most two objects (2 * 60 <= 120).
            TrackedObjectListConverter converter;
            converter.setRSMode(rs);
            converter.setFirmwareVersion(firmware);
            TrackedObjectList record;
            // The sensor's own reader holds at most 500 objects; the other
            // edition's records all lie inside the payload.
            if (converter.convert(message, record))
                fuzzsupport::require(rs ? record.objects.size() <= 500 : std::size_t(record.objects.size()) * 60 <= size,
                                     "no more objects than the message can hold");
        }
    }
    return 0;
}
