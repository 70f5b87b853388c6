#pragma once
// The views that filter the big tables by the current context kept on the connection, and the program's build
// number.

namespace vornbase {
class clsString;
}

// Drops and creates the eleven context views.
void CreaVisteContesto();
vornbase::clsString VersioneProgramma();
