// The prompt seam: the innermost installed handler answers, an ended scope
// gives the answer back to the one before, and the override cursor is put
// back however a question ends.
#include "flowcore/cPrompt.h"
#include "flowcore/cPromptFont.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <stdexcept>

TEST(Prompt, InnermostHandlerAnswersAndSeesTheWholeQuestion)
{
    cPrompt::Question seen;
    // The outer handler says No and the inner Yes, so each answer tells which of the two gave it.
    cPrompt::HandlerScope outer([](const cPrompt::Question&) { return cPrompt::No; });
    {
        cPrompt::HandlerScope inner([&](const cPrompt::Question& q) {
            // Copied, so the question can be checked after the inner scope has ended.
            seen = q;
            return cPrompt::Yes;
        });
        EXPECT_EQ(cPrompt::ask(cPrompt::EIcon::Warning, "T", "X", cPrompt::Yes | cPrompt::No, cPrompt::No),
                  cPrompt::Yes);
    }
    EXPECT_EQ(seen.icon, cPrompt::EIcon::Warning);
    EXPECT_EQ(seen.title, "T");
    EXPECT_EQ(seen.text, "X");
    EXPECT_EQ(seen.buttons, cPrompt::Yes | cPrompt::No);
    EXPECT_EQ(seen.defaultButton, cPrompt::No);
    // The inner scope has ended: the outer one answers again.
    EXPECT_EQ(cPrompt::ask(cPrompt::EIcon::Question, "T", "X", cPrompt::Yes | cPrompt::No), cPrompt::No);
}

TEST(Prompt, EmptyHandlerFunctionsAnswerTheDefaults)
{
    // An empty function still makes a scope: ask falls back to the default button it was given,
    // here Cancel, and the file request counts as cancelled, with no box shown.
    cPrompt::HandlerScope scope{cPrompt::AskFunction()};
    EXPECT_EQ(cPrompt::ask(cPrompt::EIcon::Warning, "T", "X", cPrompt::Yes | cPrompt::Cancel,
                           cPrompt::Cancel),
              cPrompt::Cancel);
    EXPECT_TRUE(cPrompt::getSaveFileName("T", "/tmp", "*.cgraph").isEmpty());
}

TEST(Prompt, SaveFileHandlerGetsTheRequest)
{
    cPrompt::SaveFileRequest seen;
    cPrompt::HandlerScope scope(cPrompt::AskFunction(), [&](const cPrompt::SaveFileRequest& r) {
        seen = r;
        return QString("/x/y.cgraph");
    });
    EXPECT_EQ(cPrompt::getSaveFileName("Save", "/start", "Graph Files(*.cgraph)"), "/x/y.cgraph");
    EXPECT_EQ(seen.title, "Save");
    EXPECT_EQ(seen.directory, "/start");
    EXPECT_EQ(seen.filter, "Graph Files(*.cgraph)");
}

TEST(Prompt, WithoutHandlerAMessageBoxOnTheGuiThreadAnswersTheButtonPressed)
{
    // The box is modal: a timer presses its No button once it is shown.
    QTimer::singleShot(0, [] {
        // Queued before ask blocks, this runs inside the box's own event loop; without the press
        // the test would hang. Only a visible box is clicked, as a QMessageBox may exist without
        // being shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                if (box->isVisible())
                    box->button(QMessageBox::No)->click();
    });
    // The default is Cancel, so a No can only come from the pressed button.
    EXPECT_EQ(cPrompt::ask(cPrompt::EIcon::Warning, "T", "X", cPrompt::Yes | cPrompt::No | cPrompt::Cancel,
                           cPrompt::Cancel),
              cPrompt::No);
}

TEST(Prompt, OverrideCursorIsOffDuringTheQuestionAndBackAfterAThrow)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as true, so the false expected below also proves that the handler ran.
    bool cursorDuringQuestion = true;
    // The return type is spelled out because a body that only throws would be deduced as void.
    cPrompt::HandlerScope scope([&](const cPrompt::Question&) -> cPrompt::EButton {
        cursorDuringQuestion = QGuiApplication::overrideCursor() != nullptr;
        throw std::runtime_error("answer failed");
    });
    try {
        // Has to live inside the try block: its destructor puts the cursor back while the
        // exception unwinds, before the checks below.
        cPrompt::OverrideCursorPause pause;
        cPrompt::ask(cPrompt::EIcon::Warning, "T", "X", cPrompt::Ok);
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(cursorDuringQuestion);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // One restore has to leave no override cursor, so the pause put back exactly the one it took
    // away.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Prompt, TextAndFontQuestionsAreAnsweredByTheirHandlerOrCancelled)
{
    QString text = QStringLiteral("unchanged");
    QFont font(QStringLiteral("Serif"), 9);
    cPrompt::TextRequest textRequest;
    textRequest.title = QStringLiteral("Filter");
    textRequest.label = QStringLiteral("Enter");
    cPrompt::FontRequest fontRequest;
    fontRequest.initial = font;
    {
        // A scope without handlers of these kinds cancels them.
        cPrompt::HandlerScope scope{cPrompt::AskFunction()};
        // A cancelled request returns false and leaves the caller's text and font as they were.
        EXPECT_FALSE(cPrompt::getText(textRequest, text));
        EXPECT_FALSE(cPrompt::getFont(fontRequest, font));
        EXPECT_EQ(text, QStringLiteral("unchanged"));
        EXPECT_EQ(font.pointSize(), 9);

        // Handlers can be added to a running scope. Title "Filter" and label "Enter" give
        // "Filter/Enter", which shows that the request's fields arrive.
        scope.setTextHandler([](const cPrompt::TextRequest& i_request, QString& o_text) {
            o_text = i_request.title + QLatin1Char('/') + i_request.label;
            return true;
        });
        scope.setFontHandler([](const cPrompt::FontRequest& i_request, QFont& o_font) {
            // Takes over the initial font, then changes just its size, from 9 to 21.
            o_font = i_request.initial;
            o_font.setPointSize(21);
            return true;
        });
        EXPECT_TRUE(cPrompt::getText(textRequest, text));
        EXPECT_TRUE(cPrompt::getFont(fontRequest, font));
    }
    EXPECT_EQ(text, QStringLiteral("Filter/Enter"));
    EXPECT_EQ(font.pointSize(), 21);
}
