/*
 * Keeps the written tree as a set of folder paths and a map of file contents. prepare() must come
 * first, or walk fails. walk records each folder it enters and refuses a path held by a file, and
 * create_file refuses one held by a folder, so these methods give no path both roles.
 */
#include "core/extensions/memory_writer.h"

#include <vector>

namespace orvel::extensions {
namespace {

class StringFileOut final : public FileOut {
 public:
  explicit StringFileOut(std::string& content) : content_(content) {}
  Status write(std::string_view bytes) override {
    content_.append(bytes);
    return {};
  }
  Status finish() override { return {}; }

 private:
  // Refers to the string inside the writer's map, so the writer must outlive this object. std::map
  // does not move its elements, so adding files leaves the reference valid.
  std::string& content_;
};

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += out.empty() ? part : "/" + part;
  return out;
}

}  // namespace

Status MemoryWriter::prepare() {
  prepared = true;
  return {};
}

Result<std::string> MemoryWriter::walk(std::span<const std::string> steps) {
  if (!prepared) return fail("the top folder was not made");
  std::vector<std::string> at;
  for (const std::string& step : steps) {
    if (step == "..") {
      // Steps "a", "..", "b" record both a and b and return "b"; at the top ".." does nothing.
      if (!at.empty()) at.pop_back();
      continue;
    }
    at.push_back(step);
    const std::string path = joined(at);
    if (files.contains(path)) return fail(path + ": Not a directory");
    folders.insert(path);
  }
  return joined(at);
}

Status MemoryWriter::make_folder(std::span<const std::string> steps) {
  auto done = walk(steps);
  if (!done) return done.error();
  return {};
}

Result<std::unique_ptr<FileOut>> MemoryWriter::create_file(std::span<const std::string> folder,
                                                           const std::string& name) {
  auto parent = walk(folder);
  if (!parent) return parent.error();
  const std::string path = parent->empty() ? name : *parent + "/" + name;
  if (folders.contains(path)) return fail(path + ": Is a directory");
  std::string& content = files[path];
  // An existing file's old text is still here, and it is dropped as truncation would do.
  content.clear();
  return std::unique_ptr<FileOut>(std::make_unique<StringFileOut>(content));
}

}  // namespace orvel::extensions
