#pragma once

#include "win/run.h"

namespace orvel {

// The whole life of the process from its command line: logging and crash
// reports first, then the start-up options, the hand-over to a browser
// already running, or the browser itself. The exit status.
int process_main(int argc, char** argv, const PlatformFactory& make_platform);

}  // namespace orvel
