#pragma once
// The operator and value prompts, the stored form of operators' passwords and the password change.
#include "VornBase/clsString.h"

// The operator dialog: name (in/out), stored form of name and password (out), password (in/out), password-only
// flag, label of the name. True when confirmed; a cancel gives the name back as it was and empties the rest.
bool ChiediOperatore(vornbase::clsString& nome, vornbase::clsString& codifica, vornbase::clsString& password,
                     bool soloPassword, const vornbase::clsString& etichetta);
// The value dialog: the text confirmed (typed or one of the proposals separated by carriage returns); empty when
// cancelled.
vornbase::clsString ChiediValore(const vornbase::clsString& titolo, const vornbase::clsString& prompt,
                                 const vornbase::clsString& proposte);

// The stored form of an operator's password: a salted slow hash of name and password, new salt each time.
vornbase::clsString CodificaPasswordOperatore(const vornbase::clsString& nome, const vornbase::clsString& password);
// Whether the password matches the stored form: an empty one takes only the empty password; an old digest (the
// key from the setting "ChiavePasswordOperatori") is recognised and `riscrivere` set, so that the caller stores
// the new form.
bool VerificaPasswordOperatore(const vornbase::clsString& registrata, const vornbase::clsString& nome,
                               const vornbase::clsString& password, bool& riscrivere);
// The old digest: 32 upper-case hexadecimal digits of the scrambled name, tab and password.
vornbase::clsString CodificaPasswordLegacy(const vornbase::clsString& nome, const vornbase::clsString& password);
// The logged-in operator changes his own password, asked twice; true when the new one was stored.
bool CambiaPasswordOperatore();
