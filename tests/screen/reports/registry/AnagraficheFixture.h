#pragma once
// Condominium 1 with its year 2026, the preview installed in the print factory with the registry and meeting
// reports, answers for the period dialog, the list pickers and the input boxes.
#include "StampeFixture.h"

#include <string>
#include <vector>

namespace anagrafiche::test {

class AnagraficheTest : public stampe::test::StampeTest {
protected:
    void SetUp() override;
    void Archivio(db::TADOConnection& connessione) override;

    // A person of condominium 1 with its order, standing and residence.
    void Persona(int id, const std::string& nome, int ordine, int residente = 1, const std::string& cf = "");
    // A unit of condominium 1.
    void Unita(int id, const std::string& interno, int ordine);
    // A holding of the unit from `dal` to `al` ("null" for none), dates as 'yyyy-mm-dd'.
    void Subentro(int id, int idUnita, const std::string& dal, const std::string& al, int proprietario,
                  int affittuario = 0, int usufruttuario = 0);

    // The next period dialog answers these dates ("dd/mm/yyyy"); empty cancels it.
    static void Periodo(const std::string& dal, const std::string& al);
    // The next list picker chooses that position; a negative one cancels it.
    static void Voce(int posizione);
    // The next input box answers that text.
    void Risposta(const std::string& testo);

    std::vector<std::string> Domande;
};

}  // namespace anagrafiche::test
