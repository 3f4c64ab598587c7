// Overlay objects through a real viewer widget and the capture: every kind
// with its geometry, paint order, deletes, the time line against frame
// stamps, changes from a worker, degenerate geometry and a rendered picture.

#include "viewcore/cImageWidget.h"
#include "viewcore/cViewerCapture.h"
#include "viewcore/cCircleViscomT.h"
#include "viewcore/cDeleteViscom.h"
#include "viewcore/cImageViscom.h"
#include "viewcore/cLineViscomT.h"
#include "viewcore/cPolygonViscomT.h"
#include "viewcore/cPolylineViscomT.h"
#include "viewcore/cRectViscomT.h"
#include "viewcore/cRoundRectViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscom.h"
#include "viewcore/cViscomPort.h"
#include "viewcore/cViscomUpdate.h"

#include "viewer_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMouseEvent>
#include <QSet>
#include <QPainter>
#include <QPointer>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using Ptr = QExplicitlySharedDataPointer<cViscom>;

// The colour matters to the tests that search a rendered picture: they recognise drawn text by
// strong red with little green or blue.
QPen redPen()
{
    return QPen(QBrush(Qt::red), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Drives one widget from the test itself: objects and frames are posted, and nothing counts as
// shown until presentNow has run. The capture is attached to this widget alone.
struct ViewerFixture : ::testing::Test
{
    void SetUp() override
    {
        widget.resize(640, 480);
        capture.attach(&widget);
    }

    // One frame of the given stamp through the mailbox.
    void frame(qint64 i_stamp)
    {
        widget.postImage(filledImg(cImgType::RGB24, 64, 48, 0), i_stamp);
        presentNow(widget);
    }

    // The reference count lives in the object, so wrapping the raw pointer hands it over to the
    // widget. A test that changes or resends an object later should hold a Ptr of its own, or the
    // object may be gone once the widget drops it.
    void send(cViscom* i_viscom, qint64 i_stamp) { widget.postViscom(Ptr(i_viscom), i_stamp); }

    // The names come in the order of the widget's snapshots, which is the paint order from bottom
    // to top.
    QStringList shownNames() const
    {
        QStringList names;
        for (const cViscomSnapshot& shot : widget.overlaySnapshots())
            names << shot.name;
        return names;
    }

    // The capture is declared after the widget and is therefore destroyed before it, so it never
    // outlives the widget it is attached to.
    cImageWidget widget;
    cViewerCapture capture;
};

} // namespace

TEST_F(ViewerFixture, EveryKindIsShownWithItsGeometry)
{
    struct Case
    {
        const char* name;
        // A factory and not an object, because sending gives the object away to the widget.
        std::function<cViscom*()> make;
        cViscomSnapshot::EKind kind;
        // A circle is expected as its bounding square: centre (20, 30) with radius 5 gives left
        // 15, top 25 and a side of 10. An image rectangle of zero size takes the size of the
        // image, so an 8 x 4 image at (3, 4) gives (3, 4, 8, 4).
        QRectF rect;
        QPolygonF points;
    } cases[] = {
        {"text", [] { return new cTextViscom(QVariant(42), "text", cRect<int>(10, 20, 30, 15), redPen(), 0x84); },
         cViscomSnapshot::Text, QRectF(10, 20, 30, 15), {}},
        {"image at its rectangle",
         [] { return new cImageViscom(filledImg(cImgType::RGB32, 8, 4, 9), "image", cRect<double>(1.5, 2, 16, 8), 0); },
         cViscomSnapshot::Image, QRectF(1.5, 2, 16, 8), {}},
        {"image at its own size",
         [] { return new cImageViscom(filledImg(cImgType::RGB32, 8, 4, 9), "image0", cRect<double>(3, 4, 0, 0), 0); },
         cViscomSnapshot::Image, QRectF(3, 4, 8, 4), {}},
        {"circle", [] { return new cCircleViscomT<int>(cCircle<int>(20, 30, 5), "circle", redPen(), QBrush(), 0); },
         cViscomSnapshot::Circle, QRectF(15, 25, 10, 10), {}},
        {"double circle",
         [] { return new cCircleViscomT<double>(cCircle<double>(2.5, 3.5, 0.5), "dcircle", redPen(), QBrush(), 0); },
         cViscomSnapshot::Circle, QRectF(2, 3, 1, 1), {}},
        {"line", [] { return new cLineViscomT<int>(c2DLine<int>(1, 2, 30, 40), "line", redPen(), 0); },
         cViscomSnapshot::Line, QRectF(), QPolygonF(QVector<QPointF>{QPointF(1, 2), QPointF(30, 40)})},
        {"polyline",
         [] {
             return new cPolylineViscomT<int>({c2DPoint<int>(0, 0), c2DPoint<int>(5, 5), c2DPoint<int>(9, 0)},
                                              "polyline", redPen(), 0);
         },
         cViscomSnapshot::Polyline, QRectF(), QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(5, 5), QPointF(9, 0)})},
        {"polygon",
         [] {
             return new cPolygonViscomT<int>(cPolygon<int>({c2DPoint<int>(1, 1), c2DPoint<int>(8, 1), c2DPoint<int>(4, 6)}),
                                             "polygon", redPen(), QBrush(Qt::blue), 0);
         },
         cViscomSnapshot::Polygon, QRectF(), QPolygonF(QVector<QPointF>{QPointF(1, 1), QPointF(8, 1), QPointF(4, 6)})},
        {"rect as left, top, width, height",
         [] { return new cRectViscomT<int>(cRect<int>(5, 6, 20, 10), "rect", redPen(), QBrush(), 0); },
         cViscomSnapshot::Rect, QRectF(5, 6, 20, 10), {}},
        {"round rect",
         [] {
             return new cRoundRectViscomT<int>(cRect<int>(2, 3, 40, 20), "round", 6.0, 6.0, Qt::AbsoluteSize, redPen(),
                                               QBrush(), 0);
         },
         cViscomSnapshot::RoundRect, QRectF(2, 3, 40, 20), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cViscom* viscom = c.make();
        // The name is read before the object is sent, while the test still owns it.
        const QString name = viscom->getName();
        // Stamp -1 lies before the stamps that frames carry, so the object is applied at the next
        // presentation although no frame has been posted.
        send(viscom, -1);
        presentNow(widget);
        const QVector<cViscomSnapshot> found = capture.objectsNamed(name);
        // Objects of the earlier cases stay on the widget, so a lookup finds exactly one object
        // only as long as the names in the table differ, as with "image" and "image0".
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().kind, c.kind);
        // Kinds made of points leave the rectangle at its default, which is null, and it is not
        // compared. The points are compared for all kinds, so a rectangle kind must report none.
        if (!c.rect.isNull()) {
            EXPECT_EQ(found.first().rect, c.rect);
        }
        EXPECT_EQ(found.first().points, c.points);
    }
    const cViscomSnapshot round = capture.objectsNamed("round").first();
    EXPECT_EQ(round.xRadius, 6.0);
    EXPECT_EQ(round.sizeMode, Qt::AbsoluteSize);
    // The text was given as a QVariant holding the number 42 and must arrive as its string form.
    EXPECT_EQ(capture.objectsNamed("text").first().text, QStringLiteral("42"));
}

TEST_F(ViewerFixture, PaintOrderIsZThenSendOrderAndResendsMoveLast)
{
    auto* low = new cRectViscomT<int>(cRect<int>(0, 0, 5, 5), "low", redPen(), QBrush(), 0);
    low->setZValue(-1);
    auto* first = new cRectViscomT<int>(cRect<int>(0, 0, 5, 5), "first", redPen(), QBrush(), 0);
    auto* second = new cRectViscomT<int>(cRect<int>(0, 0, 5, 5), "second", redPen(), QBrush(), 0);
    auto* top = new cRectViscomT<int>(cRect<int>(0, 0, 5, 5), "top", redPen(), QBrush(), 0);
    top->setZValue(2);
    // Keeps the object alive for the second send and for the hide at the end, whatever the widget
    // does with its own reference.
    const Ptr firstPtr(first);
    // The send order is top, first, second, low, on purpose unlike the paint order. Sorting by z
    // puts low (-1) in front and top (2) at the end, while first and second share z 0 and keep the
    // order in which they were sent.
    send(top, -1);
    widget.postViscom(firstPtr, -1);
    send(second, -1);
    send(low, -1);
    presentNow(widget);
    EXPECT_EQ(shownNames(), QStringList({"low", "first", "second", "top"}));
    // Sent again: held once, now the latest of its z.
    widget.postViscom(firstPtr, -1);
    presentNow(widget);
    EXPECT_EQ(shownNames(), QStringList({"low", "second", "first", "top"}));
    // Hidden objects keep their place and are marked.
    first->hide();
    // There is no presentation between hide and this lookup: the snapshot is taken from the object
    // as it stands now.
    EXPECT_FALSE(capture.objectsNamed("first").first().visible);
}

// Objects of two shared locks, interleaved with objects of their own: every
// read after a change shows each object as it is now, read after read.
TEST_F(ViewerFixture, ObjectsSharingALockShowTheirChangesAtEveryRead)
{
    // The two holders are never posted. They exist to lend their lock to the rectangles and to
    // open an update scope on it.
    const Ptr holderA(new cViscom(QString(), redPen(), QBrush(), 0));
    const Ptr holderB(new cViscom(QString(), redPen(), QBrush(), 0));
    // The rectangles are kept in send order. They all have the default z, so the snapshot at index
    // i must belong to the rectangle at index i.
    std::vector<QExplicitlySharedDataPointer<cRectViscomT<int>>> rects;
    const char* const names[] = {"a0", "own0", "b0", "a1", "own1", "b1", "a2"};
    for (const char* name : names) {
        auto* rect = new cRectViscomT<int>(cRect<int>(0, 0, 5, 5), name, redPen(), QBrush(), 0);
        if (name[0] == 'a')
            rect->shareLockOf(*holderA);
        else if (name[0] == 'b')
            rect->shareLockOf(*holderB);
        rects.emplace_back(rect);
        widget.postViscom(Ptr(rect), -1);
    }
    presentNow(widget);
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        // Group A moves as one (each change inside the scope only marks);
        // B and the others only at every other step.
        {
            const cViscomUpdate scope(*holderA);
            for (const auto& rect : rects)
                if (rect->getName().startsWith('a'))
                    rect->setRect(cRect<int>(step, 0, 5, 5));
        }
        // At odd steps the b objects keep their older place, so a read has to combine changed and
        // unchanged groups. At step 4 the a objects have left 4, the b objects left 40 and own0
        // top 4.
        if (step % 2 == 0) {
            const cViscomUpdate scope(*holderB);
            for (const auto& rect : rects)
                if (rect->getName().startsWith('b'))
                    rect->setRect(cRect<int>(10 * step, 0, 5, 5));
            // Index 1 is own0, which has a lock of its own and is not covered by the scope of
            // group B. Its neighbour own1 is never moved and must keep reading as it was made.
            rects[1]->setRect(cRect<int>(0, step, 5, 5));
        }
        // Read without a presentation in between, so a snapshot kept from an earlier step would
        // show up as a wrong position.
        const QVector<cViscomSnapshot> shots = widget.overlaySnapshots();
        ASSERT_EQ(shots.size(), int(rects.size()));
        for (int i = 0; i < shots.size(); ++i) {
            // The expected place is asked from the object itself, so the check holds for whichever
            // groups moved in this step.
            const cRect<int> now = rects[size_t(i)]->getRect();
            EXPECT_EQ(shots[i].name, rects[size_t(i)]->getName());
            EXPECT_EQ(shots[i].rect.left(), now.getLeft()) << shots[i].name.toStdString();
            EXPECT_EQ(shots[i].rect.top(), now.getTop()) << shots[i].name.toStdString();
        }
    }
}

TEST_F(ViewerFixture, DeletesRemoveByNameInArrivalOrder)
{
    // Sets the frame clock to 1, so that the objects of stamp 2 wait and arrive together with
    // frame 2.
    frame(1);
    send(new cTextViscom("a", "Layer", cRect<int>(0, 0, 10, 10), redPen(), 1), 2);
    send(new cTextViscom("b", "Layer", cRect<int>(0, 0, 10, 10), redPen(), 1), 2);
    send(new cTextViscom("c", "Other", cRect<int>(0, 0, 10, 10), redPen(), 1), 2);
    frame(2);
    // Objects of the same name do not replace one another; the name works as a layer that can hold
    // several.
    EXPECT_EQ(capture.objectsNamed("Layer").size(), 2);
    // Delete then add within one stamp: the new object stays.
    send(new cDeleteViscom("Layer"), 3);
    send(new cTextViscom("new", "Layer", cRect<int>(0, 0, 10, 10), redPen(), 1), 3);
    frame(3);
    const QVector<cViscomSnapshot> layer = capture.objectsNamed("Layer");
    // The delete takes both older objects, "a" and "b", and leaves what comes after it. Applied
    // the other way round, it would take "new" as well and the layer would be empty.
    ASSERT_EQ(layer.size(), 1);
    EXPECT_EQ(layer.first().text, QStringLiteral("new"));
    EXPECT_EQ(capture.objectsNamed("Other").size(), 1);
    // A delete draws nothing and is never shown itself.
    for (const cViscomSnapshot& shot : widget.overlaySnapshots())
        EXPECT_NE(shot.kind, cViscomSnapshot::Delete);
}

TEST_F(ViewerFixture, OperationWaitsForTheFrameOfItsStamp)
{
    // With the clock at 3, an object of stamp 5 has to wait through frame 4 and appears with frame
    // 5.
    frame(3);
    send(new cCircleViscomT<int>(cCircle<int>(5, 5, 2), "later", redPen(), QBrush(), 0), 5);
    frame(4);
    EXPECT_TRUE(capture.objectsNamed("later").isEmpty());
    // The record of the presentation carries the objects that were shown with it, so it must agree
    // with the lookup above.
    EXPECT_TRUE(capture.last().overlays.isEmpty());
    frame(5);
    EXPECT_EQ(capture.objectsNamed("later").size(), 1);
    EXPECT_EQ(capture.last().stamp, 5);
    EXPECT_EQ(capture.last().overlays.size(), 1);

    // At or before the last presented frame: at once, without a new frame.
    send(new cCircleViscomT<int>(cCircle<int>(5, 5, 2), "late", redPen(), QBrush(), 0), 4);
    presentNow(widget);
    EXPECT_EQ(capture.objectsNamed("late").size(), 1);

    // A stop applies whatever still waits.
    send(new cCircleViscomT<int>(cCircle<int>(5, 5, 2), "future", redPen(), QBrush(), 0), 100);
    presentNow(widget);
    EXPECT_TRUE(capture.objectsNamed("future").isEmpty());
    // Stamp 100 is far beyond the last frame, 5, so a presentation alone leaves the object
    // waiting. After the flush it still takes a presentation before the object is looked up.
    widget.flushOperations();
    presentNow(widget);
    EXPECT_EQ(capture.objectsNamed("future").size(), 1);
}

TEST_F(ViewerFixture, WithoutFrameSenderEverythingAppliesAtOnce)
{
    // With no sender of frames there is no frame whose stamp could release the object, so stamp
    // 1000 must not make it wait.
    widget.setFrameSourceConnected(false);
    send(new cLineViscomT<int>(c2DLine<int>(0, 0, 5, 5), "line", redPen(), 0), 1000);
    presentNow(widget);
    EXPECT_EQ(capture.objectsNamed("line").size(), 1);
}

TEST_F(ViewerFixture, HiddenTextSentBeforeTheStartShowsItsLaterText)
{
    auto* text = new cTextViscom(QString(), "VIS_DATETIME", cRect<int>(0, 15, 0, 15), redPen(), Qt::AlignLeft);
    text->hide();
    // The text is changed long after it was posted, so the test keeps its own reference.
    const Ptr held(text);
    widget.postViscom(held, -1);
    presentNow(widget);
    // A start resets the frame clock and keeps the shown objects.
    widget.resetFrameClock();
    frame(0);
    ASSERT_EQ(capture.objectsNamed("VIS_DATETIME").size(), 1);
    EXPECT_FALSE(capture.objectsNamed("VIS_DATETIME").first().visible);
    // Changes on the posted object itself must be visible to the next lookup, with no resend and
    // no further frame.
    text->setText(QStringLiteral("2026-12-19 11:00:00"));
    text->show();
    const cViscomSnapshot shown = capture.objectsNamed("VIS_DATETIME").first();
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.text, QStringLiteral("2026-12-19 11:00:00"));
    EXPECT_EQ(shown.rect, QRectF(0, 15, 0, 15));
    // The zero-width rectangle still draws: red text right of its left edge.
    const QImage picture = widget.render(QSize(64, 48));
    int red = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            // Smoothed glyph edges mix red with the black frame, so the search takes clearly red
            // pixels and does not ask for pure red. Rows 10 to 39 include the rectangle's own
            // rows, 15 to 29.
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100)
                ++red;
        }
    EXPECT_GT(red, 0);
}

// A label moved by its background alone is drawn at the new place, over
// its background; moving the text itself afterwards leaves that background.
TEST_F(ViewerFixture, TextIsDrawnWhereItsBackgroundRectangleMoves)
{
    // One change made to a label that is already shown, with the places where its text and its
    // background are expected afterwards.
    struct Row
    {
        const char* change;
        std::function<void(cTextViscom&)> move;
        QRectF text;
        QRectF background;
    };
    // The two places do not overlap: one covers x 2 to 25 and y 2 to 17, the other x 36 to 59 and
    // y 28 to 43. Colour found in one can therefore not come from the other, and both fit into the
    // 64 x 48 picture.
    const QRectF made(2, 2, 24, 16), moved(36, 28, 24, 16);
    const Row rows[] = {
        {"never moved", [](cTextViscom&) {}, made, made},
        {"background moved", [](cTextViscom& t) { t.setBackGroundRect(cRect<int>(36, 28, 24, 16)); }, moved, moved},
        {"background then text moved",
         [](cTextViscom& t) {
             // The order of these two calls matters. Moving the background takes the text along,
             // and setRect then brings back the text alone.
             t.setBackGroundRect(cRect<int>(36, 28, 24, 16));
             t.setRect(cRect<int>(2, 2, 24, 16));
         },
         made, moved},
    };
    // Red pixels in each rectangle: the text's pen and its blue background
    // tell which of the two is drawn where.
    const auto count = [](const QImage& i_picture, const QRectF& i_rect, bool i_red) {
        int found = 0;
        for (int y = int(i_rect.top()); y < int(i_rect.bottom()); ++y)
            for (int x = int(i_rect.left()); x < int(i_rect.right()); ++x) {
                const QColor c = i_picture.pixelColor(x, y);
                // The two tests exclude each other. Pixels near an even blend of red and blue
                // count as neither, and so does the black of the frame.
                found += i_red ? (c.red() > 150 && c.blue() < 100) : (c.blue() > 150 && c.red() < 100);
            }
        return found;
    };
    // The frame is black and 64 x 48, the same size as the pictures rendered below, so object
    // coordinates can be used directly as picture coordinates.
    frame(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        auto* text = new cTextViscom(QStringLiteral("XX"), "label", cRect<int>(2, 2, 24, 16), redPen(), 0x84);
        QFont font;
        // A size in pixels keeps the height of the text independent of the screen's resolution, so
        // that it suits the 16 pixel high rectangle.
        font.setPixelSize(12);
        text->setFont(font);
        text->setBrush(QBrush(Qt::blue));
        const Ptr held(text);
        widget.postViscom(held, -1);
        presentNow(widget);
        // The move comes after the label has been presented, and there is no further presentation
        // before the checks.
        row.move(*text);

        ASSERT_EQ(capture.objectsNamed("label").size(), 1);
        const cViscomSnapshot shown = capture.objectsNamed("label").first();
        EXPECT_EQ(shown.rect, row.text);
        EXPECT_EQ(shown.backgroundRect, row.background);
        const QImage picture = widget.render(QSize(64, 48));
        // The place where the text should not be: where it started if it moved, or else the other
        // of the two places.
        const QRectF other = row.text == made ? moved : made;
        EXPECT_GT(count(picture, row.text, true), 0);
        // Red here would mean that the text was left behind or drawn at its background's place.
        EXPECT_EQ(count(picture, other, true), 0);
        EXPECT_GT(count(picture, row.background, false), 0);
        // Only the last row separates the two rectangles. There the blue must stay with the
        // background and not show up under the text.
        if (row.background != row.text) {
            EXPECT_EQ(count(picture, row.text, false), 0);
        }
        // Clears the layer, so that the next row again finds a single "label".
        send(new cDeleteViscom("label"), -1);
        presentNow(widget);
    }
}

TEST(Viscom, AlignmentsAndAccessorsKeepTheirValues)
{
    // Alignments are passed around as plain integers. Left is 0x01 and bottom 0x40, which makes
    // 65; horizontal centre 0x04 and vertical centre 0x80 make 0x84.
    EXPECT_EQ(int(Qt::AlignLeft | Qt::AlignBottom), 65);
    EXPECT_EQ(int(Qt::AlignCenter), 0x84);
    // This object lives on the stack, so it must not be put into a Ptr: the last Ptr to let go
    // would delete it.
    cTextViscom text("t", "VisDataViscom", cRect<int>(0, 0, 10, 10), redPen(), 65);
    EXPECT_EQ(text.getAlignment(), 65);
    EXPECT_EQ(text.getName(), QStringLiteral("VisDataViscom"));
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.getZValue(), 0.0);
    // The brush is a copy; a change goes back through setBrush.
    QBrush brush = text.getBrush();
    EXPECT_EQ(brush.style(), Qt::NoBrush);
    brush.setStyle(Qt::SolidPattern);
    EXPECT_EQ(text.getBrush().style(), Qt::NoBrush);
    const quint64 before = text.getRevision();
    text.setBrush(brush);
    EXPECT_EQ(text.getBrush().style(), Qt::SolidPattern);
    // The revision has to grow with a change, so that a reader can tell that what it has seen is
    // out of date.
    EXPECT_GT(text.getRevision(), before);
    text.setBackGroundRect(cRect<int>(0, 0, 50, 12));
    EXPECT_EQ(text.snapshot().backgroundRect, QRectF(0, 0, 50, 12));
}

TEST(Viscom, DetachCopiesTheKindAndBaseDeleteRunsTheKindsDestructor)
{
    Ptr original(new cPolygonViscomT<int>(cPolygon<int>({c2DPoint<int>(1, 2), c2DPoint<int>(3, 4)}), "p", redPen(),
                                          QBrush(Qt::green), 7));
    original->setZValue(3);
    Ptr copy = original;
    // Both pointers share one object until this call, which gives the copy its own. Qt's default
    // clone would copy just the cViscom part, so the checks on kind and points show that the whole
    // polygon is copied.
    copy.detach();
    ASSERT_NE(copy.data(), original.data());
    EXPECT_EQ(copy->getKind(), cViscomSnapshot::Polygon);
    EXPECT_EQ(copy->getZValue(), 3.0);
    EXPECT_EQ(copy->getFlags(), 7);
    EXPECT_EQ(copy->snapshot().points, original->snapshot().points);
    // Changing the copy down to one point must leave the original with its two. The cast relies on
    // the kind checked above.
    static_cast<cPolygonViscomT<int>*>(copy.data())->setPolygon(cPolygon<int>({c2DPoint<int>(9, 9)}));
    EXPECT_EQ(original->snapshot().points.size(), 2);
    cViscom* base = new cImageViscom(filledImg(cImgType::RGB32, 4, 4, 1), "img", cRect<double>(), 0);
    // Deleting through the base pointer needs a virtual destructor, since the object owns an image
    // that the base class knows nothing of.
    delete base;
}

TEST(Viscom, BuffersAuditTheirObject)
{
    const Ptr text(new cTextViscom("hello", "VIS", cRect<int>(0, 0, 10, 10), redPen(), 1));
    // The audit text must tell the kind, the name and the content of the object behind the
    // pointer. A null pointer gets a text of its own and is not followed.
    const QString audit = flowcoreBuffer::valueText(text);
    EXPECT_TRUE(audit.contains(QStringLiteral("text \"VIS\""))) << audit.toStdString();
    EXPECT_TRUE(audit.contains(QStringLiteral("hello")));
    EXPECT_EQ(flowcoreBuffer::valueText(Ptr()), QStringLiteral("no object"));
}

TEST_F(ViewerFixture, DegenerateGeometryDrawsWhatItCan)
{
    frame(0);
    send(new cTextViscom("zero", "t", cRect<int>(0, 15, 0, 15), redPen(), 1), -1);
    send(new cPolylineViscomT<int>(QVector<c2DPoint<int>>(), "empty", redPen(), 0), -1);
    send(new cPolygonViscomT<int>(cPolygon<int>({c2DPoint<int>(3, 3)}), "one", redPen(), QBrush(Qt::red), 0), -1);
    // An image without pixels is still accepted as an object; whether anything can be drawn is
    // decided when painting.
    send(new cImageViscom(cImg(), "invalid", cRect<double>(0, 0, 10, 10), 0), -1);
    send(new cImageViscom(filledImg(cImgType::Float32, 16, 16, 0), "float", cRect<double>(), 0), -1);
    send(new cImageViscom(filledImg(cImgType::RGB32, 16, 16, 0), "zero", cRect<double>(0, 0, 0, 0), 0), -1);
    presentNow(widget);
    // All six objects are held, including those that have nothing to draw.
    EXPECT_EQ(widget.overlaySnapshots().size(), 6);
    const QImage picture = widget.render(QSize(320, 240));
    EXPECT_FALSE(picture.isNull());
}

TEST_F(ViewerFixture, TransparentImageOverlayShowsTheFrameThroughIt)
{
    widget.postImage(filledImg(cImgType::RGB24, 640, 480, 200), 0);
    presentNow(widget);
    // The fill of 0 covers the fourth byte too, which serves as alpha, so the overlay is fully
    // transparent and its black must not hide the frame. The zero rectangle makes it as large as
    // its image, 640 x 480.
    send(new cImageViscom(filledImg(cImgType::RGB32, 640, 480, 0), "FloorAreaVis", cRect<double>(0, 0, 0, 0), 0), 0);
    presentNow(widget);
    ASSERT_EQ(capture.objectsNamed("FloorAreaVis").size(), 1);
    EXPECT_EQ(capture.objectsNamed("FloorAreaVis").first().rect, QRectF(0, 0, 640, 480));
    // Rendered at the size of the frame, so the grey of 200 can be compared exactly, with no
    // scaling in between.
    const QImage picture = widget.render(QSize(640, 480));
    EXPECT_EQ(picture.pixelColor(100, 100), QColor(200, 200, 200));
    EXPECT_EQ(picture.pixelColor(600, 400), QColor(200, 200, 200));
}

TEST_F(ViewerFixture, WorkerTextChangesWhileTheGuiPaints)
{
    frame(0);
    auto* text = new cTextViscom(QString(), "counter", cRect<int>(0, 0, 60, 20), redPen(), 1);
    // The worker uses the raw pointer, so this reference has to last until after the join.
    const Ptr held(text);
    widget.postViscom(held, -1);
    presentNow(widget);
    // Many changes, so that the worker is still writing while the loop below paints again and
    // again.
    constexpr int kChanges = 100000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kChanges; ++i)
            text->setText(QString::number(i));
        done = true;
    });
    int paints = 0;
    // Painting stays on the GUI thread and overlaps with setText on the worker, which is the
    // situation under test. The flag is atomic because both threads use it.
    while (!done) {
        QCoreApplication::processEvents();
        widget.render(QSize(64, 48));
        ++paints;
    }
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_GT(paints, 0);
    // After the join no change can follow, so the last value written, 99999, must be the one that
    // is seen.
    EXPECT_EQ(capture.objectsNamed("counter").first().text, QString::number(kChanges - 1));
}

TEST_F(ViewerFixture, ViewToggleAndDropsOfTheWidget)
{
    frame(0);
    EXPECT_TRUE(widget.isFitToWindow());
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers directly and does not take ownership, so the event can live on the stack,
    // be sent twice, and its effect be checked at once.
    QCoreApplication::sendEvent(&widget, &click);
    EXPECT_FALSE(widget.isFitToWindow());
    // Leaving the fitted view goes to one picture pixel per screen pixel.
    EXPECT_EQ(widget.getZoom(), 1.0);
    QCoreApplication::sendEvent(&widget, &click);
    EXPECT_TRUE(widget.isFitToWindow());
    widget.setOverlaysShown(false);
    EXPECT_FALSE(widget.overlaysShown());
}

TEST_F(ViewerFixture, ScreenshotOfEveryKindOverAFrame)
{
    cImg background = filledImg(cImgType::RGB24, 640, 480, 60);
    // Writes the green byte of the RGB24 pixels as a ramp from 0 at the left edge to 254 at x =
    // 639, while red and blue stay at 60. Blending of the translucent shapes then shows against a
    // changing background.
    for (unsigned int y = 0; y < 480; ++y)
        for (unsigned int x = 0; x < 640; ++x)
            background.getLine<unsigned char>(y)[3 * x + 1] = static_cast<unsigned char>(x * 255 / 640);
    widget.postImage(background, 0);
    presentNow(widget);
    QPen white(QBrush(Qt::white), 2.0);
    QFont font;
    font.setPointSize(14);
    auto* centred = new cTextViscom("centred 0x84", "texts", cRect<int>(220, 20, 200, 40), white, 0x84);
    auto* bottomLeft = new cTextViscom("left bottom 0x41", "texts", cRect<int>(20, 80, 200, 40), white, 0x41);
    bottomLeft->setBrush(QBrush(QColor(0, 0, 255, 120)));
    auto* left = new cTextViscom("left 1, zero width", "texts", cRect<int>(20, 15, 0, 15), QPen(Qt::red), 1);
    for (cTextViscom* text : {centred, bottomLeft, left}) {
        // The font is set before the text is sent, so it is never shown in the default one.
        text->setFont(font);
        send(text, 0);
    }
    send(new cCircleViscomT<int>(cCircle<int>(120, 220, 50), "shapes", QPen(Qt::yellow, 3),
                                 QBrush(QColor(255, 255, 0, 80)), 0), 0);
    send(new cLineViscomT<int>(c2DLine<int>(20, 300, 300, 460), "shapes", QPen(Qt::cyan, 3), 0), 0);
    send(new cPolylineViscomT<int>({c2DPoint<int>(320, 300), c2DPoint<int>(380, 440), c2DPoint<int>(440, 320),
                                    c2DPoint<int>(500, 460)},
                                   "shapes", QPen(Qt::magenta, 3), 0),
         0);
    send(new cPolygonViscomT<int>(cPolygon<int>({c2DPoint<int>(440, 120), c2DPoint<int>(600, 140), c2DPoint<int>(520, 260)}),
                                  "shapes", QPen(Qt::green, 2), QBrush(QColor(0, 255, 0, 90)), 0),
         0);
    send(new cRectViscomT<int>(cRect<int>(250, 150, 150, 100), "shapes", QPen(Qt::white, 2),
                               QBrush(QColor(255, 0, 0, 100)), 0), 0);
    send(new cRoundRectViscomT<int>(cRect<int>(420, 290, 200, 80), "shapes", 6.0, 6.0, Qt::AbsoluteSize,
                                    QPen(Qt::white, 2), QBrush(QColor(255, 128, 0, 140)), 0), 0);
    // Starts fully transparent, and the loop then gives a patch of 80 x 60 pixels a translucent
    // red. The rest of the image must leave what lies beneath it visible.
    cImg overlay = filledImg(cImgType::RGB32, 160, 120, 0);
    for (unsigned int y = 30; y < 90; ++y)
        for (unsigned int x = 40; x < 120; ++x) {
            unsigned char* pixel = overlay.getLine<unsigned char>(y) + 4 * x;
            pixel[0] = 255;
            pixel[3] = 160;
        }
    send(new cImageViscom(overlay, "image", cRect<double>(0, 0, 0, 0), 0), 0);
    presentNow(widget);
    // Three texts, six shapes and one image.
    EXPECT_EQ(widget.overlaySnapshots().size(), 10);

    const QImage shot = capture.render(QSize(640, 480));
    ASSERT_FALSE(shot.isNull());
    // Sampling every seventh pixel gives 92 x 69 points. A blank or evenly filled picture would
    // yield a single colour, while the ramp and the blended shapes yield many.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
    // Pictures are written only when this variable names a folder, so an ordinary run leaves no
    // files behind.
    const QByteArray folder = qgetenv("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(folder)).filePath("viewer_overlays.png")));
        // The first picture was rendered off screen. The second is grabbed from the shown widget,
        // which lets the two ways of painting be compared by eye.
        widget.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("viewer_widget.png")));
    }
}
