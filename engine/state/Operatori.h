#pragma once
// The stored form of operators' passwords and the password change; with them, the operator and value prompts.
#include "engine/common/Domande.h"

#include "engine/VornBase/clsString.h"

#include <optional>
#include <string_view>

// The rounds of the stored form: those it is written with, and the most one may name.
inline constexpr int kIterazioni = 120000;
inline constexpr int kIterazioniMassime = 10'000'000;

// The stored form of an operator's password: a salted slow hash of name and password, new salt each time.
vornbase::clsString CodificaPasswordOperatore(const vornbase::clsString& nome, const vornbase::clsString& password,
                                              int iterazioni = kIterazioni);
// The rounds a stored form names ("$pbkdf2-sha256$<rounds>$<salt>$<hash>"), digits read whole from 1 to
// kIterazioniMassime; none for any other text, which then matches no password.
std::optional<int> IterazioniRegistrate(std::string_view registrata);
// Whether the password matches the stored form: an empty one takes only the empty password; an old digest (the
// key from the setting "ChiavePasswordOperatori") is recognised and `riscrivere` set, so that the caller stores
// the new form.
[[nodiscard]] bool VerificaPasswordOperatore(const vornbase::clsString& registrata, const vornbase::clsString& nome,
                                             const vornbase::clsString& password, bool& riscrivere);
// The old digest: 32 upper-case hexadecimal digits of the scrambled name, tab and password.
vornbase::clsString CodificaPasswordLegacy(const vornbase::clsString& nome, const vornbase::clsString& password);
// The logged-in operator changes his own password, asked twice; true when the new one was stored.
bool CambiaPasswordOperatore();
