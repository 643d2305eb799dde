/*
 * Checks which kind of sender a command came from before passing it to the time-limit code, and
 * sends replies only to the tab that asked.
 */
#include "win/cmd/limit_commands.h"

#include "win/app/page_post.h"
#include "win/limits/limit_settings.h"

namespace orvel::win {
namespace {

using Kind = ipc::IpcSource::Kind;

constexpr const char* kBadSite = "Địa chỉ trang web chưa đúng — ví dụ: youtube.com";

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::LimitAction& cmd) {
  if (env.source.kind != Kind::Popup) return;
  // Closed before the action runs, so a popup that the action itself opened would not be closed by
  // this call.
  env.services.close_popup(env.app);
  run_limit_action(env.app, cmd.action, cmd.host);
}

void handle_command(CommandEnv& env, const ipc::cmd::LimitSet& cmd) {
  if (env.source.kind != Kind::Page) return;
  // A limit that is accepted gets no reply from here.
  if (!set_time_limit(env.app, cmd.host, cmd.minutes))
    post_to_page(env.app, env.source.tab, json::Value{{"type", "toast"}, {"text", kBadSite}});
}

void handle_command(CommandEnv& env, const ipc::cmd::LimitRemove& cmd) {
  if (env.source.kind != Kind::Page) return;
  remove_time_limit(env.app, cmd.host);
}

void handle_command(CommandEnv& env, const ipc::cmd::UsageRequest&) {
  if (env.source.kind != Kind::Page) return;
  post_to_page(env.app, env.source.tab, usage_json(env.app));
}

}  // namespace orvel::win
