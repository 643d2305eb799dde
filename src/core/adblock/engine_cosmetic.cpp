// Element-hiding queries: the selectors of one page, and the generic
// selectors keyed by the class names and ids a page holds.
#include <algorithm>

#include "core/adblock/engine_data.h"
#include "core/adblock/filter.h"

namespace orvel::adblock {

namespace {

void sort_unique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

bool contains_sorted(const std::vector<std::string>& sorted, std::string_view s) {
  return std::binary_search(sorted.begin(), sorted.end(), s,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

// The document switches ("$generichide", "$elemhide", "$specifichide")
// that exception rules set for a page.
uint32_t page_switches(const Engine::Data& d, const Request& page) {
  uint32_t flags = 0;
  for_each_candidate(d, d.index[kIndexSwitch], page, [&](uint32_t k, int label) {
    const NetRecord& r = d.records[k];
    if (record_matches(d, r, page, label)) flags |= r.flags & kDocumentSwitches;
    return false;
  });
  return flags;
}

}  // namespace

PageCosmetics Engine::page_cosmetics(std::string_view page_url) const {
  PageCosmetics out;
  const Data& d = *d_;
  Request page;
  if (!page.assign(page_url, page_url, kTypeDocument, kMethodGet)) return out;
  uint32_t switches = page_switches(d, page);
  if (switches & kElemHide) {
    out.generichide = true;
    return out;
  }
  out.generichide = switches & kGenericHide;
  bool specific = !(switches & kSpecificHide);

  // Rules for this host: found through any of its label suffixes or entity
  // forms, then checked against all their conditions.
  std::vector<uint32_t> candidates;
  const HostHashes& hosts = page.source_hashes();
  for (uint8_t i = 0; i < hosts.count; ++i) {
    Run run = d.find(d.specific_table, host_bucket_key(hosts.hash[i]));
    candidates.insert(candidates.end(), d.specific_ids.begin() + run.begin, d.specific_ids.begin() + run.end);
  }
  if (!out.generichide) candidates.insert(candidates.end(), d.negated_only.begin(), d.negated_only.end());
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::vector<std::string> hide;
  for (uint32_t id : candidates) {
    const CosmeticRecord& r = d.specific[id];
    if (!conditions_hold(d.conditions.data() + r.domain_off, r.domain_count, hosts)) continue;
    if (r.exception) {
      out.exceptions.emplace_back(d.selector(r.selector));
    } else {
      hide.emplace_back(d.selector(r.selector));
    }
  }
  sort_unique(out.exceptions);
  if (!specific) hide.clear();
  if (!out.generichide)
    for (uint32_t id : d.generic) hide.emplace_back(d.selector(id));
  sort_unique(hide);
  out.hide.reserve(hide.size());
  for (auto& s : hide)
    if (!contains_sorted(out.exceptions, s)) out.hide.push_back(std::move(s));
  return out;
}

std::vector<std::string> Engine::class_id_selectors(const std::vector<std::string>& classes,
                                                    const std::vector<std::string>& ids,
                                                    const std::vector<std::string>& exceptions) const {
  const Data& d = *d_;
  std::vector<std::string> out;
  auto collect = [&](char kind, const std::vector<std::string>& names) {
    for (const auto& name : names) {
      Run run = d.find(d.class_table, class_key(kind, name));
      for (uint32_t k = run.begin; k < run.end; ++k) {
        std::string_view sel = d.selector(d.class_ids[k]);
        // Keys are hashes: the selector must really be this kind's name
        // (a loaded cache may hold any selector, even an empty one).
        if (sel.size() <= name.size() || sel.compare(1, name.size(), name) != 0) continue;
        if (std::find(exceptions.begin(), exceptions.end(), sel) != exceptions.end()) continue;
        out.emplace_back(sel);
      }
    }
  };
  collect('.', classes);
  collect('#', ids);
  sort_unique(out);
  return out;
}

}  // namespace orvel::adblock
