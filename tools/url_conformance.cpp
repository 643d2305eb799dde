// Runs address-parsing conformance cases against the parser and prints the
// cases that fail, then "N passed, M failed" whatever the file holds.
//
// Usage: url_conformance FILE.json
//
// FILE is a JSON array. Strings are comments. An object with "output" is a
// domain case: "https://<input>/x" must parse with host <output>, or fail
// when output is null; one with an empty input is skipped, as no address
// can carry an empty host that way. Any other object is a parsing case:
// "input", "base" (null or an address) and either "failure": true or the
// expected "href", "origin", "protocol", "username", "password", "host",
// "hostname", "port", "pathname", "search" and "hash". An entry that is
// neither, or a case with a member of the wrong type, counts as failed; a
// file that is not a JSON array counts as one failed case.
//
// The cases are written for a script harness whose strings are UTF-16, so
// an input may hold a lone surrogate (a \ud800 escape without its other
// half). The harness turns each into U+FFFD when it hands the string to
// the parser (the conversion to a USVString); this runner does the same
// before it reads the JSON, since a UTF-8 string cannot hold one.
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/url/url.h"

namespace {

using nlohmann::json;
namespace url = orvel::url;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of the \uXXXX escape at `at`, if one is there.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (at > text.size() || text.size() - at < 6 || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hex_digit(text[i]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<unsigned>(digit);
  }
  return unit;
}

bool is_leading_surrogate(unsigned unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_trailing_surrogate(unsigned unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The JSON text with every escaped lone surrogate written as \ufffd. A
// backslash starts an escape wherever it stands (outside a string it is
// an error either way), so escapes are taken whole, two characters or a
// \uXXXX unit at a time, and "\\ud800" stays a backslash and text.
std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t slash = text.find('\\', i);
    out.append(text.substr(i, slash - i));
    if (slash == std::string_view::npos) break;
    i = slash;
    const std::optional<unsigned> unit = escaped_unit(text, i);
    std::size_t length = unit ? 6 : 2;
    if (unit && is_leading_surrogate(*unit)) {
      const std::optional<unsigned> next = escaped_unit(text, i + 6);
      if (next && is_trailing_surrogate(*next)) length = 12;
    }
    if (length == 6 && (is_leading_surrogate(*unit) || is_trailing_surrogate(*unit))) {
      out.append("\\ufffd");
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

// How a failing entry is named: by its input when it has one.
std::string describe(const json& c, std::size_t index) {
  if (!c.is_object() || !c.contains("input") || !c["input"].is_string()) return "entry " + std::to_string(index);
  std::string out = "input " + c["input"].dump();
  if (c.contains("base") && c["base"].is_string()) out += " base " + c["base"].dump();
  return out;
}

// An empty string when the case passes, else what went wrong.
std::string check_parse_case(const json& c) {
  const std::string input = c.at("input").get<std::string>();
  const bool expect_failure = c.value("failure", false);
  auto parsed =
      c.contains("base") && !c["base"].is_null() ? url::parse(input, c["base"].get<std::string>()) : url::parse(input);
  if (expect_failure) return parsed ? "expected failure, got " + std::string(parsed->href()) : "";
  if (!parsed) return "expected " + c.value("href", std::string()) + ", got failure (" + parsed.message() + ")";
  const url::Url& u = *parsed;
  std::string problems;
  auto expect = [&](const char* key, std::string_view got) {
    if (!c.contains(key)) return;
    const std::string want = c[key].get<std::string>();
    if (want != got)
      problems += std::string(" ") + key + ": expected \"" + want + "\" got \"" + std::string(got) + "\"";
  };
  expect("href", u.href());
  expect("origin", u.origin());
  expect("protocol", u.protocol());
  expect("username", u.username());
  expect("password", u.password());
  expect("host", u.host());
  expect("hostname", u.hostname());
  expect("port", u.port());
  expect("pathname", u.pathname());
  expect("search", u.search());
  expect("hash", u.hash());
  return problems;
}

std::string check_domain_case(const json& c) {
  const std::string input = c.at("input").get<std::string>();
  auto parsed = url::parse("https://" + input + "/x");
  if (c["output"].is_null()) return parsed ? "expected failure, got host " + std::string(parsed->host()) : "";
  const std::string want = c["output"].get<std::string>();
  if (!parsed) return "expected host " + want + ", got failure (" + parsed.message() + ")";
  if (parsed->host() != want || parsed->hostname() != want || parsed->pathname() != "/x") {
    return "expected host " + want + ", got " + std::string(parsed->href());
  }
  return "";
}

// Comments, and a domain case with an empty input: "https:///x" names
// another host, so the harness leaves such a case out.
bool is_skipped(const json& c) {
  return c.is_string() || (c.is_object() && c.contains("output") && c.value("input", json()) == "");
}

std::string check_entry(const json& c) {
  if (!c.is_object()) return std::string("not a case but ") + c.type_name();
  try {
    return c.contains("output") ? check_domain_case(c) : check_parse_case(c);
  } catch (const std::exception& e) {
    return std::string("malformed case: ") + e.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: url_conformance FILE.json\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "url_conformance: cannot read " << argv[1] << "\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  int passed = 0, failed = 0;
  json cases;
  try {
    cases = json::parse(replace_lone_surrogates(text.str()));
    if (!cases.is_array()) throw std::runtime_error(std::string("a JSON ") + cases.type_name() + ", not an array");
  } catch (const std::exception& e) {
    cases = json::array();
    ++failed;
    std::cout << "FAIL " << argv[1] << ": not a list of cases: " << e.what() << "\n";
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json& c = cases[i];
    if (is_skipped(c)) continue;
    const std::string problem = check_entry(c);
    if (problem.empty()) {
      ++passed;
    } else {
      ++failed;
      std::cout << "FAIL " << describe(c, i) << ": " << problem << "\n";
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed ? 1 : 0;
}
