/*
 * Operates the date adjusting sheet by its steppers and buttons and checks the date it computes
 * and the answer it gives. The sheet adds the offsets of all steppers to a start date, using
 * calendar arithmetic in a fixed time zone, and shows the sum in a label. Apply hands that date to
 * a callback and cancelling hands over nullopt; the tests collect both in one list. That list
 * outlasts a single sheet, so a test that opens several and counts answers clears it in between.
 */
#include "InfoWindow/DateAdjusterSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace tarrowin {
namespace {

// Given to the sheet's arithmetic, so the results do not depend on the time zone of the machine
// that runs the tests.
const QTimeZone berlin("Europe/Berlin");

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

class DateAdjusterSheetTest : public ::testing::Test {
protected:
    // Replaces the sheet of an earlier call and shows the new one without blocking, so the test
    // can go on to operate it. The answers collected so far are kept.
    DateAdjusterSheet& open(TimestampType type, const QDateTime& start) {
        sheet = std::make_unique<DateAdjusterSheet>(
            type, start, [this](std::optional<QDateTime> date) { answers.push_back(date); }, &parent,
            DateArithmetic(berlin));
        sheet->sheet()->open();
        return *sheet;
    }
    // Controls are found by their object names, which are therefore part of what these tests rely
    // on. Setting a value emits the same change signal as a user's step.
    void step(const char* stepper, int value) { sheet->sheet()->findChild<QSpinBox*>(stepper)->setValue(value); }
    QString label(const char* name) { return sheet->sheet()->findChild<QLabel*>(name)->text(); }
    void click(const char* button) { sheet->sheet()->findChild<QPushButton*>(button)->click(); }

    // Declared before the sheet and so destroyed after it.
    QWidget parent;
    std::unique_ptr<DateAdjusterSheet> sheet;
    std::vector<std::optional<QDateTime>> answers;
};

TEST_F(DateAdjusterSheetTest, OffsetsOfDifferentFieldsAddUpAndStayWhenOneGoesBack) {
    const QDateTime start = utc("2023-05-10T08:00:00Z");
    open(TimestampType::Modified, start);
    EXPECT_EQ(label("modalTitle"), QStringLiteral("Last Modified Date"));
    EXPECT_EQ(label("adjustedDate"), label("currentDate"));

    step("dayStepper", 1);
    step("hourStepper", 2);
    EXPECT_EQ(sheet->adjustedValue(), start.addDays(1).addSecs(2 * 3600));
    EXPECT_EQ(label("days"), QStringLiteral("1"));
    EXPECT_EQ(label("hours"), QStringLiteral("2"));
    // Taking the day back must leave the two hours: the date is the start plus the present
    // offsets, not a sum of the steps made.
    step("dayStepper", 0);
    EXPECT_EQ(sheet->adjustedValue(), start.addSecs(2 * 3600));

    click("applyButton");
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers.front(), start.addSecs(2 * 3600));
    EXPECT_EQ(sheet->sheet()->result(), 1);
    EXPECT_FALSE(sheet->sheet()->isVisible());
}

TEST_F(DateAdjusterSheetTest, ResetShowsTheStartAgainAndZeroOffsetsAnswerItToTheWholeSecond) {
    // Starts with a fraction of a second, so that the answer can show it is cut off: 07.640
    // becomes 07 and is not rounded to 08.
    const QDateTime start = utc("2023-05-10T08:00:07.640Z");
    open(TimestampType::Creation, start);
    const QString startText = label("currentDate");
    // Steps one field back and another forward by more than a minute, so the reset has something
    // to undo in both directions.
    step("yearStepper", -3);
    step("secondStepper", 75);
    EXPECT_NE(label("adjustedDate"), startText);

    click("resetButton");
    for (const char* offset : {"years", "months", "days", "hours", "minutes", "seconds"}) {
        EXPECT_EQ(label(offset), QStringLiteral("0")) << offset;
    }
    EXPECT_EQ(sheet->sheet()->findChild<QSpinBox*>("yearStepper")->value(), 0);
    EXPECT_EQ(label("adjustedDate"), startText);

    click("applyButton");
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers.front(), utc("2023-05-10T08:00:07Z"));
}

TEST_F(DateAdjusterSheetTest, CalendarCarriesOverflowingFields) {
    open(TimestampType::Accessed, utc("2023-01-31T11:00:00Z"));
    // One month after 31 January is 31 February. February 2023 has 28 days, so the three days too
    // many lead to 3 March.
    step("monthStepper", 1);
    EXPECT_EQ(sheet->adjustedValue(), utc("2023-03-03T11:00:00Z"));
    open(TimestampType::Accessed, utc("2023-12-30T11:00:00Z"));
    // Two days after 30 December would be the 32nd, which carries over into the month and the
    // year.
    step("dayStepper", 2);
    EXPECT_EQ(sheet->adjustedValue(), utc("2024-01-01T11:00:00Z"));
}

TEST_F(DateAdjusterSheetTest, StartInTheRepeatedHourComesBackUnchanged) {
    // 02:30 in Berlin on 29 October 2023, its second occurrence.
    const QDateTime start = utc("2023-10-29T01:30:00Z");
    open(TimestampType::Modified, start);
    // The local time 02:30 alone does not say which occurrence is meant. Taking the first would
    // give 00:30 UTC, an hour too early.
    EXPECT_EQ(sheet->adjustedValue(), start);
}

TEST_F(DateAdjusterSheetTest, CancellingAnswersNothingOnceWhateverTheSteppersShow) {
    open(TimestampType::Modified, utc("2023-05-10T08:00:00Z"));
    step("minuteStepper", 30);
    click("cancelButton");
    // A second rejection of a sheet that is already closed must not add a second answer.
    sheet->sheet()->reject();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_FALSE(answers.front().has_value());
    EXPECT_EQ(sheet->sheet()->result(), 0);

    answers.clear();
    open(TimestampType::Modified, utc("2023-05-10T08:00:00Z"));
    step("dayStepper", 3);
    // Escape takes another way to the same end as the Cancel button, and must also give one empty
    // answer.
    QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_FALSE(answers.front().has_value());
    EXPECT_FALSE(sheet->sheet()->isVisible());
}

// The focused button answers Return: Reset only resets, Cancel only cancels; elsewhere Return applies.
TEST_F(DateAdjusterSheetTest, ReturnPressesTheFocusedButtonAndOtherwiseApplies) {
    const QDateTime start = utc("2023-05-10T08:00:00Z");
    // The widget that has the focus when Return is pressed, how many answers follow, what the
    // answer is, and whether the sheet stays open.
    struct Case {
        const char* focused;
        std::size_t answers;
        std::optional<QDateTime> answer;
        bool open;
    };
    for (const Case& c :
         {Case{"resetButton", 0, std::nullopt, true}, Case{"cancelButton", 1, std::nullopt, false},
          Case{"applyButton", 1, start.addDays(2), false}, Case{"hourStepper", 1, start.addDays(2), false}}) {
        answers.clear();
        open(TimestampType::Modified, start);
        step("dayStepper", 2);
        // A widget has the application's focus only in the active window. Without this the key
        // press would not test the focused control, and the assertion below would stop the test.
        QApplication::setActiveWindow(sheet->sheet());
        auto* focused = sheet->sheet()->findChild<QWidget*>(c.focused);
        focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focused) << c.focused;
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_EQ(answers.size(), c.answers) << c.focused;
        // Reset gives no answer, so there is no first element to look at in that case.
        if (c.answers > 0) {
            EXPECT_EQ(answers.front(), c.answer) << c.focused;
        }
        EXPECT_EQ(sheet->sheet()->isVisible(), c.open) << c.focused;
        if (c.open) {
            EXPECT_EQ(label("days"), QStringLiteral("0")) << "Reset set the steppers back";
        }
    }
}

TEST_F(DateAdjusterSheetTest, EachStepperIsNamedByItsUnitForScreenReaders) {
    open(TimestampType::Modified, utc("2023-05-10T08:00:00Z"));
    // Pairs the object name of a stepper with the name a screen reader is to announce. A spin box
    // by itself shows just a number, so the unit has to be given to it.
    for (const auto& [name, unit] : {std::pair{"yearStepper", "Years"}, std::pair{"monthStepper", "Months"},
                                     std::pair{"dayStepper", "Days"}, std::pair{"hourStepper", "Hours"},
                                     std::pair{"minuteStepper", "Minutes"}, std::pair{"secondStepper", "Seconds"}}) {
        QAccessibleInterface* stepper =
            QAccessible::queryAccessibleInterface(sheet->sheet()->findChild<QSpinBox*>(name));
        ASSERT_NE(stepper, nullptr);
        EXPECT_EQ(stepper->text(QAccessible::Name), QString::fromLatin1(unit));
    }
}

TEST_F(DateAdjusterSheetTest, NoDateBeyondTheCalendarAndApplyWaits) {
    open(TimestampType::Modified, utc("2023-05-10T08:00:00Z"));
    // Each of the three asks for about a thousand years back: 12000 months are 1000 years and
    // 365000 days nearly as many. Together they aim some 3000 years before 2023.
    step("yearStepper", -1000);
    step("monthStepper", -12000);
    step("dayStepper", -365000);
    EXPECT_FALSE(sheet->adjustedValue().has_value());
    EXPECT_TRUE(label("adjustedDate").isEmpty());
    // Without a date to hand over, the click gives no answer at all, not even the empty one that
    // stands for cancelling.
    click("applyButton");
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace tarrowin
