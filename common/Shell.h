#pragma once
// The system shell's default verb.

namespace vornbase {
class clsString;
}

namespace condavero {

// Opens the file or folder with the desktop's default program; a failure is ignored.
void ApriConShell(const vornbase::clsString& path);

}  // namespace condavero
