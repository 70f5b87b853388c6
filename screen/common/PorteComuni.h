#pragma once
// The windows of the engine's messages, waits, status area, plain dialogs and application object: installed once at
// start by every program and test that shows windows.

namespace condavero {

void InstallaPorteComuni();

}  // namespace condavero
