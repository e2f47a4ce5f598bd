/*
 * Implements the value type: typed accessors that return nothing unless the held alternative
 * matches, map lookup, kind names for messages, deep equality, and conversion between QDateTime
 * and the stored milliseconds-plus-UTC-flag form.
 */
#include "store/value.h"

namespace dravnel::store {

namespace {

// Identical handles, including two null ones, are equal without looking inside. Otherwise the
// vectors compare element by element through Value::operator==, so order matters: maps holding the
// same entries in another order are unequal.
template <typename T> bool sameContent(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}

} // namespace

DateTime DateTime::fromQDateTime(const QDateTime& dateTime) {
    // An invalid QDateTime becomes a DateTime marked invalid, which the writer refuses to store.
    if (!dateTime.isValid())
        return DateTime{0, false, false};
    return DateTime{dateTime.toMSecsSinceEpoch(), dateTime.timeSpec() == Qt::UTC, true};
}

QDateTime DateTime::toQDateTime() const {
    if (!valid)
        return QDateTime();
    // The UTC flag picks the spec, so every other stored form is rebuilt as local time, which is
    // where the time-zone lookup happens.
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, utc ? Qt::UTC : Qt::LocalTime);
}

Value::Value(SharedList list) {
    // A null handle leaves the default Null alternative in place, so Value(SharedList()) reports
    // isNull.
    if (list)
        m_data = std::move(list);
}

Value::Value(SharedMap map) {
    if (map)
        m_data = std::move(map);
}

std::optional<bool> Value::toBool() const {
    if (const auto* b = as<bool>())
        return *b;
    return std::nullopt;
}

std::optional<qint64> Value::toInt() const {
    if (const auto* i = as<qint64>())
        return *i;
    return std::nullopt;
}

std::optional<double> Value::toReal() const {
    if (const auto* d = as<double>())
        return *d;
    return std::nullopt;
}

std::optional<QString> Value::toText() const {
    if (const auto* text = as<QString>())
        return *text;
    return std::nullopt;
}

std::optional<QDateTime> Value::toDateTime() const {
    if (const auto* dateTime = as<DateTime>())
        return dateTime->toQDateTime();
    return std::nullopt;
}

SharedList Value::toList() const {
    if (const auto* list = as<SharedList>())
        return *list;
    return nullptr;
}

SharedMap Value::toMap() const {
    if (const auto* map = as<SharedMap>())
        return *map;
    return nullptr;
}

const Value* Value::find(const QString& key) const {
    const auto* map = as<SharedMap>();
    if (!map)
        return nullptr;
    // Scanning from the back returns the last matching entry. Keys that are not text are passed
    // over, and the cost grows with the size of the map.
    for (auto it = (*map)->rbegin(); it != (*map)->rend(); ++it) {
        const auto* text = it->first.as<QString>();
        if (text && *text == key)
            return &it->second;
    }
    return nullptr;
}

QString Value::kindName() const {
    struct Namer {
        const char* operator()(const Null&) const { return "nothing"; }
        const char* operator()(bool) const { return "boolean"; }
        const char* operator()(qint64) const { return "whole number"; }
        const char* operator()(double) const { return "real number"; }
        const char* operator()(const QString&) const { return "text"; }
        const char* operator()(const DateTime&) const { return "date-time"; }
        const char* operator()(const BigInt&) const { return "big whole number"; }
        const char* operator()(const QByteArray&) const { return "list of bytes"; }
        const char* operator()(const IntList&) const { return "list of whole numbers"; }
        const char* operator()(const RealList&) const { return "list of real numbers"; }
        const char* operator()(const BoolList&) const { return "list of booleans"; }
        const char* operator()(const QStringList&) const { return "list of texts"; }
        const char* operator()(const SharedList&) const { return "list"; }
        const char* operator()(const SharedMap&) const { return "map"; }
    };
    return QString::fromLatin1(std::visit(Namer{}, m_data));
}

bool Value::operator==(const Value& other) const {
    // The alternative must match before any contents are compared, so whole number 5 and real
    // number 5.0 are unequal.
    if (m_data.index() != other.m_data.index())
        return false;
    return std::visit(
        [&other](const auto& mine) -> bool {
            using T = std::decay_t<decltype(mine)>;
            const T& theirs = std::get<T>(other.m_data);
            // Shared lists and maps would otherwise compare by pointer; sameContent makes them
            // compare by what they hold.
            if constexpr (std::is_same_v<T, SharedList> || std::is_same_v<T, SharedMap>)
                return sameContent(mine, theirs);
            else
                return mine == theirs;
        },
        m_data);
}

} // namespace dravnel::store
