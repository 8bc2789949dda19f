#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tarrowin {

class TokenField;

// What a screen reader reads of a token field: a list whose items are its tokens, each with the text it shows,
// followed by the field's editor. The field's value is its tokens' texts, in order.
class TokenFieldAccessible : public QAccessibleWidget {
public:
    explicit TokenFieldAccessible(TokenField* field);
    ~TokenFieldAccessible() override;

    // Makes token fields reach the accessibility tree through this interface; once per program is enough.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;

private:
    TokenField* field() const;
    int tokenCount() const;

    // The tokens' interfaces by index, made when first asked for; each reads its token as it is then.
    mutable QList<QAccessible::Id> m_tokens;
};

} // namespace tarrowin
