#pragma once

#include "Shell/DropKeys.h"

#include <QLineEdit>

#include <optional>

namespace tarrowin {

// A field of the Drop Keys pane: shows one drop action's binding through the pane's formatter and takes no
// typing. Until the pane gives it a binding it holds only the text its interface file gave it, which is no
// binding.
class DropKeyField : public QLineEdit {
    Q_OBJECT
public:
    explicit DropKeyField(QWidget* parent = nullptr);

    const std::optional<DropKeys>& binding() const { return m_binding; }
    void setBinding(std::optional<DropKeys> binding);

private:
    std::optional<DropKeys> m_binding;
};

} // namespace tarrowin
