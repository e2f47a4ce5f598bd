#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace dravnel::store {

class Value;

// A list of any values (tag 10) and a map (tag 11) are shared: a get hands out the object the
// box holds, so changing it is seen by later gets of the same run (but reaches the file only
// when it is put again).
using ValueList = std::vector<Value>;
using ValueMap = std::vector<std::pair<Value, Value>>; // insertion order kept
using SharedList = std::shared_ptr<ValueList>;
using SharedMap = std::shared_ptr<ValueMap>;

struct Null {
    bool operator==(const Null&) const = default;
};

// A whole number too large for a double, kept as its decimal text (tag 17).
struct BigInt {
    QByteArray decimal;
    bool operator==(const BigInt&) const = default;
};

// Lists whose declared element type is fixed (tags 6 to 9); bytes are tag 5.
using IntList = std::vector<qint64>;
using RealList = std::vector<double>;
using BoolList = std::vector<bool>;

// One stored value: every kind the file format has a tag for.
class Value {
public:
    using Storage = std::variant<Null, bool, qint64, double, QString, QDateTime, BigInt, QByteArray,
                                 IntList, RealList, BoolList, QStringList, SharedList, SharedMap>;

    Value() = default;
    Value(Null) {}
    Value(bool b) : m_data(b) {}
    Value(int i) : m_data(qint64(i)) {}
    Value(qint64 i) : m_data(i) {}
    Value(double d) : m_data(d) {}
    Value(const char* text) : m_data(QString::fromUtf8(text)) {}
    Value(QString text) : m_data(std::move(text)) {}
    Value(QDateTime dateTime) : m_data(std::move(dateTime)) {}
    Value(BigInt big) : m_data(std::move(big)) {}
    Value(QByteArray bytes) : m_data(std::move(bytes)) {}
    Value(IntList list) : m_data(std::move(list)) {}
    Value(RealList list) : m_data(std::move(list)) {}
    Value(BoolList list) : m_data(std::move(list)) {}
    Value(QStringList list) : m_data(std::move(list)) {}
    Value(SharedList list) : m_data(std::move(list)) {}
    Value(SharedMap map) : m_data(std::move(map)) {}

    static Value list(ValueList elements = {})
    {
        return Value(std::make_shared<ValueList>(std::move(elements)));
    }
    static Value map(ValueMap entries = {})
    {
        return Value(std::make_shared<ValueMap>(std::move(entries)));
    }

    const Storage& data() const { return m_data; }

    template <typename T> bool is() const { return std::holds_alternative<T>(m_data); }
    template <typename T> const T* as() const { return std::get_if<T>(&m_data); }

    bool isNull() const { return is<Null>(); }
    std::optional<bool> toBool() const;
    std::optional<qint64> toInt() const;
    std::optional<double> toReal() const;
    std::optional<QString> toText() const;
    std::optional<QDateTime> toDateTime() const;
    // The shared list or map itself (not a copy); null when the value is another kind.
    SharedList toList() const;
    SharedMap toMap() const;

    // Looks up a text key in a map value; nullptr when absent or when this is no map.
    const Value* find(const QString& key) const;

    // Deep equality: lists and maps compare by content.
    bool operator==(const Value& other) const;

private:
    Storage m_data;
};

} // namespace dravnel::store
