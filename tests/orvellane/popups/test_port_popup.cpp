// The port menu: the candidates of "Connect To" and their sub-menus,
// export and import through the enclosing graph, the reset station, the
// buffer listing and which entries each kind of port shows.

#include "popups/cPortPopup.h"

#include "popupsSupport.h"

#include "flowcore/cPortGroupBase.h"
#include "flowcore/cPrompt.h"

#include "basecore/cTracer.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

using namespace popuptest;

namespace {

// An input that traces a line on the error channel each time its value
// type is read, as another thread's trace would arrive during the walk.
class TracingInput : public cIPort<double>
{
public:
    using cIPort<double>::cIPort;
    // The base class still gives the answer, so for the matching of types this port is an ordinary
    // double input; the trace line is the sole difference.
    const std::type_info& getTypeID() const override
    {
        cTracer::cerr << QStringLiteral("type read");
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return cIPort<double>::getTypeID();
    }
};

// A station with this one input. The walk test registers it under a type name so that the
// fixture's add() can create it like the other stations.
class TracingSink : public cStation
{
public:
    TracingSink() : cStation(QString()) {}
    TracingInput in{this, QStringLiteral("in")};
};

class PortPopup : public PopupFixture
{
protected:
    // Flattens a menu into one path for each leaf, joining the titles on the way with slashes: the
    // entry "b.in" below the sub-menus ".." and "g2" becomes "../g2/b.in".
    static QStringList leaves(const QMenu* i_menu) { return leafPaths(i_menu); }
};

TEST_F(PortPopup, ConnectToGroupsFarPortsByTheirPathFromThePortsGraph)
{
    // The paths start at g1, the graph that holds a. The sink c lies one level up and reads
    // "../c.in", b lies up and down again as "../g2/b.in", and near is a sibling and needs no
    // prefix.
    cGraph* g1 = subGraph(project, QStringLiteral("g1"));
    cGraph* g2 = subGraph(project, QStringLiteral("g2"));
    cStation* a = add(g1, kSource, QStringLiteral("a"));
    cStation* b = add(g2, kSink, QStringLiteral("b"));
    add(project, kSink, QStringLiteral("c"));
    add(g1, kSink, QStringLiteral("near"));
    ErrorLines errors;
    const cTracer::ETracerStates before = cTracer::cerr.getState();

    // Building the menu runs the walk over the candidates, so the recorder and the saved channel
    // state both have to exist before this line for the checks below to cover it.
    cPortPopup menu(a->getOutport(QStringLiteral("out")));
    EXPECT_EQ(menu.parent(), nullptr);
    EXPECT_EQ(cTracer::cerr.getState(), before) << "the error channel is never switched";
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join('\n').toStdString();
    EXPECT_EQ(leaves(menu.connectMenu()), QStringList({"../c.in", "../g2/b.in", "near.in"}));
    EXPECT_TRUE(menu.connectMenu()->isEnabled());

    // The entry is looked up level by level because its own text is just the last part, "b.in";
    // the rest of the path is spread over the titles of the enclosing sub-menus.
    QMenu* up = subMenu(menu.connectMenu(), "..");
    ASSERT_NE(up, nullptr);
    QAction* far = entry(subMenu(up, "g2"), "b.in");
    ASSERT_NE(far, nullptr);
    // This connects across two graph borders, out of g1 and into g2. It also leaves g1 with an
    // output port of its own, which the last check of this test finds as "../g1.out".
    far->trigger();
    EXPECT_TRUE(b->getInport(QStringLiteral("in"))->hasConnectedChannels());
    EXPECT_TRUE(a->getOutport(QStringLiteral("out"))->hasConnectedChannels());

    // The connected input is not offered again; from the input the walk
    // finds the outputs the other way round.
    cPortPopup again(a->getOutport(QStringLiteral("out")));
    EXPECT_FALSE(leaves(again.connectMenu()).contains(QStringLiteral("../g2/b.in")));
    cPortPopup fromInput(g1->findNode(QStringLiteral("near"))->getInport(QStringLiteral("in")));
    // The walk from near starts in g1. The output a.out is a sibling there, while the port "out"
    // of g1 belongs to the graph as a node of the project and is therefore reached through "..".
    EXPECT_EQ(leaves(fromInput.connectMenu()), QStringList({"../g1.out", "a.out"}))
        << "the graph's export made for the channel counts as seen from outside";
}

TEST_F(PortPopup, TheWalkOfConnectToLosesNoTraceLine)
{
    // The static keeps the result of the first registration, so a test repeated in the same
    // process does not register the type name a second time.
    static const bool registered = cStation::registercStation(QStringLiteral("popupsTestTracing/sink"), [] {
        // The cast makes the lambda's deduced return type cStation* instead of TracingSink*.
        return static_cast<cStation*>(new TracingSink);
    });
    ASSERT_TRUE(registered);
    cStation* source = add(kSource, QStringLiteral("source"));
    add(QStringLiteral("popupsTestTracing/sink"), QStringLiteral("tracing"));
    // Recording starts after both stations are added, so the lines checked below come from
    // building the menu and not from setting up the graph.
    ErrorLines errors;
    cPortPopup menu(source->getOutport(QStringLiteral("out")));
    EXPECT_TRUE(leaves(menu.connectMenu()).contains(QStringLiteral("tracing.in")));
    EXPECT_FALSE(errors.texts().isEmpty()) << "lines traced while the menu is built still arrive";
    const QStringList& texts = errors.texts();
    // Compared as a set because the number of type reads during the walk is not part of the
    // contract. A line with any other text would add a second member and fail the check.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()), QSet<QString>({QStringLiteral("type read")}));
}

TEST_F(PortPopup, ConnectToOffersOnlyPortsOfAMatchingType)
{
    // The project holds two pairs that must not mix: a mark output with a mark input, and a double
    // output with a double input. Each output may be offered its own partner and not the other
    // input, although all four stations are siblings.
    cStation* marks = add(kMarkSource, QStringLiteral("marks"));
    add(kMarkViewer, QStringLiteral("viewer"));
    add(kSink, QStringLiteral("sink"));
    cStation* source = add(kSource, QStringLiteral("source"));
    struct Row
    {
        const char* name;
        cPortBase* port;
        QStringList offered;
    };
    const Row rows[] = {
        {"a value type nothing converts", marks->getOutport(QStringLiteral("mark")), {"viewer.mark"}},
        {"double", source->getOutport(QStringLiteral("out")), {"sink.in"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The static function yields the paths without a menu being built, so this checks the
        // choice of candidates apart from the sub-menus made from it.
        EXPECT_EQ(cPortPopup::connectCandidates(row.port), row.offered);
    }
}

TEST_F(PortPopup, ConnectToIsEmptyAndDisabledWithoutCandidates)
{
    // This is the one station the test adds, so no input exists that could take the mark. The menu
    // still has its "Connect To" entry, empty and disabled rather than left out.
    cStation* alone = add(kMarkSource, QStringLiteral("alone"));
    cPortPopup menu(alone->getOutport(QStringLiteral("mark")));
    EXPECT_TRUE(menu.connectMenu()->actions().isEmpty());
    EXPECT_FALSE(menu.connectMenu()->isEnabled());
}

TEST_F(PortPopup, EachKindOfPortShowsItsEntries)
{
    // Stations inside g have a graph to export through. The station top lies directly in the
    // project, and its row expects the same entries as an output in g but without "Export".
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* marks = add(g, kMarkSource, QStringLiteral("marks"));
    cStation* sink = add(g, kSink, QStringLiteral("sink"));
    cStation* top = add(kSource, QStringLiteral("top"));
    cStation* tags = add(g, kTagSource, QStringLiteral("tags"));
    // These two are ports of g itself, made from ports of the stations inside. Their rows expect
    // neither "Export" nor "Show Buffer Content", and the import gets no "Register Reset Station"
    // although it is an input.
    cOPortBase* exported = g->createExport(marks->getOutport(QStringLiteral("mark")), QStringLiteral("marksOut"));
    cIPortBase* imported = g->createImport(sink->getInport(QStringLiteral("in")), QStringLiteral("sinkIn"));
    // Stops here if either port was not made, since the rows below hand both pointers to the menu.
    ASSERT_TRUE(exported && imported);
    struct Row
    {
        const char* name;
        cPortBase* port;
        QStringList texts;
    };
    const Row rows[] = {
        {"output with a viewer type", marks->getOutport(QStringLiteral("mark")),
         {"Connect To", "Export", "Audit", "Show Buffer Content", "Add Viewer"}},
        {"output with a converter type", tags->getOutport(QStringLiteral("tag")),
         {"Connect To", "Export", "Audit", "Show Buffer Content", "Add Converter"}},
        {"input inside a graph", sink->getInport(QStringLiteral("in")),
         {"Connect To", "Export", "Audit", "Show Buffer Content", "Register Reset Station"}},
        {"output directly in the project", top->getOutport(QStringLiteral("out")),
         {"Connect To", "Audit", "Show Buffer Content"}},
        {"export", exported, {"Connect To", "Audit", "Add Viewer"}},
        {"import", imported, {"Connect To", "Audit"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cPortPopup menu(row.port);
        // The whole list is compared in order, so an entry that is shown but not expected fails
        // the row just as a missing one does.
        EXPECT_EQ(visibleTexts(&menu), row.texts);
    }
}

TEST_F(PortPopup, AuditFollowsThePortsSwitch)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cOPortBase* out = source->getOutport(QStringLiteral("out"));
    cPortPopup menu(out);
    QAction* audit = entry(&menu, "Audit");
    EXPECT_FALSE(audit->isChecked());
    audit->trigger();
    EXPECT_TRUE(out->isAudit());
    // A second menu is built because the point is that the check mark is read from the port, not
    // remembered by the menu whose entry was triggered.
    cPortPopup again(out);
    EXPECT_TRUE(entry(&again, "Audit")->isChecked());
}

TEST_F(PortPopup, AddViewerAttachesTheTypesViewerBehindTheOutput)
{
    cStation* marks = add(kMarkSource, QStringLiteral("marks"));
    cPortPopup menu(marks->getOutport(QStringLiteral("mark")));
    entry(&menu, "Add Viewer")->trigger();
    // The new station is looked up by its type, since the test does not choose its name. The
    // connected input then shows that it was also joined to the output and not merely added.
    cStation* viewer = project->findStation(kMarkViewer);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->getInport(QStringLiteral("mark"))->hasConnectedChannels());
}

TEST_F(PortPopup, AddConverterAttachesTheTypesConverterBehindTheOutput)
{
    cStation* tags = add(kTagSource, QStringLiteral("tags"));
    cPortPopup menu(tags->getOutport(QStringLiteral("tag")));
    entry(&menu, "Add Converter")->trigger();
    // As with the viewer, the type finds the station and its input proves the channel.
    cStation* converter = project->findStation(kTagConverter);
    ASSERT_NE(converter, nullptr);
    EXPECT_TRUE(converter->getInport(QStringLiteral("tag"))->hasConnectedChannels());
}

TEST_F(PortPopup, PlayingBlocksTheEditingEntries)
{
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* marks = add(g, kMarkSource, QStringLiteral("marks"));
    // Gives marks.mark a matching input in the same graph. Without it "Connect To" would be
    // disabled for lack of candidates, and the check below would say nothing about playing.
    add(g, kMarkViewer, QStringLiteral("viewer"));
    PlayingScope playing(project);
    ASSERT_TRUE(playing.playing());
    cPortPopup menu(marks->getOutport(QStringLiteral("mark")));
    EXPECT_FALSE(menu.connectMenu()->isEnabled());
    EXPECT_FALSE(entry(&menu, "Export")->isEnabled());
    EXPECT_FALSE(entry(&menu, "Add Viewer")->isEnabled());
    // Setting the audit switch and looking at the buffers leave the graph as it is, so both stay
    // available while it plays.
    EXPECT_TRUE(entry(&menu, "Audit")->isEnabled());
    EXPECT_TRUE(entry(&menu, "Show Buffer Content")->isEnabled());
}

TEST_F(PortPopup, ExportCreatesTheGraphsPortAndASecondChoiceUnlinksIt)
{
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* source = add(g, kSource, QStringLiteral("source"));
    cOPortBase* out = source->getOutport(QStringLiteral("out"));
    int asked = 0;
    cPrompt::HandlerScope scope(nullptr);
    // Counts the questions and answers them as cancelled. A question where none is expected then
    // shows up in the count instead of waiting for a user.
    scope.setItemHandler([&](const cPrompt::ItemRequest&, QString&) {
        ++asked;
        return false;
    });
    {
        cPortPopup menu(out);
        EXPECT_FALSE(entry(&menu, "Export")->isChecked());
        // Cleared after the menu is built and right before the trigger, so the changed mark
        // checked below can come from the export alone.
        project->resetChanged();
        entry(&menu, "Export")->trigger();
    }
    EXPECT_EQ(asked, 0) << "without exports of the type the port's own name is taken";
    // The graph's new port takes over the name "out" from the station's port.
    EXPECT_NE(g->getOutport(QStringLiteral("out")), nullptr);
    EXPECT_FALSE(out->getOutwardLinks().isEmpty());
    EXPECT_TRUE(project->hasChanged());
    {
        // A new menu reads the link made by the first one: the entry is now checked, and
        // triggering it takes the link away instead of making another.
        cPortPopup menu(out);
        EXPECT_TRUE(entry(&menu, "Export")->isChecked());
        entry(&menu, "Export")->trigger();
    }
    EXPECT_EQ(asked, 0) << "a linked port is unlinked without a question";
    EXPECT_TRUE(out->getOutwardLinks().isEmpty());
    EXPECT_TRUE(out->getInwardLinks().isEmpty());
}

TEST_F(PortPopup, ExportAsksWhichGraphPortToUseWhenOneOfTheTypeExists)
{
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* first = add(g, kSource, QStringLiteral("first"));
    cStation* second = add(g, kSource, QStringLiteral("second"));
    cStation* sink1 = add(g, kSink, QStringLiteral("sink1"));
    cStation* sink2 = add(g, kSink, QStringLiteral("sink2"));
    // Gives g one port of the double type in each direction. This is what turns the silent export
    // of the previous test into a question, and each row expects to be offered only the port of
    // its own direction.
    ASSERT_NE(g->createExport(first->getOutport(QStringLiteral("out")), QStringLiteral("values")), nullptr);
    ASSERT_NE(g->createImport(sink1->getInport(QStringLiteral("in")), QStringLiteral("inputs")), nullptr);
    struct Row
    {
        const char* name;
        cPortBase* port;
        const char* title;
        const char* label;
        const char* offered;
        bool accept;
        bool linked;
    };
    // The order of the rows matters because they share one graph. The first two use the same
    // output, and the cancelled one must come first: once the output is linked, the next choice
    // would unlink it without asking. The input row still sees "inputs" alone, since the "chosen"
    // made before it is an output.
    const Row rows[] = {
        {"output, cancelled", second->getOutport(QStringLiteral("out")), "Port Name",
         "Which port do you want to use as the interface of this port?", "values", false, false},
        {"output, new name", second->getOutport(QStringLiteral("out")), "Port Name",
         "Which port do you want to use as the interface of this port?", "values", true, true},
        {"input", sink2->getInport(QStringLiteral("in")), "Multiple Ports",
         "This graph already exports a port with the same type. Do you want same port to be used?", "inputs", true,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<cPrompt::ItemRequest> requests;
        cPrompt::HandlerScope scope(nullptr);
        scope.setItemHandler([&](const cPrompt::ItemRequest& i_request, QString& o_item) {
            requests.append(i_request);
            // The name is filled in even when the answer is a cancel. The first row thus shows
            // that the returned value decides, and not whether a name was given.
            o_item = QStringLiteral("chosen");
            return row.accept;
        });
        project->resetChanged();
        cPortPopup menu(row.port);
        entry(&menu, "Export")->trigger();
        // Must hold before first() is called below, which needs a list that is not empty.
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().title, QString::fromLatin1(row.title));
        EXPECT_EQ(requests.first().label, QString::fromLatin1(row.label));
        EXPECT_EQ(requests.first().items, QStringList({QString::fromLatin1(row.offered)}));
        EXPECT_EQ(requests.first().current, 0);
        EXPECT_TRUE(requests.first().editable);
        // A link in either list counts, so the same check serves outputs and inputs.
        const bool linked = !row.port->getOutwardLinks().isEmpty() || !row.port->getInwardLinks().isEmpty();
        EXPECT_EQ(linked, row.linked);
        EXPECT_TRUE(project->hasChanged()) << "marked changed even when cancelled";
    }
    // "chosen" was not among the offered names, so accepting it made new ports. The output and the
    // input can share the name because each direction is looked up on its own.
    EXPECT_NE(g->getOutport(QStringLiteral("chosen")), nullptr);
    EXPECT_NE(g->getInport(QStringLiteral("chosen")), nullptr);
}

TEST_F(PortPopup, RegisterResetStationListsTheGraphsOutputsAndRemembersTheChoice)
{
    cGraph* g = subGraph(project, QStringLiteral("g"));
    cStation* work = add(g, kGrouped, QStringLiteral("grouped"));
    add(g, kSource, QStringLiteral("source"));
    add(g, kTextSource, QStringLiteral("words"));
    // Lies outside g and must therefore be missing from the list, while the list does hold the
    // text output and the output of the very station whose input is asked about. Neither the type
    // nor the owner is a filter here.
    add(kSource, QStringLiteral("outside"));
    cIPortBase* in = work->getInport(QStringLiteral("in"));
    {
        cPortPopup menu(in);
        QMenu* reset = menu.resetMenu();
        ASSERT_TRUE(reset->menuAction()->isVisible());
        EXPECT_EQ(visibleTexts(reset), QStringList({"Remove Reset", "-", "grouped.out", "source.out", "words.text"}));
        // The loop also passes over "Remove Reset" and the separator; nothing may be checked
        // before a choice is made.
        for (QAction* action : reset->actions())
            EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
        entry(reset, "source.out")->trigger();
    }
    QString stored;
    in->getParams().getValue<QString>(stored, QStringLiteral("resetPort"));
    // The menu shows the path as seen from the graph, "source.out", but the parameter stores it
    // from the project, "g/source.out".
    EXPECT_EQ(stored, QStringLiteral("g/source.out"));
    cOPortBase* resetOut = g->findNode(QStringLiteral("source"))->getOutport(QStringLiteral("out"));
    // The finish of the reset port ends the group's dropping: exactly that
    // connection exists (disconnect answers whether it did).
    EXPECT_TRUE(QObject::disconnect(resetOut, SIGNAL(aboutToFinish()), in->getPortGroup(), SLOT(disableDropping())));
    {
        // The check above has already cut the connection it found, so the mark expected on
        // "source.out" cannot come from the connection; the stored name is what remains to tell
        // the choice.
        cPortPopup menu(in);
        QAction* chosen = entry(menu.resetMenu(), "source.out");
        EXPECT_TRUE(chosen->isCheckable());
        EXPECT_TRUE(chosen->isChecked());
        EXPECT_FALSE(entry(menu.resetMenu(), "grouped.out")->isChecked());
    }
}

TEST_F(PortPopup, RemoveResetClearsAValueWhoseNodeIsGone)
{
    cStation* work = add(kGrouped, QStringLiteral("grouped"));
    cStation* source = add(kSource, QStringLiteral("source"));
    cIPortBase* in = work->getInport(QStringLiteral("in"));
    // The menu is a temporary that is gone at the end of this statement. The choice has to survive
    // in the port's parameters, where the next lines read it.
    cPortPopup(in).registerResetPort(QStringLiteral("source.out"));
    QString stored;
    in->getParams().getValue<QString>(stored, QStringLiteral("resetPort"));
    ASSERT_EQ(stored, QStringLiteral("source.out"));
    // From here on the stored "source.out" names a node that no longer exists, so clearing must
    // not depend on finding the port.
    project->removeChild(source);

    cPortPopup menu(in);
    entry(menu.resetMenu(), "Remove Reset")->trigger();
    // The variable still holds "source.out" from the first reading, so the check below passes only
    // if this call overwrites it with an empty string.
    in->getParams().getValue<QString>(stored, QStringLiteral("resetPort"));
    EXPECT_EQ(stored, QString()) << "a stale value is cleared all the same";

    // A name that never existed is stored as given, and cleared again.
    menu.registerResetPort(QStringLiteral("nowhere.out"));
    in->getParams().getValue<QString>(stored, QStringLiteral("resetPort"));
    EXPECT_EQ(stored, QStringLiteral("nowhere.out"));
    menu.removeReset();
    in->getParams().getValue<QString>(stored, QStringLiteral("resetPort"));
    EXPECT_EQ(stored, QString());
}

TEST_F(PortPopup, AnOutputTakesNoResetPort)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    add(kSource, QStringLiteral("other"));
    cOPortBase* out = source->getOutport(QStringLiteral("out"));
    cPortPopup menu(out);
    // The name belongs to an existing output, so it is the direction of the menu's own port that
    // makes the call do nothing. An input would even have stored an unknown name.
    menu.registerResetPort(QStringLiteral("other.out"));
    menu.removeReset();
    // Looks at the parameter object itself, since an empty text alone would not tell whether a
    // parameter had been created. Both a missing and an invalid object pass.
    const cObj* parameter = out->getParams().getSubObject(QStringLiteral("resetPort"));
    EXPECT_TRUE(!parameter || !parameter->isValid()) << "no parameter the graph file would carry";
}

TEST_F(PortPopup, RemoveResetTakesDownTheConnectionToTheResetPort)
{
    cStation* work = add(kGrouped, QStringLiteral("grouped"));
    cStation* source = add(kSource, QStringLiteral("source"));
    cIPortBase* in = work->getInport(QStringLiteral("in"));
    cPortPopup menu(in);
    menu.registerResetPort(QStringLiteral("source.out"));
    menu.removeReset();
    // disconnect returns false when there is no such connection. The earlier test that gets true
    // after a registration is the counterpart that gives this answer its meaning.
    EXPECT_FALSE(QObject::disconnect(source->getOutport(QStringLiteral("out")), SIGNAL(aboutToFinish()),
                                     in->getPortGroup(), SLOT(disableDropping())));
}

TEST_F(PortPopup, ShowBufferContentListsTheHeldBuffersInAWindowThatGoesOnClose)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    cStation* sink = add(kSink, QStringLiteral("sink"));
    // The base pointer has no typed send(), so the port is cast to its value type. The cast is
    // unchecked and relies on kSource declaring "out" as a double output.
    auto* out = static_cast<cOPort<double>*>(source->getOutport(QStringLiteral("out")));
    auto* in = sink->getInport(QStringLiteral("in"));
    join(source, "out", sink, "in");
    {
        cPortPopup menu(out);
        entry(&menu, "Show Buffer Content")->trigger();
    }
    // The menu does not hand out the window it opens, so the listing is searched among the
    // application's top-level widgets by its object name.
    auto windows = [] {
        QList<QPlainTextEdit*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
                if (edit->objectName() == QLatin1String("portBufferListing"))
                    found.append(edit);
        return found;
    };
    EXPECT_TRUE(windows().isEmpty()) << "nothing held, nothing shown";

    // The test sends without playing the project, so both ends of the channel are reset by hand
    // before the first buffer goes out.
    out->resetReceiver();
    in->resetActiveSenders();
    in->clearPendingStamps();
    out->send(1.5, cBufferStamp(10));
    out->send(2.5, cBufferStamp(20));
    // Both buffers must still be held by the output, or the listing below would have fewer than
    // two rows.
    ASSERT_EQ(out->serializeBuffers().size(), 2);
    {
        cPortPopup menu(out);
        entry(&menu, "Show Buffer Content")->trigger();
    }
    // The menu is already destroyed at this point, so finding the window shows that it does not
    // live and die with the menu.
    QList<QPlainTextEdit*> shown = windows();
    ASSERT_EQ(shown.size(), 1);
    QPointer<QPlainTextEdit> window = shown.first();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(640, 480));
    // The header ends without a tab, but each row has one after its value, and the last row has no
    // line break. The stamps 10 and 20 fill the time column.
    EXPECT_EQ(window->toPlainText(), QStringLiteral("Time\tPort\tValue\n10\tsource.out\t1.5\t\n20\tsource.out\t2.5\t"));
    window->close();
    // Closing only posts the deletion, and no event loop runs in the test, so the posted event is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed listing is deleted";
    out->sendFinish(cBufferStamp(20));
}

TEST_F(PortPopup, SlotsOfAMenuWhosePortIsGoneDoNothing)
{
    cStation* source = add(kSource, QStringLiteral("source"));
    add(kSink, QStringLiteral("sink"));
    cPortPopup menu(source->getOutport(QStringLiteral("out")));
    // The menu is still alive when its port goes away with the station. It must notice this, and
    // the slots called below must return without touching the old port.
    project->removeChild(source);
    EXPECT_EQ(menu.getPort(), nullptr);
    // The path is a valid candidate for the removed output, so the unconnected input at the end
    // shows that the call stopped for want of a port and not for want of a target.
    menu.connectChannel(QStringLiteral("sink.in"));
    menu.makeExport();
    menu.addViewer();
    menu.removeReset();
    menu.showAuditWindow();
    EXPECT_FALSE(project->findNode(QStringLiteral("sink"))->getInport(QStringLiteral("in"))->hasConnectedChannels());
}

} // namespace
