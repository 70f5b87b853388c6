#pragma once
// The right each command of the main window needs, in one table: the keyword of the operators' rights list and
// whether the command writes. A command that opens a form is checked again by the form's own keyword.
#include <cstddef>

struct DirittoComando {
    const char* Comando;
    const char* Parola;
    bool Scrive;
};

const DirittoComando* ElencoDirittiComandi(std::size_t& numero);
// The line of the command; null when it needs no right of its own.
const DirittoComando* CercaDirittoComando(const char* comando);
// True when the operator may run the command: a right that allows writing for one that writes, at least reading
// for the others. Otherwise says "Non sei abilitato all'uso di" the keyword and gives false.
bool ComandoConsentito(const char* comando);
