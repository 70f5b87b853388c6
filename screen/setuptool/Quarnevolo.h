#pragma once
// The entry routine of the set-up tool.
#include <string>
#include <vector>

namespace vcl {
class TApplication;
}

// Titles the application "Quarnevolo", makes the main form and the question dialog and runs the message loop
// until the main form closes; the words are the command line without the program's name. Returns 0.
int QuarnevoloMain(vcl::TApplication& app, const std::vector<std::string>& argomenti);
