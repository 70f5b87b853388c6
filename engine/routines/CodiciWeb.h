#pragma once
// The persons' web codes and passwords, and the document to publish on the portal.
#include "engine/VornBase/clsString.h"

// The characters a code or password of the kind draws from: 1 digits 1-9, 2 consonants, 3 both without the
// look-alikes; kind 0 (the fiscal code as code) draws its passwords from kind 3's. Empty for any other kind.
std::string AlfabetoCodiciWeb(int tipo);
// "U" and five characters of the kind, "P" and seven: each character drawn at random from the alphabet.
vornbase::clsString CodiceWebCasuale(int tipo);
vornbase::clsString PasswordWebCasuale(int tipo);
// Gives every person of the condominium (0: all) without a web code or password both, of the kind the user picks;
// a code never repeats one already given. False when nothing was written (no such person, no kind, a failure).
bool GeneraCodiciWeb(int idCondominio);
// The document file, its title and note (in capitals) and the portal section; false when cancelled.
bool ChiediDocumentoWeb(vornbase::clsString& file, vornbase::clsString& titolo, vornbase::clsString& nota,
                        int& idSezione);
