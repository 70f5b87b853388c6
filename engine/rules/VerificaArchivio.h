#pragma once
// The check and repair of the whole archive: orphan rows deleted, dangling references cleared, known defects
// mended, groups and ownership periods rebuilt.

#include <vector>

namespace vornbase {
class clsString;
}

// D deletes the rows whose reference (null read as 0) matches no parent row, N the same among non-null references,
// C sets such references to null.
enum class GenereControllo { D, N, C };

struct ControlloArchivio {
    const char* Tabella;
    const char* Chiave;
    const char* Riferimento;
    const char* Padre;
    const char* ColonnaPadre;  // null: named as the reference
    GenereControllo Genere;
};

// The checks in the order they run; check n is the n-th.
const std::vector<ControlloArchivio>& ControlliArchivio();

// Runs the preparation and the thirteen steps, each step in one transaction: a failing work undoes its step, is
// named in the progress log and the later steps run. The log's lines go to a new "CndvErr_" file of the temporary
// folder (its name in fileErrori; nothing written with an empty log). True when every step succeeded. While it runs
// the archive's log holds a row that says so; the row goes when the check ends.
[[nodiscard]] bool VerificaArchivio(vornbase::clsString* fileErrori = nullptr);

// At a start: a check that ended half-way (killed, a crash, a lost connection) left its row in the log; the row is
// marked as interrupted, where it stays, and the user is told once. True when there was one.
bool AnnotaVerificaInterrotta();
