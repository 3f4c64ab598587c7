// The layered layout's properties in each routing style over graphs shaped
// like the graph view's.

#include "layout/cLayeredLayout.h"

#include "../fixtures/layoutFixtures.h"
#include "../fixtures/layoutChecks.h"

#include <gtest/gtest.h>

using namespace layoutfixtures;
using namespace layoutchecks;

namespace {

// Runs the layered layout over every fixture once per routing style and checks the rules each
// result must keep: no overlaps, content inside the group insets, edge ends at their ports and
// edges running left to right except the reversed ones. The style comes in as the test parameter,
// so each style is reported as a test of its own.
struct cStyleRow
{
    const char* name;
    ERoutingStyle style;
};

const cStyleRow kStyles[] = {
    {"orthogonal", ERoutingStyle::Orthogonal},
    {"octilinear", ERoutingStyle::Octilinear},
    {"polyline", ERoutingStyle::Polyline},
};

class LayeredLayoutProperties : public ::testing::TestWithParam<cStyleRow>
{
};

TEST_P(LayeredLayoutProperties, holdOverEveryFixture)
{
    for (const cNamedFixture& fx : allFixtures(true)) {
        SCOPED_TRACE(fx.name);
        cFixture f;
        fx.build(f);
        cLayoutGraph& g = f.graph;
        std::vector<double> srcOff, tgtOff;
        // The offsets are looked up by edge id, so the loop counts ids from 0 up to the last one,
        // taken as the highest. With no edges the bound is -1 and the loop does not run. They are
        // recorded before the layout so that the ends can be compared with the original ports.
        for (int e = 0; e <= (g.edges().empty() ? -1 : g.edges().back()); ++e) {
            srcOff.push_back(g.sourcePoint(e).y());
            tgtOff.push_back(g.targetPoint(e).y());
        }
        cLayeredLayoutOptions o;
        o.routing = GetParam().style;
        cLayeredLayout layout(o);
        layout.run(g);

        EXPECT_EQ(overlaps(g).join(' '), QString());
        EXPECT_EQ(outsideInsets(g).join(' '), QString());
        EXPECT_EQ(misplacedEnds(g, srcOff, tgtOff).join(' '), QString());
        // Reversed edges run back by design, so the check has to know which ones they are.
        EXPECT_EQ(notLeftToRight(g, layout.reversedEdges()).join(' '), QString());
        // Polyline routes may take any angle and therefore get no segment check.
        if (GetParam().style == ERoutingStyle::Orthogonal) {
            EXPECT_EQ(badSegments(g, EAngles::Axis).join(' '), QString());
        }
        if (GetParam().style == ERoutingStyle::Octilinear) {
            EXPECT_EQ(badSegments(g, EAngles::Octilinear).join(' '), QString());
        }
    }
}

// The row's name becomes the test's suffix; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Styles, LayeredLayoutProperties, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<cStyleRow>& info) { return std::string(info.param.name); });

} // namespace
