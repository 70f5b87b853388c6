/*
 * Gives the fiscal tests a running engine on a database archive with a folder of its own, and
 * writes their rows as plain SQL text. SetUp lets the base fixture go first, then points the
 * settings at the folder and connects the engine; TearDown undoes this in the reverse order. The
 * row helpers rely on shared numbering: a movement finds its management account by the number that
 * Condominio gave it.
 */
#include "FiscaleFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsCStrings.h"

#include <cstdio>
#include <filesystem>

namespace fiscale::test {

namespace {

std::string Numero(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Empty text becomes an unquoted SQL null. Other text is quoted as it stands, so callers pass
// values without apostrophes.
std::string Testo(const std::string& value)
{
    return value.empty() ? "null" : "'" + value + "'";
}

}  // namespace

std::string FiscaleTest::Utf8(const clsString& text)
{
    return text.ToUtf8().ToStdString();
}

FiscaleTest::FiscaleTest()
{
    ArchivioSubito = true;
}

FiscaleTest::~FiscaleTest() = default;

void FiscaleTest::SetUp()
{
    ArchivioTest::SetUp();
    // After a skip Connessione stays null and Cartella empty, and TearDown, which still runs,
    // checks for both.
    if (IsSkipped())
        return;
    PreparaArchivio();
    // The process id keeps test programs running side by side apart. Tests of one process share
    // the name, hence the removal before use.
    Cartella = ::testing::TempDir() + "fiscale_" + std::to_string(getpid());
    std::filesystem::remove_all(Cartella);
    // The setting must be written before LoadSettings, and the folders are made after it.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString(Cartella.c_str())));
    Engine->LoadSettings();
    // Only the folders this test sets are made: the others stay unset, and the result says so.
    static_cast<void>(Engine->CreateFolders());
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    // The engine gets a bare pointer; Connessione remains the owner.
    Engine->SetConnection(Connessione.get());
}

void FiscaleTest::TearDown()
{
    // The engine lets go of the connection before it is destroyed, or it would keep a dangling
    // pointer.
    if (Engine)
        Engine->SetConnection(nullptr);
    Connessione.reset();
    if (!Cartella.empty())
        std::filesystem::remove_all(Cartella);
    ArchivioTest::TearDown();
}

void FiscaleTest::Condominio(int id, const std::string& nome, const std::string& cf, const std::string& altre,
                             const std::string& valori)
{
    const std::string i = std::to_string(id);
    // The extra columns and values go in as raw SQL, each list starting with a comma, as
    // ",CodiceCarica" with ",1".
    Exec("insert into Condomini(idCondominio,Nome,CF,bProva,Ordine,idAmministratore" + altre + ") values(" + i + "," +
         Testo(nome) + "," + Testo(cf) + ",0,0,900" + valori + ")");
    // A "0" is appended as text: condominium 101 gets year and account 1010.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + i + "0," + i + ",'Esercizio 2024')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + i + "0," + i + "," + i +
         "0,'Ordinaria')");
}

void FiscaleTest::Fornitore(int id, const std::string& ditta, const std::string& cf, const std::string& altre,
                            const std::string& valori)
{
    Exec("insert into Fornitori(idFornitore,Ditta,CF,Ordine" + altre + ") values(" + std::to_string(id) + "," +
         Testo(ditta) + "," + Testo(cf) + ",0" + valori + ")");
}

void FiscaleTest::Movimento(const Mov& m)
{
    const std::string id = std::to_string(m.Id);
    // CU04 and CU09 also fill Importo and Ritenuta, so the movement's totals agree with its MovCU
    // row until a test changes them.
    Exec("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,DataPagamento,Importo,"
         "Ritenuta,PagatoRit,bForzaCertificazione,AnnoF24,MeseF24) values(" +
         id + "," + std::to_string(m.Condominio) + "0," + std::to_string(m.Fornitore) + "," +
         std::to_string(m.Numero) + ",0,1," + Testo(m.Pagamento) + "," + Numero(m.CU04) + "," + Numero(m.CU09) +
         "," + Numero(m.PagatoRit) + ",0," + std::to_string(m.AnnoF24) + "," + std::to_string(m.MeseF24) + ")");
    // CU06 goes in unquoted, so it must be "null" or a number as text.
    Exec("insert into MovCU(idMovimento,CU00,CU01,CU04,CU05,CU06,CU07,CU08,CU09) values(" + id + "," +
         Testo(m.CU00) + "," + Testo(m.CU01) + "," + Numero(m.CU04) + "," + Numero(m.CU05) + "," + m.CU06 + "," +
         Numero(m.CU07) + "," + Numero(m.CU08) + "," + Numero(m.CU09) + ")");
}

void FiscaleTest::Pagamento(int id, int idCondominio, int idMovimento, const std::string& data, double importo,
                            const std::string& codice)
{
    // The check leaves one causal 50 however many payments a test writes.
    if (Int("select count(*) from Causali where idCausale=50") == 0)
        Exec("insert into Causali(idCausale,Nome,bRitenuta,Segno) values(50,'Versamento ritenute',1,1)");
    Exec("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo,CodiceTributoF24) values(" +
         std::to_string(id) + "," + std::to_string(idCondominio) + "," + std::to_string(idMovimento) + ",50,'" + data +
         "'," + Numero(importo) + "," + Testo(codice) + ")");
}

void FiscaleTest::ScegliTuttiIFornitori()
{
    support::Answer(
        [](vcl::TModalCall& call) {
            // Every supplier listed, as "tutti ok" ticks them.
            EXPECT_EQ(call.Kind, "Picker");
            EXPECT_EQ(call.Caption, "Scegli il Fornitore ");
            return static_cast<int>(vcl::IDOK);
        },
        "fornitori");
}

std::vector<std::string> FiscaleTest::Tracciate(const std::string& tipo) const
{
    std::vector<std::string> testi;
    const vornbase::clsCStrings& righe = Engine->TraceLines();
    // The tabs on both sides keep a kind from matching the same word inside an SQL text; what
    // follows the second tab is returned.
    const std::string segno = "\t" + tipo + "\t";
    for (int i = 0; i < righe.Count(); ++i) {
        const std::string riga = righe.GetItem(i)->ToStdString();
        const std::size_t posizione = riga.find(segno);
        if (posizione != std::string::npos)
            testi.push_back(riga.substr(posizione + segno.size()));
    }
    return testi;
}

}  // namespace fiscale::test
