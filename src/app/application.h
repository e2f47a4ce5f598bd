#pragma once

namespace dravnel {

// Builds and wires the desktop program, then runs it: installs the desktop platform, runs
// start-up (a failure is shown in a small window and ends the program with a non-zero code),
// creates the objects the views use and loads the main window.
//
// Hidden switches for tests and tools: --self-test loads every view, visits every route and
// exits non-zero on any warning; --screenshots=DIR walks the main states and saves a picture of
// each into DIR; --first-frame prints the time of the first frame and exits.
int runApplication(int& argc, char** argv);

} // namespace dravnel
