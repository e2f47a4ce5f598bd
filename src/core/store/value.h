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

// A list of any values and a map are shared: a get hands out the object the box holds, so
// changing it is seen by later gets of the same run, but reaches the file only when it is put
// again under its key.
using ValueList = std::vector<Value>;
using ValueMap = std::vector<std::pair<Value, Value>>; // entries in insertion order
using SharedList = std::shared_ptr<ValueList>;
using SharedMap = std::shared_ptr<ValueMap>;

struct Null {
    bool operator==(const Null&) const = default;
};

// A whole number kept as its decimal text ("-" and at least one digit), for numbers a double
// cannot carry exactly. At most 255 characters.
struct BigInt {
    QByteArray decimal;
    bool operator==(const BigInt&) const = default;
};

// A date-time as the file keeps it: whole milliseconds since 1970-01-01 00:00 UTC, and whether
// it is meant in UTC or in local time. Making a local QDateTime costs a time-zone lookup, so the
// box keeps this form and builds the QDateTime only when a reader asks (Value::toDateTime); a
// long history then opens and saves quickly.
struct DateTime {
    qint64 msecsSinceEpoch = 0;
    bool utc = false;
    bool valid = true; // false only for an invalid QDateTime, which cannot be stored

    // Any time zone setting other than UTC counts as local time.
    static DateTime fromQDateTime(const QDateTime& dateTime);
    QDateTime toQDateTime() const;
    bool operator==(const DateTime&) const = default;
};

// Lists whose element type is fixed; a list of bytes is a QByteArray.
using IntList = std::vector<qint64>;
using RealList = std::vector<double>;
using BoolList = std::vector<bool>;

// One stored value: each alternative is a kind the store file has a tag for.
//
//   Null -> nothing            qint64 -> whole number (kept as a double in the file)
//   bool, double, QString      DateTime (made from a QDateTime) -> date-time, UTC or local
//   BigInt -> big whole number QByteArray -> list of bytes
//   IntList, RealList, BoolList, QStringList -> typed lists
//   SharedList -> list of any values, SharedMap -> map (both shared, see above)
class Value {
public:
    using Storage = std::variant<Null, bool, qint64, double, QString, DateTime, BigInt, QByteArray,
                                 IntList, RealList, BoolList, QStringList, SharedList, SharedMap>;

    Value() = default;
    Value(Null) {}
    Value(bool b)
        : m_data(b) {}
    Value(int i)
        : m_data(qint64(i)) {}
    Value(qint64 i)
        : m_data(i) {}
    Value(double d)
        : m_data(d) {}
    Value(const char* text)
        : m_data(QString::fromUtf8(text)) {}
    Value(QString text)
        : m_data(std::move(text)) {}
    // Keeps whole milliseconds: QDateTime holds nothing finer.
    Value(const QDateTime& dateTime)
        : m_data(DateTime::fromQDateTime(dateTime)) {}
    Value(DateTime dateTime)
        : m_data(dateTime) {}
    Value(BigInt big)
        : m_data(std::move(big)) {}
    Value(QByteArray bytes)
        : m_data(std::move(bytes)) {}
    Value(IntList list)
        : m_data(std::move(list)) {}
    Value(RealList list)
        : m_data(std::move(list)) {}
    Value(BoolList list)
        : m_data(std::move(list)) {}
    Value(QStringList list)
        : m_data(std::move(list)) {}
    // A null pointer stands for nothing, so a Value never holds an empty list handle.
    Value(SharedList list);
    Value(SharedMap map);

    // A new shared list or map.
    static Value list(ValueList elements = {}) {
        return Value(std::make_shared<ValueList>(std::move(elements)));
    }
    static Value map(ValueMap entries = {}) {
        return Value(std::make_shared<ValueMap>(std::move(entries)));
    }

    const Storage& data() const { return m_data; }

    template <typename T> bool is() const { return std::holds_alternative<T>(m_data); }
    template <typename T> const T* as() const { return std::get_if<T>(&m_data); }

    bool isNull() const { return is<Null>(); }
    // The value when it is of that kind, else nullopt. No conversion between kinds.
    std::optional<bool> toBool() const;
    std::optional<qint64> toInt() const;
    std::optional<double> toReal() const;
    std::optional<QString> toText() const;
    // A date-time in UTC or local time, as it was stored.
    std::optional<QDateTime> toDateTime() const;
    // The shared list or map itself (not a copy); null when the value is another kind.
    SharedList toList() const;
    SharedMap toMap() const;

    // Looks up a text key in a map value; nullptr when absent or when this is no map. When a
    // map holds a key twice, the later entry wins.
    const Value* find(const QString& key) const;

    // The kind's name for messages, e.g. "text" or "list of whole numbers".
    QString kindName() const;

    // Deep equality: lists and maps compare by content, date-times by instant and UTC flag.
    bool operator==(const Value& other) const;

private:
    Storage m_data;
};

} // namespace dravnel::store
