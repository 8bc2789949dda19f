#pragma once

#include "Components/TokenFieldDelegate.h"

#include <QFrame>
#include <QList>
#include <QVariantList>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace tarrowin {

// A field of tokens, each standing for a represented object and drawn as a rounded cell. The delegate
// decides each token's text and colours, what a typed text stands for and what to complete while typing.
// Typing a text and pressing Return (or a comma) makes a token; Backspace in the empty editor removes the last.
class TokenField : public QFrame {
    Q_OBJECT

public:
    explicit TokenField(QWidget* parent = nullptr);
    ~TokenField() override;

    // Not owned; without a delegate every token is its own text, drawn plainly.
    void setDelegate(TokenFieldDelegate* delegate);

    QVariantList objectValue() const { return m_tokens; }
    void setObjectValue(const QVariantList& tokens);

    // The cells as they are drawn, in token order.
    const QList<TokenCell>& cells() const { return m_cells; }
    // Where each cell is drawn.
    QList<QRect> cellRects() const;

    QLineEdit* editor() const { return m_editor; }

    // A read-only field shows its tokens and takes no typing: no token is made or removed by the user.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The user made or removed a token.
    void editingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QList<QRect> cells;
        QRect editor;
        int height = 0;
    };

    TokenFieldDelegate& delegate() const;
    Layout layoutFor(int width) const;
    TokenCell cellFor(const QVariant& token) const;
    void refreshCells();
    void placeEditor();
    void commitTypedText();
    void offerCompletions(const QString& typed);

    QVariantList m_tokens;
    QList<TokenCell> m_cells;
    TokenFieldDelegate* m_delegate = nullptr;
    QLineEdit* m_editor;
    QStringListModel* m_completionModel;
    QCompleter* m_completer;
};

} // namespace tarrowin
