#pragma once

#include <functional>

// What the three setup programs share: they have no window of their own, report trouble only by
// message box and set no exit code.
namespace companions {

// Runs a setup program's start routine. With a desktop the message boxes are real ones; without
// one (an installer running from a script) each message is printed on standard error and
// answered with OK, or Cancel where Cancel is offered. An error the start routine does not trap
// ends the program with its run-time error message. `widgets` false runs without any toolkit
// window support at all.
int runCompanion(int argc, char** argv, bool widgets, const std::function<void()>& start);

} // namespace companions
