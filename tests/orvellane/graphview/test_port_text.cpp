// Stamp texts of the port figures.
#include "graphview/portText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PortStampText, MarksTheSpecialStampsAndRoundsMilliseconds)
{
    struct Case
    {
        const char* name;
        qint64 stamp;
        const char* expected;
    };
    // The special values are compared exactly: -1 reads Default, while -2000000 is an ordinary
    // negative stamp and reads -2.00ms. Both ends of the qint64 range share one text, so None does
    // not tell which end was stored.
    const Case cases[] = {
        {"largest", std::numeric_limits<qint64>::max(), "None"},
        {"smallest", std::numeric_limits<qint64>::min(), "None"},
        {"default", -1, "Default"},
        {"rounded up", 12345678, "12.35ms"},
        {"two decimals kept", 1500000, "1.50ms"},
        {"zero", 0, "0.00ms"},
        {"other negative", -2000000, "-2.00ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(graphview::stampText(c.stamp).toStdString(), c.expected);
    }
}

} // namespace
