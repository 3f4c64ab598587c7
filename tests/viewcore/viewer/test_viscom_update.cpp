// Several changes of an overlay object made as one: the state they leave,
// the viewers told once, nesting, a scope without changes, a reader on
// another thread that never sees the changes half made, and objects that
// share one lock.

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cLineViscomT.h"
#include "viewcore/cRoundRectViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscom.h"
#include "viewcore/cViscomUpdate.h"
#include "viewcore/cViscomViewerLink.h"

#include <gtest/gtest.h>

#include <QFont>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>
#include <thread>

namespace {

// Stands in for a viewer by counting the repaint requests an object sends it. The count is atomic,
// so it can be raised on one thread and read on another.
class CountingLink : public cViscomViewerLink
{
public:
    void requestRepaint() override { ++requests; }
    std::atomic<int> requests{0};
};

// An object with a viewer that counts what it is told.
struct Watched
{
    // The link is made by its member initializer before this body runs, so attachViewer already
    // gets a finished link. Attaching while object is being initialized would be too early,
    // because link is declared after it.
    explicit Watched(cViscom* i_object) : object(i_object) { object->attachViewer(link); }

    // Takes over the raw pointer from the factory and counts references to it. This pointer type
    // never copies the object by itself, so the setters and the checks work on the same instance.
    QExplicitlySharedDataPointer<cViscom> object;
    std::shared_ptr<CountingLink> link = std::make_shared<CountingLink>();
};

// Compares field by field, so a failure names the field that differs, and goes on after a
// mismatch. Revisions are left to the callers, because single setters and a scope step them by
// different amounts.
void expectSameState(const cViscomSnapshot& i_single, const cViscomSnapshot& i_batched)
{
    EXPECT_EQ(i_batched.kind, i_single.kind);
    EXPECT_EQ(i_batched.z, i_single.z);
    EXPECT_EQ(i_batched.visible, i_single.visible);
    EXPECT_EQ(i_batched.antialiasing, i_single.antialiasing);
    EXPECT_EQ(i_batched.pen, i_single.pen);
    EXPECT_EQ(i_batched.brush, i_single.brush);
    EXPECT_EQ(i_batched.font, i_single.font);
    EXPECT_EQ(i_batched.rect, i_single.rect);
    EXPECT_EQ(i_batched.points, i_single.points);
    EXPECT_EQ(i_batched.text, i_single.text);
    EXPECT_EQ(i_batched.backgroundRect, i_single.backgroundRect);
}

// Returns a new object on each call, which the caller must put under a counted pointer. The
// starting values, such as radius 8 and a white brush, differ from those the tests set, so a lost
// change shows up.
cCircleViscomT<int>* circle()
{
    return new cCircleViscomT<int>(cCircle<int>(c2DPoint<int>(10, 10), 8), "c", QPen(Qt::NoPen), QBrush(Qt::white), 0);
}

cTextViscom* text()
{
    return new cTextViscom(QString(), "t", cRect<int>(0, 0, 65, 45), QPen(QColor("White")), 1);
}

} // namespace

TEST(ViscomUpdate, LeavesTheStateOfTheSingleSettersAndTellsTheViewersOnce)
{
    struct Row
    {
        const char* name;
        // A factory rather than a ready object, because each row needs two equal but separate
        // instances, each with its own viewer.
        std::function<cViscom*()> make;
        // Receives the base class and casts down without a check, so make and changes of one row
        // must agree on the concrete type.
        std::function<void(cViscom&)> changes;
        // The number of setter calls in changes. It must be kept in step with that lambda, since
        // the object changed without a scope is expected to tell its viewer and step its revision
        // once per call.
        int count;
    };
    const Row rows[] = {
        {"circle", [] { return circle(); },
         [](cViscom& o) {
             auto& c = static_cast<cCircleViscomT<int>&>(o);
             c.setCircle(cCircle<int>(c2DPoint<int>(40, 30), 14));
             c.setBrush(QBrush(QColor(255, 0, 0, 70)));
             c.setPen(QPen(Qt::green, 3));
             c.setZValue(2.0);
             c.hide();
             c.setAntialiasing(true);
         },
         6},
        {"text", [] { return text(); },
         [](cViscom& o) {
             auto& t = static_cast<cTextViscom&>(o);
             t.setBackGroundRect(cRect<int>(8, 5, 73, 50));
             t.setText(QStringLiteral("ID: 7\nHeight: 160\nDwell: 1\n"));
             t.setFont(QFont(QStringLiteral("Arial"), 14));
             t.show();
         },
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Watched single(row.make());
        Watched batched(row.make());
        // Read after the viewer is attached and before the changes, so only the steps made by the
        // changes count, whatever the starting value.
        const quint64 singleBefore = single.object->getRevision();
        const quint64 batchedBefore = batched.object->getRevision();

        row.changes(*single.object);
        {
            // The scope lasts as long as this named variable. An unnamed temporary would be
            // destroyed at the end of its own statement, and the changes below would then run
            // outside the scope.
            const cViscomUpdate update(*batched.object);
            row.changes(*batched.object);
            EXPECT_EQ(batched.link->requests.load(), 0) << "told before the scope closed";
        }

        expectSameState(single.object->snapshot(), batched.object->snapshot());
        // For the circle row this means six requests and six revision steps on the single object,
        // against one of each on the batched one.
        EXPECT_EQ(single.link->requests.load(), row.count);
        EXPECT_EQ(batched.link->requests.load(), 1);
        EXPECT_EQ(single.object->getRevision(), singleBefore + quint64(row.count));
        EXPECT_EQ(batched.object->getRevision(), batchedBefore + 1);
    }
}

TEST(ViscomUpdate, NestedScopesTellOnceAtTheOutermostAndAnEmptyScopeNever)
{
    Watched watched(circle());
    auto& c = static_cast<cCircleViscomT<int>&>(*watched.object);
    const quint64 before = c.getRevision();
    {
        const cViscomUpdate outer(c);
        // The radius goes from 8 to 3 here, and the getter in the inner scope must already return
        // 3. The thread that holds the scope can read without waiting for itself.
        c.setCircle(cCircle<int>(c2DPoint<int>(1, 2), 3));
        {
            const cViscomUpdate inner(c);
            c.setBrush(QBrush(Qt::blue));
            // Readers inside the scope see its changes.
            EXPECT_EQ(c.getCircle().getRadius(), 3);
        }
        // The inner scope has closed by now with a change made in it, yet nothing is told, because
        // the outer scope is still open.
        EXPECT_EQ(watched.link->requests.load(), 0);
        EXPECT_EQ(c.getBrush().color(), QColor(Qt::blue));
    }
    EXPECT_EQ(watched.link->requests.load(), 1);
    EXPECT_EQ(c.getRevision(), before + 1);

    {
        // Opens and closes a scope around a mere read. The count stays at the 1 left by the scope
        // before.
        const cViscomUpdate update(c);
        (void)c.snapshot();
    }
    EXPECT_EQ(watched.link->requests.load(), 1) << "nothing changed";
    EXPECT_EQ(c.getRevision(), before + 1);
}

TEST(ViscomUpdate, AReaderOnAnotherThreadWaitsForTheWholeChange)
{
    QExplicitlySharedDataPointer<cCircleViscomT<int>> c(circle());
    std::atomic<bool> read{false};
    // A plain variable shared by two threads: the reader writes it, and the test looks at it only
    // after join, which orders the two accesses.
    cViscomSnapshot seen;
    // Declared outside the scope because it must be joined after the scope has closed. Joining
    // inside would hang, as the reader waits for the scope and the scope would wait for the
    // reader.
    std::thread reader;
    {
        const cViscomUpdate update(*c);
        c->setCircle(cCircle<int>(c2DPoint<int>(100, 100), 20));
        reader = std::thread([&] {
            seen = c->snapshot();
            read = true;
        });
        // Gives the reader time to start and reach its snapshot. A reader that starts late also
        // leaves the flag false, so a slow machine cannot make the check below fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(read.load()) << "read while the change was half made";
        // Made after the reader was started. If the reader had not waited, it could have seen the
        // new circle with the old white brush.
        c->setBrush(QBrush(Qt::red));
    }
    reader.join();
    // Centre 100 less radius 20 gives the corner at 80, and twice the radius gives the side of 40.
    EXPECT_EQ(seen.rect, QRectF(80, 80, 40, 40));
    EXPECT_EQ(seen.brush.color(), QColor(Qt::red));
}

TEST(ViscomUpdate, ObjectsSharingALockChangeAsOneAndOnlyTheChangedAreTold)
{
    Watched holder(circle());
    Watched first(text());
    Watched second(circle());
    Watched untouched(circle());
    Watched other(circle());
    // All sharing is set up before the revisions are read, before a scope is opened and before the
    // second thread starts.
    first.object->shareLockOf(*holder.object);
    // Sharing with a sharer is sharing with its holder.
    second.object->shareLockOf(*first.object);
    untouched.object->shareLockOf(*holder.object);
    EXPECT_TRUE(second.object->sharesLockWith(*holder.object));
    EXPECT_FALSE(other.object->sharesLockWith(*holder.object));

    auto& c = static_cast<cCircleViscomT<int>&>(*second.object);
    auto& t = static_cast<cTextViscom&>(*first.object);
    // The order holder, first, second, untouched must match the arrays watched and told further
    // down, which are read with the same index.
    const quint64 before[] = {holder.object->getRevision(), first.object->getRevision(),
                              second.object->getRevision(), untouched.object->getRevision()};
    std::atomic<bool> read{false};
    cViscomSnapshot seen;
    std::thread reader;
    {
        // A scope on any of them holds all: a reader of another waits.
        const cViscomUpdate update(*first.object);
        // This circle belongs to second, while the scope was opened on first. The change is held
        // back all the same, because both use the lock of holder.
        c.setCircle(cCircle<int>(c2DPoint<int>(50, 60), 5));
        reader = std::thread([&] {
            seen = c.snapshot();
            read = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(read.load()) << "read while the change was half made";
        t.setText(QStringLiteral("x"));
        holder.object->setBrush(QBrush(Qt::red));
        c.setBrush(QBrush(Qt::green));
        // Nested on another object of the same lock.
        const cViscomUpdate nested(*holder.object);
        // Locals are destroyed in reverse order, so nested closes first and update, as the
        // outermost scope, is the one that tells the viewers.
        holder.object->setZValue(3.0);
        // The counts start at zero and only rise, so a sum of zero means that none of the three
        // viewers has been told.
        EXPECT_EQ(holder.link->requests.load() + first.link->requests.load() + second.link->requests.load(), 0);
    }
    reader.join();
    // Centre (50, 60) with radius 5 gives the corner (45, 55) and sides of 10. The green brush was
    // set after the reader had started, so the snapshot holds the state after the last change.
    EXPECT_EQ(seen.rect, QRectF(45, 55, 10, 10));
    EXPECT_EQ(seen.brush.color(), QColor(Qt::green));

    const Watched* watched[] = {&holder, &first, &second, &untouched};
    // Holder and second were each changed twice but are told once. The last entry is 0 because
    // sharing the lock alone does not make an object count as changed.
    const int told[] = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(watched[i]->link->requests.load(), told[i]);
        EXPECT_EQ(watched[i]->object->getRevision(), before[i] + quint64(told[i]));
    }
    EXPECT_EQ(holder.object->getZValue(), 3.0);
    EXPECT_EQ(t.getText().toString(), QStringLiteral("x"));

    // The second scope starts with nothing changed: only what it changes is told.
    {
        // Opened on holder, but only untouched is changed in it, so the counts of holder and
        // second must stay at 1.
        const cViscomUpdate update(*holder.object);
        untouched.object->hide();
    }
    EXPECT_EQ(untouched.link->requests.load(), 1);
    EXPECT_EQ(holder.link->requests.load(), 1);
    EXPECT_EQ(second.link->requests.load(), 1);

    // A sharer keeps the lock it shares: the holder lives on with it.
    holder.object.reset();
    // The test's own reference to holder is gone, but c refers to the object in second and stays
    // valid. With no scope open, this setter tells at once and takes the count from 1 to 2.
    c.setCircle(cCircle<int>(c2DPoint<int>(1, 1), 1));
    EXPECT_EQ(second.link->requests.load(), 2);
    {
        // A scope on second still covers first, so the two share one lock even after the test has
        // let go of holder.
        const cViscomUpdate update(c);
        t.setText(QStringLiteral("y"));
    }
    EXPECT_EQ(first.link->requests.load(), 2);
}

// However many objects of one lock a scope changes (the scope's record of
// them grows on the way), each is told once and steps its revision once;
// the next scope starts from none.
TEST(ViscomUpdate, EveryObjectAScopeChangesIsToldOnceHoweverMany)
{
    // Each count builds a new holder and new sharers, so all request counts start from zero again.
    for (const int count : {1, 15, 16, 17, 33, 100}) {
        SCOPED_TRACE(count);
        Watched holder(circle());
        std::vector<std::unique_ptr<Watched>> sharers;
        std::vector<quint64> before;
        for (int i = 0; i < count; ++i) {
            sharers.push_back(std::make_unique<Watched>(circle()));
            sharers.back()->object->shareLockOf(*holder.object);
            // Taken after shareLockOf, so only steps made by the scopes below are measured.
            before.push_back(sharers.back()->object->getRevision());
        }
        // The second pass shows that closing a scope clears its record: the same objects must be
        // noted afresh and told again, which takes each count from 1 to 2.
        for (int pass = 1; pass <= 2; ++pass) {
            {
                // Opened on holder, which is not changed itself, so its own count is still 0 after
                // both passes.
                const cViscomUpdate update(*holder.object);
                // Each twice, the second time after all the others.
                for (int round = 0; round < 2; ++round)
                    for (int i = 0; i < count; ++i)
                        static_cast<cCircleViscomT<int>&>(*sharers[size_t(i)]->object)
                            .setCenter(c2DPoint<int>(i, pass + round), update);
            }
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(sharers[size_t(i)]->link->requests.load(), pass);
                EXPECT_EQ(sharers[size_t(i)]->object->getRevision(), before[size_t(i)] + quint64(pass));
                const cCircle<int> c = static_cast<cCircleViscomT<int>&>(*sharers[size_t(i)]->object).getCircle();
                // The last round wins. Pass 1 sets y to 1 and then 2, pass 2 sets it to 2 and then
                // 3, so y ends at pass + 1.
                EXPECT_EQ(c.getCenter(), c2DPoint<int>(i, pass + 1));
            }
            EXPECT_EQ(holder.link->requests.load(), 0);
        }
    }
}

// The setters that take the open scope: on an object of the scope's lock the
// same state as the plain setter, told once when the scope closes; on an
// object of another lock a plain change, told at once.
TEST(ViscomUpdate, SettersGivenTheScopeMarkObjectsOfItsLockAndChangeOthersPlainly)
{
    struct Row
    {
        const char* name;
        std::function<cViscom*()> make;
        std::function<void(cViscom&)> plain;
        // Must lead to the same state as plain, but through the setter overload that is handed the
        // open scope.
        std::function<void(cViscom&, const cViscomUpdate&)> scoped;
    };
    // The lambdas in rows capture these values by reference, so they are declared before rows and
    // outlive it.
    const cCircle<int> movedCircle(c2DPoint<int>(40, 30), 14);
    const c2DLine<int> movedLine(c2DPoint<int>(3, 4), c2DPoint<int>(50, 70));
    const cRect<int> movedRect(12, 9, 65, 45);
    const Row rows[] = {
        {"circle", [] { return circle(); },
         [&](cViscom& o) { static_cast<cCircleViscomT<int>&>(o).setCircle(movedCircle); },
         [&](cViscom& o, const cViscomUpdate& s) { static_cast<cCircleViscomT<int>&>(o).setCircle(movedCircle, s); }},
        {"circle's centre", [] { return circle(); },
         [&](cViscom& o) {
             auto& c = static_cast<cCircleViscomT<int>&>(o);
             // The plain counterpart of setCenter: the new centre with the radius the circle
             // already has. Both ways must end at centre (40, 30) with radius 8, so setCenter may
             // not touch the radius.
             c.setCircle(cCircle<int>(movedCircle.getCenter(), c.getCircle().getRadius()));
         },
         [&](cViscom& o, const cViscomUpdate& s) {
             static_cast<cCircleViscomT<int>&>(o).setCenter(movedCircle.getCenter(), s);
         }},
        {"line",
         [] { return new cLineViscomT<int>(c2DLine<int>(c2DPoint<int>(0, 0), c2DPoint<int>(1, 1)), "l", QPen(), 0); },
         [&](cViscom& o) { static_cast<cLineViscomT<int>&>(o).setLine(movedLine); },
         [&](cViscom& o, const cViscomUpdate& s) { static_cast<cLineViscomT<int>&>(o).setLine(movedLine, s); }},
        {"line from its two points",
         [] { return new cLineViscomT<int>(c2DLine<int>(c2DPoint<int>(0, 0), c2DPoint<int>(1, 1)), "l", QPen(), 0); },
         [&](cViscom& o) { static_cast<cLineViscomT<int>&>(o).setLine(movedLine); },
         [&](cViscom& o, const cViscomUpdate& s) {
             // Passes the two end points separately and must give the same line as the plain call,
             // from (3, 4) to (50, 70).
             static_cast<cLineViscomT<int>&>(o).setLine(movedLine.getStartPoint(), movedLine.getEndPoint(), s);
         }},
        {"round rect",
         [] {
             return new cRoundRectViscomT<int>(cRect<int>(0, 0, 65, 45), "r", 6.0, 6.0, Qt::AbsoluteSize,
                                               QPen(Qt::NoPen), QBrush(Qt::gray), 0);
         },
         [&](cViscom& o) { static_cast<cRoundRectViscomT<int>&>(o).setRect(movedRect); },
         [&](cViscom& o, const cViscomUpdate& s) { static_cast<cRoundRectViscomT<int>&>(o).setRect(movedRect, s); }},
        {"text background", [] { return text(); },
         [&](cViscom& o) { static_cast<cTextViscom&>(o).setBackGroundRect(movedRect); },
         [&](cViscom& o, const cViscomUpdate& s) { static_cast<cTextViscom&>(o).setBackGroundRect(movedRect, s); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four roles: single gives the expected state, holder carries the scope, sharer uses
        // holder's lock, and outsider keeps a lock of its own.
        Watched single(row.make());
        Watched holder(circle());
        Watched sharer(row.make());
        Watched outsider(row.make());
        sharer.object->shareLockOf(*holder.object);
        const quint64 sharerBefore = sharer.object->getRevision();
        const quint64 outsiderBefore = outsider.object->getRevision();

        row.plain(*single.object);
        {
            const cViscomUpdate update(*holder.object);
            row.scoped(*sharer.object, update);
            // The repeated call sets the same values again. It must add neither a second notice
            // nor a second revision step when the scope closes.
            row.scoped(*sharer.object, update);
            EXPECT_EQ(sharer.link->requests.load(), 0) << "told before the scope closed";
            // Not of the scope's lock: changed and told at once.
            row.scoped(*outsider.object, update);
            // Checked while the scope is still open, which shows that the outsider's notice does
            // not wait for the scope to close.
            EXPECT_EQ(outsider.link->requests.load(), 1);
            EXPECT_EQ(outsider.object->getRevision(), outsiderBefore + 1);
        }
        expectSameState(single.object->snapshot(), sharer.object->snapshot());
        expectSameState(single.object->snapshot(), outsider.object->snapshot());
        EXPECT_EQ(sharer.link->requests.load(), 1);
        EXPECT_EQ(sharer.object->getRevision(), sharerBefore + 1);
        EXPECT_EQ(holder.link->requests.load(), 0);
    }
}
