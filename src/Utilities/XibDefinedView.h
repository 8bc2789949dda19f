#pragma once

#include <QPointer>
#include <QWidget>

namespace tarrowin {

// A view that fills itself from the interface file named after its class: the interface's top view becomes its
// `rootView`, pinned to its four edges so that it always fills the view exactly.
class XibDefinedView {
public:
    virtual ~XibDefinedView() = default;

    QWidget* rootView() const { return m_rootView; }

protected:
    // Builds the compiled interface `Form` into a new top view and installs it in `view`.
    template <class Form> bool load(QWidget* view, Form& form) {
        auto* root = new QWidget();
        form.setupUi(root);
        return install(view, root);
    }

    // Makes `root` the view's root view, pinned to its edges; false (and nothing changed) without a view.
    bool install(QWidget* view, QWidget* root);

private:
    QPointer<QWidget> m_rootView;
};

} // namespace tarrowin
