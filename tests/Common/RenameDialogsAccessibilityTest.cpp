/*
 * Checks that both rename dialogs can be read and operated through Qt's accessibility interfaces.
 * The naming tests fill a dialog, let events run, save a screenshot, flatten the accessible tree
 * into a list of roles and names, and compare that list with the expected names. Another test
 * triggers the accessible action of a checkbox or pop-up and looks for the effect in the dialog's
 * reactor state, which shows that the action reached the store and not just the widget.
 */
#include "Common/RenameConfirmationDialog.h"
#include "Common/RenameDialog.h"

#include "Common/RenameDialogState.h"
#include "Helpers/AccessibleActions.h"
#include "RenameFixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

namespace tarrowin::testing {
namespace {

// A copy of what the checks need, so the list does not depend on the accessible interfaces after
// the walk.
struct Node {
    QAccessible::Role role;
    QString name;
};

// Walks the tree depth first, adding a parent before its children, so names come out in tree order
// and the exact list comparisons can rely on it. The root has depth 0 and nodes deeper than 12 are
// cut off, which bounds the recursion. A null child is skipped.
void collect(QAccessibleInterface* node, std::vector<Node>& into, int depth = 0) {
    if (!node || depth > 12) {
        return;
    }
    // An invisible node is left out, but the walk still goes on to its children, each judged by
    // its own state.
    if (!node->state().invisible) {
        into.push_back({node->role(), node->text(QAccessible::Name)});
    }
    for (int child = 0; child < node->childCount(); ++child) {
        collect(node->child(child), into, depth + 1);
    }
}

std::vector<Node> tree(QWidget* window) {
    std::vector<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// The controls a user acts on or reads, visible and without a name a screen reader can say.
QStringList unnamed(const std::vector<Node>& nodes) {
    static const QList<QAccessible::Role> named = {
        QAccessible::PushButton,  QAccessible::CheckBox, QAccessible::ComboBox,  QAccessible::EditableText,
        QAccessible::ProgressBar, QAccessible::Table,    QAccessible::StaticText};
    QStringList found;
    for (const Node& node : nodes) {
        // A name made only of spaces counts as missing. Roles outside the list, such as plain
        // containers, may stay unnamed.
        if (named.contains(node.role) && node.name.trimmed().isEmpty()) {
            // A nameless control has nothing else to be identified by, so its role number is what
            // appears in the failure message.
            found.append(QString::number(node.role));
        }
    }
    return found;
}

// Keeps duplicates and tree order, so callers can compare counts and sequences as well as look for
// a name.
QStringList namesOf(const std::vector<Node>& nodes, QAccessible::Role role) {
    QStringList names;
    for (const Node& node : nodes) {
        if (node.role == role) {
            names.append(node.name);
        }
    }
    return names;
}

// The picture goes to a folder beside the scratch folder, which is created if needed. A failed
// assertion leaves only this function; the calling test goes on with its own checks.
void saveScreenshot(QWidget* window, const QString& name) {
    const QString screenshots =
        QDir(QStringLiteral(TARROWIN_TEST_SCRATCH)).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(screenshots);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(screenshots).filePath(name)));
}

using RenameDialogsAccessibilityTest = RenameFixture;

TEST_F(RenameDialogsAccessibilityTest, EveryControlAndEveryPreviewRowOfTheRenameDialogIsNamed) {
    auto* dialog = new RenameDialog(files({"Holiday 01.jpeg", "Holiday 02.jpeg", "notes.txt"}));
    dialog->beginSheet(&parent);
    dialog->dialog()->findChild<QLineEdit*>("nameValue")->setText(QStringLiteral("Holiday"));
    dialog->dialog()->findChild<QLineEdit*>("replacementValue")->setText(QStringLiteral("Trip"));
    // The preview must have caught up with both fields before the tree is read, or the new names
    // would be absent from its cells.
    letEventsRun(20);
    saveScreenshot(dialog->dialog(), QStringLiteral("RenameDialog.png"));

    const auto nodes = tree(dialog->dialog());
    EXPECT_EQ(unnamed(nodes), QStringList());
    const QStringList buttons = namesOf(nodes, QAccessible::PushButton);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Rename")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel")));
    for (const char* box : {"Case sensitive", "Keep extensions", "Maintain case", "Shorten names to at most"}) {
        EXPECT_TRUE(namesOf(nodes, QAccessible::CheckBox).contains(QString::fromUtf8(box))) << box;
    }
    for (const char* field : {"Find", "Replace with", "Prefix text", "Suffix text", "Maximum name length"}) {
        EXPECT_TRUE(namesOf(nodes, QAccessible::EditableText).contains(QString::fromUtf8(field))) << field;
    }
    // A pop-up is named by what it chooses and tells its choice as its value.
    const std::vector<std::pair<const char*, const char*>> popUps{{"Name change", "Replace Text"},
                                                                  {"Occurrences to replace", "First Occurrence"},
                                                                  {"Where the text matches", "Anywhere in the Name"},
                                                                  {"Prefix", "Add Prefix"},
                                                                  {"Suffix", "Add Suffix"},
                                                                  {"Change case", "Unchanged"}};
    // The exact number catches an additional pop-up that the list does not mention; the loop below
    // only finds missing ones.
    EXPECT_EQ(namesOf(nodes, QAccessible::ComboBox).size(), static_cast<qsizetype>(popUps.size()));
    for (const auto& [name, value] : popUps) {
        // Needed besides the inner loop, which would compare nothing and pass if no pop-up had
        // this name.
        EXPECT_TRUE(namesOf(nodes, QAccessible::ComboBox).contains(QString::fromUtf8(name))) << name;
        for (QComboBox* popup : dialog->dialog()->findChildren<QComboBox*>()) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(popup);
            if (node->text(QAccessible::Name) == QString::fromUtf8(name)) {
                EXPECT_EQ(node->text(QAccessible::Value), QString::fromUtf8(value)) << name;
                EXPECT_TRUE(node->state().expandable) << name;
                // The choices are reached through one child, the list, and no further child may
                // appear beside it.
                EXPECT_EQ(node->childCount(), 1) << name << ": its list";
            }
        }
    }
    const QStringList cells = namesOf(nodes, QAccessible::Cell);
    // The first two files are expected under their old and new names. In notes.txt there is no
    // "Holiday", so both of its names are the same.
    for (const char* name : {"Holiday 01.jpeg", "Trip 01.jpeg", "Holiday 02.jpeg", "Trip 02.jpeg", "notes.txt"}) {
        EXPECT_TRUE(cells.contains(QString::fromUtf8(name))) << name;
    }
    // One such cell for each of the three rows, including the row whose name does not change.
    EXPECT_EQ(cells.count(QStringLiteral("becomes")), 3);
}

TEST_F(RenameDialogsAccessibilityTest, EveryCheckboxAndPopUpOfTheRenameDialogActsThroughItsAccessibilityAction) {
    auto* dialog = new RenameDialog(files({"a.txt"}));
    dialog->show();
    letEventsRun(20);
    using State = RenameDialogState;
    // The before check makes sure that the expected state is not already there, so a passing after
    // check can only come from the action.
    struct Case {
        const char* control;
        bool checkbox;
        std::function<bool(const State&)> before;
        std::function<bool(const State&)> after;
    };
    // All cases act on the same dialog and nothing is reset, so each starting state has to hold
    // with the changes of the earlier rows in place. For a pop-up, after describes the entry that
    // follows the initial one, for example from first to last occurrence.
    const std::vector<Case> cases{
        {"shortenNamesCheckbox", true, [](const State& s) { return !s.trimLength; },
         [](const State& s) { return s.trimLength; }},
        {"caseSensitiveCheckbox", true, [](const State& s) { return s.caseSensitive; },
         [](const State& s) { return !s.caseSensitive; }},
        {"preserveExtensionsCheckbox", true, [](const State& s) { return s.preserveExtensions; },
         [](const State& s) { return !s.preserveExtensions; }},
        {"replacementOccurances", false, [](const State& s) { return s.replacementMode == ReplacementMode::first; },
         [](const State& s) { return s.replacementMode == ReplacementMode::last; }},
        {"matchLocations", false, [](const State& s) { return s.locations == MatchLocation::everywhere; },
         [](const State& s) { return s.locations == MatchLocation::beginning; }},
        {"prefixPopup", false, [](const State& s) { return s.prefix.has_value(); },
         [](const State& s) { return !s.prefix.has_value(); }},
        {"suffixPopup", false, [](const State& s) { return s.suffix.has_value(); },
         [](const State& s) { return !s.suffix.has_value(); }},
        {"caseTransformPopup", false, [](const State& s) { return !s.caseFormat; },
         [](const State& s) { return s.caseFormat == CaseFormat::lower; }},
        {"nameModificationType", false, [](const State& s) { return s.mode == ChangeMode::replace(false); },
         [](const State& s) { return s.mode == ChangeMode::remove(false); }},
    };
    for (const Case& each : cases) {
        auto* control = dialog->dialog()->findChild<QWidget*>(QString::fromLatin1(each.control));
        ASSERT_NE(control, nullptr) << each.control;
        EXPECT_TRUE(each.before(dialog->reactor()->currentState())) << each.control;
        if (each.checkbox) {
            doAccessibleAction(control, QAccessibleActionInterface::toggleAction());
        } else {
            // Moves the pop-up on by one entry, where a checkbox is toggled instead.
            chooseNextThroughAccessibility(qobject_cast<QComboBox*>(control));
        }
        // The state may change only once events have run, so it is polled instead of being read
        // straight after the action.
        EXPECT_TRUE(waitFor([&] { return each.after(dialog->reactor()->currentState()); })) << each.control;
    }
    dialog->dialog()->close();
}

TEST_F(RenameDialogsAccessibilityTest, EveryControlOfTheConfirmationIsNamed) {
    auto* dialog = new RenameConfirmationDialog(
        files({"Holiday 01.jpeg", "Holiday 02.jpeg"}), std::make_shared<FunctionStrategy>([](const QString& name) {
            // The name arrives as a const reference and replace works in place, so a copy is
            // changed: "Holiday 02.jpeg" gives "Trip 02.jpeg".
            return RenamingResult::success(QString(name).replace(QStringLiteral("Holiday"), QStringLiteral("Trip")));
        }));
    dialog->beginSheet(&parent);
    // Skipping has to wait until the new names have been computed.
    ASSERT_TRUE(waitFor([&] { return !dialog->isComputing(); }));
    // With two files, skipping one leaves the second to confirm, so the window is examined in the
    // middle of its run.
    dialog->skipItem();
    letEventsRun(20);
    saveScreenshot(dialog->dialog(), QStringLiteral("RenameConfirmationDialog.png"));

    const auto nodes = tree(dialog->dialog());
    EXPECT_EQ(unnamed(nodes), QStringList());
    // Compared as a whole list, so an additional button or a different order fails as well as a
    // missing name.
    EXPECT_EQ(namesOf(nodes, QAccessible::PushButton), (QStringList{"Abort", "Rename Remaining", "Skip", "Rename"}));
    EXPECT_EQ(namesOf(nodes, QAccessible::EditableText), (QStringList{"Current name", "New name"}));
    EXPECT_EQ(namesOf(nodes, QAccessible::ProgressBar), QStringList{"Items passed"});
}

} // namespace
} // namespace tarrowin::testing
