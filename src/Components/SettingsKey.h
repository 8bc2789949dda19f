#pragma once

#include <QString>

namespace tarrowin {

// The name of a typed setting together with the type stored under it.
template <class T> class SettingsKey {
public:
    using Value = T;
    explicit SettingsKey(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

} // namespace tarrowin
