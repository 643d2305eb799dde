#include "win/cmd/news_command.h"

#include "win/app/news_updates.h"
#include "win/app/page_post.h"

namespace orvel::win {

// Kept news answers a page at once; otherwise the page hears from the
// refresh when its list arrives.
void handle_command(CommandEnv& env, const ipc::cmd::NewsRequest& cmd) {
  const auto items = fetch_news(env.app, cmd.force.value_or(false));
  if (items && env.source.kind == ipc::IpcSource::Kind::Page)
    post_to_page(env.app, env.source.tab, news_message(*items));
}

}  // namespace orvel::win
