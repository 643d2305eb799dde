/*
 * Runs extract_archive over zips held in memory and checks what reaches the writer, or which
 * message comes back. Several tests take a well-formed zip from make_zip and change bytes in it
 * afterwards, so that one known fault decides the result. MemoryWriter serves to compare contents,
 * CountingWriter to total output too big to keep, and FolderWriter where links, modes or a real
 * folder matter. The prepared flag and a destination that does not exist show that a refusal came
 * before any output; other refusals come midway and leave earlier entries written.
 */
#include "core/extensions/archive_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/extensions/folder_writer.h"
#include "core/extensions/memory_writer.h"
#include "package_bytes.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;
namespace fs = std::filesystem;

Status walk(const std::string& zip, FilesWriter& out) {
  return extract_archive(view(zip), out);
}

// Counts what is written and keeps nothing.
class CountingWriter final : public FilesWriter {
 public:
  // Holds a reference to the writer's byte counter, so the CountingWriter must outlive each Out it
  // hands out.
  struct Out final : FileOut {
    explicit Out(std::uint64_t& bytes) : bytes(bytes) {}
    Status write(std::string_view data) override {
      bytes += data.size();
      return {};
    }
    Status finish() override { return {}; }
    std::uint64_t& bytes;
  };
  Status prepare() override {
    // Lets the tests tell a refusal made before the destination was set up from one made during
    // the walk.
    prepared = true;
    return {};
  }
  Status make_folder(std::span<const std::string>) override { return {}; }
  Result<std::unique_ptr<FileOut>> create_file(std::span<const std::string>, const std::string&) override {
    // Counted at creation, so an entry without data still adds one.
    ++files;
    return std::unique_ptr<FileOut>(std::make_unique<Out>(bytes));
  }
  bool prepared = false;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

TEST(ExtractArchive, WritesFoldersAndFilesInDirectoryOrder) {
  // dup_b gets its own name here and becomes dup_a in the finished bytes, which yields two entries
  // of one name. Both names have five bytes, so the lengths and offsets in the zip still hold.
  const std::string zip = make_zip({
      {"manifest.json", "{}"},
      {"img/", ""},
      {"a/../b.js", "b", ZIP_CM_STORE},
      {"_metadata/verified_contents.json", "skip"},
      {"sub/_metadata/kept.json", "kept"},
      {".git/HEAD", "ref"},
      {"win\\path.js", "w"},
      {"link", "target/elsewhere", ZIP_CM_STORE, S_IFLNK | 0777},
      {"dup_a", "first"},
      {"dup_b", "second"},
  });
  MemoryWriter out;
  ASSERT_TRUE(walk(rename_in_zip(zip, "dup_b", "dup_a"), out).ok());
  // Only the top-level _metadata is left out; the one below sub stays, and so does .git. The link
  // entry becomes a plain file holding its target as text, and the later dup_a replaces the
  // earlier.
  EXPECT_EQ(out.files, (std::map<std::string, std::string>{
                           {"manifest.json", "{}"},
                           {"b.js", "b"},
                           {"sub/_metadata/kept.json", "kept"},
                           {".git/HEAD", "ref"},
                           {"win/path.js", "w"},
                           {"link", "target/elsewhere"},
                           {"dup_a", "second"},
                       }));
  // The folder "a" is there because "a/../b.js" is walked step by step: "a" is made, then left
  // again, and b.js lands at the top.
  EXPECT_EQ(out.folders, (std::set<std::string>{"img", "a", "sub", "sub/_metadata", ".git", "win"}));

  // A real folder holds the same.
  TempDir temp;
  FolderWriter folder(temp / "dest");
  ASSERT_TRUE(walk(rename_in_zip(zip, "dup_b", "dup_a"), folder).ok());
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(temp / "dest")) {
    const std::string name = fs::relative(item.path(), temp / "dest").generic_string();
    // Has to come before is_directory, which follows links and would take a link to a folder for a
    // folder.
    ASSERT_FALSE(item.is_symlink()) << name;
    if (item.is_directory())
      folders.insert(name);
    else
      files[name] = read_bytes(item.path());
  }
  EXPECT_EQ(files, out.files);
  EXPECT_EQ(folders, out.folders);
}

// The message repeats the name exactly as stored, with backslashes and the NUL byte intact, not a
// cleaned form of it.
TEST(ExtractArchive, RefusesUnsafeNamesWithTheNameAsStored) {
  const struct {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"../evil.js", "../evil.js"},
      {"/etc/x", "/etc/x"},
      {"..\\x", "..\\x"},
      {"C:/x.js", "C:/x.js"},
      {std::string("a\0b.js", 6), std::string("a\0b.js", 6)},
      {"a/..", "a/.."},
  };
  for (const auto& c : cases) {
    // The zip is first made with a harmless name of the same length. Swapping in the stored name
    // then moves no bytes, so "../evil.js" replaces ten letters q and no header needs adjusting.
    const std::string placeholder(c.stored.size(), 'q');
    const std::string zip = rename_in_zip(make_zip({{"ok.js", "1"}, {placeholder, "x"}}), placeholder, c.stored);
    MemoryWriter out;
    const Status status = walk(zip, out);
    ASSERT_FALSE(status) << c.shown;
    EXPECT_EQ(status.message(), "gói tiện ích chứa đường dẫn không hợp lệ: " + c.shown);
    // Names are judged as the walk reaches them, so the entry before the refused one has already
    // been written. A caller must expect partial output after a failure.
    EXPECT_TRUE(out.files.contains("ok.js"));
  }
}

TEST(ExtractArchive, RefusesEntriesItCannotReadSafely) {
  const std::string plain = make_zip({{"a.js", std::string(100, 'a')}});
  const std::size_t central = zip_header(plain, kCentral, 0);
  const std::size_t local = zip_header(plain, kLocal, 0);
  const struct {
    const char* what;
    std::uint16_t method;
  } methods[] = {{"bzip2", 12}, {"lzma", 14}, {"zstd", 93}, {"xz", 95}, {"shrink", 1}};
  for (const auto& m : methods) {
    std::string zip = plain;
    // Changed in both headers, so that they agree and the method itself is what gets refused.
    patch(zip, central + kCentralMethod, m.method, 2);
    patch(zip, local + kLocalMethod, m.method, 2);
    MemoryWriter out;
    const Status status = walk(zip, out);
    ASSERT_FALSE(status) << m.what;
    EXPECT_EQ(status.message(), "gói tiện ích bị hỏng: Compression method not supported") << m.what;
    EXPECT_TRUE(out.files.empty()) << m.what;
  }
  // Flagged as encrypted in both headers.
  std::string encrypted = plain;
  patch(encrypted, central + 8, 1, 2);
  patch(encrypted, local + 6, 1, 2);
  MemoryWriter out;
  const Status status = walk(encrypted, out);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.message(), "gói tiện ích bị hỏng: Encryption method not supported");

  // Local headers: a wrong signature, a name running past the end, an
  // offset past the end.
  std::string bad_signature = plain;
  // Overwrites the third byte of the four-byte local signature.
  bad_signature[local + 2] = 'X';
  std::string long_name = plain;
  // 0xFFFF claims a name of 65,535 bytes, far more than this small archive holds.
  patch(long_name, local + 26, 0xFFFF, 2);
  std::string far_offset = plain;
  patch(far_offset, central + 42, plain.size() + 10, 4);
  for (const std::string& zip : {bad_signature, long_name, far_offset}) {
    const Status local_status = walk(zip, out);
    ASSERT_FALSE(local_status);
    // Only the prefix is compared, which leaves the wording for each of the three faults open.
    EXPECT_TRUE(local_status.message().starts_with("gói tiện ích bị hỏng: ")) << local_status.message();
  }
}

// The entries here are really encrypted by libzip, whereas the test above only sets the flag. Both
// must end in the same message.
TEST(ExtractArchive, ArchiveLibraryEncryptionIsRefusedToo) {
  for (const zip_uint16_t method : {ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_256}) {
    // A libzip built without this method cannot make the entry, so that round is skipped.
    if (!zip_encryption_method_supported(method, 1)) continue;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive gives up its reference to the source. This extra one keeps the buffer
    // alive so that the finished bytes can be read back, and zip_source_free below releases it.
    zip_source_keep(memory);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    static const char data[] = "secret";
    // The size leaves out the closing NUL. The data is read only when zip_close writes the
    // archive, so it must still exist then.
    const zip_int64_t index = zip_file_add(archive, "a.js", zip_source_buffer(archive, data, sizeof data - 1, 0), 0);
    ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), method, "pw"), 0);
    ASSERT_EQ(zip_close(archive), 0);
    ASSERT_EQ(zip_source_open(memory), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    ASSERT_EQ(zip_source_stat(memory, &stat), 0);
    std::string bytes(stat.size, '\0');
    zip_source_read(memory, bytes.data(), bytes.size());
    zip_source_close(memory);
    zip_source_free(memory);
    MemoryWriter out;
    const Status status = walk(bytes, out);
    ASSERT_FALSE(status) << method;
    EXPECT_EQ(status.message(), "gói tiện ích bị hỏng: Encryption method not supported") << method;
  }
}

TEST(ExtractArchive, ReadErrorsFailWithTheirOwnText) {
  // Stored without compression, so the text appears as it is in the zip and can be found and
  // changed there.
  std::string zip = make_zip({{"a.js", "hello world", ZIP_CM_STORE}});
  // "jello world" has the same length, so only the checksum fails to match.
  zip[zip.find("hello")] = 'j';
  MemoryWriter out;
  const Status status = walk(zip, out);
  ASSERT_FALSE(status);
  // An error while reading the data comes through without the prefix that damaged headers get.
  EXPECT_EQ(status.message(), "CRC error");

  MemoryWriter none;
  // It begins like a local header but has no central directory, so it cannot be opened and prepare
  // is never reached.
  const Status unreadable = walk("PK\x03\x04 and nothing else", none);
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.message().starts_with("gói tiện ích không đọc được: ")) << unreadable.message();
  EXPECT_FALSE(none.prepared);
}

TEST(ExtractArchive, EntryCountLimit) {
  std::vector<ZipEntry> entries;
  // Empty entries keep the byte total at zero, so the count alone decides.
  for (int i = 0; i < 20'000; ++i) entries.push_back({"f" + std::to_string(i), "", ZIP_CM_STORE});
  CountingWriter exact;
  ASSERT_TRUE(walk(make_zip(entries), exact).ok());
  EXPECT_EQ(exact.files, 20'000u);

  // Entry 20,001 is one too many, and the refusal comes before prepare.
  entries.push_back({"one-more", "", ZIP_CM_STORE});
  CountingWriter over;
  const Status status = walk(make_zip(entries), over);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.message(), "gói tiện ích có quá nhiều file");
  EXPECT_FALSE(over.prepared);
}

TEST(ExtractArchive, ByteLimitOverWhatIsWritten) {
  // Four entries of 104,857,600 bytes add up to exactly 419,430,400, which is still allowed; the
  // single "x" added later makes it 419,430,401.
  const std::string zeros(419'430'400 / 4, '\0');
  std::vector<ZipEntry> entries(4, ZipEntry{"", zeros});
  for (int i = 0; i < 4; ++i) entries[static_cast<std::size_t>(i)].name = "z" + std::to_string(i);
  CountingWriter exact;
  ASSERT_TRUE(walk(make_zip(entries), exact).ok());
  EXPECT_EQ(exact.bytes, 419'430'400u);

  entries.push_back({"one-more-byte", "x"});
  CountingWriter over;
  const Status status = walk(make_zip(entries), over);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.message(), "gói tiện ích quá lớn");
}

TEST(ExtractArchive, DeclaredSizesOverTheLimitFailBeforeTheDestinationExists) {
  // Two entries whose directory claims 400 MiB and one byte, without the
  // data: nothing may be made.
  std::string zip = make_zip({{"a.js", "a", ZIP_CM_STORE}, {"b.js", "b", ZIP_CM_STORE}});
  // With the one byte b.js declares, the sum is 419,430,401. Few real bytes are present, so the
  // refusal can come only from the declared sizes.
  patch(zip, zip_header(zip, kCentral, 0) + kCentralUncompressed, 419'430'400, 4);
  TempDir temp;
  FolderWriter out(temp / "dest");
  const Status status = walk(zip, out);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.message(), "gói tiện ích quá lớn");
  EXPECT_FALSE(fs::exists(temp / "dest"));
}

TEST(ExtractArchive, AnEntryYieldingMoreThanItDeclaredFails) {
  std::string zip = make_zip({{"a.js", std::string(200'000, 'a')}});
  // Both headers now claim 10 bytes while the data unpacks to 200,000.
  patch(zip, zip_header(zip, kCentral, 0) + kCentralUncompressed, 10, 4);
  patch(zip, zip_header(zip, kLocal, 0) + kLocalUncompressed, 10, 4);
  CountingWriter out;
  const Status status = walk(zip, out);
  ASSERT_FALSE(status);
  EXPECT_TRUE(status.message().starts_with("gói tiện ích bị hỏng")) << status.message();
  // No more than the declared size may reach the writer, even though the walk fails.
  EXPECT_LE(out.bytes, 10u);
}

TEST(ExtractArchive, NothingIsWrittenThroughLinks) {
  TempDir temp;
  const fs::path outside = temp / "outside";
  fs::create_directories(outside);
  write_bytes(outside / "owned", "original");
  const std::string target = outside.string();

  // An entry stored as a link to the outside folder, then a file below it.
  const std::string zip = make_zip({{"a", target, ZIP_CM_STORE, S_IFLNK | 0777}, {"a/owned", "replaced"}});
  FolderWriter out(temp / "dest");
  const Status status = walk(zip, out);
  // "a" was written as a regular file holding the target text, so "a/owned" finds no folder to go
  // into and the walk fails.
  EXPECT_FALSE(status);
  EXPECT_FALSE(fs::is_symlink(temp / "dest" / "a"));
  EXPECT_EQ(read_bytes(temp / "dest" / "a"), target);

  // A link already in the destination is not followed either.
  fs::create_directories(temp / "dest2");
  fs::create_directory_symlink(outside, temp / "dest2" / "b");
  fs::create_symlink(outside / "owned", temp / "dest2" / "c");
  // An existing file below a linked folder, a new folder to be made below it, and a file that is
  // itself a link.
  for (const char* name : {"b/owned", "b/new/x", "c"}) {
    FolderWriter again(temp / "dest2");
    EXPECT_FALSE(walk(make_zip({{name, "replaced"}}), again)) << name;
  }
  EXPECT_EQ(read_bytes(outside / "owned"), "original");
  // The content check would miss additions; the count shows that "new" was not created outside.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

TEST(ExtractArchive, FilesAreRegularWithTheUsualMode) {
  // Pins the umask so that the expected mode does not depend on the environment running the test.
  const ScopedUmask mask(022);
  TempDir temp;
  FolderWriter out(temp / "x" / "dest");
  ASSERT_TRUE(walk(make_zip({{"bin/run.sh", "#!/bin/sh", ZIP_CM_DEFLATE, S_IFREG | 0755}}), out).ok());
  struct stat info {};
  // lstat does not follow links, so a link in place of the file would fail the check below.
  ASSERT_EQ(::lstat((temp / "x" / "dest" / "bin" / "run.sh").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The 0755 stored in the archive is not carried over; the execute bits are gone.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace orvel::extensions
