#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <variant>

namespace dravnel {

// Why an operation failed: one line, fit for the user or the debug console.
struct Error {
    QString message;
};

// What an operation that can fail gives back: its value, or the Error that kept it from having
// one. The only way the core reports a failure; a result may not be dropped unread.
//
//     Result<Box*> opened = Store::openBox(name);
//     if (!opened)
//         return Error{opened.error()};
//     Box& box = **opened;
template <typename T = void> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error)
        : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

    // The reason; only for a failed result.
    const QString& error() const { return std::get<1>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    // The reason; only for a failed result.
    const QString& error() const { return m_error->message; }

private:
    std::optional<Error> m_error;
};

} // namespace dravnel
