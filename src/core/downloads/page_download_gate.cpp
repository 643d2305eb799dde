/*
 * Rules on each download in a fixed order: a user gesture wins outright, then a stored answer for
 * the site, then the view's one free download, and otherwise the site's question holds it. answer
 * and forget_view close the questions that decide opened.
 */
#include "core/downloads/page_download_gate.h"

#include <algorithm>
#include <iterator>

namespace orvel::downloads {

PageDownloadDecision PageDownloadGate::decide(uint64_t view, const std::string& site, bool gesture) {
  using enum PageDownloadVerdict;
  if (gesture) {
    spent_[view] = site;
    return {.verdict = Go};
  }
  if (auto known = answers_.find(site); known != answers_.end()) return {.verdict = known->second ? Go : Refuse};
  if (auto spent = spent_.find(view); spent == spent_.end() || spent->second != site) {
    spent_[view] = site;
    return {.verdict = Go};
  }
  // Read before the next line, whose operator[] creates the question; only the download that opens
  // it gets ask.
  const bool ask = !questions_.contains(site);
  Question& question = questions_[site];
  if (question.held >= kHeldPerSite) return {.verdict = Refuse};
  // held counts downloads while views lists each view once: three from view 7 give held 3 and one
  // entry, and a fourth is refused.
  ++question.held;
  if (std::find(question.views.begin(), question.views.end(), view) == question.views.end())
    question.views.push_back(view);
  return {.verdict = Hold, .ask = ask};
}

std::vector<uint64_t> PageDownloadGate::answer(const std::string& site, bool allow) {
  answers_[site] = allow;
  auto open = questions_.find(site);
  if (open == questions_.end()) return {};
  std::vector<uint64_t> views = std::move(open->second.views);
  questions_.erase(open);
  return views;
}

// A question that no view waits on any more is shown nowhere: the next
// page of its site that downloads by itself asks it again.
void PageDownloadGate::forget_view(uint64_t view) {
  spent_.erase(view);
  for (auto open = questions_.begin(); open != questions_.end();) {
    std::erase(open->second.views, view);
    open = open->second.views.empty() ? questions_.erase(open) : std::next(open);
  }
}

}  // namespace orvel::downloads
