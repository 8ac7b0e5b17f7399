// The save questions before the program closes, and the status texts of serial events.
#include "app/CommStatus.h"
#include "core/Prompts.h"
#include "core/SaveQuestion.h"
#include "core/Texts.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A file as the save question sees it. With saveSucceeds false a save behaves like a cancelled
// one, and saves counts every attempt, failed ones included.
struct Doc {
    bool modified = false;
    QString path;
    bool saveSucceeds = true;
    int saves = 0;
};

// The functions hold d by reference, so d must outlive the question. The save returns no result: a
// failure shows only in modified still being true afterwards.
SaveQuestion questionFor(Doc& d, int entry) {
    return {[&d] { return d.modified; }, entry, [&d] { return d.path; },
            [&d] {
                ++d.saves;
                if (d.saveSucceeds) d.modified = false;
            }};
}

} // namespace

// The program has to stay open after a Cancel, or after a Yes that leaves the file modified. In
// the cancelled-save case the sheet's save runs once, modified stays true, the second question
// still comes and gets No, and the result is true.
TEST(CloseQuestions, AskInOrderAndStayOpenOnlyWhenChangesWouldBeLost) {
    Lang::LoadMessageText(Lang::English);
    using A = Prompt::Answer;
    // The answers are used up in the order of the questions; an unmodified file asks none and so
    // takes no answer.
    struct Case {
        const char* name;
        bool sheetModified, ctrlModified, sheetSaveOk;
        std::vector<A> answers;
        int questions;
        bool stayOpen;
        int sheetSaves, ctrlSaves;
    };
    const Case cases[] = {
        {"nothing modified", false, false, true, {}, 0, false, 0, 0},
        {"No to both closes", true, true, true, {A::AnswerNo, A::AnswerNo}, 2, false, 0, 0},
        {"Cancel first still asks second", true, true, true, {A::AnswerCancel, A::AnswerNo}, 2, true, 0, 0},
        {"Cancel second", true, true, true, {A::AnswerNo, A::AnswerCancel}, 2, true, 0, 0},
        {"Yes saves both and closes", true, true, true, {A::AnswerYes, A::AnswerYes}, 2, false, 1, 1},
        {"Yes whose save is cancelled keeps the program open",
         true,
         true,
         false,
         {A::AnswerYes, A::AnswerNo},
         2,
         true,
         1,
         0},
        {"only the control file", false, true, true, {A::AnswerYes}, 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc sheet{c.sheetModified, "/data/a.tmd", c.sheetSaveOk};
        Doc ctrl{c.ctrlModified, ""};
        ScriptedPrompts p;
        p.answers.assign(c.answers.begin(), c.answers.end());
        setPrompts(&p);
        const bool stay = AskSaveBeforeClose({questionFor(sheet, 32), questionFor(ctrl, 33)});
        // The entry numbers choose the question texts checked below: 32 for the sheet, 33 for the
        // control file.
        setPrompts(nullptr);
        EXPECT_EQ(stay, c.stayOpen);
        // An ASSERT, not an EXPECT, since the texts are read by index below. The prompts are reset
        // before it because it leaves the test at once, while p is a local object.
        ASSERT_EQ(static_cast<int>(p.shown.size()), c.questions);
        EXPECT_EQ(sheet.saves, c.sheetSaves);
        EXPECT_EQ(ctrl.saves, c.ctrlSaves);
        for (const auto& s : p.shown) {
            EXPECT_EQ(s.buttons, Prompt::YesNoCancel);
            EXPECT_EQ(s.icon, Prompt::NoIcon);
            EXPECT_EQ(s.title, AppTitle());
        }
        if (c.questions == 2) {
            // The sheet's path follows the question directly; a never saved file shows none.
            EXPECT_EQ(p.shown[0].text, "Save the changes to the Data Sheet File? /data/a.tmd");
            EXPECT_EQ(p.shown[1].text, "Save the changes to the Control File? ");
        }
    }
}

// Code 1005 has the same text as the unlisted code 0, the fallback for unknown events.
TEST(CommStatus, EventCodesGiveTheirStatusTexts) {
    const std::pair<int, const char*> cases[] = {
        {3, "Change in CTS Detected"}, {7, "End of File Detected"},      {1001, "Break Received"},
        {1004, "Framing Error"},       {1005, "Unknown error or event"}, {1011, "Error retrieving DCB"},
        {0, "Unknown error or event"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(CommEventText(code), QString::fromUtf8(text)) << code;
    // Codes 1 and 2 give no text at all, which differs from the fallback text.
    EXPECT_FALSE(CommEventText(1).has_value());
    EXPECT_FALSE(CommEventText(2).has_value());
}

// The date and time panels show the locale's short formats of local time: their texts change when
// the shown minute (or second, where the format shows seconds) or the day turns, at no other tick.
TEST(StatusClock, TextsChangeWhenTheShownTimeTurns) {
    const auto at = [](int day, int h, int m, int s, int ms = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(h, m, s, ms)).toMSecsSinceEpoch();
    };
    // With minutes shown, four of the eight ticks change a text: the first, 9:42:00, 23:59 and
    // midnight. With seconds shown there are six, as only 30.999 and 42:00.500 repeat what the
    // tick before them gave.
    const qint64 ticks[] = {at(14, 9, 41, 30),       at(14, 9, 41, 30, 999), at(14, 9, 41, 31),
                            at(14, 9, 41, 59, 999),  at(14, 9, 42, 0),       at(14, 9, 42, 0, 500),
                            at(14, 23, 59, 59, 500), at(15, 0, 0, 0)};
    // Minutes (English, United States) and seconds (the C locale).
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        StatusClockTexts clock(locale);
        // Both start empty, like the texts of a new clock, so the first tick has to count as a
        // change.
        QString date, time;
        for (const qint64 t : ticks) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(t);
            const QString d = locale.toString(local.date(), QLocale::ShortFormat);
            const QString h = locale.toString(local.time(), QLocale::ShortFormat);
            // The expected change is worked out from the locale's own formatting, so the test
            // holds no fixed time texts.
            EXPECT_EQ(clock.update(t), d != date || h != time) << locale.name().toStdString() << " " << t;
            EXPECT_EQ(clock.date(), d);
            EXPECT_EQ(clock.time(), h);
            date = d;
            time = h;
        }
    }
}
