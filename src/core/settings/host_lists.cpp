#include "core/settings/host_lists.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace orvel {
namespace {

constexpr std::size_t kMaxSelectors = 200;
constexpr std::size_t kMaxSelectorBytes = 1000;

// Every leading "www." goes, byte for byte: "WWW." is not a prefix here.
std::string_view strip_www(std::string_view host) {
  while (host.starts_with("www.")) host.remove_prefix(4);
  return host;
}

// Bytes outside A to Z, including those of non-ASCII names, pass through unchanged.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The span refers to the list inside settings, so it must not be used after that list is changed
// or removed.
std::span<const std::string> hidden_elements_for_host(const Settings& settings, std::string_view host) {
  const auto it = settings.hidden_elements.find(std::string(strip_www(host)));
  if (it == settings.hidden_elements.end()) return {};
  return it->second;
}

bool host_in_shield_exceptions(const Settings& settings, std::string_view host) {
  const std::string_view key = strip_www(host);
  return std::find(settings.shield_exceptions.begin(), settings.shield_exceptions.end(), key) !=
         settings.shield_exceptions.end();
}

bool popups_allowed_for_host(const Settings& settings, std::string_view host) {
  return popups_allowed_for_host(settings.popup_allow, host);
}

bool popups_allowed_for_host(std::span<const std::string> popup_allow, std::string_view host) {
  const std::string_view key = strip_www(host);
  if (key.empty()) return false;
  return std::any_of(popup_allow.begin(), popup_allow.end(),
                     [&](const std::string& allowed) { return strip_www(allowed) == key; });
}

bool set_popups_allowed(Settings& settings, std::string_view host, bool allow) {
  std::string key = ascii_lower(strip_www(text::trim_unicode_space(host)));
  if (key.empty()) return false;
  // Removing first serves both cases: a refusal is simply the absence of an entry, and an
  // allowance ends up stored once.
  std::erase_if(settings.popup_allow, [&](const std::string& allowed) { return strip_www(allowed) == key; });
  if (allow) settings.popup_allow.push_back(std::move(key));
  return true;
}

bool add_hidden_element(Settings& settings, std::string_view host, std::string_view selector) {
  const std::string key = ascii_lower(strip_www(text::trim_unicode_space(host)));
  const std::string_view trimmed = text::trim_unicode_space(selector);
  if (key.empty() || trimmed.empty() || trimmed.size() > kMaxSelectorBytes) return false;
  // The lookup creates a missing entry, so the input is checked before it. A new list passes both
  // tests below and gets its selector, so no empty list is left behind.
  auto& list = settings.hidden_elements[key];
  if (list.size() >= kMaxSelectors || std::find(list.begin(), list.end(), trimmed) != list.end()) return false;
  list.emplace_back(trimmed);
  return true;
}

void remove_hidden_element(Settings& settings, std::string_view host, std::string_view selector) {
  const auto it = settings.hidden_elements.find(ascii_lower(strip_www(host)));
  if (it == settings.hidden_elements.end()) return;
  std::erase(it->second, selector);
  if (it->second.empty()) settings.hidden_elements.erase(it);
}

}  // namespace orvel
