// The home screen's children end without staying behind as zombies: the application instances it opened and
// whatever it inherited from the shell that started it (`./dev run` starts the daemon, then becomes the home
// screen). Without this, a finished child keeps its pid, and a later "is it still running?" says yes.
#pragma once

namespace springboard {

// From now on every child that ends is reaped on the main run loop. Those a caller waits for by pid on that
// thread (a command the shell runs, the launcher's check of its application) are reaped by that caller
// first, since the loop cannot run meanwhile; the launcher takes a child the loop reaped as ended.
void reapEndedChildren();

}  // namespace springboard
