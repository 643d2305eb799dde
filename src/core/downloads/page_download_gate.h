#pragma once

// Which downloads a page may start by itself. A page's first download goes
// ahead; a further one that it starts without a new click or key press of
// the user waits until the user says whether the page's site may download
// several files. The answer holds for the site until the browser quits and
// is never stored. A download the user clicked for always goes ahead, and
// counts as the page's one. Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvel::downloads {

enum class PageDownloadVerdict {
  Go,      // the download goes ahead now
  Hold,    // it waits, writing nothing, for the user's answer for its site
  Refuse,  // it is dropped: nothing is written
};

struct PageDownloadDecision {
  PageDownloadVerdict verdict = PageDownloadVerdict::Go;
  // The question for the site opens with this download: the user is to be asked now.
  bool ask = false;
};

class PageDownloadGate {
 public:
  // What waits for one question: a loop that starts a thousand downloads
  // keeps this many, the rest are dropped at once.
  static constexpr std::size_t kHeldPerSite = 3;

  // A download that the page shown in view `view`, of site `site`, started;
  // `gesture` when the user clicked or pressed a key in the view since the
  // view's last download.
  PageDownloadDecision decide(uint64_t view, const std::string& site, bool gesture);

  // The user's answer for `site`, kept for the run. The views whose
  // downloads waited for it, each once, in the order they first waited;
  // empty when no question was open.
  std::vector<uint64_t> answer(const std::string& site, bool allow);

  // Whether the user is being asked for `site`.
  bool asking(const std::string& site) const { return questions_.contains(site); }

  // The view is gone: its page's download no longer counts, and no question
  // waits on it; a question nothing waits on is closed unanswered.
  void forget_view(uint64_t view);

 private:
  struct Question {
    std::size_t held = 0;
    std::vector<uint64_t> views;
  };
  std::map<std::string, bool> answers_;
  // The site each view's page spent its one download on. A page of another
  // site in the view has its own; the same site's pages share it, so a
  // page cannot earn another by loading itself again.
  std::map<uint64_t, std::string> spent_;
  std::map<std::string, Question> questions_;
};

}  // namespace orvel::downloads
