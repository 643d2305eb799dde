// Runs address-parsing conformance cases against the parser and prints the
// cases that fail, then "N passed, M failed".
//
// Usage: url_conformance FILE.json
//
// FILE is a JSON array. Strings are comments. An object with "output" is a
// domain case: "https://<input>/x" must parse with host <output>, or fail
// when output is null. Any other object is a parsing case: "input", "base"
// (null or an address) and either "failure": true or the expected "href",
// "origin", "protocol", "username", "password", "host", "hostname", "port",
// "pathname", "search" and "hash".
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/url/url.h"

namespace {

using nlohmann::json;
namespace url = orvel::url;

std::string describe(const json& c) {
  std::string out = "input " + c.at("input").dump();
  if (c.contains("base") && !c["base"].is_null()) out += " base " + c["base"].dump();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: url_conformance FILE.json\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "url_conformance: cannot read " << argv[1] << "\n";
    return 2;
  }
  json cases;
  try {
    cases = json::parse(file);
  } catch (const json::exception& e) {
    std::cerr << "url_conformance: " << argv[1] << ": " << e.what() << "\n";
    return 2;
  }
  int passed = 0, failed = 0;
  for (const json& c : cases) {
    if (!c.is_object()) continue;
    std::string problem;
    try {
      problem = c.contains("output") ? check_domain_case(c) : check_parse_case(c);
    } catch (const json::exception& e) {
      problem = std::string("malformed case: ") + e.what();
    }
    if (problem.empty()) {
      ++passed;
    } else {
      ++failed;
      std::cout << "FAIL " << describe(c) << ": " << problem << "\n";
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed ? 1 : 0;
}
