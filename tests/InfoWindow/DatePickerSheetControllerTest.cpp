/*
 * Operates the sheet for picking a day and a time, and checks what it shows at the start and what
 * it answers. The start date is given in UTC, shown in the process's local time and converted back
 * on saving, so the fixture first puts the process in a known time zone. Saving passes the chosen
 * date to a callback and cancelling passes nullopt, both collected in one list that the tests
 * clear when they count again.
 */
#include "InfoWindow/DatePickerSheetController.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace tarrowin {
namespace {

// Puts the process in Berlin's time zone for one test, and back afterwards.
class BerlinTime {
public:
    // The two members below are initialised before this body runs, so they still hold the settings
    // from before the change. The call to tzset makes the C library take in the new zone.
    BerlinTime() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTime() {
        // A variable that was not set is removed again, since an empty value would not be the same
        // as none.
        if (m_hadZone) {
            qputenv("TZ", m_previousZone);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    const bool m_hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray m_previousZone = qgetenv("TZ");
};

QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

class DatePickerSheetTest : public ::testing::Test {
protected:
    // Replaces any earlier sheet and shows the new one without blocking. Unlike the parent and the
    // sheet, the list of answers carries on from one call to the next.
    DatePickerSheetController& open(EditableField field, const QDateTime& start) {
        picker = std::make_unique<DatePickerSheetController>(
            field, start, [this](std::optional<QDateTime> date) { answers.push_back(date); }, &parent);
        picker->sheet()->open();
        return *picker;
    }
    template <class Widget> Widget* child(const char* name) { return picker->sheet()->findChild<Widget*>(name); }

    // Comes first so that the zone is set before any widget is made and is put back after the last
    // one is gone.
    BerlinTime zone;
    QWidget parent;
    std::unique_ptr<DatePickerSheetController> picker;
    std::vector<std::optional<QDateTime>> answers;
};

TEST_F(DatePickerSheetTest, StartsAtTheDateAndAnswersTheChosenDayAtTheChosenTime) {
    open(EditableField::modified, utc("2023-05-10T08:15:30Z"));
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), QStringLiteral("Last Modified Date"));
    EXPECT_EQ(child<QDateEdit>("datePicker")->date(), QDate(2023, 5, 10));
    // Berlin is two hours ahead of UTC in May, so 08:15:30 UTC appears as 10:15:30.
    EXPECT_EQ(child<QTimeEdit>("timePicker")->time(), QTime(10, 15, 30));
    EXPECT_FALSE(child<QLabel>("currentValue")->text().isEmpty());
    EXPECT_NE(child<QLabel>("currentValue")->text(), QStringLiteral("None"));

    child<QDateEdit>("datePicker")->setDate(QDate(2021, 12, 24));
    child<QTimeEdit>("timePicker")->setTime(QTime(18, 5, 9));
    child<QPushButton>("saveButton")->click();
    ASSERT_EQ(answers.size(), 1U);
    // In December the difference is one hour, so 18:05:09 becomes 17:05:09 UTC. The offset must
    // come from the chosen day and not from the start date in May.
    EXPECT_EQ(answers.front(), utc("2021-12-24T17:05:09Z"));
    EXPECT_EQ(picker->sheet()->result(), 1);
    EXPECT_FALSE(picker->sheet()->isVisible());
}

TEST_F(DatePickerSheetTest, HeadingsAndSkippedTimes) {
    open(EditableField::created, utc("2023-03-01T08:00:00Z"));
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), QStringLiteral("Creation Date"));
    open(EditableField::accessed, utc("2023-03-01T08:00:00Z"));
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), QStringLiteral("Last Accessed Date"));
    // 02:40 does not exist in Berlin on 26 March 2023: the next time that does is 03:00.
    child<QDateEdit>("datePicker")->setDate(QDate(2023, 3, 26));
    child<QTimeEdit>("timePicker")->setTime(QTime(2, 40, 0));
    child<QPushButton>("saveButton")->click();
    ASSERT_EQ(answers.size(), 1U);
    // 03:00 summer time is 01:00 UTC. The 40 minutes are not carried over, which would have given
    // 01:40.
    EXPECT_EQ(answers.front(), utc("2023-03-26T01:00:00Z"));
}

TEST_F(DatePickerSheetTest, CancellingAnswersNothingOnce) {
    open(EditableField::modified, utc("2023-05-10T08:15:30Z"));
    child<QPushButton>("cancelButton")->click();
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_FALSE(answers.front().has_value());
    EXPECT_EQ(picker->sheet()->result(), 0);

    answers.clear();
    open(EditableField::modified, utc("2023-05-10T08:15:30Z"));
    // Escape must give the same single empty answer as the Cancel button.
    QTest::keyClick(picker->sheet(), Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_FALSE(answers.front().has_value());
}

// The focused button answers Return; Return elsewhere goes to Save, the default button.
TEST_F(DatePickerSheetTest, ReturnPressesTheFocusedButtonAndOtherwiseSaves) {
    // The widget that has the focus when Return is pressed, and whether a date is saved. Both
    // outcomes give one answer; cancelling leaves it empty.
    struct Case {
        const char* focused;
        bool saved;
    };
    for (const Case& c :
         {Case{"cancelButton", false}, Case{"saveButton", true}, Case{"timePicker", true}, Case{"datePicker", true}}) {
        answers.clear();
        open(EditableField::modified, utc("2023-05-10T08:15:30Z"));
        // The window must be active for setFocus to give a widget the application's focus, which
        // is checked before the key is sent.
        QApplication::setActiveWindow(picker->sheet());
        auto* focused = child<QWidget>(c.focused);
        focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focused) << c.focused;
        QTest::keyClick(focused, Qt::Key_Return);
        ASSERT_EQ(answers.size(), 1U) << c.focused;
        EXPECT_EQ(answers.front().has_value(), c.saved) << c.focused;
        EXPECT_EQ(picker->sheet()->result(), c.saved ? 1 : 0) << c.focused;
    }
}

TEST_F(DatePickerSheetTest, TheDayAndTimeFieldsAreNamedForScreenReaders) {
    open(EditableField::modified, utc("2023-05-10T08:15:30Z"));
    // Pairs the object name of a field with the name announced for it, which tells the two editors
    // apart without sight of the sheet.
    for (const auto& [name, label] : {std::pair{"datePicker", "Day"}, std::pair{"timePicker", "Time"}}) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(child<QWidget>(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(QAccessible::Name), QString::fromLatin1(label));
    }
}

TEST_F(DatePickerSheetTest, AFieldThatIsNoDateClosesTheSheetWithoutAnAnswer) {
    // A name is not a date, so the sheet has nothing to edit even though a valid start is passed
    // in.
    open(EditableField::name, utc("2023-05-10T08:15:30Z"));
    // Runs the event loop for a moment, so that a close that is queued while the sheet opens can
    // take place.
    QTest::qWait(20);
    EXPECT_FALSE(picker->sheet()->isVisible());
    // Differs from cancelling, which would have left one empty answer in the list.
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace tarrowin
