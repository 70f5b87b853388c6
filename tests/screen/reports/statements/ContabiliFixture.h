#pragma once
// The ledger reports on the condominium of the statements: entries, registrations and the answers their questions
// need (management accounts, chapter types, works, accounts, transaction types, a period).
#include "RendicontiFixture.h"

#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/RisposteScelte.h"

#include <string>
#include <vector>

namespace rendiconti::test {

// The euro sign and the paragraph mark of the cell texts in UTF-8.
inline constexpr const char* kEuro = "\xE2\x82\xAC";
inline constexpr const char* kParagrafo = "\xC2\xA7";

class ContabiliTest : public RendicontiTest {
protected:
    void SetUp() override
    {
        RendicontiTest::SetUp();
        if (IsSkipped())
            return;
        Condominio();
    }

    // An entry of account 3; the columns after the amount as "name=value" pairs joined by ",".
    void Movimento(int id, int numero, int capitolo, const std::string& importo, const std::string& data,
                   int tipo = 1, const std::string& altro = "")
    {
        std::string colonne = "idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data";
        std::string valori = std::to_string(id) + ",2,3," + std::to_string(tipo) + "," + std::to_string(numero) +
                             ",0," + std::to_string(capitolo) + "," + importo + ",'" + data + "'";
        std::size_t inizio = 0;
        while (inizio < altro.size()) {
            std::size_t fine = altro.find(';', inizio);
            if (fine == std::string::npos)
                fine = altro.size();
            const std::string coppia = altro.substr(inizio, fine - inizio);
            const std::size_t uguale = coppia.find('=');
            colonne += "," + coppia.substr(0, uguale);
            valori += "," + coppia.substr(uguale + 1);
            inizio = fine + 1;
        }
        Exec("insert into Movimenti(" + colonne + ") values(" + valori + ")");
    }

    // A chapter of year 2 on table 20.
    void Capitolo(int id, const std::string& nome, char tipo, int segno, bool daPagare = false)
    {
        Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Segno,bStampaDaPagare) values(" +
             std::to_string(id) + ",2,'" + nome + "','" + std::string(1, tipo) + "',20," + std::to_string(segno) +
             "," + (daPagare ? "1" : "0") + ")");
    }

    // The next chapter-type picker ticks these letters.
    static void Tipi(const std::string& lettere)
    {
        static const std::string ordine = "UERVOPABISFZDMC";
        std::vector<int> posizioni;
        for (char lettera : lettere)
            posizioni.push_back(static_cast<int>(ordine.find(lettera)));
        StampeTest::Scegli(posizioni);
    }

    static void Periodo(const std::string& dal, const std::string& al) { support::RispondiPeriodo(dal, al); }

    static bool Avviso(TfrmAnteprima* anteprima) { return !anteprima->lblFiltri->isHidden(); }
};

}  // namespace rendiconti::test
