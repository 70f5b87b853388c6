#pragma once
// The check and repair of the whole archive: orphan rows deleted, dangling references cleared, known defects
// mended, groups and ownership periods rebuilt.

namespace vornbase {
class clsString;
}

// Runs the preparation and the thirteen steps, each step in one transaction: a failing work undoes its step, is
// named in the progress log and the later steps run. The log's lines go to a new "CndvErr_" file of the temporary
// folder (its name in fileErrori; nothing written with an empty log). True when every step succeeded.
bool VerificaArchivio(vornbase::clsString* fileErrori = nullptr);
