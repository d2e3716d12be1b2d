// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quillmarch {

// Why an operation failed, in words for the operator.
struct Failure {
    std::string message;
};

// The engine's result of a fallible operation: a value, or a failure saying why. Errors are
// values here, never exceptions, and a result can not be dropped unread.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    Result(Failure failure)                         // NOLINT(google-explicit-constructor)
        : m_error(std::move(failure.message)) {}

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Only on a result that is Ok().
    T& Value() & { return *m_value; }
    const T& Value() const& { return *m_value; }
    T&& Value() && { return std::move(*m_value); }
    // Empty on a result that is Ok().
    const std::string& Error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::string m_error;
};

// A result without a value: done, or a failure saying why.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure failure)  // NOLINT(google-explicit-constructor)
        : m_failed(true), m_error(std::move(failure.message)) {}

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return m_error; }

private:
    bool m_failed = false;
    std::string m_error;
};

}  // namespace quillmarch
