#pragma once

// The tab icons and snapshots the internal pages show, the pictures of
// link previews and the page sources the source page shows: the main
// thread and image workers replace them, the handler of the browser's own
// scheme reads them. Images are immutable once stored, so a reader holding
// one never sees it change.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvel::win {

class SharedImages {
 public:
  using Image = std::shared_ptr<const std::vector<uint8_t>>;

  void put_icon(uint64_t tab, Image image) { put(icons_, tab, std::move(image)); }
  void put_thumb(uint64_t tab, Image image) { put(thumbs_, tab, std::move(image)); }
  // A link preview's picture, as fetched: its kind is judged from its bytes
  // when it is served.
  void put_link(std::string key, Image image) { put(links_, std::move(key), std::move(image)); }
  // Drops a link preview's picture; its path answers "not found" from now on.
  void forget_link(const std::string& key) {
    std::lock_guard lock(mutex_);
    links_.erase(key);
  }
  // Drops the tab's icon and snapshot.
  void forget_tab(uint64_t tab) {
    std::lock_guard lock(mutex_);
    icons_.erase(tab);
    thumbs_.erase(tab);
  }
  // A number for a page source still to come; the oldest sources are let
  // go as new ones come, so only the latest few are kept.
  uint64_t reserve_source() {
    std::lock_guard lock(mutex_);
    return ++last_source_;
  }
  void put_source(uint64_t id, Image bytes) {
    std::lock_guard lock(mutex_);
    sources_[id] = std::move(bytes);
    while (sources_.size() > kKeptSources) sources_.erase(sources_.begin());
  }
  // None until the source has come (or once it was let go).
  Image source(uint64_t id) const { return get(sources_, id); }
  // None when the tab has no image of that kind.
  Image icon(uint64_t tab) const { return get(icons_, tab); }
  Image thumb(uint64_t tab) const { return get(thumbs_, tab); }
  Image link(const std::string& key) const { return get(links_, key); }

 private:
  template <class Key>
  void put(std::map<Key, Image, std::less<>>& map, Key key, Image image) {
    std::lock_guard lock(mutex_);
    map[std::move(key)] = std::move(image);
  }
  template <class Key>
  Image get(const std::map<Key, Image, std::less<>>& map, const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  }

  static constexpr size_t kKeptSources = 8;
  mutable std::mutex mutex_;
  uint64_t last_source_ = 0;
  std::map<uint64_t, Image, std::less<>> sources_;
  std::map<uint64_t, Image, std::less<>> icons_;
  std::map<uint64_t, Image, std::less<>> thumbs_;
  std::map<std::string, Image, std::less<>> links_;
};

}  // namespace orvel::win
