// The layout graph and the hider: what removing, hiding, the bounding box
// and translation do to nodes and edges.

#include "layout/cLayoutGraph.h"
#include "layout/cLayoutHider.h"

#include <gtest/gtest.h>

namespace {

// Checks cLayoutGraph and cLayoutHider on one small graph that SetUp() rebuilds for each test, so
// changes never carry over. The expected numbers follow from its geometry: nodes added without a
// size are 60 by 40, the group spans (100,-20) to (300,80) and b spans (150,10) to (230,70). Edge
// end points are stored as offsets from node centres, while bends are absolute, and this
// difference explains most results of moving and hiding.
class LayoutGraph : public ::testing::Test
{
protected:
    // A group holding b, with a -> b -> c.
    void SetUp() override
    {
        group = g.addNode(QSizeF(200, 100));
        g.setGroup(group, true);
        a = g.addNode();
        b = g.addNode(QSizeF(80, 60));
        c = g.addNode();
        g.setParent(b, group);
        g.setPos(a, QPointF(0, 0));
        g.setPos(group, QPointF(100, -20));
        g.setPos(b, QPointF(150, 10));
        g.setPos(c, QPointF(400, 0));
        ab = g.addEdge(a, b);
        bc = g.addEdge(b, c);
        g.setSourcePoint(ab, QPointF(36, 5));
        g.setTargetPoint(ab, QPointF(-46, -10));
        g.setBends(bc, {QPointF(300, 500)});
    }
    cLayoutGraph g;
    int group = -1, a = -1, b = -1, c = -1, ab = -1, bc = -1;
};

// The centres are (30,20) for a and (190,40) for b, so the source point lands at (66,25) and the
// target point at (144,30).
TEST_F(LayoutGraph, endPointsAreRelativeToTheNodeCentres)
{
    EXPECT_EQ(g.sourcePointAbs(ab), QPointF(30 + 36, 20 + 5));
    EXPECT_EQ(g.targetPointAbs(ab), QPointF(190 - 46, 40 - 10));
    EXPECT_EQ(g.path(ab), QPolygonF(QVector<QPointF>{QPointF(66, 25), QPointF(144, 30)}));
    // A new edge starts at the sides' middles.
    const int ac = g.addEdge(a, c);
    EXPECT_EQ(g.sourcePointAbs(ac), QPointF(60, 20));
    EXPECT_EQ(g.targetPointAbs(ac), QPointF(400, 20));
}

TEST_F(LayoutGraph, removingANodeRemovesItsEdgesAndHandsItsChildrenUp)
{
    const int inner = g.addNode();
    g.setParent(inner, b);
    const int outerParent = g.parent(b);
    g.removeNode(b);
    EXPECT_FALSE(g.containsNode(b));
    EXPECT_FALSE(g.containsEdge(ab));
    EXPECT_FALSE(g.containsEdge(bc));
    EXPECT_TRUE(g.outEdges(a).empty());
    EXPECT_EQ(g.parent(inner), outerParent);
    EXPECT_EQ(g.nodes(), (std::vector<int>{group, a, c, inner}));
    // Identifiers are not handed out again.
    EXPECT_GT(g.addNode(), inner);
}

// b already lies in the group, so making b the group's parent would close a loop; the call is
// refused and the group stays at top level. The first argument of isAncestor() is the enclosing
// node.
TEST_F(LayoutGraph, parentsCannotFormALoop)
{
    g.setParent(group, b);
    EXPECT_EQ(g.parent(group), -1);
    EXPECT_TRUE(g.isAncestor(group, b));
    EXPECT_FALSE(g.isAncestor(b, group));
}

TEST_F(LayoutGraph, hiddenNodesKeepTheirGeometryAndTakeTheirEdgesAlong)
{
    cLayoutHider hider(g);
    const quint64 rev = g.geometryRevision();
    hider.hide(b);
    EXPECT_GT(g.geometryRevision(), rev);
    EXPECT_TRUE(g.isHidden(b));
    EXPECT_FALSE(g.isEdgeVisible(ab));
    EXPECT_FALSE(g.isEdgeVisible(bc));
    EXPECT_TRUE(g.children(group).empty());
    hider.hide(c);
    EXPECT_EQ(hider.hiddenNodes(), (std::vector<int>{b, c}));
    // Both b and the bend of bc are out of view here, so neither moves.
    g.translate(QPointF(10, 10));
    EXPECT_EQ(g.pos(b), QPointF(150, 10));
    EXPECT_EQ(g.bends(bc), QVector<QPointF>{QPointF(300, 500)});
    hider.unhide(b);
    // The edge to the still hidden c stays out.
    EXPECT_TRUE(g.isEdgeVisible(ab));
    EXPECT_FALSE(g.isEdgeVisible(bc));
    hider.unhideAll();
    EXPECT_TRUE(g.isEdgeVisible(bc));
    EXPECT_TRUE(hider.hiddenNodes().empty());
}

TEST_F(LayoutGraph, boundingBoxSpansVisibleNodesAndRoutes)
{
    // The left edge comes from a, the top from the group, the right from c (400 + 60), and the
    // bottom from the bend of bc at y = 500.
    EXPECT_EQ(g.boundingBox(), QRectF(QPointF(0, -20), QPointF(460, 500)));
    // The hider is a temporary and is gone after this statement, yet c stays hidden. The bend of
    // bc leaves the box with it, and the group's corner (300,80) sets the limit.
    cLayoutHider(g).hide(c);
    EXPECT_EQ(g.boundingBox(), QRectF(QPointF(0, -20), QPointF(300, 80)));
}

TEST_F(LayoutGraph, translationMovesNodesAndBendsButNotRelativeEndPoints)
{
    g.translate(QPointF(-5, 7));
    EXPECT_EQ(g.pos(a), QPointF(-5, 7));
    EXPECT_EQ(g.pos(group), QPointF(95, -13));
    EXPECT_EQ(g.bends(bc), QVector<QPointF>{QPointF(295, 507)});
    EXPECT_EQ(g.sourcePoint(ab), QPointF(36, 5));
    // The offset is unchanged but its node moved: 30 - 5 + 36 = 61 and 20 + 7 + 5 = 32.
    EXPECT_EQ(g.sourcePointAbs(ab), QPointF(61, 32));
}

TEST_F(LayoutGraph, unknownIdsAreIgnored)
{
    g.setPos(77, QPointF(1, 1));
    g.removeNode(77);
    g.removeEdge(77);
    EXPECT_EQ(g.rect(77), QRectF());
    EXPECT_TRUE(g.path(77).isEmpty());
    EXPECT_EQ(g.addEdge(a, 77), -1);
    EXPECT_EQ(g.nodeCount(), 4);
}

TEST_F(LayoutGraph, obstacleFlagAndRevision)
{
    EXPECT_TRUE(g.isObstacle(a));
    const quint64 rev = g.geometryRevision();
    g.setObstacle(a, false);
    EXPECT_FALSE(g.isObstacle(a));
    EXPECT_GT(g.geometryRevision(), rev);
    const quint64 rev2 = g.geometryRevision();
    g.setBends(ab, {QPointF(1, 1)});
    // Bends do not count as geometry for the revision, while hiding a node or changing its
    // obstacle flag does.
    EXPECT_EQ(g.geometryRevision(), rev2);
}

} // namespace
