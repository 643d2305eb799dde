#pragma once

// The tab icons and snapshots the internal pages show: the main thread
// replaces them, the handler of the browser's own scheme reads them on its
// own thread. Images are immutable once stored, so a reader holding one
// never sees it change.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orvel::win {

class SharedImages {
 public:
  using Image = std::shared_ptr<const std::vector<uint8_t>>;

  void put_icon(uint64_t tab, Image image) { put(icons_, tab, std::move(image)); }
  void put_thumb(uint64_t tab, Image image) { put(thumbs_, tab, std::move(image)); }
  // None when the tab has no image of that kind.
  Image icon(uint64_t tab) const { return get(icons_, tab); }
  Image thumb(uint64_t tab) const { return get(thumbs_, tab); }

 private:
  void put(std::map<uint64_t, Image>& map, uint64_t tab, Image image) {
    std::lock_guard lock(mutex_);
    map[tab] = std::move(image);
  }
  Image get(const std::map<uint64_t, Image>& map, uint64_t tab) const {
    std::lock_guard lock(mutex_);
    auto it = map.find(tab);
    return it == map.end() ? nullptr : it->second;
  }

  mutable std::mutex mutex_;
  std::map<uint64_t, Image> icons_;
  std::map<uint64_t, Image> thumbs_;
};

}  // namespace orvel::win
