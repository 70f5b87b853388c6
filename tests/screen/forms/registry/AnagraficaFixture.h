#pragma once
// The condominium of the allocation forms' tests ("Condominio Fiore", four persons each owning one of four units)
// plus what the registry cards need: a second condominium with a unit held by a person of its own, unit 1 held in
// three periods, a cadastral row of unit 1, a co-person of Rossi and two ceased persons holding periods of unit 2.
#include "CapitoliFixture.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace anagrafica::test {

class AnagraficaTest : public ripartizione::test::RipartizioneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the next question or input box: the result, and for an input box the text typed; records the text.
    void Rispondi(int risultato, const QString& digitato = QString());
    // Answers the next information message (recording its text).
    void Messaggio();
    // Answers the next picker by choosing the row whose text contains `testo` (cancels when empty).
    void Scegli(const std::string& testo);
    // The SQL executed (and queries opened) while the work runs.
    std::vector<std::string> Tracciate(const std::function<void()>& lavoro, const std::string& tipo = "execute");
    std::string Data(int anno, int mese, int giorno);

    int idAltroCondominio = 0;
    int idAltraUnita = 0;
    int idAltraPersona = 0;
    int idCoPersona = 0;
    int idCessati[2] = {};
    int idSubentri[3] = {};
    std::vector<std::string> Domande;
};

}  // namespace anagrafica::test
