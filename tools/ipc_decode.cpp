// Reads messages one per line from standard input, "cmd <text>" for a
// command of the browser's own pages and "page <text>" for a message of a
// page script, and prints for each "=> <decoded value as JSON>" or
// "!! <error text>". Other lines (comments, expected results) are skipped,
// so a table of tests/core/ipc/tables/ can be fed in as it stands.
#include <iostream>
#include <string>

#include "core/ipc/decode_line.h"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!orvel::ipc::is_message_line(line)) continue;
    std::cout << orvel::ipc::decode_line(line) << '\n';
  }
  return 0;
}
