// The frame slider: its range, how dragging and typing position the station
// (rested values only, once more on release, failures shown back), the
// absolute time display and the appearance that the configuration sets, the
// user changes through the prompts and the settings keep.
#include "playerGuiSupport.h"
#include "scopedSetting.h"

#include "mediacore/cMultiPlayerStation.h"

#include "flowcore/cPromptColor.h"
#include "flowcore/cPromptFont.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolBar>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace playertest;
using orvtest::ScopedSetting;
using orvtest::spinEvents;
using orvtest::waitUntil;

namespace {

// A station of 100 frames that notes where it is positioned.
class PositionLog : public cMultiPlayerStation
{
public:
    // The call is noted before the frame is judged, so a refused frame appears in the log too.
    // Frames 0 to 99 are accepted; a request for 150 is logged and answered with false, which is
    // how a test makes the slider meet a failure.
    bool setStep(int i_frame, bool i_invalidate) override
    {
        steps.emplace_back(i_frame, i_invalidate);
        return i_frame >= 0 && i_frame < 100;
    }
    // One entry per request, in the order of the calls. The flag tells the two ways of positioning
    // apart: the tests expect true after dragging and false after typing.
    std::vector<std::pair<int, bool>> steps;
};

class FrameSlider : public ::testing::Test
{
protected:
    FrameSlider() : world(GuiWorld::LeavePlayerGui) {}
    // A slider on the world's main window; it goes with the window.
    cFrameSlider* makeSlider() { return new cFrameSlider(world.window.get()); }
    // The station is set before the range, and the range excludes its end, so the slider runs from
    // 0 to 99, just the frames that PositionLog accepts. The second argument is the start time,
    // here zero.
    cFrameSlider* boundSlider()
    {
        cFrameSlider* slider = makeSlider();
        slider->setStation(&station);
        slider->setSliderRange(cRange<qint64>(0, 100), 0);
        return slider;
    }

    // Declared before the world on purpose: members are destroyed in reverse order, so the window
    // and the sliders it owns go first, while the station they were given still exists.
    PositionLog station;
    GuiWorld world;
};

} // namespace

TEST_F(FrameSlider, RunsFromTheFirstFrameToOneBeforeTheEndWithoutPositioning)
{
    struct Row
    {
        const char* name;
        // The end is exclusive, as in the range handed to the slider, while the maximum below is
        // inclusive: first 10 and end 20 give 10 to 19.
        qint64 first, end;
        int minimum, maximum;
    };
    const Row rows[] = {
        {"100 frames", 0, 100, 0, 99},
        {"250 frames", 0, 250, 0, 249},
        {"a range inside the file", 10, 20, 10, 19},
    };
    cFrameSlider* slider = makeSlider();
    slider->setStation(&station);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new spy for each row starts counting at zero. The last row is the hard one: raising
        // the minimum to 10 pushes a value of 0 up to 10, a change that a plain QAbstractSlider
        // would announce.
        QSignalSpy changed(slider, &QAbstractSlider::valueChanged);
        slider->setSliderRange(cRange<qint64>(row.first, row.end), 0);
        EXPECT_EQ(slider->minimum(), row.minimum);
        EXPECT_EQ(slider->maximum(), row.maximum);
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->pageStep(), 1);
        EXPECT_EQ(changed.count(), 0) << "a range from the station is no user move";
    }
    EXPECT_TRUE(station.steps.empty());
}

TEST_F(FrameSlider, DraggingPositionsOnceTheValueRestedAndOnceMoreOnRelease)
{
    cFrameSlider* slider = boundSlider();
    // Takes the place of the mouse press. While the slider is down, its value belongs to the user
    // and not to the station.
    slider->setSliderDown(true);
    // The loop never returns to the event loop, so no timer can fire between two values. The edit
    // has to follow at once, while the station must hear nothing yet.
    for (int value = 1; value <= 50; ++value)
        slider->setValue(value);
    EXPECT_TRUE(station.steps.empty()) << "no positioning while the value keeps changing";
    EXPECT_EQ(slider->getFrameEdit()->text(), QString("50"));

    // The first wait ends as soon as a positioning arrives. Spinning on for another 700 ms then
    // gives a repeating timer, or one left over from an earlier value, the chance to show itself
    // as a second entry.
    ASSERT_TRUE(waitUntil([&] { return !station.steps.empty(); }, 3000));
    spinEvents(700);
    ASSERT_EQ(station.steps.size(), 1u) << "the rested value is positioned once";
    EXPECT_EQ(station.steps[0], std::make_pair(50, true));

    // The station's own position does not move a held slider.
    slider->setSliderPosition(10, 0);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->getFrameEdit()->text(), QString("10"));

    // A last move released at once: the release positions it, the timer
    // it started does not.
    slider->setValue(70);
    slider->setSliderDown(false);
    spinEvents(700);
    ASSERT_EQ(station.steps.size(), 2u);
    EXPECT_EQ(station.steps[1], std::make_pair(70, true));
    EXPECT_EQ(slider->getFrameEdit()->text(), QString("70"));
}

TEST_F(FrameSlider, ATypedFrameIsPositionedAndARefusedOneShowsTheStationsFrameAgain)
{
    struct Row
    {
        const char* name;
        const char* typed;
        // The frame the station is asked for, which need not be valid. "abc" becomes 0, the result
        // of a failed number conversion in Qt, and 150 is passed on unclamped.
        int positioned;
        // The text left after the request. The station refuses 150, so the edit returns to the
        // station's frame 0; it accepts the 0 made from "abc", so that text stays as typed.
        const char* shown;
    };
    const Row rows[] = {
        {"a frame in range", "42", 42, "42"},
        {"a frame beyond the range", "150", 150, "0"},
        {"text that is no number", "abc", 0, "abc"},
    };
    cFrameSlider* slider = boundSlider();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so that the size of one below counts this row's request alone.
        station.steps.clear();
        slider->getFrameEdit()->setText(QLatin1String(row.typed));
        // setText() does not emit editingFinished, so the test emits it in place of the user
        // pressing Enter or leaving the field.
        emit slider->getFrameEdit()->editingFinished();
        ASSERT_EQ(station.steps.size(), 1u);
        EXPECT_EQ(station.steps[0], std::make_pair(row.positioned, false));
        EXPECT_EQ(slider->getFrameEdit()->text(), QLatin1String(row.shown));
    }
    // Without a station the edit only shows what was typed.
    slider->setStation(nullptr);
    station.steps.clear();
    slider->getFrameEdit()->setText(QStringLiteral("7"));
    emit slider->getFrameEdit()->editingFinished();
    EXPECT_TRUE(station.steps.empty());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(slider->getTimeEdit()->isEnabled());
    EXPECT_FALSE(slider->getAbsoluteCheckBox()->isEnabled());
}

TEST_F(FrameSlider, AbsoluteTimeAddsTheStartOfTheMainPlayerAndCannotBeTyped)
{
    cFrameSlider* slider = boundSlider();
    // Times are in nanoseconds: the start of 10000000000 is 10 seconds and appears as "10.000" in
    // absolute display.
    slider->setSliderRange(cRange<qint64>(0, 100), 10000000000LL);
    const qint64 twoAndAHalfSeconds = 2500000000LL;
    // Frame and time are passed separately and the time is relative to the start, so without the
    // check box the edit shows 2.500 and ignores the 10 seconds.
    slider->setSliderPosition(62, twoAndAHalfSeconds);
    EXPECT_EQ(slider->value(), 62);
    EXPECT_EQ(slider->getFrameEdit()->text(), QString("62"));
    EXPECT_EQ(slider->getTimeEdit()->text(), QString("2.500"));
    EXPECT_FALSE(slider->getTimeEdit()->isReadOnly());

    slider->getAbsoluteCheckBox()->click();
    EXPECT_TRUE(slider->getTimeEdit()->isReadOnly());
    // The click shows the station's own position again: frame 0 at its start.
    EXPECT_EQ(slider->getTimeEdit()->text(), QString("10.000"));
    // The same relative time again, now shown with the start added: 10.000 + 2.500 = 12.500.
    slider->setSliderPosition(62, twoAndAHalfSeconds);
    EXPECT_EQ(slider->getTimeEdit()->text(), QString("12.500"));

    slider->getAbsoluteCheckBox()->click();
    EXPECT_FALSE(slider->getTimeEdit()->isReadOnly());
    // The position is handed over once more because the click has replaced the displayed time with
    // the station's own.
    slider->setSliderPosition(62, twoAndAHalfSeconds);
    EXPECT_EQ(slider->getTimeEdit()->text(), QString("2.500"));
}

TEST_F(FrameSlider, TheConfigurationSetsTheLookTheUserChangesItAndTheSettingsKeepIt)
{
    const QFont configuredFont(QStringLiteral("Serif"), 11);
    // The values have to be in place before the slider is built. They stay in force to the end of
    // the test, so the second slider below meets them as well.
    ScopedSetting background(QStringLiteral("globals/slider/background"), QColor(Qt::yellow));
    ScopedSetting text(QStringLiteral("globals/slider/color"), QColor(Qt::blue));
    ScopedSetting font(QStringLiteral("globals/slider/font"), configuredFont);
    ScopedSetting minWidth(QStringLiteral("globals/slider/minWidth"), 222);
    ScopedSetting maxWidth(QStringLiteral("globals/slider/maxWidth"), 333);
    // Both edits must look alike, so each is checked. Fonts are compared by family and point size;
    // QFont::family() returns the requested name, so the fonts need not be installed.
    const auto look = [](const cFrameSlider* i_slider, const QColor& i_background, const QColor& i_text,
                         const QFont& i_font) {
        for (const QLineEdit* edit : {i_slider->getFrameEdit(), i_slider->getTimeEdit()}) {
            EXPECT_EQ(edit->palette().color(QPalette::Base), i_background);
            EXPECT_EQ(edit->palette().color(QPalette::Text), i_text);
            EXPECT_EQ(edit->font().family(), i_font.family());
            EXPECT_EQ(edit->font().pointSize(), i_font.pointSize());
        }
    };

    cFrameSlider* slider = makeSlider();
    {
        SCOPED_TRACE("from the configuration");
        look(slider, Qt::yellow, Qt::blue, configuredFont);
        EXPECT_EQ(slider->minimumWidth(), 222);
        EXPECT_EQ(slider->maximumWidth(), 333);
    }

    const QFont chosenFont(QStringLiteral("Monospace"), 14);
    std::vector<QColor> offered;
    cPrompt::HandlerScope answers{cPrompt::AskFunction()};
    // The colour handler captures this by reference, so assigning it between two calls decides the
    // next answer: red for the text, then green for the background.
    QColor nextColour = Qt::red;
    answers.setColorHandler([&](const cPrompt::ColorRequest& i_request, QColor& o_color) {
        // Keeps the colour each prompt started from, in call order, to prove later that the
        // dialogs open with the current look and not with a default.
        offered.push_back(i_request.initial);
        o_color = nextColour;
        return true;
    });
    answers.setFontHandler([&](const cPrompt::FontRequest& i_request, QFont& o_font) {
        EXPECT_EQ(i_request.initial.family(), configuredFont.family());
        o_font = chosenFont;
        return true;
    });
    // The slots are called by name, so a renamed slot fails here at run time and not in the
    // compiler. In the same thread the call is direct, and the handler has answered when it
    // returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "setTextColor"));
    nextColour = Qt::green;
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "setBackgroundColor"));
    ASSERT_TRUE(QMetaObject::invokeMethod(slider, "setFont"));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], QColor(Qt::blue)) << "the text colour starts from the current one";
    EXPECT_EQ(offered[1], QColor(Qt::yellow)) << "the background starts from the current one";
    {
        SCOPED_TRACE("chosen by the user");
        look(slider, Qt::green, Qt::red, chosenFont);
    }

    // The slider is destroyed before the settings are read, so the choices must have been stored
    // by the end of its life.
    delete slider;
    QSettings settings;
    settings.beginGroup(QStringLiteral("FrameSlider"));
    EXPECT_EQ(settings.value(QStringLiteral("background")).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(settings.value(QStringLiteral("color")).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(settings.value(QStringLiteral("font")).value<QFont>().family(), chosenFont.family());
    {
        SCOPED_TRACE("the settings override the configuration");
        // The configuration still says yellow, blue and the Serif font at this point, so finding
        // green, red and the chosen font proves that the stored choice wins.
        look(makeSlider(), Qt::green, Qt::red, chosenFont);
    }
}

TEST_F(FrameSlider, ACancelledDialogChangesNothing)
{
    cFrameSlider* slider = makeSlider();
    // No colour or font handler is set in this scope, which stands for a user who leaves each
    // dialog without choosing.
    cPrompt::HandlerScope answers{cPrompt::AskFunction()};
    for (const char* slot : {"setTextColor", "setBackgroundColor", "setFont"})
        ASSERT_TRUE(QMetaObject::invokeMethod(slider, slot)) << slot;
    EXPECT_EQ(slider->getFrameEdit()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(slider->getFrameEdit()->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(FrameSlider, ItsToolbarIsShownUnlessTheFilePositionIsSwitchedOff)
{
    {
        SCOPED_TRACE("shown");
        cFrameSlider* slider = makeSlider();
        QToolBar* toolbar = slider->getToolBar();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(GuiWorld::shell().getToolbar(QStringLiteral("File Position")), toolbar);
        EXPECT_EQ(toolbar->windowTitle(), QString("File Position"));
        EXPECT_EQ(toolbar->objectName(), QString("File Position"));
        EXPECT_EQ(world.window->toolBarArea(toolbar), Qt::TopToolBarArea);
        // The slider was created on the main window, so its parent shows that it was moved into
        // the toolbar together with the other three parts.
        for (QWidget* part : std::initializer_list<QWidget*>{slider, slider->getFrameEdit(), slider->getTimeEdit(),
                                                             slider->getAbsoluteCheckBox()})
            EXPECT_EQ(part->parentWidget(), toolbar);
        EXPECT_EQ(slider->getAbsoluteCheckBox()->text(), QString("Show Absolute Time"));
        EXPECT_EQ(slider->getFrameEdit()->toolTip(), QString("The current frame of the player."));
        EXPECT_EQ(slider->getTimeEdit()->toolTip(), QString("The current time of the player."));
        EXPECT_FALSE(slider->isEnabled()) << "no station yet";
        // Qt deletes children with their parent, so this also removes the slider and its edits.
        // The shell must be free of this toolbar before the next block looks for it by name.
        delete toolbar;
    }
    {
        SCOPED_TRACE("switched off");
        // Set before the slider is built, since that is when the toolbar would be made.
        ScopedSetting off(QStringLiteral("globals/GUI/showFilePos"), false);
        cFrameSlider* slider = makeSlider();
        EXPECT_EQ(slider->getToolBar(), nullptr);
        EXPECT_EQ(GuiWorld::shell().getToolbar(QStringLiteral("File Position")), nullptr);
        // With no toolbar to hold it, the slider is still a child of the main window and must stay
        // out of sight there.
        EXPECT_TRUE(slider->isHidden());
    }
}
