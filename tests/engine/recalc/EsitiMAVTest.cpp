/*
 * Runs ElaboraEsitiMAV over a filled archive, on SQLite and on PostgreSQL, and checks what it
 * writes to RigheMAV and EsitiMAV and what it tells the user. Incasso builds one fixed-width
 * record and Cbi packs a flow of them into the text stored in EsitiMAV.cbi. A test fills the
 * archive with plain SQL, calls Start, queues the answers to the message boxes and then makes the
 * run, whose messages gather in Messaggi. Both tests run it a second time on the same archive, so
 * their later checks depend on what the first run left.
 */
#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/VornBase/clsCompress.h"
#include "engine/VornBase/clsString.h"
#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include "engine/state/DataModuli.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace recalc::test {
namespace {

// One paid-form record of an outcome flow: amount in cents, date as yymmdd, the MAV row id as the code.
std::string Incasso(int idRiga, int centesimi, const std::string& data)
{
    // Offsets count from zero, and the last field ends exactly at the record's end: 61 + 16 = 77.
    // The positions not written below stay blank.
    std::string r(77, ' ');
    r.replace(33, 3, "674");
    const std::string importo = std::to_string(centesimi);
    // Zero-filled on the left to ten digits: 12345 becomes 0000012345. A non-negative int has at
    // most ten digits, so the unsigned subtraction can't wrap round.
    r.replace(36, 10, std::string(10 - importo.size(), '0') + importo);
    r[54] = '2';
    r.replace(55, 6, data);
    const std::string id = std::to_string(idRiga);
    r.replace(61, 16, std::string(16 - id.size(), '0') + id);
    return r;
}

// The flow as stored: a zlib block in Base64.
std::string Cbi(const std::string& testo)
{
    vornbase::clsCompressLZ lz(6);
    vornbase::clsBufferPointer ingresso;
    ingresso.Data = reinterpret_cast<const std::uint8_t*>(testo.data());
    ingresso.Size = static_cast<std::uint32_t>(testo.size());
    EXPECT_TRUE(lz.Compress(ingresso, 2));
    // The length is passed explicitly because compressed data can hold zero bytes, at which a
    // plain C string would end.
    vornbase::clsString blocco = vornbase::clsString::FromStdString(
        std::string(reinterpret_cast<const char*>(lz.Output.Bytes()), static_cast<std::size_t>(lz.OutputSize)));
    blocco.EncodeBase64();
    return blocco.ToStdString();
}

// The data modules started as the program does: the outcomes make the condominium current through them.
class EsitiMAVTest : public contesto::test::ArchivioTest {
protected:
    // Reads an amount in ten-thousandths, so that 123.45 compares as the integer 1234500. A null
    // column reads as 0, since Text gives "<null>" and atof finds no number in it.
    long long Importo(const std::string& sql) { return std::llround(std::atof(Text(sql).c_str()) * 10000.0); }
};

// Outcomes 1, 2, 3 and 9 arrive with condominium 0 and must find theirs through ProfiloUuid, which
// matches a condominium's MDBillingUUid only for outcome 1. The flow names row 7 of condominium 1
// and row 8 of condominium 4, so outcome 1 may mark row 7 alone. Outcome 4 already has its
// condominium, but a payload not made by Cbi.
TEST_P(EsitiMAVTest, AnOutcomeMarksItsCondominiumsRowsAndUnknownProfilesAreSetAside)
{
    // One record ends in CR LF and the other in a bare LF, so both line endings have to be
    // accepted.
    const std::string flusso = Incasso(7, 12345, "230510") + "\r\n" + Incasso(8, 500, "230511") + "\n";
    const std::string F = "0";
    const std::vector<std::string> righe = {
         "insert into Condomini(idCondominio,Nome,MDBillingUUid) values(1,'Primo','profilo-uno')",
         "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2023','2023-01-01',"
         "'2023-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
         "insert into Condomini(idCondominio,Nome) values(4,'Secondo')",
         "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(5,4,'2023','2023-01-01',"
         "'2023-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(6,4,5,'Altra',1)",
         "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo) values(7,3,101,1,123.45)",
         "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo) values(8,6,101,1,5)",
         "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(1,0," + F +
             ",'profilo-uno','" + Cbi(flusso) + "')",
         "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(2,0," + F +
             ",'ignoto','" + Cbi(flusso) + "')",
         "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(3,0," + F +
             ",'altro','" + Cbi(flusso) + "')",
         // Met again after another: still named once.
         "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(9,0," + F +
             ",'ignoto','" + Cbi(flusso) + "')",
         "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(4,1," + F +
             ",'','QUJDREVG')"};
    PreparaArchivio([&righe](db::TADOConnection& c) {
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    Start();
    // The answers are queued before the run that needs them, and each puts the text of the message
    // it answers into Messaggi.
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ElaboraEsitiMAV(Gestione), 0);
    EXPECT_EQ(Int("select idEsitoMAV from RigheMAV where idRigaMAV=7"), 1);
    EXPECT_EQ(Text("select TipoEsito from RigheMAV where idRigaMAV=7"), "P");
    EXPECT_EQ(Importo("select ImportoIncasso from RigheMAV where idRigaMAV=7"), 1234500);
    EXPECT_EQ(Int("select count(*) from RigheMAV where idRigaMAV=7 and DataIncasso='2023-05-10'"), 1);
    // The outcome gives no value date: the row claims none.
    EXPECT_EQ(Text("select ValutaIncasso from RigheMAV where idRigaMAV=7"), "<null>");
    EXPECT_EQ(Text("select CausaleIncasso from RigheMAV where idRigaMAV=7"), "07100");
    // The row of another condominium named by the same flow stays as it was.
    EXPECT_EQ(Text("select TipoEsito from RigheMAV where idRigaMAV=8"), "<null>");
    // The three flagged are 2, 3 and 9, whose profiles match no condominium. Outcome 4 is reported
    // to the user, as checked below, yet keeps Errato at 0.
    EXPECT_EQ(Int("select count(*) from EsitiMAV where Errato=" + std::string("1")), 3);
    EXPECT_EQ(Int("select count(*) from EsitiMAV where idEsitoMAV in(1,4) and Errato=" + std::string("1")), 0);
    // The bar closes each message, so a searched text that ends in one must stand at the end of
    // its message.
    std::string tutti;
    for (const std::string& m : Messaggi)
        tutti += m + "|";
    const std::size_t primo = tutti.find("ignoto");
    EXPECT_NE(primo, std::string::npos) << tutti;
    // Outcomes 2 and 9 share a profile with 3 between them, so comparing each name with just the
    // one before it would list it twice.
    EXPECT_EQ(tutti.find("ignoto", primo + 1), std::string::npos) << tutti;
    EXPECT_NE(tutti.find(":\n\nignoto\naltro|"), std::string::npos) << tutti;
    EXPECT_NE(tutti.find("#4 non"), std::string::npos) << tutti;
    // The paid form of the other condominium's row is named, not lost without a word.
    EXPECT_NE(tutti.find("Dell'esito #1 non ho registrato 1 pagamento:\nil pagamento di 5,00 del 11/05/2023 per la riga "
                         "MAV 8, che non \xC3\xA8 di questo condominio|"),
              std::string::npos)
        << tutti;

    // A later run reads the first outcome again but lists only what the new one skipped.
    Exec("insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(5,1," + F + ",'','" +
         Cbi(Incasso(8, 700, "230512") + "\n") + "')");
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ElaboraEsitiMAV(Gestione), 1);
    EXPECT_EQ(Int("select idEsitoMAV from RigheMAV where idRigaMAV=7"), 1);
    tutti.clear();
    for (const std::string& m : Messaggi)
        tutti += m + "|";
    EXPECT_EQ(tutti.find("Dell'esito #1"), std::string::npos) << tutti;
    EXPECT_NE(tutti.find("Dell'esito #5 non ho registrato 1 pagamento:\nil pagamento di 7,00 del 12/05/2023 per la "
                         "riga MAV 8, che non \xC3\xA8 di questo condominio|"),
              std::string::npos)
        << tutti;
}

TEST_P(EsitiMAVTest, AnOutcomeWhoseRowFailsMarksNoneOfItsRowsAndADamagedOneNamesItsLineFromOne)
{
    const std::string flusso = Incasso(7, 12345, "230510") + "\r\n" + Incasso(9, 500, "230511") + "\n";
    const std::string F = "0";
    // PostgreSQL needs a function and then a trigger that calls it, while SQLite does both in one
    // statement; its "select 1" just fills the second place.
    const std::vector<std::string> righe = {
        "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
        "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(2,1,'2023','2023-01-01',"
        "'2023-12-31')",
        "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
        "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo) values(7,3,101,1,123.45)",
        "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo) values(9,3,102,1,5)",
        "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(1,1," + F + ",'','" +
            Cbi(flusso) + "')",
        "insert into EsitiMAV(idEsitoMAV,idCondominio,Errato,ProfiloUuid,cbi) values(2,1," + F + ",'','" +
            Cbi(" IM" + std::string(50, 'x') + "\r\n") + "')",
        IsPostgres() ? "create function esito_rifiutato() returns trigger as $$ begin raise exception "
                       "'esito rifiutato'; end $$ language plpgsql"
                     : "create trigger esito_rifiutato before update on RigheMAV when new.idPersona=102 and "
                       "new.TipoEsito='P' begin select raise(abort,'esito rifiutato'); end",
        IsPostgres() ? "create trigger esito_rifiutato before update on RigheMAV for each row when "
                       "(new.idPersona=102 and new.TipoEsito='P') execute function esito_rifiutato()"
                     : "select 1"};
    PreparaArchivio([&righe](db::TADOConnection& c) {
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    Start();
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ElaboraEsitiMAV(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from RigheMAV where idEsitoMAV is not null or TipoEsito is not null"), 0);
    std::string tutti;
    for (const std::string& m : Messaggi)
        tutti += m + "|";
    EXPECT_NE(tutti.find("Non ho registrato l'esito #1: nessuna sua riga \xC3\xA8 stata segnata come incassata."),
              std::string::npos)
        << tutti;
    EXPECT_NE(tutti.find("esito rifiutato"), std::string::npos) << tutti;
    EXPECT_NE(tutti.find("Errore nella riga 1 del file di flusso!"), std::string::npos) << tutti;

    // With the trigger gone the same outcome is run again: the failure mustn't have put it aside,
    // and rows 7 and 9 both get marked. PostgreSQL wants the table's name to drop a trigger.
    Exec(IsPostgres() ? "drop trigger esito_rifiutato on RigheMAV" : "drop trigger esito_rifiutato");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ElaboraEsitiMAV(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from RigheMAV where idEsitoMAV=1 and TipoEsito='P'"), 2);
}

INSTANTIATE_TEST_SUITE_P(Database, EsitiMAVTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
