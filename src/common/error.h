// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>

// A caught failure: a numeric code and a description. Core code returns these; only the
// application layer shows them (showError).
struct Error
{
    int code = 0;
    QString description;
};

namespace ErrorCode {
// A file is held by another process (the working copy of another running copy).
constexpr int FileInUse = 70;
// The user cancelled a file dialog; commands end silently on it.
constexpr int Cancelled = 32755;
// File could not be opened / read / written.
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 75;
constexpr int FileIo = 57;
// The store reported a failure; the description carries the store's own message.
constexpr int Database = 3049;
// A record had content the program cannot represent (bad tree record and the like).
constexpr int InvalidData = 3021;
// The file is not a collection at all (not a database, or one without the table "Quillmark").
constexpr int NotACollection = 3343;
// The collection file was changed by another program since this one last read or wrote it;
// it was left as it is.
constexpr int ChangedOnDisk = 3022;
}

// Either a value or an Error. `Result<void>` carries only the error.
template<typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

template<>
class Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    Error m_error;
    bool m_failed = false;
};
