/*
 * Lays out, paints and edits a wrapping list of values, with a frameless line edit after the last
 * cell. m_tokens holds the values and m_cells their drawn form, one cell per token at the same
 * index; a change of tokens or delegate must go through refreshCells, which rebuilds the cells
 * before it moves the editor. Painting, size hints, cellRects and the editor's place all take
 * their geometry from layoutFor, so they agree. Input arrives through eventFilter and the editor's
 * signals; adding or removing a token there emits editingFinished, while the setters stay silent.
 */
#include "Components/TokenField.h"

#include "Components/TokenFieldAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

namespace tarrowin {

namespace {

constexpr int margin = 3;
constexpr int spacing = 4;
constexpr int cellPadding = 6;
constexpr int smallestEditorWidth = 60;

// Made on first use and shared by the fields without a delegate of their own, so delegate() can
// return a reference in every case.
TokenFieldDelegate& plainDelegate() {
    static TokenFieldDelegate delegate;
    return delegate;
}

} // namespace

TokenField::TokenField(QWidget* parent)
    : QFrame(parent),
      m_editor(new QLineEdit(this)),
      m_completionModel(new QStringListModel(this)),
      m_completer(new QCompleter(m_completionModel, this)) {
    // Comes before the setup below, which may cause a query: Qt keeps the first interface it makes
    // for an object.
    TokenFieldAccessible::install();
    setFrameShape(QFrame::StyledPanel);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusProxy(m_editor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_editor->setFrame(false);
    // Lets eventFilter see Backspace and the comma before the editor handles them.
    m_editor->installEventFilter(this);
    // The delegate has already chosen what fits; the completer must not filter again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    // Only ties the popup to the editor; offerCompletions decides when it opens.
    m_completer->setWidget(m_editor);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), m_editor, &QLineEdit::setText);
    connect(m_editor, &QLineEdit::textEdited, this, &TokenField::offerCompletions);
    // Return raises both returnPressed and editingFinished: the first call empties the editor, so
    // the second adds nothing. Losing the focus raises editingFinished alone, which turns leftover
    // text into a token too.
    connect(m_editor, &QLineEdit::returnPressed, this, &TokenField::commitTypedText);
    connect(m_editor, &QLineEdit::editingFinished, this, &TokenField::commitTypedText);
    placeEditor();
}

TokenField::~TokenField() = default;

// The delegate must outlive its use here or be replaced first; null goes back to the plain one.
// Its answers stay in m_cells until the next refreshCells.
void TokenField::setDelegate(TokenFieldDelegate* delegate) {
    m_delegate = delegate;
    refreshCells();
}

void TokenField::setObjectValue(const QVariantList& tokens) {
    m_tokens = tokens;
    refreshCells();
}

QList<QRect> TokenField::cellRects() const { return layoutFor(width()).cells; }

TokenFieldDelegate& TokenField::delegate() const { return m_delegate ? *m_delegate : plainDelegate(); }

// The delegate's own cell wins over the display string. A token with neither still gets a cell,
// with empty text and palette colours, so indexes keep matching m_tokens.
TokenCell TokenField::cellFor(const QVariant& token) const {
    if (auto cell = delegate().attachmentCell(token)) {
        return *cell;
    }
    return {delegate().displayString(token).value_or(QString()), std::nullopt, std::nullopt};
}

void TokenField::refreshCells() {
    m_cells.clear();
    for (const QVariant& token : m_tokens) {
        m_cells.append(cellFor(token));
    }
    // The number of rows may have changed, and with it the height. The editor is moved at once
    // because no resize need follow.
    updateGeometry();
    placeEditor();
    update();
    // A screen reader reads the tokens again.
    QAccessibleEvent changed(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&changed);
}

TokenField::Layout TokenField::layoutFor(int width) const {
    Layout layout;
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(metrics.height() + 4, m_editor->sizeHint().height());
    // Keeps room for the smallest editor however narrow the field is: a width of 40 gives max(37,
    // 63) = 63.
    const int right = std::max(width - margin, margin + smallestEditorWidth);
    int x = margin;
    int y = margin;
    for (const TokenCell& cell : m_cells) {
        // A pixel of slack: advances are rounded, and a text that fits must not be cut short.
        const int cellWidth = std::min(metrics.horizontalAdvance(cell.text) + 2 * cellPadding + 2, right - margin);
        // The test on x keeps a row's first cell where it is, so no row is left empty.
        if (x > margin && x + cellWidth > right) {
            x = margin;
            y += lineHeight + spacing;
        }
        layout.cells.append(QRect(x, y, cellWidth, lineHeight));
        x += cellWidth + spacing;
    }
    // At width 240, right is 237. Two cells 100 wide start at 3 and 107 and leave x at 211; 211 +
    // 60 is past 237, so the editor takes a new row, 234 wide.
    if (x > margin && x + smallestEditorWidth > right) {
        x = margin;
        y += lineHeight + spacing;
    }
    layout.editor = QRect(x, y, right - x, lineHeight);
    layout.height = y + lineHeight + margin;
    return layout;
}

void TokenField::placeEditor() { m_editor->setGeometry(layoutFor(width()).editor); }

QSize TokenField::sizeHint() const {
    const int preferredWidth = 240;
    return {preferredWidth, heightForWidth(preferredWidth)};
}

QSize TokenField::minimumSizeHint() const {
    return {margin * 2 + smallestEditorWidth, heightForWidth(margin * 2 + smallestEditorWidth)};
}

int TokenField::heightForWidth(int width) const { return layoutFor(width).height + 2 * frameWidth(); }

void TokenField::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeEditor();
}

void TokenField::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> rects = cellRects();
    for (qsizetype index = 0; index < m_cells.size() && index < rects.size(); ++index) {
        const TokenCell& cell = m_cells[index];
        // Half a pixel inwards puts the one-pixel outline on pixel centres, which keeps it sharp
        // under antialiasing.
        const QRectF rect = QRectF(rects[index]).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor fill = cell.fillColor.value_or(palette().color(QPalette::AlternateBase));
        const QColor stroke = cell.strokeColor.value_or(palette().color(QPalette::Mid));
        QPainterPath shape;
        shape.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter.fillPath(shape, fill);
        painter.setPen(stroke);
        painter.drawPath(shape);
        // Picks the text colour by the fill's grey value: pure blue gives 39 and white text,
        // yellow 215 and black text.
        painter.setPen(qGray(fill.rgb()) < 128 ? Qt::white : Qt::black);
        // A text 50 wide has a cell of 64 and may use 54 here, so the ellipsis appears only where
        // layoutFor capped the cell's width.
        const QString text =
            QFontMetrics(font()).elidedText(cell.text, Qt::ElideRight, rects[index].width() - 2 * cellPadding + 2);
        painter.drawText(rect, Qt::AlignCenter, text);
    }
}

// Cells are painted, not child widgets, so a press on one lands here and moves the focus to the
// editor.
void TokenField::mousePressEvent(QMouseEvent* event) {
    m_editor->setFocus();
    QFrame::mousePressEvent(event);
}

void TokenField::setReadOnly(bool readOnly) { m_editor->setReadOnly(readOnly); }

bool TokenField::isReadOnly() const { return m_editor->isReadOnly(); }

bool TokenField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor && event->type() == QEvent::KeyPress && !isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && m_editor->text().isEmpty() && !m_tokens.isEmpty()) {
            m_tokens.removeLast();
            refreshCells();
            emit editingFinished();
            // Returning true keeps the key from the editor, which has nothing to delete.
            return true;
        }
        // Compares the text the key produces, not its code, so the keyboard layout does not
        // matter. The comma is swallowed even when there is nothing to commit.
        if (key->text() == QStringLiteral(",")) {
            commitTypedText();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TokenField::commitTypedText() {
    const QString typed = m_editor->text().trimmed();
    if (typed.isEmpty()) {
        return;
    }
    // Cleared before the signal goes out, so a slot that takes the focus away cannot commit the
    // same text twice.
    m_editor->clear();
    m_tokens.append(delegate().representedObject(typed).value_or(QVariant(typed)));
    refreshCells();
    emit editingFinished();
}

void TokenField::offerCompletions(const QString& typed) {
    // The typed text will be appended, so its index is the current token count. textEdited is not
    // raised by setText, so accepting a completion does not ask again.
    const QStringList offered = typed.isEmpty() ? QStringList() : delegate().completions(typed, m_tokens.size());
    m_completionModel->setStringList(offered);
    if (offered.isEmpty()) {
        m_completer->popup()->hide();
    } else {
        m_completer->complete();
    }
}

} // namespace tarrowin
