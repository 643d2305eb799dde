#include "win/cmd/task_commands.h"

#include "win/tasks/measurement.h"
#include "win/tasks/tab_stops.h"

namespace orvel::win {

// A page's request is answered to that page.
void handle_command(CommandEnv& env, const ipc::cmd::TasksRequest&) {
  std::optional<uint64_t> page;
  if (env.source.kind == ipc::IpcSource::Kind::Page) page = env.source.tab;
  request_tasks(env.app, page);
}

void handle_command(CommandEnv& env, const ipc::cmd::TaskEndProcess& cmd) {
  end_task_process(env.app, cmd.pid);
}

// The dispatcher has made the tab's window the active one.
void handle_command(CommandEnv& env, const ipc::cmd::StopTab& cmd) {
  env.services.close_popup(env.app);
  stop_tab(env.app, cmd.id, cmd.reload.value_or(false));
}

}  // namespace orvel::win
