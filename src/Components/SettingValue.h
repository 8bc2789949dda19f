/*
 * Converts C++ values to and from QVariant trees, with the conversion picked at compile time from
 * the value's type. SettingsCodec calls toTree before encoding and fromTree after decoding, and
 * reports an empty result as a failed decode. Apart from the one for QVariant, the built-in
 * conversions check the type held by the variant before reading it, since QVariant would otherwise
 * convert, say, text to a number. Vectors convert each element through the same template, so they
 * can nest and can hold records.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace tarrowin {

// How a typed setting turns into the neutral tree a codec stores (strings, Booleans, numbers, bytes, lists and
// maps with text keys) and back. `fromTree` gives nothing for a tree of another shape.
//
// A record provides its own keyed encoding:
//     QVariant toSettingValue() const;                       // usually a QVariantMap of its fields
//     static std::optional<Record> fromSettingValue(const QVariant& tree);
template <class T, class Enable = void> struct SettingValue {
    // Used for types that match no specialisation below; a type without these two functions fails
    // to compile once it is stored or read.
    static QVariant toTree(const T& value) { return value.toSettingValue(); }
    static std::optional<T> fromTree(const QVariant& tree) { return T::fromSettingValue(tree); }
};

template <> struct SettingValue<QVariant> {
    static QVariant toTree(const QVariant& value) { return value; }
    // Accepts whatever the decoder produced, even an invalid variant, which still comes back as a
    // present value.
    static std::optional<QVariant> fromTree(const QVariant& tree) { return tree; }
};

template <> struct SettingValue<QString> {
    static QVariant toTree(const QString& value) { return value; }
    static std::optional<QString> fromTree(const QVariant& tree) {
        // The exact type is required: a stored number 5 gives nothing, not the text "5".
        if (tree.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return tree.toString();
    }
};

template <> struct SettingValue<QByteArray> {
    static QVariant toTree(const QByteArray& value) { return value; }
    static std::optional<QByteArray> fromTree(const QVariant& tree) {
        if (tree.typeId() != QMetaType::QByteArray) {
            return std::nullopt;
        }
        return tree.toByteArray();
    }
};

template <> struct SettingValue<bool> {
    static QVariant toTree(bool value) { return value; }
    static std::optional<bool> fromTree(const QVariant& tree) {
        if (tree.typeId() != QMetaType::Bool) {
            return std::nullopt;
        }
        return tree.toBool();
    }
};

// Whole numbers: decoders hand them over as any integer type, or as a double with no fraction (JSON).
template <class Integer>
struct SettingValue<Integer, std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>>> {
    // Widened to 64 bits, so a codec meets just two integer types whatever the width of the
    // setting.
    static QVariant toTree(Integer value) {
        if constexpr (std::is_signed_v<Integer>) {
            return QVariant(qint64(value));
        } else {
            return QVariant(quint64(value));
        }
    }
    // The stored width need not match Integer; the value must fit. For an 8-bit unsigned setting
    // 200 is read, while 300 and -1 give nothing.
    static std::optional<Integer> fromTree(const QVariant& tree) {
        switch (tree.typeId()) {
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            return inRange(tree.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort: {
            // Unsigned sources are compared as quint64, because a value above the qint64 maximum
            // would turn negative on the way through inRange. There is no lower bound to check.
            const quint64 value = tree.toULongLong();
            if (value > quint64(std::numeric_limits<Integer>::max())) {
                return std::nullopt;
            }
            return Integer(value);
        }
        case QMetaType::Double: {
            const double value = tree.toDouble();
            // The limit lies just under 2^53, up to which a double holds every whole number
            // exactly, and it keeps the cast to qint64 defined. So 3.0 reads as 3, while 3.5, NaN
            // and 1e16 give nothing.
            if (!std::isfinite(value) || std::trunc(value) != value || std::abs(value) > 9.0e15) {
                return std::nullopt;
            }
            return inRange(qint64(value));
        }
        default:
            return std::nullopt;
        }
    }

private:
    static std::optional<Integer> inRange(qint64 value) {
        if constexpr (std::is_signed_v<Integer>) {
            if (value < qint64(std::numeric_limits<Integer>::min()) ||
                value > qint64(std::numeric_limits<Integer>::max())) {
                return std::nullopt;
            }
        } else {
            // The sign is tested first because the cast would turn -1 into the largest quint64,
            // which would pass as in range for a 64-bit unsigned setting.
            if (value < 0 || quint64(value) > quint64(std::numeric_limits<Integer>::max())) {
                return std::nullopt;
            }
        }
        return Integer(value);
    }
};

template <> struct SettingValue<double> {
    static QVariant toTree(double value) { return value; }
    // Whole numbers are accepted too, so a stored 2 reads as 2.0. Integers beyond 2^53 may be
    // rounded to the nearest double.
    static std::optional<double> fromTree(const QVariant& tree) {
        switch (tree.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return tree.toDouble();
        default:
            return std::nullopt;
        }
    }
};

template <class Element> struct SettingValue<std::vector<Element>> {
    static QVariant toTree(const std::vector<Element>& values) {
        QVariantList list;
        list.reserve(qsizetype(values.size()));
        for (const auto& value : values) {
            list.push_back(SettingValue<Element>::toTree(value));
        }
        return list;
    }
    // All or nothing: for a vector of int, the list 1, "x", 3 gives nothing rather than 1 and 3.
    // An empty list gives an empty vector, which is distinct from a failure.
    static std::optional<std::vector<Element>> fromTree(const QVariant& tree) {
        if (tree.typeId() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        std::vector<Element> values;
        for (const QVariant& item : tree.toList()) {
            auto value = SettingValue<Element>::fromTree(item);
            if (!value) {
                return std::nullopt;
            }
            values.push_back(std::move(*value));
        }
        return values;
    }
};

// Goes through the vector form so the tree holds a plain QVariantList of strings. A variant
// holding a QStringList has a type of its own, which fromTree would refuse.
template <> struct SettingValue<QStringList> {
    static QVariant toTree(const QStringList& values) {
        return SettingValue<std::vector<QString>>::toTree(std::vector<QString>(values.begin(), values.end()));
    }
    static std::optional<QStringList> fromTree(const QVariant& tree) {
        auto values = SettingValue<std::vector<QString>>::fromTree(tree);
        if (!values) {
            return std::nullopt;
        }
        return QStringList(values->begin(), values->end());
    }
};

template <> struct SettingValue<QVariantList> {
    static QVariant toTree(const QVariantList& value) { return value; }
    // Only the outer type is checked; the elements are handed on as decoded, whatever they hold.
    static std::optional<QVariantList> fromTree(const QVariant& tree) {
        if (tree.typeId() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        return tree.toList();
    }
};

template <> struct SettingValue<QVariantMap> {
    static QVariant toTree(const QVariantMap& value) { return value; }
    // As with the plain list, the values inside are left for the caller to check.
    static std::optional<QVariantMap> fromTree(const QVariant& tree) {
        if (tree.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        return tree.toMap();
    }
};

} // namespace tarrowin
