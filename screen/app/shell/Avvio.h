#pragma once
// The entry of the main program: it hands over to the set-up tool when Shift is held, or completes the settings on
// a first start itself, then creates the engine, the main window and the data modules, and runs the message loop.
namespace vcl {
class TApplication;
}

// Always 0. The name and the factories' registrations are the caller's, before the call.
int WinMain(vcl::TApplication& app);
// The program's answers for the archive upgrade: dialogs through the program's boxes, the main window, the
// program folder, the business routines the steps call.
void InstallaServiziAggiornamento();
