// The log window's search: wrapping in both directions, the not-found
// message, wildcards and expressions, and the history kept in the settings.
#include "dockTestSupport.h"

#include "docks/cFindDialogImpl.h"

#include "flowcore/cPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>

using namespace dockstest;

namespace {

// Drives the search dialog over a three-line text by setting its child widgets, found by object
// name, and calling findNext(). The outcome is read from the text cursor of the edit, which is
// also where the next search starts, so the order of searches within a test matters. Handlers
// given to cPrompt answer the message that reports a miss. The history lives in the settings and
// outlasts a dialog, so the constructor removes it before each test.
class FindDialogTest : public ::testing::Test
{
protected:
    FindDialogTest()
    {
        QSettings().remove(QStringLiteral("finddialog"));
        // The word alpha stands at 0 and at 17: ten characters and a line break, then six for
        // "Gamma ". The word alpine shares only its first three letters.
        m_edit.setPlainText(QStringLiteral("alpha beta\nGamma alpha\ndelta alpine"));
    }

    // One search step for text with the options given; answers the selection
    // as (start, selected text).
    QPair<int, QString> find(cFindDialogImpl& io_dialog, const QString& i_text)
    {
        io_dialog.findChild<QComboBox*>(QStringLiteral("comboBox_2"))->setEditText(i_text);
        io_dialog.findNext();
        // selectionStart() is the lower end of the selection whichever way the search ran, so hits
        // in both directions give the same positions.
        const QTextCursor cursor = m_edit.textCursor();
        return qMakePair(cursor.selectionStart(), cursor.selectedText());
    }

    static void check(cFindDialogImpl& io_dialog, const char* i_box, bool i_on)
    {
        io_dialog.findChild<QCheckBox*>(QString::fromLatin1(i_box))->setChecked(i_on);
    }

    static QStringList history(cFindDialogImpl& i_dialog)
    {
        QComboBox* box = i_dialog.findChild<QComboBox*>(QStringLiteral("comboBox_2"));
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    QPlainTextEdit m_edit;
};

TEST_F(FindDialogTest, SearchesWrapRoundOnceInEitherDirectionThenReportNotFound)
{
    QList<cPrompt::Question> asked;
    // Records each question, so that the test can tell a silent wrap from a reported miss.
    cPrompt::HandlerScope answers([&](const cPrompt::Question& i_question) {
        asked.append(i_question);
        return cPrompt::Ok;
    });
    cFindDialogImpl dialog(&m_edit);
    EXPECT_EQ(find(dialog, QStringLiteral("alpha")), qMakePair(0, QStringLiteral("alpha")));
    EXPECT_EQ(find(dialog, QStringLiteral("alpha")).first, 17);
    EXPECT_EQ(find(dialog, QStringLiteral("alpha")).first, 0) << "wraps to the start";

    check(dialog, "backwardCheckBox", true);
    // The cursor is on the hit at 0 with nothing before it, so the backward search goes on from
    // the end and meets 17 first.
    EXPECT_EQ(find(dialog, QStringLiteral("alpha")).first, 17) << "wraps to the end";
    EXPECT_EQ(find(dialog, QStringLiteral("alpha")).first, 0);
    EXPECT_TRUE(asked.isEmpty());

    // The last hit was at 0, so this search wraps once more and before becomes 17 with alpha. The
    // failing search below has to restore exactly that selection after trying the whole text.
    const QPair<int, QString> before = find(dialog, QStringLiteral("alpha"));
    EXPECT_EQ(find(dialog, QStringLiteral("omega")), before) << "the cursor stays";
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Find"));
    EXPECT_EQ(asked.first().text, QStringLiteral("Not found."));
    EXPECT_EQ(asked.first().icon, cPrompt::EIcon::Information);
    EXPECT_EQ(asked.first().buttons, cPrompt::EButtons(cPrompt::Ok));
}

TEST_F(FindDialogTest, OptionsChooseHowTheTextMatches)
{
    struct Row
    {
        const char* name;
        QString text;
        bool use;
        int syntax; // 0 regular expression, 1 wildcards
        bool caseSensitive;
        bool wholeWord;
        QString found; // empty: not found
    };
    // The text "alp" occurs only inside longer words, so the whole-word search misses. As a
    // wildcard, b*a is a b, anything, then an a, which gives beta; as an expression it is any
    // number of b, even none, before an a, so the very first letter matches. In al[a-z]+e the word
    // alpha has no e to end on, which leaves alpine.
    const Row rows[] = {
        {"plainIgnoresCase", QStringLiteral("gamma"), false, 0, false, false, QStringLiteral("Gamma")},
        {"plainWithCase", QStringLiteral("gamma"), false, 0, true, false, QString()},
        {"wholeWordSkipsPrefixes", QStringLiteral("alp"), false, 0, false, true, QString()},
        {"wildcardStar", QStringLiteral("b*a"), true, 1, false, false, QStringLiteral("beta")},
        {"wildcardQuestionMark", QStringLiteral("?elta"), true, 1, false, false, QStringLiteral("delta")},
        {"starIsNotAWildcardInAnExpression", QStringLiteral("b*a"), true, 0, false, false, QStringLiteral("a")},
        {"expression", QStringLiteral("al[a-z]+e"), true, 0, false, false, QStringLiteral("alpine")},
        {"expressionIgnoresCase", QStringLiteral("GAM+A"), true, 0, false, false, QStringLiteral("Gamma")},
        {"expressionWithCase", QStringLiteral("GAM+A"), true, 0, true, false, QString()},
        {"expressionWithCaseMatches", QStringLiteral("Gam+a"), true, 0, true, false, QStringLiteral("Gamma")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool notFound = false;
        cPrompt::HandlerScope answers([&](const cPrompt::Question&) {
            notFound = true;
            return cPrompt::Ok;
        });
        // Puts the cursor back to the start; otherwise a row would begin at the hit of the row
        // before it.
        m_edit.setTextCursor(QTextCursor(m_edit.document()));
        cFindDialogImpl dialog(&m_edit);
        check(dialog, "useCheckBox", row.use);
        check(dialog, "caseCheckBox", row.caseSensitive);
        check(dialog, "wordCheckBox", row.wholeWord);
        // The index is set for plain searches too, where the syntax choice is disabled and must
        // have no effect.
        dialog.findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentIndex(row.syntax);
        const QPair<int, QString> found = find(dialog, row.text);
        EXPECT_EQ(notFound, row.found.isEmpty());
        if (!row.found.isEmpty()) {
            EXPECT_EQ(found.second, row.found);
        }
    }
}

TEST_F(FindDialogTest, TheHistoryKeepsTheTenNewestDistinctTextsBetweenRuns)
{
    // The numbered texts are not in the document, so their searches end in the not-found question,
    // which is answered here.
    cPrompt::HandlerScope answers([](const cPrompt::Question&) { return cPrompt::Ok; });
    {
        cFindDialogImpl dialog(&m_edit);
        EXPECT_TRUE(dialog.findChild<QComboBox*>(QStringLiteral("comboBox"))->isEnabled() == false);
        // Even an empty text enters the history, so it takes up one of the ten places until newer
        // texts push it out.
        find(dialog, QString());
        EXPECT_EQ(history(dialog), QStringList{QString()});
        // Eleven texts after the empty one make twelve entries. The ten newest stay, text10 down
        // to text1; the empty text and text0 drop out.
        for (int i = 0; i < 11; ++i)
            find(dialog, QStringLiteral("text%1").arg(i));
        // A known text is not entered again.
        find(dialog, QStringLiteral("text5"));
        QStringList expected;
        for (int i = 10; i >= 1; --i)
            expected.append(QStringLiteral("text%1").arg(i));
        // text5 keeps its place in the middle: searching for a known text neither doubles it nor
        // moves it to the front.
        EXPECT_EQ(history(dialog), expected);
    }
    // The first dialog is gone by now, so what follows comes from the stored history. QSettings
    // numbers array entries from 1, which makes entry 1 the newest text.
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("finddialog/logwindow/history/1/text")).toString(), QStringLiteral("text10"));
    cFindDialogImpl again(&m_edit);
    EXPECT_EQ(history(again).size(), 10);
    EXPECT_EQ(history(again).first(), QStringLiteral("text10"));
    EXPECT_EQ(history(again).last(), QStringLiteral("text1"));
}

TEST_F(FindDialogTest, UseSwitchesTheSyntaxChoiceOn)
{
    cFindDialogImpl dialog(&m_edit);
    QComboBox* syntax = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
    EXPECT_FALSE(syntax->isEnabled());
    check(dialog, "useCheckBox", true);
    EXPECT_TRUE(syntax->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search Text"));
}

} // namespace
