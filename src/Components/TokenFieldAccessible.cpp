/*
 * Exposes a token field to assistive technology as a list. Qt calls the factory for an object,
 * which yields a TokenFieldAccessible; that one creates a TokenAccessible per token on demand and
 * registers it with Qt, keeping only the ids. Both read the field's cells and cellRects at each
 * call, so nothing here needs updating when tokens change. The registered interfaces live until
 * the list's destructor deletes them.
 */
#include "Components/TokenFieldAccessible.h"

#include "Components/TokenField.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace tarrowin {

namespace {

// One token of a field. It holds no copy of the token: it reads the field each time, so it stays right while
// the tokens change, and is invalid once its index is past the last token.
class TokenAccessible : public QAccessibleInterface {
public:
    TokenAccessible(TokenField* field, int index) : m_field(field), m_index(index) {}

    bool isValid() const override { return m_field && m_index < m_field->cells().size(); }
    // A token is no QObject, so Qt cannot find its interface through an object; it is registered
    // and reached by id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_field ? m_field->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_field ? QAccessible::queryAccessibleInterface(m_field.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value)) {
            return QString();
        }
        return m_field->cells().at(m_index).text;
    }
    void setText(QAccessible::Text, const QString&) override {}

    // In screen coordinates, as accessibility clients expect, whereas cellRects is relative to the
    // field. An index past the last token gives an empty rectangle.
    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QList<QRect> rects = m_field->cellRects();
        if (m_index >= rects.size()) {
            return QRect();
        }
        const QRect local = rects.at(m_index);
        return QRect(m_field->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !m_field || !m_field->isVisible();
        return state;
    }

private:
    // Becomes null when the field is destroyed, so an interface a client still holds turns invalid
    // instead of dangling.
    QPointer<TokenField> m_field;
    int m_index;
};

// Qt calls this with the object's class name and then those of its base classes, so a subclass of
// TokenField is matched as well. Null lets Qt go on looking.
QAccessibleInterface* tokenFieldFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TokenField::staticMetaObject.className())) {
        if (auto* field = qobject_cast<TokenField*>(object)) {
            return new TokenFieldAccessible(field);
        }
    }
    return nullptr;
}

} // namespace

TokenFieldAccessible::TokenFieldAccessible(TokenField* field) : QAccessibleWidget(field, QAccessible::List) {}

TokenFieldAccessible::~TokenFieldAccessible() {
    // Registered interfaces belong to Qt's cache, which would otherwise keep them after the list
    // is gone.
    for (const QAccessible::Id id : m_tokens) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void TokenFieldAccessible::install() {
    // The initialiser of a local static runs once, so every field's constructor may call this.
    static const bool installed = [] {
        QAccessible::installFactory(&tokenFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TokenField* TokenFieldAccessible::field() const { return static_cast<TokenField*>(widget()); }

int TokenFieldAccessible::tokenCount() const { return static_cast<int>(field()->cells().size()); }

int TokenFieldAccessible::childCount() const { return tokenCount() + 1; }

// With three tokens, 0 to 2 are the tokens, 3 is the editor and 4 gives null.
QAccessibleInterface* TokenFieldAccessible::child(int index) const {
    if (index < 0 || index > tokenCount()) {
        return nullptr;
    }
    if (index == tokenCount()) {
        return QAccessible::queryAccessibleInterface(field()->editor());
    }
    // Fills the gap up to the index, so that an id's position equals its token's index. The list
    // does not shrink: entries past the last token turn invalid and serve again when tokens are
    // added.
    while (m_tokens.size() <= index) {
        auto* token = new TokenAccessible(field(), static_cast<int>(m_tokens.size()));
        m_tokens.append(QAccessible::registerAccessibleInterface(token));
    }
    return QAccessible::accessibleInterface(m_tokens.at(index));
}

int TokenFieldAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) {
        return -1;
    }
    // Token interfaces have a null object, so only the editor's can match here.
    if (child->object() == field()->editor()) {
        return tokenCount();
    }
    // Compares interfaces by identity. Stopping at tokenCount gives -1 for an interface whose
    // token has been removed.
    for (int index = 0; index < m_tokens.size() && index < tokenCount(); ++index) {
        if (QAccessible::accessibleInterface(m_tokens.at(index)) == child) {
            return index;
        }
    }
    return -1;
}

QString TokenFieldAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        QStringList texts;
        for (const TokenCell& cell : field()->cells()) {
            texts.append(cell.text);
        }
        return texts.join(QStringLiteral(", "));
    }
    return QAccessibleWidget::text(type);
}

} // namespace tarrowin
