#pragma once
// A group of radio buttons bound to no data: one item chosen, or none.
#include <vector>

class QGroupBox;

namespace vcl {
class TRadioButton;
}

namespace condavero {

struct Elemento;

struct OpzioniRadio {
    QGroupBox* gruppo = nullptr;
    std::vector<vcl::TRadioButton*> voci;
    // The index of the chosen item; -1 for none.
    int ItemIndex() const;
    // Chooses the item; an index outside the items leaves none chosen.
    void SetItemIndex(int indice);
};

// The group named `nome` in a form's description, its items laid in `colonne` columns, kept in `in` as made.
Elemento SceltaOpzioni(const char* nome, const char* titolo, std::vector<const char*> voci, int colonne,
                       OpzioniRadio& in);

}  // namespace condavero
