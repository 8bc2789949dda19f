/*
 * Checks controls that translate their own texts and a check box that only shows a value. A
 * translator backed by a map plays the part of the strings tables, with the translation context as
 * the table name. For menu items, loading through awakeFromInterface or awakeFromNib is what makes
 * a table take effect, while a key translates at once, so the cases vary the order of setting and
 * loading. The button tests send clicks, keys and accessibility actions and expect no change.
 */
#include "Controls/ImmutableButton.h"
#include "Controls/LocalizableMenuItem.h"
#include "Controls/LocalizableToolBarItem.h"
#include "Controls/LocalizedControls.h"
#include "Controls/LocalizedTextField.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

using namespace tarrowin;

namespace {

using Tables = std::map<QString, std::map<QString, QString>>;

// Strings tables as a translator: each table maps English keys to their translations.
class StringsTables : public QTranslator {
public:
    // The map is filled before the translator is installed, and the destructor takes the
    // translator out again, so translations do not carry over into the next test or loop pass.
    explicit StringsTables(Tables tables) : m_tables(std::move(tables)) { QCoreApplication::installTranslator(this); }
    ~StringsTables() override { QCoreApplication::removeTranslator(this); }

    // A QTranslator with no file loaded reports itself as empty; this one has its strings in the
    // map.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        const auto table = m_tables.find(QString::fromUtf8(context));
        if (table == m_tables.end()) {
            // A null string means no translation here, which lets Qt go on to other translators
            // and in the end to the source text.
            return {};
        }
        const auto entry = table->second.find(QString::fromUtf8(sourceText));
        return entry == table->second.end() ? QString() : entry->second;
    }

private:
    Tables m_tables;
};

} // namespace

TEST(LocalizableMenuItem, TranslatesItsTitleFromItsOwnTableThenTheSharedOnes) {
    // Tables in order of preference: the item's own, then Localizable, then Default, then the
    // title itself. The first two cases also fill a later table with a different word, which shows
    // that the earlier one wins.
    const std::vector<std::pair<Tables, QString>> cases{
        {{{"LocalizableMenuItem", {{"Open", "Öffnen"}}}, {"Localizable", {{"Open", "Ouvrir"}}}}, "Öffnen"},
        {{{"Localizable", {{"Open", "Ouvrir"}}}, {"Default", {{"Open", "Abrir"}}}}, "Ouvrir"},
        {{{"Default", {{"Open", "Abrir"}}}}, "Abrir"},
        {{}, "Open"},
    };
    for (const auto& [tables, expected] : cases) {
        const StringsTables strings(tables);
        QWidget interface;
        // The interface owns the item, and loading the interface below is what reaches it.
        auto* item = new LocalizableMenuItem(QStringLiteral("Open"), &interface);
        LocalizedControls::awakeFromInterface(&interface);
        EXPECT_EQ(item->text(), expected);
    }
}

TEST(LocalizableMenuItem, AKeyTranslatesInPlaceOfTheTitleUntilItIsCleared) {
    const StringsTables strings({{"Menus", {{"open-key", "Öffnen…"}, {"Open", "Öffnen"}}}});
    LocalizableMenuItem loading(QStringLiteral("Open"), nullptr);
    loading.setProperty("table", QStringLiteral("Menus"));
    EXPECT_EQ(loading.text(), QStringLiteral("Open")) << "a table alone changes nothing before loading";
    loading.setProperty("key", QStringLiteral("open-key"));
    EXPECT_EQ(loading.text(), QStringLiteral("Öffnen…")) << "a key translates at once";

    LocalizableMenuItem loaded(QStringLiteral("Open"), nullptr);
    // Loading records "Open" as the title, and later changes start from that record instead of the
    // text shown. Clearing the key therefore translates "Open" again, not "Öffnen…".
    loaded.awakeFromNib();
    loaded.setTable(QStringLiteral("Menus"));
    EXPECT_EQ(loaded.text(), QStringLiteral("Öffnen"));
    loaded.setKey(QStringLiteral("open-key"));
    EXPECT_EQ(loaded.text(), QStringLiteral("Öffnen…"));
    loaded.setKey(std::nullopt);
    EXPECT_EQ(loaded.text(), QStringLiteral("Öffnen")) << "back to the title recorded at loading";

    LocalizableMenuItem inCode(QStringLiteral("Open"), nullptr);
    // Without loading there is no recorded title to translate, so the table has no effect although
    // it has an entry for "Open".
    inCode.setTable(QStringLiteral("Menus"));
    EXPECT_EQ(inCode.text(), QStringLiteral("Open")) << "made in code, never loaded";
}

TEST(LocalizableToolBarItem, TranslatesLabelPaletteLabelAndToolTipInItsTable) {
    const StringsTables strings(
        {{"Toolbar",
          {{"Apply", "Anwenden"}, {"Apply changes", "Änderungen anwenden"}, {"Apply all", "Alle anwenden"}}}});
    QWidget interface;
    auto* item = new LocalizableToolBarItem(QStringLiteral("Apply"), &interface);
    // QAction derives the icon text and the tool tip from the text when they are not set. Giving
    // each its own text shows that the three are translated separately.
    item->setIconText(QStringLiteral("Apply all"));
    item->setToolTip(QStringLiteral("Apply changes"));
    item->setProperty("table", QStringLiteral("Toolbar"));
    LocalizedControls::awakeFromInterface(&interface);
    EXPECT_EQ(item->text(), QStringLiteral("Anwenden"));
    EXPECT_EQ(item->iconText(), QStringLiteral("Alle anwenden"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("Änderungen anwenden"));

    auto* bare = new LocalizableToolBarItem(QStringLiteral("Revert"), &interface);
    bare->awakeFromNib();
    // toolTip() would answer with QAction's fallback, taken from the text, so the test asks for
    // the tool tip that was really set.
    EXPECT_EQ(bare->explicitToolTip(), std::nullopt) << "no tool tip before loading, none after";

    LocalizableToolBarItem inCode(QStringLiteral("Revert"), nullptr);
    inCode.setLabelKey(std::nullopt);
    EXPECT_EQ(inCode.text(), QString()) << "the translation of the empty text";
}

TEST(LocalizedTextField, TranslatesWhatItShowsUnlessAKeyIsSet) {
    const StringsTables strings({{"LocalizedTextField", {{"Name:", "Name :"}}}, {"Info", {{"Kind:", "Art:"}}}});
    QWidget interface;
    auto* field = new LocalizedTextField(&interface);
    field->setText(QStringLiteral("Name:"));
    LocalizedControls::awakeFromInterface(&interface);
    EXPECT_EQ(field->text(), QStringLiteral("Name :"));

    // The text shown, "Name :", is itself a translation without an entry in these tables, so
    // translating it again would leave it as it is.
    field->setTable(std::nullopt);
    EXPECT_EQ(field->text(), QStringLiteral("Name :")) << "clearing the table keeps the text";
    field->setProperty("table", QStringLiteral("Info"));
    field->setKey(QStringLiteral("Kind:"));
    EXPECT_EQ(field->text(), QStringLiteral("Art:"));
    // The shown "Art:" has no entry in the Info table, so it stays. Unlike the menu item, the
    // field does not go back to an earlier text.
    field->setKey(std::nullopt);
    EXPECT_EQ(field->text(), QStringLiteral("Art:")) << "without a key it translates the text it shows";
}

TEST(ImmutableButton, NeitherClicksNorKeysChangeItOrSendItsAction) {
    ImmutableButton box(QStringLiteral("Alias"));
    box.setChecked(true);
    box.show();
    // The spies start after the first setChecked, so they count just what the input below causes.
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QSignalSpy toggled(&box, &QAbstractButton::toggled);

    QTest::mouseClick(&box, Qt::LeftButton, {}, box.rect().center());
    QTest::mouseDClick(&box, Qt::LeftButton, {}, box.rect().center());
    QTest::keyClick(&box, Qt::Key_Space);
    QTest::keyClick(&box, Qt::Key_Select);

    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(toggled.count(), 0);
    // setChecked emits toggled when the value changes, so this comes after the signal counts.
    box.setChecked(false);
    EXPECT_FALSE(box.isChecked()) << "the program still sets it";
}

TEST(ImmutableButton, TheAccessibilityTreeReadsItAsReadOnlyAndCannotToggleIt) {
    QWidget window;
    auto* box = new ImmutableButton(QStringLiteral("Package"), &window);
    box->setChecked(true);
    window.show();
    QSignalSpy toggled(box, &QAbstractButton::toggled);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Package"));
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_TRUE(accessible->state().readOnly);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    // Asks for the actions by name although none is listed, since a client may do the same.
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        actions->doAction(action);
    }
    box->click();
    // Gives a change that arrives through the event loop time to show up before the checks.
    QTest::qWait(200);

    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << "out of the Tab order, like the other values that only show";
}
