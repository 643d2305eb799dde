#pragma once

// The loop's services as the browser runs them: application events go to
// their dispatcher and the batch-end notice to the periodic tick, with the
// window operations the commands call.

#include "win/cmd/app_services.h"
#include "win/mod/loop_services.h"

namespace orvel::win {

class BrowserLoop final : public LoopServices {
 public:
  CommandServices& commands() override { return commands_; }
  void user_event(App& app, AppEvent&& event) override;
  void tick(App& app) override;

 private:
  AppCommandServices commands_;
};

}  // namespace orvel::win
