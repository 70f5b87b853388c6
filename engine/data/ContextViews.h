#pragma once
// The views that filter the big tables by the current context kept on the connection, and the program's build
// number.

namespace vornbase {
class clsString;
}

// Drops and creates the eleven context views.
void CreaVisteContesto();
// Drops the context views, as a change of their tables' column types needs on PostgreSQL.
void EliminaVisteContesto();
vornbase::clsString VersioneProgramma();
