#pragma once
// The commands of the main window: name, caption, hint, shortcut and what they open; and the main menu.
#include <cstddef>

enum class GenereComando {
    Form,         // opens the form named by Destinazione
    Stampa,       // opens the report named by Destinazione
    FormEStampa,  // opens the form Destinazione, then the report Stampa, whatever the form factory did
    Proprio,      // a handler of the main window
};

struct Comando {
    const char* Nome;
    const char* Caption;
    // The text of its menu items when it differs from the caption.
    const char* CaptionMenu;
    const char* Hint;
    const char* Scorciatoia;
    GenereComando Genere;
    const char* Destinazione;
    const char* Stampa;
    // Its menu items exist but are not visible.
    bool Nascosto;
};

// One line of the main menu: a top-level menu or sub-menu (Sottomenu, Testo its caption), a separator ("-"), or
// the command named Testo. A line belongs to the last menu above it with a lower level.
struct VoceMenu {
    int Livello;
    const char* Testo;
    bool Sottomenu;
};

const Comando* ElencoComandi(std::size_t& numero);
const Comando* CercaComando(const char* nome);
const VoceMenu* ElencoMenu(std::size_t& numero);
