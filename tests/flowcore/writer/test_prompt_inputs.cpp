// Inputs through the prompt seam: the handler of each kind sees the whole
// request; its answer is kept to what the real dialog could give (an entry of
// a fixed list, a number in range, one file unless several were asked for);
// a cancelled input leaves the caller's value alone.
#include "flowcore/cPrompt.h"
#include "flowcore/cPromptColor.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PromptInputs, ItemAnswerIsAnEntryOfAFixedListOrAnyTextOfAnEditableOne)
{
    struct Row
    {
        const char* name;
        bool editable;
        // A null string makes the handler cancel; it is tested with isNull, so an empty but
        // non-null answer would count as text.
        QString answer;
        bool accepted;
        QString expected;
    };
    const Row rows[] = {
        {"entry of a fixed list", false, "b", true, "b"},
        {"text outside a fixed list is refused", false, "z", false, "keep"},
        {"text outside an editable list is taken", true, "z", true, "z"},
        {"cancelled", false, QString(), false, "keep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::ItemRequest seen;
        cPrompt::HandlerScope scope{cPrompt::AskFunction()};
        scope.setItemHandler([&](const cPrompt::ItemRequest& r, QString& item) {
            seen = r;
            if (row.answer.isNull())
                return false;
            item = row.answer;
            return true;
        });
        cPrompt::ItemRequest request;
        request.title = "T";
        request.label = "L";
        request.items = QStringList{"a", "b", "c"};
        // Entry 2 is "c", so the accepted "b" comes from the handler and not from the preset
        // entry.
        request.current = 2;
        request.editable = row.editable;
        // Stays "keep" both when the handler cancels and when its text is refused, as "z" is for
        // the list a, b, c.
        QString result = "keep";
        EXPECT_EQ(cPrompt::getItem(request, result), row.accepted);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(seen.title, "T");
        EXPECT_EQ(seen.label, "L");
        EXPECT_EQ(seen.items, request.items);
        EXPECT_EQ(seen.current, 2);
        EXPECT_EQ(seen.editable, row.editable);
    }
}

// The handler accepts without touching its argument. The result is still items[1], "b", so the
// argument must have been filled from the current entry before the handler ran.
TEST(PromptInputs, ItemHandlerThatOnlyAcceptsGivesTheCurrentEntry)
{
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    scope.setItemHandler([](const cPrompt::ItemRequest&, QString&) { return true; });
    cPrompt::ItemRequest request;
    request.items = QStringList{"a", "b", "c"};
    request.current = 1;
    QString result;
    ASSERT_TRUE(cPrompt::getItem(request, result));
    EXPECT_EQ(result, "b");
}

// An answer outside 1 to 10 is not refused but moved to the nearer bound: -5 becomes 1 and 500
// becomes 10.
TEST(PromptInputs, IntegerAnswersAreBroughtIntoTheRange)
{
    struct Row
    {
        const char* name;
        bool accept;
        int answer;
        bool accepted;
        int expected;
    };
    const Row rows[] = {
        {"inside", true, 7, true, 7},
        {"below the minimum", true, -5, true, 1},
        {"above the maximum", true, 500, true, 10},
        {"cancelled", false, 3, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::IntRequest seen;
        cPrompt::HandlerScope scope{cPrompt::AskFunction()};
        scope.setIntHandler([&](const cPrompt::IntRequest& r, int& value) {
            seen = r;
            EXPECT_EQ(value, 4) << "the handler starts from the request's value";
            // Written even in the cancelled row, where 3 must not reach the caller: the handler's
            // value is passed on only when it returns true.
            value = row.answer;
            return row.accept;
        });
        cPrompt::IntRequest request;
        request.title = "Count";
        request.value = 4;
        request.minimum = 1;
        request.maximum = 10;
        request.step = 2;
        // Lies outside the range, so it cannot be mistaken for an answer brought into it.
        int result = -1;
        EXPECT_EQ(cPrompt::getInt(request, result), row.accepted);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(seen.title, "Count");
        EXPECT_EQ(seen.step, 2);
    }
}

// A NaN compares false with both bounds, so no clamp can bring it into the range; it is treated as
// a cancelled input though the handler returned true.
TEST(PromptInputs, DoubleAnswersAreBroughtIntoTheRangeAndNaNIsRefused)
{
    struct Row
    {
        const char* name;
        double answer;
        bool accepted;
        double expected;
    };
    // 0.25, 0.0 and 1.0 have exact binary forms, so the results can be compared without a
    // tolerance.
    const Row rows[] = {
        {"inside", 0.25, true, 0.25},
        {"below the minimum", -3.0, true, 0.0},
        {"above the maximum", 2.5, true, 1.0},
        {"not a number", std::nan(""), false, -1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cPrompt::HandlerScope scope{cPrompt::AskFunction()};
        int decimals = -1;
        scope.setDoubleHandler([&](const cPrompt::DoubleRequest& r, double& value) {
            decimals = r.decimals;
            value = row.answer;
            return true;
        });
        cPrompt::DoubleRequest request;
        request.value = 0.5;
        request.minimum = 0.0;
        request.maximum = 1.0;
        request.decimals = 3;
        double result = -1.0;
        EXPECT_EQ(cPrompt::getDouble(request, result), row.accepted);
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(decimals, 3);
    }
}

TEST(PromptInputs, OpenFilesGiveOneFileUnlessSeveralAreAskedFor)
{
    cPrompt::OpenFileRequest seen;
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    scope.setOpenFileHandler([&](const cPrompt::OpenFileRequest& r) {
        seen = r;
        // The empty name in the middle stands for no file: it must vanish from the list, and a
        // single-file request takes the first name alone.
        return QStringList{"/a.cgraph", QString(), "/b.cgraph"};
    });
    EXPECT_EQ(cPrompt::getOpenFileName("Open", "/start", "Graph Files(*.cgraph)"), "/a.cgraph");
    EXPECT_EQ(seen.title, "Open");
    EXPECT_EQ(seen.directory, "/start");
    EXPECT_EQ(seen.filter, "Graph Files(*.cgraph)");
    // The call with three texts asks for one file, so multiple arrives as false.
    EXPECT_FALSE(seen.multiple);

    cPrompt::OpenFileRequest several;
    several.multiple = true;
    EXPECT_EQ(cPrompt::getOpenFileNames(several), (QStringList{"/a.cgraph", "/b.cgraph"}));
    EXPECT_TRUE(seen.multiple);
    // The handler still returns its whole list; cutting it down to one name is the prompt's work
    // and not the handler's.
    several.multiple = false;
    EXPECT_EQ(cPrompt::getOpenFileNames(several), QStringList{"/a.cgraph"});
}

TEST(PromptInputs, AScopeWithoutAHandlerOfTheKindCancelsIt)
{
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    QString item = "keep";
    int i = 3;
    double d = 1.5;
    // The requests are filled in or left at their defaults; either way the values set above come
    // back unchanged.
    EXPECT_FALSE(cPrompt::getItem(cPrompt::ItemRequest{"T", "L", QStringList{"a"}, 0, false, nullptr}, item));
    EXPECT_FALSE(cPrompt::getInt(cPrompt::IntRequest(), i));
    EXPECT_FALSE(cPrompt::getDouble(cPrompt::DoubleRequest(), d));
    EXPECT_TRUE(cPrompt::getOpenFileName(cPrompt::OpenFileRequest()).isEmpty());
    // Asking for several files makes no difference: a cancelled request gives an empty list.
    EXPECT_TRUE(cPrompt::getOpenFileNames(cPrompt::OpenFileRequest{"T", "/", "*", true, nullptr}).isEmpty());
    EXPECT_EQ(item, "keep");
    EXPECT_EQ(i, 3);
    EXPECT_EQ(d, 1.5);
}

TEST(PromptInputs, SaveFileHandlerCanBeSetAfterTheScopeStarts)
{
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    // The answer is built from the request's directory, so "/d" giving "/d/x.cgraph" shows that
    // the request reached the handler.
    scope.setSaveFileHandler([](const cPrompt::SaveFileRequest& r) { return r.directory + "/x.cgraph"; });
    EXPECT_EQ(cPrompt::getSaveFileName("Save", "/d", "*.cgraph"), "/d/x.cgraph");
}

TEST(PromptInputs, ColourAnswerStartsFromTheInitialColourAndAnInvalidOneCancels)
{
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    QColor color(Qt::black);
    cPrompt::ColorRequest request;
    request.initial = Qt::yellow;
    EXPECT_FALSE(cPrompt::getColor(request, color)) << "no colour handler: cancelled";
    EXPECT_EQ(color, QColor(Qt::black));

    QColor seen;
    // Captured by reference, so assigning to it later changes what the installed handler answers.
    QColor answer = Qt::red;
    scope.setColorHandler([&](const cPrompt::ColorRequest& i_request, QColor& io_color) {
        // Read before it is overwritten, since the one parameter carries the starting colour in
        // and the answer out.
        seen = io_color;
        EXPECT_EQ(i_request.initial, QColor(Qt::yellow));
        io_color = answer;
        return true;
    });
    EXPECT_TRUE(cPrompt::getColor(request, color));
    EXPECT_EQ(seen, QColor(Qt::yellow)) << "the handler starts from the request's colour";
    EXPECT_EQ(color, QColor(Qt::red));

    // A default QColor is invalid. The handler still returns true, yet getColor has to report a
    // cancel and leave color at the red of the answer before.
    answer = QColor();
    EXPECT_FALSE(cPrompt::getColor(request, color)) << "the dialog gives an invalid colour only when cancelled";
    EXPECT_EQ(color, QColor(Qt::red));
}
