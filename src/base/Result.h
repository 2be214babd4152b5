#pragma once

#include <QString>

#include <utility>
#include <variant>

// A value or the reason there is none, in words a person can read. Ignoring one is a compile
// error (-Werror=unused-result): a caller that really does not care says so with `(void)` and a comment saying why.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    static Result failure(QString error) { return Result(Error{std::move(error)}); }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    QString error() const { return ok() ? QString() : std::get<1>(v_).text; }

private:
    struct Error {
        QString text;
    };
    explicit Result(Error e) : v_(std::move(e)) {}
    std::variant<T, Error> v_;
};

// For operations that return nothing but may fail.
struct Done {};
using Status = Result<Done>;
