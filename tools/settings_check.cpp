// Reads a settings.json text from standard input and prints what the
// browser would make of it at start-up: either the warning that the stored
// file reader logs before setting the file aside, or the record after the
// migration and normalisation of the load, written as settings.json text.
//
// Usage: settings_check [PATH] < settings.json
//
// PATH is the file name put in the warning (default "settings.json").
// Exit status: 0 when the text reads, 1 when it does not.
#include <fmt/format.h>

#include <iostream>
#include <iterator>
#include <string>

#include "core/settings/settings_json.h"
#include "core/settings/store.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "settings.json";
  std::cin >> std::noskipws;
  const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  auto read = orvel::settings_from_text(text);
  if (!read) {
    std::cout << fmt::format("không đọc được {}: {}", path, read.message()) << "\n";
    return 1;
  }
  orvel::settle_loaded_settings(*read);
  std::string out;
  orvel::write_settings_json(*read, out);
  std::cout << out << "\n";
  return 0;
}
