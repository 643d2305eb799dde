/*
 * Hands out a ready filter engine, from disk when it can and freshly compiled when it must. A key
 * computed from the seed and the folder is compared with the stored one; on a match the saved
 * engine is mapped and deserialized, and any failure on that path falls through to a full build.
 * The build feeds the built-in rules and then each usable list file into one filter set, compiles
 * it and stores the result for the next run. Key and engine are separate files, so the order in
 * which they are written is what keeps the pair consistent.
 */
#include "core/filters/engine_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/fd/unique_fd.h"
#include "core/log/log.h"
#include "core/text/utf8.h"
#include "core/vault/file_io.h"

namespace orvel::filters {

namespace {

constexpr std::string_view kLogTarget = "orvel_browser::core::filters";

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  size_t begin = text.find_first_not_of(kSpace);
  // Empty or all-blank text ends here; without this check the npos in `begin` would reach substr,
  // which throws.
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(kSpace);
  return text.substr(begin, end - begin + 1);
}

// The text of an enabled list, or nothing when it cannot be used. A list
// that is simply not downloaded yet is no news; anything else is logged.
std::optional<std::string> read_list_text(const std::filesystem::path& folder, std::string_view id) {
  vault::ReadResult read = vault::read_file(folder / (std::string(id) + ".txt"));
  if (!read.ok()) {
    // A missing file returns nothing without a log line, while a permission or read error is worth
    // a warning.
    if (read.error().kind != vault::ReadFailure::not_found)
      log::warn(kLogTarget, fmt::format("bỏ qua danh sách lọc {}: {}", id, read.error().message));
    return std::nullopt;
  }
  if (!text::is_valid_utf8(read.value())) {
    log::warn(kLogTarget, fmt::format("bỏ qua danh sách lọc {}: {}", id, "không phải văn bản UTF-8"));
    return std::nullopt;
  }
  return std::move(read.value());
}

// The cached engine is read in place: copying megabytes into a fresh
// buffer costs more than loading the engine from them.
class MappedFile {
 public:
  static std::optional<MappedFile> open(const std::filesystem::path& path) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The descriptor closes itself on each return, and a mapping stays valid after its descriptor
    // is closed. Only a regular file has a size that can serve as the mapping length.
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    size_t size = static_cast<size_t>(info.st_size);
    // mmap refuses a length of 0, so an empty file becomes an empty view with a null pointer,
    // which the destructor knows not to unmap.
    if (size == 0) return MappedFile(nullptr, 0);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (data == MAP_FAILED) return std::nullopt;
    return MappedFile(data, size);
  }
  // The source is left with a null pointer, so exactly one object unmaps the region when `open`
  // hands its result out through the optional.
  MappedFile(MappedFile&& other) noexcept : data_(std::exchange(other.data_, nullptr)), size_(other.size_) {}
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }
  // The view points into the mapping and must not be used after this object is destroyed.
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  MappedFile(void* data, size_t size) : data_(data), size_(size) {}
  void* data_;
  size_t size_;
};

std::optional<adblock::Engine> load_cached(const std::filesystem::path& folder, std::string_view key) {
  vault::ReadResult stored_key = vault::read_file(folder / "engine.key");
  // Only the stored key is trimmed, so a line end in the file does no harm. A missing or
  // unreadable key counts as a mismatch, and the engine file is then not even opened.
  if (!stored_key.ok() || trim(stored_key.value()) != key) return std::nullopt;
  std::optional<MappedFile> bytes = MappedFile::open(folder / "engine.dat");
  if (!bytes) return std::nullopt;
  // The mapping ends when this function returns, while the engine lives on, so the engine must
  // keep no pointer into these bytes.
  Result<adblock::Engine> engine = adblock::Engine::deserialize(bytes->bytes());
  if (!engine.ok()) {
    log::warn(kLogTarget, "engine cache không hợp lệ, biên dịch lại");
    return std::nullopt;
  }
  return std::move(engine).value();
}

void store_cached(const std::filesystem::path& folder, std::string_view key, const adblock::Engine& engine) {
  std::vector<unsigned char> bytes = engine.serialize();
  // The old key goes first and the new one last, once the engine is in
  // place: an old key left beside a new engine (a crash between the two
  // writes) would load this engine later for the settings of the old one.
  std::error_code ignored;
  std::filesystem::remove(folder / "engine.key", ignored);
  Status written = vault::write_through(folder / "engine.dat", folder / "engine.dat.part",
                                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // No key exists at this point, so a failed engine write only means that the next run finds no
  // match and compiles again. That is also why neither write reports its failure to the caller.
  if (!written.ok()) return;
  (void)vault::write_through(folder / "engine.key", folder / "engine.key.part", key);
}

}  // namespace

std::shared_ptr<const adblock::Engine> build_builtin_engine(const FilterSeed& seed) {
  adblock::FilterSet set;
  if (seed.adblock) set.add_list(kBuiltinEssentials);
  if (seed.cookie_banners) set.add_list(kBuiltinCookieBanners);
  return std::make_shared<const adblock::Engine>(adblock::Engine::build(set));
}

BuiltEngine load_or_build_engine(const FilterSeed& seed, const std::filesystem::path& folder) {
  // Computed before any list is read: if a list file is replaced during the build, the stored key
  // still describes the earlier file, and the next run sees a mismatch and rebuilds.
  const std::string key = filter_cache_key(folder, seed);
  if (std::optional<adblock::Engine> cached = load_cached(folder, key)) {
    // The rule texts were not read on this path, so the active lists are worked out again from the
    // seed and the files present.
    return {std::make_shared<const adblock::Engine>(std::move(*cached)), active_filter_lists(seed, folder), 0};
  }

  adblock::FilterSet set;
  BuiltEngine built;
  if (seed.adblock) {
    built.rules += rule_line_count(kBuiltinEssentials);
    set.add_list(kBuiltinEssentials);
  }
  if (seed.cookie_banners) {
    built.rules += rule_line_count(kBuiltinCookieBanners);
    set.add_list(kBuiltinCookieBanners);
  }
  for (const FilterList& list : filter_catalogue()) {
    // Walking the catalogue keeps the order fixed and passes over ids in the seed that the
    // catalogue does not know.
    if (std::find(seed.lists.begin(), seed.lists.end(), list.id) == seed.lists.end()) continue;
    if (!kind_flag(seed, list.kind)) continue;
    std::optional<std::string> text = read_list_text(folder, list.id);
    if (!text) continue;
    built.rules += rule_line_count(*text);
    set.add_list(*text);
    built.active.emplace_back(list.id);
  }
  adblock::Engine engine = adblock::Engine::build(set);
  // Must come before the next line, which moves the engine away and leaves nothing dependable to
  // serialize.
  store_cached(folder, key, engine);
  built.engine = std::make_shared<const adblock::Engine>(std::move(engine));
  return built;
}

}  // namespace orvel::filters
