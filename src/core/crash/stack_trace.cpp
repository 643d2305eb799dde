/*
 * Describes the calling thread for a crash report: its name, and its stack with C++ symbols
 * demangled where that works. Each step has a fallback, so a symbol that cannot be demangled, or a
 * failed symbol lookup, still leaves a line for the frame.
 */
#include <cxxabi.h>
#include <errno.h>
#include <execinfo.h>
#include <fmt/format.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "core/crash/crash_report.h"

namespace orvel::crash {
namespace {

// "binary(_ZN5orvel3fooEv+0x1c) [0x4011d6]" with the symbol demangled.
std::string readable_frame(const char* symbol) {
  std::string_view s(symbol);
  auto open = s.find('(');
  auto plus = s.find('+', open == std::string_view::npos ? 0 : open);
  // A frame without a symbol name, such as "binary(+0x1c) [0x4011d6]", has its "+" right after the
  // "(" and is kept as it is.
  if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) return std::string(s);
  std::string mangled(s.substr(open + 1, plus - open - 1));
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  if (status != 0 || !name) return std::string(s);
  return fmt::format("{}({}{}", s.substr(0, open), name.get(), s.substr(plus));
}

}  // namespace

std::string current_thread_name() {
  bool main_thread = ::gettid() == ::getpid();
  char name[16] = {};
  // Linux limits a thread name to 16 bytes with its terminator, so this buffer holds one whole.
  if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0) name[0] = '\0';
  // A thread nobody named carries the program's name, cut as the kernel cuts it.
  std::string inherited = std::string(program_invocation_short_name).substr(0, sizeof name - 1);
  if (name[0] == '\0' || inherited == name) return main_thread ? "main" : "?";
  return name;
}

std::string current_stack_trace() {
  void* frames[64];
  int count = ::backtrace(frames, 64);
  // The strings live in the same allocated block as the array, so one free releases both; a null
  // result makes the loop print raw addresses.
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  std::string trace;
  for (int i = 0; i < count; ++i) {
    if (i > 0) trace += '\n';
    trace += fmt::format("  {:>2}: {}", i, symbols ? readable_frame(symbols.get()[i]) : fmt::format("{}", frames[i]));
  }
  return trace;
}

}  // namespace orvel::crash
