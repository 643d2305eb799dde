// What a view knows of the downloads its page starts: whether the user's
// own input led to one, and those that wait for the user's answer.

#include "platform/gtk/downloads.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

void ViewImpl::hold_download(WebKitDownload* download) {
  held_downloads_.push_back(Ref<WebKitDownload>::share(download));
}

void ViewImpl::settle_held_downloads(bool go) {
  std::vector<Ref<WebKitDownload>> held = std::exchange(held_downloads_, {});
  for (const auto& download : held) go ? resume_download(download.get()) : refuse_download(download.get());
}

}  // namespace orvel::platform::gtk
