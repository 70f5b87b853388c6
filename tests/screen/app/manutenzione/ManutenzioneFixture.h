#pragma once
#include "ArchivioFixture.h"

#include <QString>

#include <string>
#include <vector>

class TfrmManutenzioneArchivi;

namespace manutenzione::test {

// Condominium 1 "Primo" with year 2 "Esercizio 2025" (accounts 3 "Ordinaria" and 4 "Straordinaria"), chapters 10
// "Pulizie" (U), 11 "Quote" (E), 12 "Diviso" (M), persons 70 and 71, units 80 and 81; condominium 5 "Secondo" with
// person 75 and unit 85. The current account is 3.
class ManutenzioneTest : public contesto::test::ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    ManutenzioneTest() { ArchivioSubito = true; }
    void SetUp() override;
    void TearDown() override;
    void Archivio(const std::vector<std::string>& altro = {});
    // The form through the factory.
    TfrmManutenzioneArchivi* Apri();
    // Answers the next question or message with the result; its text goes into Domande.
    void Rispondi(int risultato = 1);
    // Answers the next input box with the text typed (or cancels it with an empty optional text).
    void Digita(const QString& testo, bool conferma = true);
    // Answers the next file dialog with that file; an empty name cancels it.
    void File(const QString& nome);
    // An actual entry written straight into the archive; its id.
    int Movimento(int capitolo, const char* importo, int numero, int gestione = 3, int derivato = 0);

    std::vector<std::string> Domande;
    std::vector<std::string> Aperti;
};

}  // namespace manutenzione::test
