#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tarrowin {

// What a settings codec gives back: the value, or the error its encoder or decoder reported. Codecs never throw.
template <class Value> class CodecResult {
public:
    static CodecResult success(Value value) {
        CodecResult result;
        result.m_value.emplace(std::move(value));
        return result;
    }
    static CodecResult failure(QString error) {
        CodecResult result;
        result.m_error = std::move(error);
        return result;
    }

    bool isSuccess() const { return m_value.has_value(); }
    explicit operator bool() const { return isSuccess(); }
    // Only on success.
    const Value& value() const { return *m_value; }
    Value takeValue() { return std::move(*m_value); }
    // Only on failure.
    const QString& error() const { return m_error; }

private:
    CodecResult() = default;
    std::optional<Value> m_value;
    QString m_error;
};

} // namespace tarrowin
