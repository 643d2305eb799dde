#include "win/entry.h"

// Process entry of the Orvel browser.
int main(int argc, char** argv) {
  return orvel::process_main(argc, argv);
}
