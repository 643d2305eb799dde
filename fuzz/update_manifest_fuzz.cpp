// Reads arbitrary bytes as a release manifest: never out of bounds, and
// whatever reads keeps the promises the check relies on: the file rules
// give one answer per list, the signed text starts with its tag and holds
// every field, and the outcome for the body is a phase the views know.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/update/manifest.h"
#include "core/update/release_values.h"
#include "core/update/strict_base64.h"
#include "core/update/update_check.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  using namespace orvel::update;

  if (auto manifest = parse_manifest(input)) {
    const std::string text = signed_text(*manifest);
    check(text.starts_with("orvel-update/1\n"));
    size_t fields = 4 + 4 * manifest->files.size();
    size_t lines = 0;
    // Every field is "<length>:<value>\n"; walking them must end exactly at the end.
    for (size_t at = 15; at < text.size(); ++lines) {
      const size_t colon = text.find(':', at);
      check(colon != std::string::npos);
      const size_t length = std::stoull(text.substr(at, colon - at));
      check(colon + 1 + length < text.size() && text[colon + 1 + length] == '\n');
      at = colon + 2 + length;
    }
    check(lines == fields);
    const auto problem = file_list_problem(manifest->files);
    check(problem == file_list_problem(manifest->files));
    for (const UpdateFile& file : manifest->files) (void)allowed_file_name(file.name);
  }
  (void)allowed_file_name(input);
  (void)decode_canonical_base64(input);
  const UpdateStatus outcome = manifest_outcome(input, kReleaseKey, "0.1.29", [] { return int64_t{1}; });
  check(outcome.phase == UpdatePhase::Error || outcome.phase == UpdatePhase::Available ||
        outcome.phase == UpdatePhase::Unsupported);
  check(outcome.phase != UpdatePhase::Error || !outcome.message.empty());
  return 0;
}
