#pragma once

// A file system that refuses locks (some network file systems do): flock() fails with
// ENOLCK in the calling process and in every program it starts from then on. A seccomp
// filter does it, so it is for a child process only: the test process itself keeps its locks.

namespace testsupport {

// Makes every later flock() of the calling process fail with ENOLCK. Async-signal-safe:
// for a forked child before it runs the program. False when the system allows no filter.
bool refuseFileLocks();

// Whether refuseFileLocks() works here (tried in a child).
bool fileLocksCanBeRefused();

}  // namespace testsupport
