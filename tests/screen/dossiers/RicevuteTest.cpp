// The MAV outcome receipts downloaded from the outside postal service into the outcomes table, and the tax
// intermediary's sessions of a dossier's fiscal flow files.
#include "ServiziFixture.h"

#include "engine/data/DbFunctions.h"
#include "screen/dossiers/FlussoCAF.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "screen/dossiers/RicevuteMAV.h"
#include "engine/data/Edizione.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using condavero::fakes::HttpAnswer;
using contesto::test::Utf8;
using vornbase::clsString;
using vornbase::clsXML;
using namespace fiscale;

std::string Base64(const std::string& testo)
{
    clsString byte;
    byte.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    byte.EncodeBase64();
    return byte.ToStdString();
}

// The stored block read back by Python's zlib, past the block's 16-byte header.
std::string ConZlibDiPython(const std::string& cbi, const std::string& cartella)
{
    const std::string file = cartella + "/cbi.txt";
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before Python opens it.
    std::ofstream(file, std::ios::binary) << cbi;
    const std::string comando = "python3 -c \"import base64,sys,zlib;"
                                "blocco=base64.b64decode(open(sys.argv[1]).read());"
                                "sys.stdout.buffer.write(zlib.decompress(blocco[16:]))\" " + file;
    std::string uscita;
    // If the shell does not start or Python fails on the block, the result stays empty and the
    // caller's comparison with the original text fails.
    if (FILE* processo = popen(comando.c_str(), "r")) {
        char blocco[4096];
        for (std::size_t letti; (letti = std::fread(blocco, 1, sizeof blocco, processo)) > 0;)
            uscita.append(blocco, letti);
        pclose(processo);
    }
    return uscita;
}

// Builds the service's list answer from pairs of receipt uuid and profile uuid. The comma goes
// before each entry except the first, an empty vector gives {"data":[]}, and the values are pasted
// in unescaped, so they must hold no quotes or backslashes.
std::string Elenco(const std::vector<std::pair<std::string, std::string>>& ricevute)
{
    std::string elenco = "{\"data\":[";
    for (std::size_t i = 0; i < ricevute.size(); ++i)
        elenco += std::string(i > 0 ? "," : "") +
                  "{\"type\":\"mav-payment-order-receipts\",\"attributes\":{\"uuid\":\"" + ricevute[i].first +
                  "\",\"billingProfileUuid\":\"" + ricevute[i].second + "\"}}";
    return elenco + "]}";
}

class RicevuteTest : public fascicoli::test::ServiziTest {
protected:
    // Mode '$' run from the dispatch form, "rileggi esiti MAV" as asked; the memo of the user comes back.
    std::string Scarica(bool rileggi)
    {
        // Declared outside the callback because the memo has to be read while the form is open.
        // The reference stays valid, since ApriInvioFascicolo returns before this function does.
        std::string utente;
        SuInvio([rileggi, &utente](TfrmPasswordFascicolo& form) {
            EXPECT_TRUE(form.ckRileggiEsitiMAV->isVisibleTo(&form));
            form.ckRileggiEsitiMAV->SetChecked(rileggi);
            form.cmdEsegui->Click();
            utente = form.memUtente->toPlainText().toStdString();
        });
        // The answers are set up before the form opens, because the dialogs come up inside
        // ApriInvioFascicolo and could not be answered after it.
        RispondiMessaggio();
        EXPECT_EQ(ApriInvioFascicolo('$', 0, 0), 1);
        return utente;
    }
};

TEST_P(RicevuteTest, NewReceiptsAreStoredWithTheCondominiumOfTheirProfile)
{
    Archivio({"update Condomini set MDBillingUUid='P-1' where idCondominio=1"});
    // The bytes 0x01 and 0xFF do not form valid UTF-8 text with the rest; a text conversion on the
    // way to the stored block would change them and break the comparison below.
    const std::string primo = "flusso di esito 1\r\n\x01\xFF";
    const std::string secondo = "flusso di esito 2\r\n";
    // The answers follow the order of the calls: the list, then one download per receipt. P-IGNOTO
    // belongs to no condominium, so E-2 must be kept with a null idCondominio.
    Chiamate({{200, Elenco({{"E-1", "P-1"}, {"E-2", "P-IGNOTO"}})}, {200, primo}, {200, secondo}});
    EXPECT_EQ(Scarica(false), "");
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Ho acquisito N.2 flussi di esito MAV"});
    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 3u);
    EXPECT_EQ(richieste[0].method, "GET");
    EXPECT_EQ(richieste[0].path, "/api/mav-payment-order-receipts/mine");
    EXPECT_EQ(richieste[0].query, "downloaded=NO");
    EXPECT_EQ(richieste[1].path, "/api/mav-payment-order-receipts/downloads/E-1");
    EXPECT_EQ(richieste[2].path, "/api/mav-payment-order-receipts/downloads/E-2");
    // The rows are sorted and the first is compared, so this checks E-1, while E-2 has its own
    // query below. The cast is needed because PostgreSQL's coalesce wants one type for the number
    // and the text.
    EXPECT_EQ(Text("select EsitoUuid||'|'||ProfiloUuid||'|'||coalesce(cast(idCondominio as varchar(9)),'nullo') "
                   "from EsitiMAV order by EsitoUuid"),
              "E-1|P-1|1");
    EXPECT_EQ(Int("select count(*) from EsitiMAV where EsitoUuid='E-2' and idCondominio is null"), 1);
    EXPECT_EQ(Int("select count(*) from EsitiMAV where Elaborato=0 and Errato=0"), 2);
    EXPECT_EQ(ConZlibDiPython(Text("select cbi from EsitiMAV where EsitoUuid='E-1'"), Cartella), primo);
    EXPECT_EQ(ConZlibDiPython(Text("select cbi from EsitiMAV where EsitoUuid='E-2'"), Cartella), secondo);

    // Listed again: nothing new is stored.
    Messaggi.clear();
    Chiamate({{200, Elenco({{"E-1", "P-1"}, {"E-2", "P-IGNOTO"}})}});
    Scarica(false);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non ci sono nuovi flussi di esiti MAV da acquisire"});
    // AlServizio counts from the start of the test: three requests from the first part plus this
    // one list.
    EXPECT_EQ(AlServizio().size(), 4u) << "no download";

    // Every receipt listed: the stored ones are skipped, and one that fails to download is not stored.
    Messaggi.clear();
    // E-1 is already stored, so the single download answer goes to E-3, and its 404 must leave the
    // table at two rows.
    Chiamate({{200, Elenco({{"E-1", "P-1"}, {"E-3", "P-1"}})}, {404, "non trovato"}});
    const std::string utente = Scarica(true);
    EXPECT_EQ(AlServizio()[4].query, "");
    EXPECT_EQ(AlServizio().back().path, "/api/mav-payment-order-receipts/downloads/E-3");
    EXPECT_EQ(AlServizio().size(), 6u);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non ci sono nuovi flussi di esiti MAV da acquisire"});
    // The failed download is named in the memo of the user; the message box only says that nothing
    // new came in.
    EXPECT_NE(utente.find("E-3"), std::string::npos) << utente;
    EXPECT_EQ(Int("select count(*) from EsitiMAV"), 2);
}

// A list cut short after a receipt's closing brace is no list: nothing is downloaded or stored.
TEST_P(RicevuteTest, AListCutShortIsRefusedAndStoresNothing)
{
    Archivio({"update Condomini set MDBillingUUid='P-1' where idCondominio=1"});
    const std::string elenco = Elenco({{"E-1", "P-1"}, {"E-2", "P-1"}});
    // Dropping the last two characters, "]}", leaves both receipts whole and just the array and
    // the outer object open, so a reader that collected complete entries would still find E-1 and
    // E-2.
    Chiamate({{200, elenco.substr(0, elenco.size() - 2)}});
    Scarica(false);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non riesco a leggere l'elenco degli esiti MAV da DoduvOzudadi."});
    EXPECT_EQ(AlServizio().size(), 1u) << "no download";
    EXPECT_EQ(Int("select count(*) from EsitiMAV"), 0);
}

// The answer must be whole JSON whose "data" decodes from Base64 to at least one byte; otherwise
// the block comes back empty.
TEST(BloccoRicevutaMAV, OnlyADownloadedFileIsKept)
{
    EXPECT_EQ(BloccoRicevutaMAV(clsString(("{\"data\":\"" + Base64("riga") + "\"}").c_str())).IsEmpty(), false);
    EXPECT_TRUE(BloccoRicevutaMAV(clsString(("{\"data\":\"" + Base64("riga") + "\"}}").c_str())).IsEmpty())
        << "a closing past the whole";
    // Refused in turn: characters outside the Base64 alphabet, an empty value, no "data" field, an
    // empty answer, and a padding sign before the end.
    for (const std::string risposta : {"{\"data\":\"non è base64!\"}", "{\"data\":\"\"}",
                                       "{\"altro\":1}", "", "{\"data\":\"QU=JD\"}"})
        EXPECT_TRUE(BloccoRicevutaMAV(clsString(risposta.c_str())).IsEmpty()) << risposta;
}

TEST(TipoFlussoCAF, TheExtensionsMarkSaysTheSessionType)
{
    // The mark counts only in the extension: ".ACU_2025" gives "CU", while 770 in a folder name,
    // in the name before the dot, or in a name without a dot gives an empty type.
    const std::vector<std::pair<std::string, const char*>> casi = {
        {std::string("/c/Documenti/M12I2501011200") + kEstensione770, "770"},
        {std::string("/c/Documenti/M13I2501011200") + kEstensioneCU, "CU"},
        {"/c/Documenti/M14A2501011200.ACU_2025", "CU"},
        {std::string("/c/Documenti/M15I2501011200") + kEstensioneLavori, "SAC"},
        {std::string("/c/Documenti/M16I2501011200") + kEstensioneF24, "F24"},
        {"/c/flussi/M17.xxx", "CIR"},
        {"/c/Documenti/cu770/lettera.pdf", ""},
        {"/c/Documenti/M770.CBI_2025", ""},
        {"/c/Documenti/CU_770", ""},
        {"", ""}};
    for (const auto& [percorso, tipo] : casi)
        EXPECT_EQ(Utf8(TipoFlussoCAF(clsString(percorso.c_str()))), tipo) << percorso;
}

class FlussoCAFTest : public fascicoli::test::ServiziTest {
protected:
    // Dossier `id` of type 'U' holding the files given, in that order.
    std::vector<std::string> Dossier(int id, const std::vector<std::string>& documenti) const
    {
        std::vector<std::string> righe = {
            "insert into Fascicoli(idFascicolo,idCondominio,Tipo,Descrizione,bAddebitaAlCondominio) values(" +
            std::to_string(id) + ",1,'U','Ritenute 2025',0)"};
        // Content ids are the dossier's id times ten plus the position, so dossier 7 gets 70, 71,
        // 72; more than ten files would run into the ids of dossier 8. Ordine starts at 1.
        for (std::size_t i = 0; i < documenti.size(); ++i)
            righe.push_back("insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Tipo,Formato,Ordine,"
                            "Documento) values(" + std::to_string(id * 10 + static_cast<int>(i)) + "," +
                            std::to_string(id) + ",0,'F'," + std::to_string(i + 1) + ",'" + documenti[i] + "')");
        return righe;
    }

    // Calls InviaFlussoCAF directly, without opening the dispatch form, so its result and messages
    // can be checked apart from the dialogs. The messages are appended to the caller's vector,
    // which is not cleared first.
    bool Invia(int id, std::vector<std::string>& messaggi)
    {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select * from Fascicoli where idFascicolo=" + std::to_string(id), false));
        vornbase::clsCStrings lista;
        const bool esito = InviaFlussoCAF(Form, riga.get(), lista);
        for (int i = 0; i < lista.Count(); ++i)
            messaggi.push_back(Utf8(lista.GetValue(i)));
        return esito;
    }

    std::string Flusso(const std::string& nome, const std::string& testo)
    {
        std::filesystem::create_directories(Cartella + "/Documenti");
        return Documento("Documenti/" + nome, testo);
    }

    TfrmPasswordFascicolo Form;
};

HttpAnswer Sessione(const std::string& id)
{
    return {201, "{\"data\":{\"type\":\"tax-withholding-transmission-sessions\",\"id\":\"" + id + "\"}}"};
}

TEST_P(FlussoCAFTest, OneSessionPerFlowFileTheLastIdStored)
{
    // A run of 0xE8 bytes is not valid UTF-8, so the comparison of fileData below holds only if
    // the file's bytes are encoded as they stand.
    const std::string ritenute = std::string("770 record A\r\n") + std::string(3, '\xE8');
    const std::string f24 = "F24 record\r\n";
    const std::string primo = Flusso(std::string("M1I2501011200") + kEstensione770, ritenute);
    // Placed between the two flows to show that a file of no flow type is skipped without stopping
    // the send.
    const std::string lettera = Documento("lettera.pdf", "PDF");
    const std::string secondo = Flusso(std::string("M2I2501011200") + kEstensioneF24, f24);
    Archivio(Dossier(7, {primo, lettera, secondo}));
    Chiamate({Sessione("S-1"), Sessione("S-2")});
    std::vector<std::string> messaggi;
    EXPECT_TRUE(Invia(7, messaggi));
    const auto richieste = AlServizio();
    ASSERT_EQ(richieste.size(), 2u) << "the letter is no flow";
    const std::vector<std::pair<std::string, std::string>> attesi = {{"770", ritenute}, {"F24", f24}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(richieste[i].method, "POST");
        EXPECT_EQ(richieste[i].path, "/api/users/me/tax-withholding-transmission-sessions");
        clsXML corpo;
        EXPECT_TRUE(corpo.ParseJson(clsString(richieste[i].body.c_str()))) << richieste[i].body;
        EXPECT_EQ(Utf8(corpo.GetPathValue("/data/attributes/label")), "Ritenute 2025");
        EXPECT_EQ(Utf8(corpo.GetPathValue("/data/attributes/countryCode")), "it");
        EXPECT_EQ(Utf8(corpo.GetPathValue("/data/attributes/type")), attesi[i].first);
        EXPECT_EQ(Utf8(corpo.GetPathValue("/data/attributes/track/fileData")),
                  "data:application/txt;base64," + Base64(attesi[i].second));
    }
    // Each session overwrites CodiceInvio, so S-1 gives way to S-2, while Log keeps a row for
    // each.
    EXPECT_EQ(Text("select CodiceInvio from Fascicoli where idFascicolo=7"), "S-2");
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7"), 2);
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7 and Esito='S-1'"), 1);
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7 and Esito='S-2'"), 1);
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_NE(messaggi[1].find("S-2"), std::string::npos);
}

TEST_P(FlussoCAFTest, TrueOnlyWhenEveryFlowWent)
{
    const std::string primo = Flusso(std::string("M1I2501011200") + kEstensione770, "770");
    const std::string secondo = Flusso(std::string("M2I2501011200") + kEstensioneF24, "F24");
    Archivio(Dossier(7, {primo, secondo}));
    // The second flow is refused after the first has gone: the result is false, yet S-1 stays in
    // the dossier, and the messages are one for the first flow followed by "Errore:" and the
    // reason.
    Chiamate({Sessione("S-1"), {422, "{\"errors\":[{\"messages\":[\"tracciato errato\"]}]}"}});
    std::vector<std::string> messaggi;
    EXPECT_FALSE(Invia(7, messaggi));
    EXPECT_EQ(Text("select CodiceInvio from Fascicoli where idFascicolo=7"), "S-1");
    ASSERT_EQ(messaggi.size(), 3u);
    EXPECT_EQ(messaggi[1], "Errore:");
    EXPECT_NE(messaggi[2].find("tracciato errato"), std::string::npos);
}

TEST_P(FlussoCAFTest, AMissingFileStopsTheSend)
{
    // This path is only built, not written through Flusso, so the first file of the dossier does
    // not exist.
    const std::string manca = Cartella + "/Documenti/M1I2501011200" + kEstensione770;
    const std::string secondo = Flusso(std::string("M2I2501011200") + kEstensioneF24, "F24");
    Archivio(Dossier(8, {manca, secondo}));
    RegistraFormFascicoli();
    // An answer is ready, so a request would succeed if one were sent; none may be sent, not even
    // for the second file, which does exist.
    Chiamate({Sessione("S-1")});
    std::string utente;
    SuInvio([&utente](TfrmPasswordFascicolo& form) {
        form.cmdEsegui->Click();
        utente = form.memUtente->toPlainText().toStdString();
    });
    RispondiBox(6);
    RispondiMessaggio();
    ASSERT_EQ(ApriInvioFascicolo('U', 8, 0), 1);
    EXPECT_EQ(Box, std::vector<std::string>{"Procedo con: Invia a DizadUZI?"});
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Invio non completato!"});
    EXPECT_EQ(utente, "Errore: il flusso " + manca + " non esiste!");
    EXPECT_TRUE(AlServizio().empty());
    EXPECT_EQ(Text("select coalesce(CodiceInvio,'') from Fascicoli where idFascicolo=8"), "");
}

// Each TEST_P is repeated for both databases, so the SQL in the tests and helpers must run on
// both. The BloccoRicevutaMAV and TipoFlussoCAF tests use no archive and run once.
INSTANTIATE_TEST_SUITE_P(Archivi, RicevuteTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);
INSTANTIATE_TEST_SUITE_P(Archivi, FlussoCAFTest, ::testing::Values(std::string("SQLite"), std::string("PostgreSQL")),
                         contesto::test::BackendName);

}  // namespace
