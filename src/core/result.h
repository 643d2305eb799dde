#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace orvel {

// The failure of an operation: a message fit for the log or the user.
struct Error {
  std::string message;
};

inline Error fail(std::string message) {
  return Error{std::move(message)};
}

// A value or the error that kept it from being made. Every fallible
// operation returns one; callers log the message and go on.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
  template <class U>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
           !std::is_same_v<std::decay_t<U>, Error>) Result(U&& value)
      : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked(); }
  const T& value() const& { return const_cast<Result*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(v_); }
  const std::string& message() const { return error().message; }

  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

 private:
  T& checked() {
    if (v_.index() != 0) [[unlikely]]
      read_without_value();
    return *std::get_if<0>(&v_);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void read_without_value() const;
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }
  const std::string& message() const { return error_.message; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

// A broken invariant: a fault in the program, never an expected failure.
// It stops the event being handled; the event loop's watchdog catches it.
class BrokenInvariant : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Where a broken invariant was found. The compilers' built-ins fill it in at
// the call site as a default argument.
struct SourceLocation {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;

#ifdef __cpp_lib_source_location
  static constexpr SourceLocation current(std::source_location at = std::source_location::current()) {
    return {at.file_name(), at.line(), at.column()};
  }
#else
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) {
    return {file, line, column};
  }
#endif
};

namespace detail {
// Runs the crash hook, when one is installed, while the failing stack is
// still there to be reported.
void on_broken_invariant(std::string_view what, const SourceLocation& where) noexcept;
}  // namespace detail

[[noreturn]] inline void broken_invariant(const std::string& what, SourceLocation where = SourceLocation::current()) {
  detail::on_broken_invariant(what, where);
  throw BrokenInvariant(what);
}

template <class T>
void Result<T>::read_without_value() const {
  broken_invariant("Result read without a value: " + std::get<1>(v_).message);
}

}  // namespace orvel

// Returns the error of a fallible expression from the enclosing function.
#define ORVEL_TRY(expr)                                            \
  do {                                                             \
    auto orvel_try_result_ = (expr);                               \
    if (!orvel_try_result_.ok()) return orvel_try_result_.error(); \
  } while (0)
