/*
 * Ties WebKit's compiled content filters, and the store they are kept in, to the lifetime of C++
 * objects.
 */
#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/glib_util.h"
#include "platform/platform.h"

namespace orvel::platform::gtk {

// Owns one reference to the filter: the constructor adopts the caller's without adding one, and
// the destructor gives it back. Copying is deleted because two copies would release the same
// reference twice.
struct RuleListImpl final : RuleList {
  explicit RuleListImpl(WebKitUserContentFilter* f) : filter(f) {}
  ~RuleListImpl() override { webkit_user_content_filter_unref(filter); }
  RuleListImpl(const RuleListImpl&) = delete;
  RuleListImpl& operator=(const RuleListImpl&) = delete;
  WebKitUserContentFilter* filter;
};

// The engine's compiled rule store in a folder.
class RuleStoreImpl final : public RuleStore {
 public:
  explicit RuleStoreImpl(const std::string& folder);

  void compile(const std::string& id, const std::string& json, Done done) override;
  void lookup(const std::string& id, Done done) override;
  void identifiers(std::function<void(std::optional<std::vector<std::string>> ids)> done) override;
  void remove(const std::string& id, std::function<void(std::string error)> done) override;

 private:
  // Operations under way hold references of their own, so this object may go before they complete.
  Ref<WebKitUserContentFilterStore> store_;
};

}  // namespace orvel::platform::gtk
