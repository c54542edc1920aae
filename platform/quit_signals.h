#pragma once

#include <functional>

namespace platform {

// Turns SIGTERM and SIGINT (the system's polite "please close") into a call on the
// user-interface thread, so the program closes as if the user had closed its window.
// Call once, after the application object exists.
void onQuitSignal(std::function<void()> handler);

}  // namespace platform
