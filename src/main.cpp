#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/secret_keychain.h"
#include "platform/keychain.h"
#include "win/entry.h"

// Process entry of the Orvel browser.
int main(int argc, char** argv) {
  // The data key lives in the desktop's Secret Service; it is read the
  // first time a sealed file is opened or written.
  static orvel::platform::SecretKeychain keychain;
  orvel::vault::install_key_fetcher(orvel::platform::keychain_key_fetcher(keychain));
  return orvel::process_main(argc, argv, orvel::platform::make_gtk_platform);
}
