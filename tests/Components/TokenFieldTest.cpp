/*
 * Drives a token field through its delegate, its line editor and its accessibility tree. The
 * delegate turns typed text into a stored object, an object into a cell, and a partial text into
 * completions; the tests compare what the field then stores, shows and exposes. Where the delegate
 * gives no object or cell, the field falls back to the plain text.
 */
#include "Components/TokenField.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

// Tokens are "name:colour" texts; typing a known name gives its token, and "Red" is drawn in red.
class ColourDelegate : public TokenFieldDelegate {
public:
    QStringList completions(const QString& substring, int tokenIndex) override {
        lastTokenIndex = tokenIndex;
        QStringList names;
        for (const QString& name : known) {
            // A case-sensitive prefix match in the order of known: "Re" gives Red and Reading,
            // "Rex" gives nothing. An empty substring would match every name.
            if (name.startsWith(substring)) {
                names.append(name);
            }
        }
        return names;
    }
    std::optional<QVariant> representedObject(const QString& editingString) override {
        if (known.contains(editingString)) {
            // The suffix shows that the object was made here: a typed "Work" is stored as
            // "Work:known", while the unknown "Nothing" stays as typed.
            return QVariant(editingString + QStringLiteral(":known"));
        }
        return std::nullopt;
    }
    std::optional<TokenCell> attachmentCell(const QVariant& object) override {
        const QString text = object.toString();
        // Text without a colon gets no cell from here, so "loose" takes the field's plain one.
        // Otherwise the name is the part before the first colon, "Work" for "Work:y".
        if (!text.contains(QLatin1Char(':'))) {
            return std::nullopt;
        }
        const QString name = text.section(QLatin1Char(':'), 0, 0);
        if (name == QStringLiteral("Red")) {
            return TokenCell{name, QColor(Qt::red), QColor(Qt::red)};
        }
        return TokenCell{name, std::nullopt, std::nullopt};
    }

    QStringList known{QStringLiteral("Red"), QStringLiteral("Reading"), QStringLiteral("Work")};
    int lastTokenIndex = -1;
};

class TokenFieldTest : public ::testing::Test {
protected:
    TokenFieldTest() {
        field.setDelegate(&delegate);
        field.resize(300, 40);
    }
    // Declared before the field, so the field is destroyed first and the delegate it was given
    // outlives it.
    ColourDelegate delegate;
    TokenField field;
};

TEST_F(TokenFieldTest, CellsComeFromTheDelegateOrArePlain) {
    field.setObjectValue({QStringLiteral("Red:x"), QStringLiteral("Work:y"), QStringLiteral("loose")});
    ASSERT_EQ(field.cells().size(), 3);
    EXPECT_EQ(field.cells()[0], (TokenCell{QStringLiteral("Red"), QColor(Qt::red), QColor(Qt::red)}));
    EXPECT_EQ(field.cells()[1], (TokenCell{QStringLiteral("Work"), std::nullopt, std::nullopt}));
    // No cell of the delegate's own: the plain cell shows the display string.
    EXPECT_EQ(field.cells()[2], (TokenCell{QStringLiteral("loose"), std::nullopt, std::nullopt}));

    // Without a delegate nothing splits the text at its colon, so the cell shows all of it.
    TokenField plain;
    plain.setObjectValue({QStringLiteral("a:b")});
    EXPECT_EQ(plain.cells().front().text, QStringLiteral("a:b"));
}

TEST_F(TokenFieldTest, TypingMakesTokensAndBackspaceRemovesTheLast) {
    QSignalSpy finished(&field, &TokenField::editingFinished);
    QTest::keyClicks(field.editor(), QStringLiteral("Work"));
    QTest::keyClick(field.editor(), Qt::Key_Return);
    // The comma ends a token as Return does and does not become part of it.
    QTest::keyClicks(field.editor(), QStringLiteral("Nothing,"));
    EXPECT_EQ(field.objectValue(), (QVariantList{QStringLiteral("Work:known"), QStringLiteral("Nothing")}));
    EXPECT_TRUE(field.editor()->text().isEmpty());
    EXPECT_EQ(finished.count(), 2);

    // The editor is empty at this point, so Backspace acts on the tokens instead of the text. The
    // removal counts as a finished edit too, which makes three.
    QTest::keyClick(field.editor(), Qt::Key_Backspace);
    EXPECT_EQ(field.objectValue(), (QVariantList{QStringLiteral("Work:known")}));
    EXPECT_EQ(field.cells().size(), 1);
    EXPECT_EQ(finished.count(), 3);
}

TEST_F(TokenFieldTest, CompletionsAreExactlyTheDelegates) {
    field.setObjectValue({QStringLiteral("Work:y")});
    QTest::keyClicks(field.editor(), QStringLiteral("Re"));
    auto* completer = field.findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    auto* model = qobject_cast<QStringListModel*>(completer->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->stringList(), (QStringList{QStringLiteral("Red"), QStringLiteral("Reading")}));
    // One token is already there, so the text being typed stands at index 1.
    EXPECT_EQ(delegate.lastTokenIndex, 1);
    QTest::keyClicks(field.editor(), QStringLiteral("x"));
    EXPECT_TRUE(model->stringList().isEmpty());
}

TEST_F(TokenFieldTest, CellsWrapInANarrowField) {
    field.setObjectValue({QStringLiteral("Reading:a"), QStringLiteral("Reading:b"), QStringLiteral("Reading:c")});
    // Takes the height the field asks for at this width, so the wrapped rows have room.
    field.resize(90, field.heightForWidth(90));
    const QList<QRect> rects = field.cellRects();
    ASSERT_EQ(rects.size(), 3);
    // The third cell starts below the end of the first, which proves a second row without fixing
    // how many cells fit in one.
    EXPECT_LT(rects[0].bottom(), rects[2].top());
    EXPECT_GT(field.heightForWidth(90), field.heightForWidth(600));
    for (const QRect& rect : rects) {
        EXPECT_LE(rect.right(), 90);
    }
}

// A screen reader, or a test reading the window from outside, finds every token's text.
TEST_F(TokenFieldTest, EveryTokenIsReadableInTheAccessibilityTree) {
    field.setObjectValue({QStringLiteral("Red:x"), QStringLiteral("Work:y")});
    field.show();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::List);
    EXPECT_EQ(tree->text(QAccessible::Value), QStringLiteral("Red, Work"));
    // The two tokens come first and the editor is the last child.
    ASSERT_EQ(tree->childCount(), 3);
    const QList<QRect> rects = field.cellRects();
    for (int index = 0; index < 2; ++index) {
        QAccessibleInterface* token = tree->child(index);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->role(), QAccessible::ListItem);
        EXPECT_EQ(token->text(QAccessible::Name), field.cells()[index].text);
        EXPECT_EQ(token->parent(), tree);
        EXPECT_EQ(tree->indexOfChild(token), index);
        // Accessibility rectangles are in screen coordinates and cellRects in the field's own, so
        // the corner is mapped and the size kept.
        EXPECT_EQ(token->rect(), QRect(field.mapToGlobal(rects[index].topLeft()), rects[index].size()));
    }
    EXPECT_EQ(tree->child(2)->object(), field.editor());
    EXPECT_EQ(tree->indexOfChild(tree->child(2)), 2);

    // The tree follows the tokens as they change.
    field.setObjectValue({QStringLiteral("loose")});
    // The interface fetched before the change is asked again, so it has to read the current tokens
    // and not a copy made when it was queried.
    EXPECT_EQ(tree->childCount(), 2);
    EXPECT_EQ(tree->child(0)->text(QAccessible::Name), QStringLiteral("loose"));
    EXPECT_EQ(tree->child(1)->object(), field.editor());
    field.setObjectValue({});
    EXPECT_EQ(tree->childCount(), 1);
    EXPECT_EQ(tree->child(0)->object(), field.editor());
}

} // namespace
} // namespace tarrowin
