// The parameter records as port values: whole byte images copied between
// buffers, with the generic audit line as their text.

#include "kvarscope/paramio/paramRecords.h"

#include "flowcore/cBufferT.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace {

// Declared without a body on purpose: a type added to Records without its own ORV_RECORD_NAME line
// fails to compile instead of being checked against a wrong name.
template <typename T>
struct RecordName;
// The # operator keeps the argument exactly as written, so the expected text for the multiline
// counting record includes its KVAR_RS:: qualifier.
#define ORV_RECORD_NAME(T)                                                                                             \
    template <>                                                                                                        \
    struct RecordName<T>                                                                                               \
    {                                                                                                                  \
        static constexpr const char* text = #T;                                                                        \
    }
ORV_RECORD_NAME(s_INTERN_RELATIVE_CALIB_t);
ORV_RECORD_NAME(sIP_ExtCalib_Params_t);
ORV_RECORD_NAME(sIP_ElevationMap_Params_t);
ORV_RECORD_NAME(sIP_CoordTrafo_Params_t);
ORV_RECORD_NAME(IP_ZoneMonitoring_Params_t);
ORV_RECORD_NAME(IP_ZoneOccupancy_Params_t);
ORV_RECORD_NAME(KVAR_RS::MultilineCounting_Params_t);
ORV_RECORD_NAME(UWBFusion_Params_t);
ORV_RECORD_NAME(MasterSlaveParams_t);
#undef ORV_RECORD_NAME

template <typename T>
class ParamRecord : public ::testing::Test
{
};

using Records = ::testing::Types<s_INTERN_RELATIVE_CALIB_t, sIP_ExtCalib_Params_t, sIP_ElevationMap_Params_t,
                                 sIP_CoordTrafo_Params_t, IP_ZoneMonitoring_Params_t, IP_ZoneOccupancy_Params_t,
                                 KVAR_RS::MultilineCounting_Params_t, UWBFusion_Params_t, MasterSlaveParams_t>;
TYPED_TEST_SUITE(ParamRecord, Records);

TYPED_TEST(ParamRecord, TravelsWholeWithTheGenericAuditLine)
{
    // This property is what permits filling a record through a byte pointer and judging the copy
    // with memcmp.
    static_assert(std::is_trivially_copyable<TypeParam>::value, "records are copied as bytes");
    TypeParam filled;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&filled);
    // The pattern runs 1, 8, 15 and so on, modulo 256. As 7 is odd, it repeats only after 256
    // bytes, so a shifted or shortened copy shows up as a mismatch.
    for (size_t i = 0; i < sizeof filled; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    cBufferT<TypeParam> buffer(nullptr);
    buffer.ref();
    *buffer.getWritableValue() = filled;
    // Comparing sizeof bytes also covers the padding between members, which a comparison member by
    // member would miss.
    EXPECT_EQ(std::memcmp(buffer.getWritableValue(), &filled, sizeof filled), 0) << "gap bytes travel too";
    EXPECT_EQ(buffer.toString(), QStringLiteral("No audit available for type ") + QLatin1String(RecordName<TypeParam>::text));
}

} // namespace
