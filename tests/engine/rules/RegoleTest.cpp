/*
 * Runs the data modules' business rules against a real archive, on SQLite and on PostgreSQL. A
 * database case seeds rows with SQL, drives the datasets through Append, Edit, Post and Delete or
 * calls a routine, then reads the tables back with queries of its own. Archivio builds two
 * condominiums and makes account 3 current, so work falls in condominium 1 and year 2 unless a
 * case seeds otherwise. Boxes are answered by replies queued before the action that opens them, so
 * the order of the queue is part of the case. Message texts collect in Messaggi, and Rifiuta makes
 * one chosen write fail to try the all-or-nothing rules.
 */
#include "ArchivioFixture.h"

#include "engine/state/Condominio.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Anagrafica.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/RegoleRegistri.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/VerificaIndirizzoPersona.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/common/UtilDate.h"
#include "engine/data/clsEngineADO.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsDateTime.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace contesto::test {
namespace {

using vornbase::clsString;

// Answers the next picker with the row at that position (-1: cancel).
void Scegli(int riga)
{
    // The reply is only queued here and runs later, when the picker opens, so Scegli has to be
    // called before the action that opens it. For the same reason riga is captured by value: the
    // function has returned by the time the lambda uses it.
    support::Answer(
        [riga](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind, "Picker");
            // A row past the end counts as a cancel, like -1. A list shorter than the case expects
            // therefore ends in the cancelled path and shows up in the case's later checks,
            // instead of reading outside the list.
            if (riga < 0 || riga >= call.Values.size())
                return static_cast<int>(vcl::IDCANCEL);
            // The choice goes back through the same Values that brought the rows in: the whole
            // list is replaced by the one picked. With three rows and riga 1, only the second is
            // left.
            call.Values = QStringList{call.Values.at(riga)};
            return static_cast<int>(vcl::IDOK);
        },
        "picker");
}

// Answers the next multiple-choice picker: every row listed ticked (false: cancel).
void SpuntaTutte(bool conferma)
{
    // Values is left as it came, so an OK over the unchanged list stands for every row ticked;
    // Scegli, by contrast, narrows the list to one row before its OK.
    support::Answer(
        [conferma](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind, "Picker");
            return static_cast<int>(conferma ? vcl::IDOK : vcl::IDCANCEL);
        },
        "picker");
}

// Queues one button for the next question box, given as a dialog result such as vcl::IDYES. A case
// that meets two questions calls it twice, in the order in which they open.
void Rispondi(int risposta)
{
    support::AnswerWith(risposta, "domanda");
}

// Queues the text for the next input box. The text is handed over even when conferma is false, so
// what marks a cancel is the returned IDCANCEL and not an empty value.
void Digita(const QString& testo, bool conferma = true)
{
    support::Answer(
        [testo, conferma](vcl::TModalCall& call) {
            call.Value = testo;
            return conferma ? vcl::IDOK : vcl::IDCANCEL;
        },
        "input");
}

// Gives a day as the plain number a date field holds. Values typed into fields and values expected
// from them are both built here, so the two sides of a comparison are numbers of the same kind.
double Giorno(int anno, int mese, int giorno)
{
    vornbase::clsDateTime data;
    data.SetParts(anno, mese, giorno);
    return condavero::TestoInData(data, false).Val;
}

// Turns a day into a date literal for the backend in use, ready to be joined to a where clause.
// Going through sqlEngine lets one query text serve both databases; the cases call it only after
// Archivio has started the archive.
std::string Data(int anno, int mese, int giorno)
{
    return sqlEngine->SqlDate(db::TDateTime{Giorno(anno, mese, giorno)}, false);
}

// Reads the raw number of a date field, to be compared with Giorno through EXPECT_DOUBLE_EQ.
double DataCampo(db::TDataSet* dataSet, const char* campo)
{
    return dataSet->FieldByName(campo)->AsDateTime().Val;
}

// Fixture of the database cases, parameterized by backend name. The query helpers Int and Text are
// inherited; what it adds is the common starting archive and the means to make the database refuse
// a write.
class RegoleTest : public ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    RegoleTest() { ArchivioSubito = true; }
    // Condominium 1 (year 2 of 2024, account 3) and condominium 4 (year 5, account 6), the first made current.
    void Archivio(const std::vector<std::string>& righe = {})
    {
        // The fixed rows go in before the case's own, so a case may refer to condominiums 1 and 4,
        // years 2 and 5 and accounts 3 and 6 in its statements, or update them, without creating
        // them first.
        PreparaArchivio([&righe](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Condomini(idCondominio,Nome) values(4,'Secondo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(2,1,'Esercizio A','2024-01-01','2024-12-31')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(5,4,'Esercizio B','2024-01-01','2024-12-31')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(3,1,2,'Ordinaria A',1)",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(6,4,5,'Ordinaria B',1)",
                 })
                c.Execute(sql);
            // The statements run one at a time in the order of the list. That is why a case can
            // end its inserts with an update of a seeded row or with a create index.
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        // The engine starts only when the rows are in, so anything it loads at the start already
        // sees the case's data. Rows a case adds later with SQL are not in datasets already open,
        // hence the many Close and Open pairs below.
        Start();
        // An ASSERT in a void helper returns from the helper alone. If account 3 cannot be made
        // current the case is marked failed but still runs on, so the first failure reported is
        // the one to look at.
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }

    // The database refuses the table's inserts or updates ("insert", "update") of the rows meeting the condition
    // (on new) until the returned statement drops the trigger.
    std::string Rifiuta(const std::string& tabella, const std::string& evento, const std::string& condizione)
    {
        // The trigger is made over a connection of its own, apart from the program's. The caller
        // gets back the drop statement and must run it itself; until then each write meeting the
        // condition is refused, the case's own SQL included.
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        if (IsPostgres()) {
            // PostgreSQL wants the refusal in a function before a trigger can call it. The
            // statement returned drops the trigger and leaves the function, so 'create or replace'
            // is what allows several refusals one after the other in the same archive.
            connessione.Execute("create or replace function rifiuta() returns trigger as $$ begin raise exception "
                                "'rifiutato'; end $$ language plpgsql");
            // The condition goes in parentheses here and bare in the SQLite form, so callers pass
            // just the predicate. It is a before trigger for each row: a statement touching rows
            // that do not meet the condition still goes through.
            connessione.Execute("create trigger rifiuta before " + evento + " on " + tabella +
                                " for each row when (" + condizione + ") execute function rifiuta()");
            // Trigger names belong to their table in PostgreSQL, so the drop has to name it; the
            // SQLite form does not. The name is fixed, so a refusal has to be dropped before the
            // next one is made on that table.
            return "drop trigger rifiuta on " + tabella;
        }
        // In SQLite raise(abort) undoes the failing statement only and leaves an open transaction
        // open. Rows written earlier by the same rule are still there at that point, so if they
        // vanish it is because the code under test rolled them back.
        connessione.Execute("create trigger rifiuta before " + evento + " on " + tabella + " when " + condizione +
                            " begin select raise(abort,'rifiutato'); end");
        return "drop trigger rifiuta";
    }
};

// The readings a new unit takes are refused: the unit stays saved, and the user is told what was not brought up to
// date with it.
TEST_P(RegoleTest, AUnitWhoseReadingsAreRefusedStaysSavedAndSaysSo)
{
    // Table 20, of type M in the current year, is what makes a new unit take readings. The trigger
    // refuses those Letture rows alone, so the insert into Unita itself is free to succeed.
    Archivio({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')"});
    const std::string accetta = Rifiuta("Letture", "insert", "new.idTabella=20");
    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    unita->Append();
    // The box opens while Post is running, so its answer must be waiting before the call.
    // RispondiMessaggio also keeps the text in Messaggi, where it is compared below.
    RispondiMessaggio(Messaggi);
    unita->Post();
    const int nuova = GetFieldAsInt(unita, "idUnita");
    // The key is read after Post, when the database has assigned it. A zero would make the counts
    // that follow ask about no unit at all, and the one expecting no readings would pass for the
    // wrong reason.
    ASSERT_NE(nuova, 0);
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=" + std::to_string(nuova)), 1);
    EXPECT_EQ(Int("select count(*) from Letture where idUnita=" + std::to_string(nuova)), 0);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "L'unit\xC3\xA0 \xC3\xA8 salvata, ma l'aggiornamento delle sue letture, del suo gruppo e dei "
                           "subentri non \xC3\xA8 riuscito.");
    Exec(accetta);
}

// The condominium of the last session comes back only from an id read whole; else the last one is shown.
TEST_P(RegoleTest, TheLastCondominiumComesBackOnlyFromAWholeId)
{
    // Condominium 7 is added as a last row different from the two that the settings name. A
    // refused id must end on 7 and an accepted one on 1 or 4, so the two outcomes cannot be
    // confused.
    Archivio({"insert into Condomini(idCondominio,Nome) values(7,'Terzo')"});
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Last();
    ASSERT_EQ(GetFieldAsInt(condomini, "idCondominio"), 7);
    // Blanks around the digits are accepted, so ' 1 ' leads to 1. A trailing letter, a decimal
    // part or an empty setting is refused as a whole and not cut down to its leading digits: '4x'
    // ends on 7, not on 4.
    const std::pair<const char*, int> casi[] = {{"4", 4}, {" 1 ", 1}, {"4x", 7}, {"1.0", 7}, {"", 7}};
    for (const auto& [testo, atteso] : casi) {
        ASSERT_TRUE(Gestione.WriteSetting(clsString("Condominio"), clsString(testo))) << testo;
        // The cursor is first put on a row that is not the expected one: on 4 when 1 is awaited,
        // otherwise on 1. If the restore did nothing at all, no pair in the list could pass.
        ASSERT_TRUE(LocateId(condomini, "idCondominio", atteso == 1 ? 4 : 1)) << testo;
        RipristinaUltimoCondominio();
        EXPECT_EQ(GetFieldAsInt(condomini, "idCondominio"), atteso) << "'" << testo << "'";
    }
    ASSERT_TRUE(Gestione.WriteSetting(clsString("Condominio"), clsString()));
}

// Goes through a condominium's registry in one archive, and later steps lean on earlier ones: the
// person added first keeps its code through the generation of codes, the unit added next carries
// the ownership periods, and the refused deletions count on an entry and on periods made just
// before.
TEST_P(RegoleTest, TheRegistryKeepsCodesNumbersPeriodsAndNames)
{
    // The three tables are of different kinds so that a new unit takes readings for M and L and
    // none for E. Persons 50 and 51 bear one name, to make their generated codes clash, and group
    // 41 sits under 40 to give a path of two parts.
    Archivio({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,2,'Acqua','L')",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(22,2,'Personali','E')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'ROSSI MARIO')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'ROSSI MARIO')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(52,1,'VERDI ANNA')",
              "insert into Gruppi(idGruppo,idCondominio,Nome) values(40,1,'Fabbricato')",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome) values(41,1,40,'Scala B')"});
    // Numbers run from 1 to 12, past the point where order as text and order as number part ways.
    // The next unit must be proposed 13; taken as text the highest would be 9 and the proposal
    // would be 10.
    for (int i = 1; i <= 12; ++i)
        Exec("insert into Unita(idCondominio,Interno,Ordine) values(1,'" + std::to_string(i) + "'," +
             std::to_string(i) + ")");

    db::TDataSet* persone = damCondominio->tblPersone;
    persone->Open();
    persone->Append();
    SetFieldAsString(persone, "Nominativo", "BIANCHI LUCA");
    // The code is put in shape on the post: signs drop out, then it is cut or filled with zeros to
    // eleven characters. 12AB-3 loses its dash, has five characters left and gains six zeros.
    SetFieldAsString(persone, "CodiceFreccia", "12AB-3");
    persone->Post();
    EXPECT_EQ(Text("select CodiceFreccia from Persone where Nominativo='BIANCHI LUCA'"), "12AB3000000");
    // Digits and letters of either size are kept, each to its last one; whatever else goes.
    for (const auto& [scritto, tenuto] : {std::pair{"/0:9@A[Z`a{z", "09AZaz00000"},
                                          std::pair{"0123456789AB", "0123456789A"},
                                          std::pair{"ab-cd", "abcd0000000"}, std::pair{" 12 AB 3 ", "12AB3000000"}}) {
        // The first sample sets beside the kept ranges their neighbours in ASCII: slash and colon
        // for digits, at sign and bracket for capitals, backquote and brace for small letters. Six
        // characters survive and five zeros follow. The second sample has twelve good characters
        // and loses its last, as eleven is the limit.
        persone->Edit();
        SetFieldAsString(persone, "CodiceFreccia", scritto);
        persone->Post();
        EXPECT_EQ(Text("select CodiceFreccia from Persone where Nominativo='BIANCHI LUCA'"), tenuto) << scritto;
    }
    persone->Edit();
    SetFieldAsString(persone, "CodiceFreccia", "12AB3000000");
    persone->Post();
    // A wrong tax code is told, naming the person; a right one in small letters is not.
    Messaggi.clear();
    // Texts add up in Messaggi, so it is emptied before a box whose text is read by position. The
    // size check after the post then proves that exactly one box was shown.
    RispondiMessaggio(Messaggi);
    persone->Edit();
    SetFieldAsString(persone, "CF", "BNCLCU80A01H501X");
    // A wrong tax code warns without blocking: Post returns normally after the box, with no
    // exception, unlike the deletions refused further down.
    persone->Post();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Verifica il Codice Fiscale di BIANCHI LUCA!\n\n");
    persone->Edit();
    // No answer is queued for this post. The check is the silence itself, as a box would open with
    // nobody to close it.
    SetFieldAsString(persone, "CF", "rssmra80a01h501u");
    persone->Post();
    // A wrong IBAN is told, naming the person.
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    persone->Edit();
    SetFieldAsString(persone, "IBAN", "IT60X0542811101000000123457");
    persone->Post();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Verifica l'IBAN di BIANCHI LUCA:\n\nL'IBAN IT60X0542811101000000123457 non \xC3\xA8 valido: "
                           "le cifre di controllo non corrispondono.");
    Messaggi.clear();
    // A right IBAN in groups and small letters, or one of blanks, tells nothing (a message would fail the test).
    for (const char* iban : {"it60 x054 2811 1010 0000 0123 456", "   "}) {
        persone->Edit();
        SetFieldAsString(persone, "IBAN", iban);
        persone->Post();
        // The field keeps the text exactly as typed, with its groups, small letters or blanks. The
        // check has to accept those spellings without rewriting them, so code that reads the IBAN
        // cannot count on a compact form.
        EXPECT_EQ(Text("select IBAN from Persone where Nominativo='BIANCHI LUCA'"), iban);
    }

    // Each list of holders shows its kind and those who are both owner and tenant.
    for (const auto& [id, tipo] : {std::pair{60, 1}, std::pair{61, 2}, std::pair{62, 3}, std::pair{63, 4}})
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(" + std::to_string(id) +
             ",1,'TIPO " + std::to_string(tipo) + "'," + std::to_string(tipo) + ")");
    // Type 3 belongs to all three lists: owners show 1 and 3, tenants 2 and 3, usufructuaries 3
    // and 4. The ids 60 to 63 are filtered in the loop because the condominium has other persons
    // too, whose type the case does not set.
    for (const auto& [lista, attesi] : {std::pair{"tblProprietari", "TIPO 1,TIPO 3,"},
                                        std::pair{"tblAffittuari", "TIPO 2,TIPO 3,"},
                                        std::pair{"tblUsufruttuari", "TIPO 3,TIPO 4,"}}) {
        db::TDataSet* elenco = damCondominio->FindComponent<db::TADOTable>(lista);
        // The four persons went in with SQL, behind the datasets' back, so each list is closed and
        // opened again to read them.
        elenco->Close();
        elenco->Open();
        std::string nomi;
        for (elenco->First(); !elenco->Eof(); elenco->Next())
            if (GetFieldAsInt(elenco, "idPersona") >= 60 && GetFieldAsInt(elenco, "idPersona") <= 63)
                nomi += Utf8(GetFieldAsString(elenco, "Nominativo")) + ",";
        EXPECT_EQ(nomi, attesi) << lista;
        elenco->Close();
    }
    // The typed persons leave before the codes are generated, so the codes checked below depend
    // only on the persons named in this case.
    Exec("delete from Persone where idPersona between 60 and 63");

    // The argument 0 asks for everyone, but a person who already has a code keeps it. The shared
    // name has ten letters without its blank: the first namesake gets an X to reach eleven
    // characters, the second a 2 in that same place, so the two codes differ.
    ASSERT_TRUE(Gestione.GeneraCodiciFreccia(0));
    EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=50"), "ROSSIMARIOX");
    EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=51"), "ROSSIMARIO2");
    EXPECT_EQ(Text("select CodiceFreccia from Persone where Nominativo='BIANCHI LUCA'"), "12AB3000000");

    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    unita->Append();
    // The number is proposed as soon as the row is appended, one above the highest of the
    // condominium, before the user types anything.
    EXPECT_EQ(Utf8(GetFieldAsString(unita, "Interno")), "13");
    unita->Post();
    // The key is needed to count the readings the post has written: two tables with two kinds each
    // make four rows, while table 22 adds none.
    const int nuova = GetFieldAsInt(unita, "idUnita");
    ASSERT_NE(nuova, 0);
    // One row per thousandths or readings table and kind: the personal table has none.
    EXPECT_EQ(Int("select count(*) from Letture where idUnita=" + std::to_string(nuova)), 4);

    // Periods hang on the unit under the cursor of tblUnita. The new rows never set idUnita and
    // still belong to the unit just posted, so moving that cursor between the two posts would put
    // them on another unit.
    db::TDataSet* subentri = damCondominio->FindComponent<db::TADOTable>("tblSubentri");
    subentri->Open();
    subentri->Append();
    SetFieldAsInt(subentri, "idProprietario", 50);
    // Owner and tenant are the same person here. The post keeps the owner and clears the tenant,
    // so a period does not name one person in both roles.
    SetFieldAsInt(subentri, "idAffittuario", 50);
    subentri->Post();
    const int primo = GetFieldAsInt(subentri, "idSubentro");
    EXPECT_EQ(Text("select idAffittuario from Subentri where idSubentro=" + std::to_string(primo)), "<null>");
    subentri->Append();
    // The first period was left open. A second one starting on 1 March closes it on the day
    // before, 29 February as the year is a leap one, so the two follow each other without sharing
    // a day.
    SetFieldAsDateTime(subentri, "UniDal", Giorno(2024, 3, 1));
    SetFieldAsInt(subentri, "idProprietario", 52);
    subentri->Post();
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=" + std::to_string(primo) +
                  " and UniAl=" + Data(2024, 2, 29)),
              1);
    // The unit holds copies taken from its latest period, the owner's id and a label made of
    // number, colon and owner's name. They are rewritten when a period is posted and must not be
    // taken as the source.
    EXPECT_EQ(Int("select idProprietarioUni from Unita where idUnita=" + std::to_string(nuova)), 52);
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=" + std::to_string(nuova)), "13:VERDI ANNA");

    // The entry is written with SQL and no dataset has read it, so the rule that refuses the
    // deletion has to count in the database.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idPersona) values(2,3,1,1,0,1,51)");
    persone->Close();
    persone->Open();
    ASSERT_TRUE(LocateId(persone, "idPersona", 51));
    RispondiMessaggio(Messaggi);
    // Two things happen on a refusal: the box tells why, then an exception stops the deletion.
    // Both are checked, together with the row that is still in the table.
    EXPECT_THROW(persone->Delete(), std::runtime_error);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non puoi cancellare 'ROSSI MARIO', perché ha 1 Movimenti personali intestati!");
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=51"), 1);
    // A person in an ownership period, in any of its roles, stays.
    for (const auto& [id, ruolo] : {std::pair{64, "idProprietario"}, std::pair{65, "idAffittuario"},
                                    std::pair{66, "idUsufruttuario"}}) {
        const std::string persona = std::to_string(id);
        Exec("insert into Persone(idPersona,idCondominio,Nominativo) values(" + persona + ",1,'P" + persona + "')");
        // The role's column is put into the statement, so a pass fills one role and leaves the
        // other two empty. A rule that looked at the owner alone would let the persons of the
        // second and third pass go.
        Exec(std::string("insert into Subentri(idUnita,") + ruolo + ",UniDal) values(" + std::to_string(nuova) + "," +
             persona + ",'2023-01-01')");
        persone->Close();
        persone->Open();
        ASSERT_TRUE(LocateId(persone, "idPersona", id));
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        EXPECT_THROW(persone->Delete(), std::runtime_error) << ruolo;
        ASSERT_EQ(Messaggi.size(), 1u) << ruolo;
        EXPECT_EQ(Messaggi[0], "Non puoi cancellare 'P" + persona + "', perché compare in 1 subentri!");
        EXPECT_EQ(Int("select count(*) from Persone where idPersona=" + persona), 1) << ruolo;
        // Each pass removes its own period, so the next person is judged on a single period and
        // the message can count exactly 1.
        Exec("delete from Subentri where " + std::string(ruolo) + "=" + persona);
    }

    db::TDataSet* gruppi = damCondominio->tblGruppi;
    gruppi->Open();
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 41));
    // The path starts from the group itself and puts its base in brackets after it; a group
    // without a base shows its bare name.
    EXPECT_EQ(Utf8(GetFieldAsString(gruppi, "calPath")), "Scala B [Fabbricato]");
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 40));
    EXPECT_EQ(Utf8(GetFieldAsString(gruppi, "calPath")), "Fabbricato");
}

TEST_P(RegoleTest, MetersFollowTheReadingTypesOnce)
{
    // Each row has a part: both tables are of type L and share by period, period 61 carries the
    // mark that excludes it, the single reading of kind 3 sets how many kinds there are, and the
    // entry of type 0 with number 7 feeds the counter.
    Archivio({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(20,2,'Acqua','L',1)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Gas','L',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
              "values(60,30,50,'2024-01-01',0)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,bIgnoraSubentro) "
              "values(61,30,50,'2024-06-01',1)",
              "insert into Letture(idEsercizio,idTabella,idUnita,Tipo) values(2,20,30,3)",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(2,3,0,7,0,1)"});
    // The highest kind is 3, so the kinds run from 0 to 3 and each period gets four rows in a
    // table. Period 60 with tables 20 and 21 makes eight in all; period 61 makes none.
    EXPECT_EQ(MaxTipoLetture(), 3);
    AggiornaContatoriCondominio(1);
    EXPECT_EQ(Int("select count(*) from Contatori where idSubentro=60 and idTabella=20"), 4);
    EXPECT_EQ(Int("select count(*) from Contatori where idSubentro=60 and idTabella=21"), 4);
    EXPECT_EQ(Int("select count(*) from Contatori where idSubentro=61"), 0);
    // A counter is named by M and the entry type: type 0 with highest number 7 gives M0 at 7. No
    // entry has type 1, and this routine makes no M1 row, whereas AllineaContatoriMovimenti, tried
    // further down, also makes rows for types without entries.
    EXPECT_EQ(Text("select Valore from ContatoriGestione where idGestione=3 and Contatore='M0'"), "7");
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione=3 and Contatore='M1'"), 0);
    const long long riga =
        Int("select idContatoreGestione from ContatoriGestione where idGestione=3 and Contatore='M0'");
    // The counter is pushed above the true highest number and the routine is run again. It must
    // come down from 9 to 7, and the eight meters must not become sixteen.
    Exec("update ContatoriGestione set Valore=9 where idGestione=3 and Contatore='M0'");
    AggiornaContatoriCondominio(1);
    EXPECT_EQ(Int("select count(*) from Contatori"), 8);
    // The counter's row stays, brought back to the highest number.
    EXPECT_EQ(Int("select idContatoreGestione from ContatoriGestione where idGestione=3 and Contatore='M0'"), riga);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M0'"), 7);
    // Of the two rows of kind 1, one per table, only that of table 20 gets a value. The two calls
    // that follow ask for the same kind in both tables, and just the row holding 5 survives.
    Exec("update Contatori set Contatore=5 where idSubentro=60 and idTabella=20 and Tipo=1");
    CancellaContatoriAZero(20, 1);
    CancellaContatoriAZero(21, 1);
    EXPECT_EQ(Int("select count(*) from Contatori where Tipo=1"), 1);
}

// The entry counters come to the highest number on the row they keep: the recalculation only raises them, so a
// number handed out meanwhile is never given again; the renumbering sets them to the highest number.
TEST_P(RegoleTest, UnitsWithoutAReadingOfAKindGetOneInEachTableOfTheYear)
{
    // The seed is built as a vector because it grows in a loop: two tables, sixty units from 30 to
    // 89, and one reading that unit 30 already has.
    std::vector<std::string> archivio = {
        "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(80,2,'Acqua','L')",
        "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(81,2,'Proprieta','M')"};
    // More units than one slice of ids, so that every slice is read apart.
    std::vector<int> unita;
    for (int u = 30; u < 90; ++u) {
        archivio.push_back("insert into Unita(idUnita,idCondominio,Interno,Ordine) values(" + std::to_string(u) +
                           ",1,'" + std::to_string(u) + "'," + std::to_string(u) + ")");
        unita.push_back(u);
    }
    // A reading of kind 0 already: the unit takes none of that kind, in no table.
    archivio.push_back("insert into Letture(idEsercizio,idTabella,idUnita,Tipo) values(2,80,30,0)");
    Archivio(archivio);
    const auto conta = [this](int u, int tipo) {
        return Int("select count(*) from Letture where idTabella in(80,81) and idUnita=" + std::to_string(u) +
                   " and Tipo=" + std::to_string(tipo));
    };
    // The second round repeats the call on units that now have their readings. It must add
    // nothing, so the routine can be run again at any time without doubling rows.
    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(Gestione.AggiornaLettureUnita(unita, 0, 1));
        // Unit 30 stays with its one seeded row of kind 0 and still gets kind 1 in both tables, as
        // the kinds are judged apart. Units 31 and 89 stand for the rest, the last one being at
        // the end of the id list.
        const struct {
            int Unita;
            int Tipo;
            int Righe;
        } casi[] = {{30, 0, 1}, {30, 1, 2}, {31, 0, 2}, {31, 1, 2}, {89, 0, 2}, {89, 1, 2}};
        for (const auto& caso : casi)
            EXPECT_EQ(conta(caso.Unita, caso.Tipo), caso.Righe)
                << "unita " << caso.Unita << " tipo " << caso.Tipo << " volta " << volta;
        // Sixty units, two tables and two kinds would make 240 rows. Unit 30 has one row of kind 0
        // instead of two, which leaves 239.
        EXPECT_EQ(Int("select count(*) from Letture where idTabella in(80,81)"), 60 * 4 - 1);
    }
}

TEST_P(RegoleTest, EntryCountersComeToTheHighestNumberOnTheirOwnRow)
{
    // Valore is the counter before the call, SoloInAumento the mode and Atteso the value after it,
    // with 7 as the highest entry number. When only raising, 10 stays 10 and 3 becomes 7;
    // otherwise both end at 7, so 10 goes down.
    struct Caso {
        long long Valore;
        bool SoloInAumento;
        long long Atteso;
    };
    for (const Caso& caso : {Caso{10, true, 10}, Caso{3, true, 7}, Caso{10, false, 7}, Caso{3, false, 7}}) {
        Archivio({"insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) values(2,3,1,7,0,1)",
                  "insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,"
                  "'M1'," + std::to_string(caso.Valore) + ")"});
        const std::string contatore = " from ContatoriGestione where idGestione=3 and Contatore=";
        // The id of the row is kept to prove that the counter is changed in place. A delete
        // followed by an insert would give the right value but another id.
        const long long riga = Int("select idContatoreGestione" + contatore + "'M1'");
        Gestione.AllineaContatoriMovimenti(caso.SoloInAumento);
        EXPECT_EQ(Int("select Valore" + contatore + "'M1'"), caso.Atteso) << caso.Valore << caso.SoloInAumento;
        EXPECT_EQ(Int("select idContatoreGestione" + contatore + "'M1'"), riga);
        EXPECT_EQ(Int("select count(*)" + contatore + "'M1'"), 1);
        // A type without entries gets its row at 0: its first number is 1.
        EXPECT_EQ(Int("select Valore" + contatore + "'M0'"), 0);
        // The entry type is the first argument. Type 0 starts from its row at 0 and hands out 1;
        // type 1 goes on from the aligned counter, so 11 after a 10 that was kept and 8 after a 7.
        EXPECT_EQ(Gestione.ProssimoNumeroMovimento(0, 0, 0, 0), 1);
        EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), caso.Atteso + 1);
        // Each round builds an archive of its own, and Stop ends it so that Archivio can prepare
        // and start the next one.
        Stop();
    }
}

// Follows a year's tables through their life in one archive: posted, imported, turned personal,
// made fixed, reordered, given periods. The first table's id, tabella, is used again far below,
// and the table under the cursor decides which readings and periods the other datasets work on.
TEST_P(RegoleTest, YearDataTablesPeriodsSplitsAndReadings)
{
    // Unit 30 has order 2 and unit 31 order 1, the reverse of their ids, so a reordering by unit
    // leaves a visible trace. Chapter 71 already splits onto 70, which prepares the loop refused
    // at the end.
    Archivio({"insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',2)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,1,'2',1)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(70,2,'A','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(71,2,'B','U','P')",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore) values(71,70,1)"});
    db::TDataSet* tabelle = damEsercizio->tblTabelle;
    tabelle->Open();
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", "Generale");
    tabelle->Post();
    const int tabella = GetFieldAsInt(tabelle, "idTabella");
    ASSERT_NE(tabella, 0);
    // Only the name was typed. The type proposed for a new table brings a sum of 1000 and readings
    // for the units: two units with two kinds make four rows.
    EXPECT_EQ(Int("select Somma from Tabelle where idTabella=" + std::to_string(tabella)), 1000);
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(tabella)), 4);
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=" + std::to_string(tabella)), 0);
    // A table made by the import gets no readings as it is posted: the import brings its own.
    damEsercizio->bCreazioneTabelle = true;
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", "Importata");
    tabelle->Post();
    // The flag belongs to the data module and not to the row, so it is put back at once. Left on,
    // it would keep silencing the readings of whatever table is posted afterwards.
    damEsercizio->bCreazioneTabelle = false;
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(GetFieldAsInt(tabelle, "idTabella"))),
              0);
    ASSERT_TRUE(LocateId(tabelle, "idTabella", tabella));
    tabelle->Edit();
    // Turning the table into type E undoes what its insert did: the sum goes to 0, the four
    // readings are deleted and a chapter of type U is made for the table.
    SetFieldAsString(tabelle, "Tipo", "E");
    tabelle->Post();
    EXPECT_EQ(Int("select Somma from Tabelle where idTabella=" + std::to_string(tabella)), 0);
    EXPECT_EQ(Int("select count(*) from Letture where idTabella=" + std::to_string(tabella)), 0);
    EXPECT_EQ(Text("select Nome from Capitoli where idTabella=" + std::to_string(tabella)), "Spese personali");
    EXPECT_EQ(Text("select Tipo from Capitoli where idTabella=" + std::to_string(tabella)), "U");
    // Another post of the same personal table must find the chapter already there and not make a
    // second one.
    tabelle->Edit();
    SetFieldAsString(tabelle, "Nome", "Personali");
    tabelle->Post();
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=" + std::to_string(tabella)), 1);
    // A table's shares keep up to four decimals; a count out of that range is none.
    for (const auto& [scritti, tenuti] : {std::pair{4, 4}, std::pair{5, 0}, std::pair{0, 0}, std::pair{-1, 0}}) {
        // A count out of range is dropped, not brought to the nearest bound: 5 becomes 0 and not
        // 4.
        tabelle->Edit();
        SetFieldAsInt(tabelle, "Decimali", scritti);
        tabelle->Post();
        EXPECT_EQ(Int("select Decimali from Tabelle where idTabella=" + std::to_string(tabella)), tenuti) << scritti;
    }

    // A fixed table: the budget share of a unit becomes its actual share too.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,LetturaFissa) values(20,2,'Scale','M',1)");
    // Tables 20 and 21 differ in LetturaFissa, so what is checked on one has the other for
    // comparison. All their readings start at order 9, which no renumbering of two units can give,
    // so an untouched row can be told from a renumbered one.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,LetturaFissa) values(21,2,'Ascensore','M',0)");
    for (int t : {20, 21})
        for (int k : {0, 1})
            for (const auto& [u, o] : {std::pair{30, 9}, std::pair{31, 9}})
                Exec("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Ordine,Lettura) values(2," +
                     std::to_string(t) + "," + std::to_string(u) + "," + std::to_string(k) + "," + std::to_string(o) +
                     ",0)");
    tabelle->Close();
    tabelle->Open();
    ASSERT_TRUE(LocateId(tabelle, "idTabella", 20));
    db::TDataSet* letture = damEsercizio->tblLetture;
    // The filter is taken off so that rows of both kinds can be found. The readings shown are
    // those of the table located just before, which is why the search below names the unit and the
    // kind but no table.
    letture->SetFiltered(false);
    letture->Open();
    ASSERT_TRUE(letture->Locate("idUnita;Tipo", {db::Value(30), db::Value(0)}));
    letture->Edit();
    SetFieldAsInt(letture, "Lettura", 125);
    letture->Post();
    // Kind 0 was edited and kind 1 is read here, straight from the database: the second row was
    // written by the rule and not by the dataset.
    EXPECT_EQ(Int("select Lettura from Letture where idTabella=20 and idUnita=30 and Tipo=1"), 125);
    // And the actual share becomes the budget one.
    ASSERT_TRUE(letture->Locate("idUnita;Tipo", {db::Value(31), db::Value(1)}));
    letture->Edit();
    SetFieldAsInt(letture, "Lettura", 40);
    letture->Post();
    EXPECT_EQ(Int("select Lettura from Letture where idTabella=20 and idUnita=31 and Tipo=0"), 40);

    // Only table 21 is renumbered, after the units' own order: unit 31 gets 1 and unit 30 gets 2.
    // Table 20 keeps its 9, although it belongs to the same year and the same units.
    EXPECT_EQ(RiordinaLetture(1, 2, 21, -1), 1);
    EXPECT_EQ(Int("select Ordine from Letture where idTabella=21 and idUnita=30 and Tipo=0"), 2);
    EXPECT_EQ(Int("select Ordine from Letture where idTabella=21 and idUnita=31 and Tipo=1"), 1);
    EXPECT_EQ(Int("select Ordine from Letture where idTabella=20 and idUnita=30 and Tipo=0"), 9);
    // The year's first table alone: the others keep their order.
    ASSERT_EQ(tabella, 1);
    // The call is repeated with the id 1, the lowest a table can have. It must select that one
    // table and not stand for all of them, or table 20 would lose its 9.
    EXPECT_EQ(RiordinaLetture(1, 2, tabella, -1), 1);
    EXPECT_EQ(Int("select Ordine from Letture where idTabella=20 and idUnita=30 and Tipo=0"), 9);
    // A fixed table posted takes its budget shares as its actual ones; a table not fixed keeps its own.
    Exec("update Letture set Lettura=7 where idTabella in(20,21) and idUnita=30 and Tipo=0");
    // The readings were changed with SQL just above, so the rule on the readings' own post has
    // copied nothing. Posting an unrelated field of the table is enough to carry the 7 over in
    // table 20, while table 21 keeps its 0.
    for (const int t : {20, 21}) {
        ASSERT_TRUE(LocateId(tabelle, "idTabella", t));
        tabelle->Edit();
        SetFieldAsString(tabelle, "UM", "Millesimi");
        tabelle->Post();
    }
    EXPECT_EQ(Int("select Lettura from Letture where idTabella=20 and idUnita=30 and Tipo=1"), 7);
    EXPECT_EQ(Int("select Lettura from Letture where idTabella=21 and idUnita=30 and Tipo=1"), 0);

    db::TDataSet* periodi = damEsercizio->FindComponent<db::TADOTable>("tblPeriodi");
    ASSERT_TRUE(LocateId(tabelle, "idTabella", 20));
    periodi->Open();
    periodi->Append();
    // The days are counted while the dates are typed, before any post, and both ends are included:
    // from the 1st to the 31st of January gives 31.
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 1, 1));
    SetFieldAsDateTime(periodi, "Al", Giorno(2024, 1, 31));
    EXPECT_EQ(GetFieldAsInt(periodi, "Valore"), 31);
    // An end before the start is refused at the field: the end stays as it was.
    RispondiMessaggio(Messaggi);
    EXPECT_THROW(SetFieldAsDateTime(periodi, "Al", Giorno(2023, 12, 31)), std::runtime_error);
    EXPECT_EQ(Messaggi.back(), "Date non valide");
    EXPECT_DOUBLE_EQ(DataCampo(periodi, "Al"), Giorno(2024, 1, 31));
    periodi->Post();
    EXPECT_EQ(Int("select Valore from Periodi where idTabella=20"), 31);
    // A period of one day counts that day.
    periodi->Append();
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 2, 1));
    SetFieldAsDateTime(periodi, "Al", Giorno(2024, 2, 1));
    periodi->Post();
    EXPECT_EQ(Int("select Valore from Periodi where idTabella=20 and Dal=Al"), 1);
    // A start moved past the end is refused at the post: nothing of it is written.
    periodi->Append();
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 3, 10));
    SetFieldAsDateTime(periodi, "Al", Giorno(2024, 3, 12));
    // The order of the three assignments makes the bad pair: the end is right when it is typed,
    // then the start jumps past it. The check on the end field cannot see this, so the post has to
    // check the pair again.
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 3, 13));
    std::string rifiuto;
    try {
        periodi->Post();
    } catch (const std::runtime_error& e) {
        rifiuto = e.what();
    }
    EXPECT_EQ(rifiuto, "Date non valide");
    // The refused row is still pending in the dataset, so it is cancelled before another period is
    // begun.
    periodi->Cancel();
    EXPECT_EQ(Int("select count(*) from Periodi where idTabella=20"), 2);
    // A period without its end stays open.
    periodi->Append();
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 4, 1));
    periodi->Post();
    EXPECT_EQ(Int("select count(*) from Periodi where idTabella=20 and Al is null"), 1);

    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    capitoli->Open();
    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 70));
    db::TDataSet* derivati = damEsercizio->FindComponent<db::TADOTable>("tblCapitoliDerivati");
    derivati->Open();
    derivati->Append();
    SetFieldAsInt(derivati, "IdDerivato", 71);
    RispondiMessaggio(Messaggi);
    // Splitting 70 onto 71 would close a ring with the split of 71 onto 70. This refusal is an
    // EAbort after the message and leaves the dataset browsing with the new row gone, so no Cancel
    // follows, unlike the refused period above.
    EXPECT_THROW(derivati->Post(), db::EAbort);
    EXPECT_EQ(Messaggi.back(), "Non puoi suddividere su questo Capitolo!\n\n(ricorsione infinita)");
    EXPECT_EQ(derivati->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Int("select count(*) from CapitoliDerivati where idCapitolo=70"), 0);
}

TEST_P(RegoleTest, ChaptersTakeTheirDefaultsTypesSharesAndOrder)
{
    // Orders 5, 1, 1 and 2 make 6 the next one. Chapter 73 has a split, which decides its type
    // when it is posted, and chapter 72 has an entry, which makes its deletion ask.
    Archivio({"insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(40,1,'Condominio',1)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,idTabella) values(70,2,'Uno','U',5,20)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,idTabella) values(71,2,'Due','U',1,20)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,idTabella) values(72,2,'Tre','U',1,20)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,idTabella) values(73,2,'Quattro','U',2,20)",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore) values(73,70,1)",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idCapitolo) "
              "values(2,3,1,1,0,1,72)"});
    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    capitoli->Open();
    capitoli->Append();
    EXPECT_EQ(GetFieldAsInt(capitoli, "Ordine"), 6);
    EXPECT_EQ(GetFieldAsInt(capitoli, "idGruppo"), 40);
    SetFieldAsInt(capitoli, "idTabella", 20);
    // The box for the name is cancelled, so the chapter names itself. It takes number 5, there
    // being four chapters already, and not the 6 that was proposed as its order.
    Digita(QString(), false);
    capitoli->Post();
    const int nuovo = GetFieldAsInt(capitoli, "idCapitolo");
    EXPECT_EQ(Text("select Nome from Capitoli where idCapitolo=" + std::to_string(nuovo)), "Capitolo #5");

    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 73));
    capitoli->Edit();
    // Chapter 73 was stored as an expense. With a split below it and competence O the post makes
    // it a D, with its three shares at 0 and no group, whatever the row held before.
    SetFieldAsString(capitoli, "Competenza", "O");
    capitoli->Post();
    EXPECT_EQ(Text("select Tipo from Capitoli where idCapitolo=73"), "D");
    EXPECT_EQ(Text("select Competenza from Capitoli where idCapitolo=73"), "O");
    EXPECT_EQ(Int("select ValPro+ValAff+ValUsu from Capitoli where idCapitolo=73"), 0);
    EXPECT_EQ(Text("select idGruppo from Capitoli where idCapitolo=73"), "<null>");

    capitoli->Append();
    SetFieldAsString(capitoli, "Nome", "Mastro");
    // A chapter of type C keeps competence P and the owner's whole share but loses its group,
    // although Append had proposed group 40.
    SetFieldAsString(capitoli, "Tipo", "C");
    capitoli->Post();
    const int mastro = GetFieldAsInt(capitoli, "idCapitolo");
    const std::string dove = " from Capitoli where idCapitolo=" + std::to_string(mastro);
    EXPECT_EQ(Text("select Competenza" + dove), "P");
    EXPECT_EQ(Int("select ValPro" + dove), 1);
    EXPECT_EQ(Int("select ValAff+ValUsu" + dove), 0);
    EXPECT_EQ(Text("select idGruppo" + dove), "<null>");

    // The deletion of a chapter with entries asks twice. The first round says no at once, the
    // second says yes and then no; in both the chapter and its entry stay, so nothing may be
    // written before the last answer.
    for (int risposte : {1, 2}) {
        ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 72));
        Rispondi(risposte == 1 ? vcl::IDNO : vcl::IDYES);
        if (risposte == 2)
            Rispondi(vcl::IDNO);
        EXPECT_THROW(capitoli->Delete(), std::runtime_error);
        EXPECT_EQ(Int("select count(*) from Capitoli where idCapitolo=72"), 1);
        EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=72"), 1);
    }

    // M is no personal kind, so nothing is made and the result is 0. Kind R makes two chapters in
    // one call, one of type R and one of type V, and returns a value other than 0.
    EXPECT_EQ(CreaCapitoliTabellaPersonale('M', 20), 0);
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,2,'Versamenti','R')");
    EXPECT_NE(CreaCapitoliTabellaPersonale('R', 21), 0);
    EXPECT_EQ(Text("select Nome from Capitoli where idTabella=21 and Tipo='R'"), "Versamento Rate");
    EXPECT_EQ(Text("select Nome from Capitoli where idTabella=21 and Tipo='V'"), "Versamento Unico Rate");
    EXPECT_EQ(Int("select count(*) from Capitoli where idTabella=21"), 2);

    // With every order made equal, the ties alone decide. By name 'Capitolo #5' comes before
    // 'Due', hence 1 and 2.
    Exec("update Capitoli set Ordine=1");
    RiordinaCapitoli(2);
    // Equal paths and order: by name, then by id.
    EXPECT_EQ(Int("select Ordine from Capitoli where idCapitolo=" + std::to_string(nuovo)), 1);
    EXPECT_EQ(Int("select Ordine from Capitoli where idCapitolo=71"), 2);

    // A chapter posted is read afresh by the entries: its remembered flags go with the post.
    CacheCondavero.Aggiorna(true);
    clsFlagsCapitolo letto;
    // This first load puts the chapter's flags in the cache. Without it the second load would read
    // the database anyway, and a post that forgot to drop the cached entry would go unnoticed.
    ASSERT_TRUE(letto.Carica(71));
    EXPECT_EQ(Utf8(letto.Nome), "Due");
    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 71));
    capitoli->Edit();
    SetFieldAsString(capitoli, "Nome", "Due scale");
    capitoli->Post();
    // A second object is loaded, so the new name cannot be mixed up with what the first one still
    // holds.
    clsFlagsCapitolo riletto;
    ASSERT_TRUE(riletto.Carica(71));
    EXPECT_EQ(Utf8(riletto.Nome), "Due scale");
}

// Each kind of chapter takes its sign, its competence, its shares and its group; a chapter is no sub-account of itself.
TEST_P(RegoleTest, EachKindOfChapterTakesItsSignCompetenceAndShares)
{
    Archivio({"insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(40,1,'Condominio',1)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,idTabella) values(70,2,'Uno','U',1,20)"});
    struct Case {
        const char* Tipo;
        const char* Competenza;
        int Segno;
        const char* Diventa;
        int Quote;
        bool Gruppo;
    };
    // Quote: the owner's, the tenant's and the usufructuary's shares as three digits.
    const Case casi[] = {
        {"Z", "P", 1, "P", 100, true},   {"E", "P", 1, "P", 100, true},  {"C", "P", 0, "P", 100, false},
        {"I", "P", -1, "O", 0, false},   {"V", "P", 1, "O", 0, false},   {"U", "A", -1, "A", 10, true},
        {"U", "U", -1, "U", 1, true},    {"M", "P", -1, "I", 100, false},
    };
    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    capitoli->Open();
    capitoli->Append();
    EXPECT_EQ(GetFieldAsInt(capitoli, "Segno"), -1) << "a new chapter is an expense";
    EXPECT_EQ(GetFieldAsInt(capitoli, "SegnoVoce"), 1);
    capitoli->Cancel();
    for (const Case& c : casi) {
        capitoli->Append();
        SetFieldAsString(capitoli, "Nome", std::string("Capitolo ") + c.Tipo + c.Competenza);
        SetFieldAsInt(capitoli, "idTabella", 20);
        SetFieldAsString(capitoli, "Tipo", c.Tipo);
        SetFieldAsString(capitoli, "Competenza", c.Competenza);
        ClearField(capitoli, "Segno");
        capitoli->Post();
        const std::string dove = " from Capitoli where idCapitolo=" + std::to_string(GetFieldAsInt(capitoli, "idCapitolo"));
        EXPECT_EQ(Int("select Segno" + dove), c.Segno) << c.Tipo << c.Competenza;
        EXPECT_EQ(Text("select Competenza" + dove), c.Diventa) << c.Tipo << c.Competenza;
        // Packs the three shares into one number to compare them at once: an owner at 0, a tenant
        // at 1 and a usufructuary at 0 read as 10.
        EXPECT_EQ(Int("select ValPro*100+ValAff*10+ValUsu" + dove), c.Quote) << c.Tipo << c.Competenza;
        EXPECT_EQ(Text("select idGruppo" + dove), c.Gruppo ? "40" : "<null>") << c.Tipo << c.Competenza;
    }
    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 70));
    capitoli->Edit();
    SetFieldAsInt(capitoli, "idSottocontoDi", 70);
    capitoli->Post();
    EXPECT_EQ(Text("select idSottocontoDi from Capitoli where idCapitolo=70"), "<null>");
}

TEST_P(RegoleTest, DueDatesInstalmentsAndMav)
{
    // The due dates of account 3 are out of order and all numbered 1, and account 6 has one
    // numbered 9. Entries 95 and 1 cash the MAV rows 91 and 94. Flow 99 and the person's row of
    // instalment 83 belong elsewhere and must outlive the deletions below.
    Archivio({"insert into Rate(idRata,idGestione,Data,NumeroRata) values(80,3,'2024-03-31',1)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(81,3,'2024-01-31',1)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(82,3,'2024-06-30',1)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(83,6,'2024-05-31',9)",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal) values(60,30,50,'2024-01-01')",
              "insert into Mav(idMav,idGestione,Descrizione) values(90,3,'Flusso')",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idRigaMAV) "
              "values(95,2,3,1,1,0,1,91)",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona,idMovimento) values(91,90,3,50,95)",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona) values(92,90,3,50)",
              "insert into Mav(idMav,idGestione,Descrizione) values(99,3,'Altro')",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona) values(93,99,3,50)",
              "insert into RateTotali(idRata,idGestione,idPersona,idUnita) values(83,6,50,30)",
              // A row cashed by the archive's first entry.
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idRigaMAV) "
              "values(1,2,3,1,2,0,1,94)",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona,idMovimento) values(94,90,3,50,1)"});
    // With 0 the due dates of all accounts are numbered, each account from 1 on its own: January,
    // March and June get 1, 2 and 3 in account 3, and the single date of account 6 goes from 9 to
    // 1.
    RiordinaRate(0);
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=80"), 2);
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=81"), 1);
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=82"), 3);
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=83"), 1);

    Exec("delete from Rate where idRata in(80,82)");
    // An earlier instalment aside: the new one follows the latest by a month.
    Exec("insert into Rate(idRata,idGestione,Data,NumeroRata) values(84,3,'2023-12-31',0)");
    db::TDataSet* rate = damEsercizio->FindComponent<db::TADOTable>("tblRate");
    rate->Open();
    rate->Append();
    // Append writes nothing yet: the account still has the two stored rows, and the new instalment
    // lives only in the dataset.
    EXPECT_EQ(Int("select count(*) from Rate where idGestione=3"), 2);
    // A month after 31 January is cut to the end of February, the 29th in this leap year. The
    // number is one above the highest stored, 1, and not the count of rows plus one, which would
    // be 3.
    EXPECT_DOUBLE_EQ(DataCampo(rate, "Data"), Giorno(2024, 2, 29));
    EXPECT_EQ(GetFieldAsInt(rate, "NumeroRata"), 2);
    // Every share of a new instalment whole, rounded, of the ordinary kind.
    for (const char* campo : {"Valore", "ValoreSaldiPositivi", "ValoreSaldiNegativi", "QuotaAcconti"})
        EXPECT_EQ(GetFieldAsInt(rate, campo), 1) << campo;
    EXPECT_FALSE(GetFieldAsBool(rate, "bNonArrotondare"));
    EXPECT_EQ(GetFieldAsInt(rate, "TipoRata"), 0);
    rate->Cancel();
    Exec("delete from Rate where idRata=84");

    db::TDataSet* totali = damEsercizio->FindComponent<db::TADOTable>("tblRateTotali");
    totali->Open();
    totali->Append();
    SetFieldAsInt(totali, "idPersona", 50);
    SetFieldAsInt(totali, "idRata", 81);
    SetFieldAsInt(totali, "idUnita", 30);
    // The instalment is each of the six parts owed, its sign turned.
    const std::pair<const char*, long long> parti[] = {
        {"ImportoPreventivo", -1000000000}, {"ImportoSaldi", -200000000}, {"ImportoAcconti", -30000000},
        {"ImportoAccontiSaldi", -4000000},  {"Arrotondamento", -500000},  {"ArrRata", -60000}};
    // FromScaled counts ten-thousandths, so the parts are -100000, -20000, -3000, -400, -50 and
    // -6. Each fills a different digit of the total 123456, so a part left out, doubled or given
    // the wrong sign can be read from the result.
    for (const auto& [campo, importo] : parti)
        SetFieldAsCurrency(totali, campo, db::Currency::FromScaled(importo));
    // A person's row posted numbers the due dates again by date; rows made together leave it to their maker.
    Exec("update Rate set NumeroRata=5 where idRata=81");
    totali->Post();
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=81"), 1);
    Exec("update Rate set NumeroRata=5 where idRata=81");
    // While bCreazioneRate is set a post leaves the numbers alone, which is why the 5 stays this
    // time. The flag is shared, so it has to be put back right after the post or later ones would
    // not renumber either.
    bCreazioneRate = true;
    totali->Edit();
    SetFieldAsCurrency(totali, "ArrRata", db::Currency::FromScaled(-60000));
    totali->Post();
    bCreazioneRate = false;
    EXPECT_EQ(Int("select NumeroRata from Rate where idRata=81"), 5);
    Exec("update Rate set NumeroRata=1 where idRata=81");
    EXPECT_EQ(Int("select Rata from RateTotali where idRata=81"), 123456);
    // A list of persons that fails is told, and the row that asked for it is not written.
    Exec("alter table z_TipiResidente rename to z_Altri");
    const std::size_t detti = Messaggi.size();
    RispondiMessaggio(Messaggi);
    // The new row names no person, so the post needs the list of persons. Its query fails because
    // a table it reads has been renamed, and the refusal has to reach the caller instead of
    // passing for an empty list.
    totali->Append();
    SetFieldAsInt(totali, "idRata", 81);
    SetFieldAsInt(totali, "idUnita", 30);
    EXPECT_ANY_THROW(totali->Post());
    // The table gets its name back at once, as the posts that follow read the same list.
    Exec("alter table z_Altri rename to z_TipiResidente");
    totali->Cancel();
    EXPECT_EQ(Messaggi.size(), detti + 1);
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=81"), 1);
    // A row without its person or its instalment asks for that one, the only one listed taken at once: the row is
    // written with it.
    const struct {
        const char* Manca;
        int Persona, Rata, Unita;
    } mancanti[] = {{"idPersona", 0, 81, 30}, {"idRata", 50, 0, 30}};
    for (const auto& m : mancanti) {
        SCOPED_TRACE(m.Manca);
        totali->Append();
        for (const auto& [campo, valore] :
             {std::pair{"idPersona", m.Persona}, std::pair{"idRata", m.Rata}, std::pair{"idUnita", m.Unita}})
            if (valore != 0)
                SetFieldAsInt(totali, campo, valore);
        totali->Post();
        // No box is answered here, since person 50 and instalment 81 are the only candidates left.
        // Two rows are counted because the one posted earlier has the same person, instalment and
        // unit.
        EXPECT_EQ(Int("select count(*) from RateTotali where idPersona=50 and idRata=81 and idUnita=30"), 2);
        // The extra row is told from the first by its Rata, which is 0 as no amount was typed, so
        // the delete leaves the row holding 123456.
        Exec("delete from RateTotali where idRata=81 and Rata=0");
        totali->Refresh();
    }
    // One without its unit asks for it too; the list closed, the row is written without one.
    std::string chiesto;
    support::Answer(
        [&chiesto](vcl::TModalCall& call) {
            // The caption is kept so that the case can tell which list was opened. The string
            // stays empty if none is, and the comparison below would then fail.
            chiesto = call.Caption.toStdString();
            return static_cast<int>(vcl::IDCANCEL);
        },
        "unita");
    // Unlike person and instalment, the unit is asked through a list even though unit 30 is the
    // only one, and closing that list is a valid answer: the row goes in with a null unit.
    totali->Append();
    SetFieldAsInt(totali, "idPersona", 50);
    SetFieldAsInt(totali, "idRata", 81);
    totali->Post();
    support::CheckModalAnswers();
    EXPECT_EQ(chiesto, "Scegli l'unit\xC3\xA0 immobiliare");
    EXPECT_EQ(Int("select count(*) from RateTotali where idPersona=50 and idRata=81 and idUnita is null"), 1);
    Exec("delete from RateTotali where idUnita is null");
    totali->Refresh();

    db::TDataSet* mav = damEsercizio->FindComponent<db::TADOTable>("tblMAV");
    mav->Open();
    db::TDataSet* righe = damEsercizio->FindComponent<db::TADOTable>("tblRigheMAV");
    righe->Open();
    // A new row is a MAV bulletin.
    righe->Append();
    EXPECT_EQ(Utf8(GetFieldAsString(righe, "TipoBollettino")), "M");
    righe->Cancel();
    ASSERT_TRUE(LocateId(righe, "idRigaMav", 94));
    righe->Edit();
    // Row 94 is cashed by entry 1 and row 91 by entry 95, so neither may lose its person. The low
    // id matters: an entry counts as present from 1 on, and a test for ids above 1 would miss it.
    SetFieldAsInt(righe, "idPersona", 0);
    EXPECT_THROW(righe->Post(), std::runtime_error);
    EXPECT_EQ(Int("select idPersona from RigheMav where idRigaMav=94"), 50);
    ASSERT_TRUE(LocateId(righe, "idRigaMav", 91));
    righe->Edit();
    SetFieldAsInt(righe, "idPersona", 0);
    EXPECT_THROW(righe->Post(), std::runtime_error);
    ASSERT_TRUE(LocateId(righe, "idRigaMav", 91));
    // A cashed row may be deleted although it may not be changed. The entry that cashed it stays
    // in the accounts and only loses its link to the row.
    righe->Delete();
    EXPECT_EQ(Text("select idRigaMAV from Movimenti where idMovimento=95"), "<null>");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=95"), 1);
    // A deleted flow takes its rows with it, and no other flow's.
    ASSERT_TRUE(LocateId(mav, "idMav", 90));
    mav->Delete();
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=90"), 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=99"), 1);

    // A deleted instalment takes its persons' rows with it, no other instalment's; a no keeps them.
    rate->Close();
    rate->Open();
    ASSERT_TRUE(LocateId(rate, "idRata", 81));
    std::string domanda;
    // This answer is written out instead of using Rispondi because the text of the question is
    // wanted too: it must name the due date of the instalment about to go.
    support::Answer(
        [&domanda](vcl::TModalCall& call) {
            domanda = call.Text.toStdString();
            return static_cast<int>(vcl::IDNO);
        },
        "domanda");
    EXPECT_THROW(rate->Delete(), std::runtime_error);
    EXPECT_EQ(domanda, "Cancello la Rata del 31/01/2024");
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=81"), 1);
    ASSERT_TRUE(LocateId(rate, "idRata", 81));
    // Only the answer differs from the attempt before. The instalment and its persons' rows go
    // together, while those of instalment 83, in another account, are still counted.
    Rispondi(vcl::IDYES);
    rate->Delete();
    EXPECT_EQ(Int("select count(*) from Rate where idRata=81"), 0);
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=81"), 0);
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=83"), 1);

    // The first instalment of an account falls a month after the program's today.
    Exec("update Rate set idGestione=null where idGestione=3");
    const support::OrologioFisso orologio(2025, 12, 15, 23);
    // Account 3 has no due date left, so there is none to add a month to and the clock decides: 15
    // December leads to 15 January of the next year. The hour is 23, and the day must not move
    // because of it.
    rate->Append();
    EXPECT_DOUBLE_EQ(DataCampo(rate, "Data"), Giorno(2026, 1, 15));
    EXPECT_EQ(GetFieldAsInt(rate, "NumeroRata"), 1);
    rate->Cancel();
}

// Visits the tables shared by all condominiums in one archive, and the order counts. Supplier 101
// is linked and unlinked before supplier 100 is deleted, so the links counted afterwards are those
// moved, and invoice 110 is then edited with the supplier it has received.
TEST_P(RegoleTest, GlobalTablesCorrectAndRefuse)
{
    // Invoice 111 names condominium 4 together with year 2, which belongs to condominium 1; that
    // mismatch is corrected near the end. In the flow, person 50 appears twice and person 51 once,
    // which serves the dossier's recipients.
    Archivio({"insert into Fornitori(idFornitore,Ditta,CF) values(100,'Vecchia','RSSMRA80A01H501U')",
              "insert into Fornitori(idFornitore,Ditta,CF) values(101,'Nuova','RSSMRA80A01H501U')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,100)",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(4,100)",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(4,101)",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idFornitore) "
              "values(2,3,1,1,0,1,100)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(70,2,'Pulizie','U')",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
              "values(96,2,3,1,2,0,1)",
              "insert into FattureElettroniche(idFatturaElettronica,idCondominio,idEsercizio,idGestione,idCapitolo,"
              "idFornitore) values(110,1,2,3,70,100)",
              "insert into FattureElettroniche(idFatturaElettronica,idCondominio,idEsercizio,idGestione,idCapitolo) "
              "values(111,4,2,3,70)",
              "insert into Mav(idMav,idGestione,Descrizione) values(90,3,'Flusso')",
              "insert into RigheMav(idMav,idGestione,idPersona) values(90,3,50)",
              "insert into RigheMav(idMav,idGestione,idPersona) values(90,3,50)",
              "insert into RigheMav(idMav,idGestione,idPersona) values(90,3,51)",
              "insert into Fascicoli(idFascicolo,Descrizione,Tipo) values(120,'Invio','E')"});

    db::TDataSet* tipi = damCondavero->FindComponent<db::TADOTable>("tblTipoFornitori");
    tipi->Open();
    // The works' codes, read whole, propose their limit.
    const std::pair<const char*, int> codici[] = {
        {"1020", 500}, {" 1019", 500}, {"1019x", 0}, {"10 19", 0}, {"1040", 0}};
    for (const auto& [codice, limite] : codici) {
        // The limit is proposed only for a whole code that has one. A blank before the code is
        // allowed; a letter after it or a blank inside is not, and 1040 is whole but proposes
        // nothing, so it ends at 0.
        tipi->Append();
        SetFieldAsString(tipi, "Tipo", std::string("Tipo ") + codice);
        SetFieldAsString(tipi, "CodiceTributo", codice);
        tipi->Post();
        EXPECT_EQ(Int(std::string("select Limite from TipoFornitori where Tipo='Tipo ") + codice + "'"), limite)
            << codice;
    }

    db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    fascicoli->Open();
    ASSERT_TRUE(LocateId(fascicoli, "idFascicolo", 120));
    fascicoli->Edit();
    // A sending hour is hours and minutes in four digits: each part under its bound, none told wrong.
    for (int ora : {0, 1, 59, 1259, 2300, 2359}) {
        // Read in pairs of digits, 1259 is hour 12 and minute 59, and 59 is hour 0. Below, 60,
        // 1260 and 2360 fail on the minutes, 2400 on the hour and -1 on its sign.
        SetFieldAsInt(fascicoli, "SpedOra", ora);
        EXPECT_EQ(GetFieldAsInt(fascicoli, "SpedOra"), ora);
    }
    for (int ora : {2360, 1260, 60, -1, 2400}) {
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        EXPECT_THROW(SetFieldAsInt(fascicoli, "SpedOra", ora), std::runtime_error) << ora;
        // The refused hour never gets into the field, which still holds 2359, the last one
        // accepted in the loop above. The refusal comes at the assignment, so the user need not
        // post to learn of it.
        EXPECT_EQ(GetFieldAsInt(fascicoli, "SpedOra"), 2359);
        ASSERT_EQ(Messaggi.size(), 1u) << ora;
        EXPECT_EQ(Messaggi[0], "Attenzione! L'ora di spedizione '" + std::to_string(ora) + "' non \xC3\xA8 corretta.");
    }
    fascicoli->Cancel();

    // A new reason takes out; one made its own transfer reason is none, another's is paired with it.
    db::TDataSet* nuove = damCondavero->FindComponent<db::TADOTable>("tblCausali");
    nuove->Close();
    nuove->Open();
    nuove->Append();
    EXPECT_EQ(GetFieldAsInt(nuove, "Segno"), -1);
    nuove->Cancel();
    Exec("insert into Causali(idCausale,Nome) values(32,'Giro uno')");
    Exec("insert into Causali(idCausale,Nome) values(33,'Giro due')");
    nuove->Close();
    nuove->Open();
    ASSERT_TRUE(LocateId(nuove, "idCausale", 32));
    nuove->Edit();
    SetFieldAsInt(nuove, "idCausaleGiro", 32);
    nuove->Post();
    EXPECT_EQ(Text("select idCausaleGiro from Causali where idCausale=32"), "<null>");
    ASSERT_TRUE(LocateId(nuove, "idCausale", 33));
    nuove->Edit();
    // The link is typed on reason 33 alone, and the post writes the reverse one on reason 32 as
    // well. Row 32 is read from the database because the dataset still shows it as it was opened.
    SetFieldAsInt(nuove, "idCausaleGiro", 32);
    nuove->Post();
    EXPECT_EQ(Int("select idCausaleGiro from Causali where idCausale=32"), 33);
    EXPECT_EQ(Int("select idCausaleGiro from Causali where idCausale=33"), 32);

    // A limit typed for a kind of supplier is kept, whatever its code proposes.
    tipi->Append();
    SetFieldAsString(tipi, "Tipo", "Tipo limite");
    SetFieldAsString(tipi, "CodiceTributo", "1020");
    SetFieldAsInt(tipi, "Limite", 800);
    tipi->Post();
    EXPECT_EQ(Int("select Limite from TipoFornitori where Tipo='Tipo limite'"), 800);

    // The support's user is neither edited nor deleted; another user is.
    Exec("insert into Operatori(Nome) values('vorn')");
    Exec("insert into Operatori(Nome) values('mario')");
    damCondavero->tblOperatori->Close();
    damCondavero->tblOperatori->Open();
    for (const auto& [nome, riservato] : {std::pair{"vorn", true}, std::pair{"mario", false}}) {
        db::TDataSet* operatori = damCondavero->tblOperatori;
        ASSERT_TRUE(operatori->Locate("Nome", {db::Value(std::string(nome))})) << nome;
        Messaggi.clear();
        if (riservato) {
            RispondiMessaggio(Messaggi);
            // The refusal comes at Edit, before a field can be changed, so there is no pending row
            // to cancel. The other user gets through Edit with no box awaited, which shows that
            // the rule looks at the name.
            EXPECT_THROW(operatori->Edit(), std::runtime_error);
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_EQ(Messaggi[0], "Questo utente \xC3\xA8 riservato all'assistenza e non pu\xC3\xB2 essere modificato!");
        } else {
            operatori->Edit();
            operatori->Cancel();
        }
    }

    // A kind of resolution sends the call to whoever votes: the usufructuary when he does, else the owner.
    db::TDataSet* delibere = damCondavero->FindComponent<db::TADOTable>("tblTipoDelibere");
    delibere->Close();
    delibere->Open();
    for (const bool usufruttuario : {true, false}) {
        const std::string nome = usufruttuario ? "Vota usufruttuario" : "Vota proprietario";
        delibere->Append();
        SetFieldAsString(delibere, "Descrizione", nome);
        SetFieldAsBool(delibere, "bVotaUsu", usufruttuario);
        // Both sending flags are typed as false. The post turns on the one that goes with the vote
        // and leaves the other off: bInviaUsu when bVotaUsu is set, bInviaPro when it is not.
        SetFieldAsBool(delibere, "bInviaPro", false);
        SetFieldAsBool(delibere, "bInviaUsu", false);
        delibere->Post();
        EXPECT_EQ(Int("select count(*) from TipoDelibere where Descrizione='" + nome + "'" +
                      " and bInviaPro=" + (usufruttuario ? sqlEngine->SqlFalse() : sqlEngine->SqlTrue()) +
                      " and bInviaUsu=" + (usufruttuario ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse())),
                  1)
            << nome;
    }

    // A reason used even once stays; one never used goes.
    Exec("insert into Causali(idCausale,Nome) values(30,'Usata')");
    Exec("insert into Causali(idCausale,Nome) values(31,'Libera')");
    // One bank entry naming reason 30 is enough to keep it. Reason 31 is made in the same way
    // without an entry, so the use alone explains the different outcome.
    Exec("insert into MovCC(idConto,idCausale,Importo) values(1,30,10)");
    db::TDataSet* causali = damCondavero->FindComponent<db::TADOTable>("tblCausali");
    causali->Close();
    causali->Open();
    ASSERT_TRUE(LocateId(causali, "idCausale", 30));
    EXPECT_THROW(causali->Delete(), std::runtime_error);
    ASSERT_TRUE(LocateId(causali, "idCausale", 31));
    causali->Delete();
    EXPECT_EQ(Int("select count(*) from Causali where idCausale in (30,31)"), 1);
    EXPECT_EQ(Int("select count(*) from Causali where idCausale=30"), 1);

    // A history kind keeps its own order number; another's is refused.
    Exec("insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(41,'Primo',1)");
    Exec("insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(42,'Secondo',2)");
    db::TDataSet* storia = damCondavero->FindComponent<db::TADOTable>("tblTipoStoria");
    storia->Close();
    storia->Open();
    ASSERT_TRUE(LocateId(storia, "idTipoStoria", 42));
    storia->Edit();
    SetFieldAsString(storia, "Descrizione", "Secondo tipo");
    storia->Post();
    EXPECT_EQ(Text("select Descrizione from TipoStoria where idTipoStoria=42"), "Secondo tipo");
    storia->Edit();
    // Kind 41 already has order 1. The post just before went through with kind 42 keeping its own
    // 2, so the search for a duplicate has to leave out the row being posted.
    SetFieldAsInt(storia, "Ordine", 1);
    EXPECT_THROW(storia->Post(), std::runtime_error);
    storia->Cancel();
    EXPECT_EQ(Int("select Ordine from TipoStoria where idTipoStoria=42"), 2);

    db::TDataSet* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");
    contenuti->Open();
    // Posting a MAV content adds the persons of flow 90 to the dossier. Its three rows name two
    // persons, and the second round posts the same content again: there must still be two
    // recipients, one for each person.
    for (int volta = 0; volta < 2; ++volta) {
        contenuti->Append();
        SetFieldAsString(contenuti, "Formato", "M");
        SetFieldAsInt(contenuti, "idMAV", 90);
        contenuti->Post();
    }
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=120"), 2);
    EXPECT_EQ(Int("select count(distinct idPersona) from DestinatariFascicolo where idFascicolo=120"), 2);
    // A slip of either kind is made by the sending service: a document named for it is told and dropped.
    for (const char* formato : {"8", "M"}) {
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        contenuti->Append();
        SetFieldAsString(contenuti, "Formato", formato);
        SetFieldAsInt(contenuti, "idMAV", 90);
        SetFieldAsString(contenuti, "Documento", "bollettino.pdf");
        contenuti->Post();
        // One box and no exception: the content is saved, and only the document's name is emptied.
        ASSERT_EQ(Messaggi.size(), 1u) << formato;
        EXPECT_EQ(Messaggi[0], "I bollettini vengono creati da MultiInvio e non devi specificare il Documento!");
        EXPECT_TRUE(IsFieldNull(contenuti, "Documento") || GetFieldAsString(contenuti, "Documento").IsEmpty())
            << formato;
    }

    db::TDataSet* flussi = damCondavero->FindComponent<db::TADOTable>("tblFlussi");
    flussi->Open();
    // On a year's first day the flows propose the year that just ended.
    const support::OrologioFisso orologio(2026, 1, 1, 0);
    // The fixed clock lives to the end of the case, so everything below runs on this day. The
    // expected year is written out and not derived from the clock, which would only repeat the
    // rule under test.
    const int anno = 2025;
    flussi->Append();
    EXPECT_DOUBLE_EQ(DataCampo(flussi, "Dal"), Giorno(anno, 1, 1));
    EXPECT_DOUBLE_EQ(DataCampo(flussi, "Al"), Giorno(anno, 12, 31));
    flussi->Cancel();
    // A flow without an intermediary has no commitment date to ask for.
    flussi->Append();
    SetFieldAsInt(flussi, "Tipo", 1);
    SetFieldAsString(flussi, "Descrizione", "Senza intermediario");
    flussi->Post();
    EXPECT_EQ(Text("select DataImpegno from Flussi where Descrizione='Senza intermediario'"), "<null>");
    // A new flow takes the last one's sender when it is a person's code, not a company's of digits.
    int ultimo = 200;
    for (const auto& [mittente, preso] : {std::pair{"97000000014", ""}, std::pair{"01234567897", ""},
                                          std::pair{"RSSMRA80A01H501U", "RSSMRA80A01H501U"}}) {
        // The ids run from 201 upward, above those the database has given to the flows posted
        // here, so the row just inserted is always the last flow. The sender is compared after
        // Trim, so blanks filling up the column do not count.
        Exec("insert into Flussi(idFlusso,CFInvio) values(" + std::to_string(++ultimo) + ",'" + mittente + "')");
        flussi->Append();
        EXPECT_EQ(Utf8(GetFieldAsString(flussi, "CFInvio").Trim()), preso) << mittente;
        flussi->Cancel();
    }

    db::TDataSet* celle = damCondavero->FindComponent<db::TADOTable>("tblCelleModulo");
    db::TDataSet* moduli = damCondavero->FindComponent<db::TADOTable>("tblModuli");
    moduli->Open();
    moduli->Append();
    SetFieldAsString(moduli, "Nome", "Prova");
    // A line typed with LF or with the old CR pair is stored the same way.
    moduli->FieldByName("Configurazione")->SetText("pagina=A4\ncopie=2\n\rmargine=5");
    moduli->Post();
    // Line ends are stored as tabs, one for each line: the LF and the LF followed by CR both
    // become a single tab. Whoever reads the column directly must split on tabs and not on line
    // feeds.
    EXPECT_EQ(Text("select Configurazione from Moduli where Nome='Prova'"), "pagina=A4\tcopie=2\tmargine=5");
    for (bool mostrato : {true, false}) {
        const db::TField* configurazione = moduli->FieldByName("Configurazione");
        // On the way out both the shown and the edited text turn the tabs back into plain LF, so
        // the CR typed with the pair does not come back.
        EXPECT_EQ(mostrato ? configurazione->DisplayText() : configurazione->EditText(), "pagina=A4\ncopie=2\nmargine=5");
    }
    celle->Open();
    celle->Append();
    SetFieldAsString(celle, "Testo", "A\r\nB");
    celle->Post();
    // A CR LF pair is stored as a lone LF. The width was not typed, so the 100 read next is the
    // default of a new cell.
    EXPECT_EQ(Text("select Testo from CelleModulo"), "A\nB");
    EXPECT_EQ(Int("select W from CelleModulo"), 100);

    for (int volta = 0; volta < 2; ++volta) {
        RispondiMessaggio(Messaggi);
        // Linking an already linked supplier answers as the first time, with the same result and
        // message; the count after the loop shows that the second round added no row.
        EXPECT_EQ(AggiungiFornitoreCondominio(101, 1), 1);
        EXPECT_EQ(Messaggi.back(), "Fatto!");
    }
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idCondominio=1 and idFornitore=101"), 1);
    // Without a condominium the user ticks them: a cancel links nothing, each ticked one is linked once.
    Exec("delete from FornitoriCondominio where idFornitore=101");
    // Nothing to say either: a message would find no answer.
    SpuntaTutte(false);
    EXPECT_EQ(AggiungiFornitoreCondominio(101, 0), 0);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=101"), 0);
    RispondiMessaggio(Messaggi);
    // Condominium 1 is linked beforehand, so ticking both meets one link that is there and one to
    // be made. Each must end as a single row.
    EXPECT_EQ(AggiungiFornitoreCondominio(101, 1), 1);
    SpuntaTutte(true);
    RispondiMessaggio(Messaggi);
    EXPECT_EQ(AggiungiFornitoreCondominio(101, 0), 1);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=101 and idCondominio=1"), 1);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=101 and idCondominio=4"), 1);
    // A link the database refuses for one of them links none of them, and says so.
    Exec("delete from FornitoriCondominio where idFornitore=101");
    const std::string accetta = Rifiuta("FornitoriCondominio", "insert", "new.idCondominio=4");
    SpuntaTutte(true);
    RispondiMessaggio(Messaggi);
    // The insert for condominium 1 does not meet the trigger, so its row would remain if the links
    // were written one by one. Zero rows afterwards show that they are written as one unit.
    EXPECT_EQ(AggiungiFornitoreCondominio(101, 0), 0);
    EXPECT_EQ(Messaggi.back(), "Errore nell'aggiunta del Fornitore.");
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=101"), 0);
    Exec(accetta);

    // The deleted supplier's references move to the replacement; no link of it is left behind.
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    fornitori->Close();
    fornitori->Open();
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 100));
    // One question, the replacement picked among every supplier, one confirmation.
    Rispondi(vcl::IDYES);
    // Row 0 of the list is supplier 101, as the entry that moves to it shows. The three answers
    // follow the order of the boxes: question, list, confirmation.
    Scegli(0);
    Rispondi(vcl::IDYES);
    fornitori->Delete();
    EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idFornitore=101"), 1);
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=100"), 0);
    // Supplier 101 had no link left at this point, so these two are the ones supplier 100 had with
    // condominiums 1 and 4.
    EXPECT_EQ(Int("select count(*) from FornitoriCondominio where idFornitore=101"), 2);
    EXPECT_EQ(Int("select idFornitore from FattureElettroniche where idFatturaElettronica=110"), 101);

    db::TDataSet* fatture = damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche");
    fatture->Open();
    ASSERT_TRUE(LocateId(fatture, "idFatturaElettronica", 110));
    fatture->Edit();
    // Not yet registered, an invoice takes its links; registered, it keeps them.
    SetFieldAsInt(fatture, "idCapitolo", 70);
    // Chapter and entry are set in this order on purpose. As soon as the row names an entry the
    // five link fields refuse a change, even inside the same edit that is not yet posted, so
    // setting the chapter second would fail.
    SetFieldAsInt(fatture, "idMovimento", 96);
    for (const char* campo : {"idCondominio", "idFornitore", "idEsercizio", "idGestione", "idCapitolo"})
        EXPECT_THROW(SetFieldAsInt(fatture, campo, 4), std::runtime_error) << campo;
    SetFieldAsString(fatture, "Numero", "12");
    fatture->Post();
    EXPECT_EQ(Int("select idMovimento from FattureElettroniche where idFatturaElettronica=110"), 96);
    // A year that is not the condominium's is no link: it goes, and the links below it with it.
    ASSERT_TRUE(LocateId(fatture, "idFatturaElettronica", 111));
    fatture->Edit();
    // The post changes no field, yet it checks the links again from the top: year 2 does not
    // belong to condominium 4, so it is emptied, and account and chapter, which depend on the
    // year, go with it.
    fatture->Post();
    EXPECT_EQ(Text("select idEsercizio from FattureElettroniche where idFatturaElettronica=111"), "<null>");
    EXPECT_EQ(Text("select idCapitolo from FattureElettroniche where idFatturaElettronica=111"), "<null>");
    EXPECT_EQ(Text("select idGestione from FattureElettroniche where idFatturaElettronica=111"), "<null>");
}

TEST_P(RegoleTest, ASupplierPostedWithMunicipalityCodesReadsTheirNamesAndProvinces)
{
    // The second municipality starts with an old name and province and is given a code that leads
    // to none. Both texts must be emptied, not left standing beside a code they do not belong to.
    Archivio({"insert into Fornitori(idFornitore,Ditta,CF,Comune2,Provincia2) "
              "values(100,'Studio Aquilano','RSSMRA80A01H501U','Vecchio','VV')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,100)"});
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    fornitori->Close();
    fornitori->Open();
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 100));
    fornitori->Edit();
    SetFieldAsString(fornitori, "CodiceComune1", "A345");
    SetFieldAsString(fornitori, "CodiceComune2", "Z999");
    fornitori->Post();
    EXPECT_EQ(Text("select Comune1 from Fornitori where idFornitore=100"), "L'AQUILA");
    EXPECT_EQ(Text("select Provincia1 from Fornitori where idFornitore=100"), "AQ");
    for (const char* campo : {"Comune2", "Provincia2"}) {
        const std::string letto = Text(std::string("select ") + campo + " from Fornitori where idFornitore=100");
        // Null and empty text both count as cleared, so the check does not depend on which of the
        // two the post writes.
        EXPECT_TRUE(letto.empty() || letto == "<null>") << campo << " " << letto;
    }
    // A wrong IBAN is told and leaves the supplier not verified.
    EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100 and bFornitoreOk=" + sqlEngine->SqlTrue()), 1);
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    fornitori->Edit();
    SetFieldAsString(fornitori, "IBAN", "IT60X0542811101000000123457");
    fornitori->Post();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "L'IBAN IT60X0542811101000000123457 non \xC3\xA8 valido: le cifre di controllo non "
                           "corrispondono.\n\n");
    // The mark is worked out again at each post. The same row was verified a moment ago and is not
    // any more, although only its IBAN has changed.
    EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100 and bFornitoreOk=" + sqlEngine->SqlFalse()), 1);
}

// Every code of a supplier is checked as it is posted: each fault is told, in its order, and leaves it not verified;
// codes typed in small letters are sound, and others of the same codes are counted.
TEST_P(RegoleTest, ASuppliersCodesAreCheckedAndEachFaultTold)
{
    Archivio({"insert into Fornitori(idFornitore,Ditta) values(100,'Studio Aquilano')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,100)",
              "insert into Fornitori(idFornitore,Ditta,CF,PIVA) values(101,'Altro','RSSMRA80A01H501U','01234567897')",
              "insert into Fornitori(idFornitore,Ditta,CF) values(102,'Terzo','RSSMRA80A01H501U')",
              "insert into Fornitori(idFornitore,Ditta,CF) values(103,'Quarto','GLLPLA75D44A944V')"});
    const std::string piva = "La Partita IVA \xC3\xA8 errata!\n\n";
    const std::string cf = "Il Codice Fiscale \xC3\xA8 errato o mancante!\n\n";
    const std::string rappresentante = "Il Codice Fiscale del Rappresentante \xC3\xA8 errato!\n\n";
    // avvisi is the whole text of the one box. Faults are joined in a fixed order, VAT number, tax
    // code, representative's code, so three faults still open a single box. An empty VAT number or
    // representative is no fault, while an empty tax code is, and a VAT number can stand as the
    // tax code.
    const struct {
        const char* piva;
        const char* cf;
        const char* rappresentante;
        std::string avvisi;  // empty: verified
    } casi[] = {
        {"", "rssmra85t10a562s", "", ""},
        {"00743110157", "00743110157", "rssmra85t10a562s", ""},
        {"00743110158", "RSSMRA85T10A562S", "", piva},
        {"", "", "", cf},
        {"", "RSSMRA85T10A562X", "", cf},
        {"", "RSSMRA85T10A562S", "RSSMRA80A01H501X", rappresentante},
        {"0074311015", "RSSMRA85T10A56", "RSSMRA80A01H501", piva + cf + rappresentante},
        {"", "rssmra80a01h501u", "", "Ci sono altri 2 Fornitori con lo stesso Codice Fiscale!\n\n"},
        {"", "GLLPLA75D44A944V", "", "Ci sono altri 1 Fornitori con lo stesso Codice Fiscale!\n\n"},
        {"01234567897", "00743110157", "", "Ci sono altri 1 Fornitori con la stessa Partita IVA!\n\n"},
    };
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    fornitori->Close();
    fornitori->Open();
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 100));
    // All rounds edit supplier 100, and the counts speak of others: the code held by 101 and 102
    // gives 2, that of 103 gives 1, and the row being posted is left out. A shared code leaves the
    // supplier not verified just as a wrong one does.
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.piva) + " " + caso.cf + " " + caso.rappresentante);
        Messaggi.clear();
        // A message not awaited fails the test.
        if (!caso.avvisi.empty())
            RispondiMessaggio(Messaggi);
        fornitori->Edit();
        SetFieldAsString(fornitori, "PIVA", caso.piva);
        SetFieldAsString(fornitori, "CF", caso.cf);
        SetFieldAsString(fornitori, "CFRappresentante", caso.rappresentante);
        fornitori->Post();
        if (!caso.avvisi.empty()) {
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_EQ(Messaggi[0], caso.avvisi);
        }
        EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100 and bFornitoreOk=" +
                      (caso.avvisi.empty() ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse())),
                  1);
    }
}

TEST_P(RegoleTest, APostAndAllItsRulesWriteAreOneUnitOfWork)
{
    // Unit 30 goes in with SQL, so no rule runs for it and Letture starts empty. Any reading found
    // later comes from the unit posted through the dataset.
    Archivio({"insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')"});
    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    // The rules after the post write the readings rows, then fail.
    const auto regola = unita->AfterPost;
    // The rule in place is kept in regola and called first, so the readings are really written
    // before the error. What has to be undone is the unit's row together with the rows its rules
    // made.
    unita->AfterPost = [regola](db::TDataSet* ds) {
        regola(ds);
        throw db::EDatabaseError("guasto simulato");
    };
    unita->Append();
    SetFieldAsString(unita, "Interno", "2");
    EXPECT_THROW(unita->Post(), db::EDatabaseError);
    // After the failure the row is still pending with what was typed, so the user can post it
    // again. The database has neither the unit nor its readings, and the dataset does not count
    // the row.
    EXPECT_EQ(unita->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Utf8(GetFieldAsString(unita, "Interno")), "2");
    EXPECT_EQ(Int("select count(*) from Unita"), 1);
    EXPECT_EQ(Int("select count(*) from Letture"), 0);
    EXPECT_EQ(unita->RecordCount(), 1);
    // Rules that read the rows again before failing: the rows are read once more after the undo.
    unita->AfterPost = [](db::TDataSet* ds) {
        RefreshDataSet(ds);
        throw db::EDatabaseError("guasto simulato");
    };
    // The same pending row is posted a second time, without another Append. It must survive a
    // handler that rereads the dataset halfway through the post.
    EXPECT_THROW(unita->Post(), db::EDatabaseError);
    EXPECT_EQ(unita->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Utf8(GetFieldAsString(unita, "Interno")), "2");
    EXPECT_EQ(Int("select count(*) from Unita"), 1);
    EXPECT_EQ(unita->RecordCount(), 1);
    unita->AfterPost = regola;
    // With the real rule back in place the pending row goes in at last. One table with two kinds
    // gives the new unit two readings; more than two would mean that an earlier attempt had left
    // rows behind.
    unita->Post();
    EXPECT_EQ(Int("select count(*) from Unita"), 2);
    EXPECT_EQ(Int("select count(*) from Letture"), 2);
    EXPECT_EQ(unita->RecordCount(), 2);

    // The same for a change and for a deletion.
    ASSERT_TRUE(LocateId(unita, "idUnita", 30));
    unita->AfterPost = [](db::TDataSet*) {
        // DbExecute returns 1 for a statement that went through, not the number of rows: the table
        // holds two readings here and both are deleted. They must be back once the post has
        // failed.
        EXPECT_EQ(DbExecute("delete from Letture"), 1);
        throw db::EDatabaseError("guasto simulato");
    };
    unita->Edit();
    SetFieldAsString(unita, "Interno", "1B");
    EXPECT_THROW(unita->Post(), db::EDatabaseError);
    EXPECT_EQ(unita->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(Text("select Interno from Unita where idUnita=30"), "1");
    EXPECT_EQ(Int("select count(*) from Letture"), 2);
    // Until the Cancel the field shows what was typed, while the database already has the old
    // number again; afterwards the two agree.
    unita->Cancel();
    EXPECT_EQ(Utf8(GetFieldAsString(unita, "Interno")), "1");
    unita->AfterDelete = [](db::TDataSet*) { throw db::EDatabaseError("guasto simulato"); };
    const int righe = unita->RecordCount();
    EXPECT_THROW(unita->Delete(), db::EDatabaseError);
    // The dataset must look as before the attempt: the same number of rows and the cursor on unit
    // 30, not on its neighbour.
    EXPECT_EQ(unita->RecordCount(), righe);
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=30"), 1);
    EXPECT_EQ(GetFieldAsInt(unita, "idUnita"), 30);
}

TEST_P(RegoleTest, CascadesHappenWholeOrNotAtAll)
{
    // Entry 95 has a derived entry and is named by an instalment's row, so deleting the account's
    // data touches several tables. The groups form a chain, 42 under 41 under 40, with a unit
    // linked at the bottom.
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
              "values(95,2,3,1,1,0,1)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idMovimentoBase) "
              "values(96,2,3,1,1,1,1,95)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(80,3,'2024-03-31',1)",
              "insert into RateTotali(idRata,idGestione,idMovimento) values(80,3,95)",
              "insert into Gruppi(idGruppo,idCondominio,Nome) values(40,1,'A')",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome) values(41,1,40,'B')",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome) values(42,1,41,'C')",
              "insert into GruppiUnita(idGruppo,idUnita) values(42,30)"});
    // Without this table one of the statements behind the deletion fails on either backend. The
    // counts after it show that entries, instalments and the link between them are as they were,
    // whatever had run before the failure.
    Exec("drop table Solleciti");
    EXPECT_FALSE(CancellaDatiGestione(3));
    EXPECT_EQ(Int("select count(*) from Movimenti"), 2);
    EXPECT_EQ(Int("select count(*) from Rate"), 1);
    EXPECT_EQ(Int("select idMovimento from RateTotali"), 95);
    // An id of 0 names no account and is answered with false. CancellaSottogruppi answers true to
    // the same 0, at the end of the case, having nothing to do.
    EXPECT_FALSE(CancellaDatiGestione(0));

    // A group that is its own ancestor does not make the walk go round for ever.
    Exec("update Gruppi set idBase=42 where idGruppo=40");
    // The bases now form a ring: 41 under 40, 42 under 41 and 40 under 42. The walk takes 41 and
    // 42, meets 40 again and must stop there, so one group is left and the unit's link to 42 is
    // gone.
    EXPECT_TRUE(CancellaSottogruppi(40));
    EXPECT_EQ(Int("select count(*) from Gruppi"), 1);
    EXPECT_EQ(Int("select count(*) from GruppiUnita"), 0);
    EXPECT_TRUE(CancellaSottogruppi(0));
}

// Each deletion takes the rows that hang on what goes and only unlinks the rows that name it; the rest stays.
TEST_P(RegoleTest, ADeletionTakesWhatHangsOnItAndUnlinksWhatOnlyNamesIt)
{
    // Entry 95 is the hub: 96 is derived from it, 97 names it as its base without being derived,
    // 98 comes from it through idMovimentoBaseSpese, and a bank row and an instalment's row name
    // it. Entry 99 belongs to unit 30 and has nothing to do with it.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'Verdi')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,1,'2',2)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal) "
              "values(60,31,51,50,'2024-01-01')",
              "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,51,50,1)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idPersona) "
              "values(95,2,3,1,1,0,10,50)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idMovimentoBase) "
              "values(96,2,3,1,1,1,4,95)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idMovimentoBase) "
              "values(97,2,3,1,2,0,5,95)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,"
              "idMovimentoBaseSpese) values(98,2,3,1,3,0,1,95)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idUnita) "
              "values(99,2,3,1,4,0,2,30)",
              "insert into MovCC(idMovCC,idCondominio,idMovimento,Data,Importo) values(80,1,95,'2024-02-01',10)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(85,3,'2024-03-31',1)",
              "insert into RateTotali(idRata,idGestione,idMovimento) values(85,3,95)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Generale','M')",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo) values(90,1,2,'Banca','F')",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo) values(91,1,2,'Cassa','F')",
              "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce) values(2,90,91)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella) values(70,2,'Pulizie','U',20)",
              "insert into Assemblee(idAssemblea,idCondominio,Data) values(110,1,'2024-05-10')",
              "insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Ordine) values(111,110,1)",
              "insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea) values(111,1,1,110)",
              "update Gestioni set idToGes=3 where idGestione=6",
              "update Esercizi set idToEse=2 where idEsercizio=5",
              // The second condominium's unit, groups and meeting.
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(40,4,'1',1)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal) values(63,40,51,'2024-01-01')",
              "insert into Gruppi(idGruppo,idCondominio,Nome) values(45,4,'Scala')",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome) values(46,4,45,'Piano')",
              "insert into GruppiUnita(idGruppo,idUnita) values(46,40)",
              "insert into Assemblee(idAssemblea,idCondominio,Data) values(120,4,'2024-06-10')",
              "insert into VotoDelibera(idDeliberaAssemblea,idPersonaAssemblea,Voto,idAssemblea) values(121,1,1,120)"});
    // The cases share one archive and run in this order, so each has to leave what the later ones
    // count. Entries 95 and 99, for one, must outlive the first deletion, because the cases of the
    // person and of the unit read them.
    const struct {
        const char* Nome;
        std::function<bool()> Cancella;
        // Each query with what it reads after the deletion.
        std::vector<std::pair<std::string, std::string>> Dopo;
    } casi[] = {
        {"movimento", [] { return CancellaDatiMovimento(95); },
         {{"select count(*) from Movimenti where idMovimento in(96,98)", "0"},
          {"select count(*) from Movimenti where idMovimento in(95,97,99)", "3"},
          {"select count(*) from MovCC where idMovimento=95", "0"},
          {"select count(*) from RateTotali where idRata=85 and idMovimento is null", "1"}}},
        {"persona", [] { return CancellaDatiPersona(50); },
         {{"select count(*) from Movimenti where idMovimento=95 and idPersona is null", "1"},
          {"select count(*) from CoPersone", "0"},
          {"select count(*) from Subentri where idSubentro=60 and idAffittuario is null and idProprietario=51",
           "1"}}},
        {"tabella", [] { return CancellaDatiTabella(20); },
         {{"select count(*) from Capitoli where idCapitolo=70 and idTabella is null", "1"}}},
        {"voce", [] { return CancellaDatiVoce(91); }, {{"select count(*) from Rettifiche", "0"}}},
        {"assemblea", [] { return CancellaDatiAssemblea(110); },
         {{"select count(*) from VotoDelibera where idAssemblea=110", "0"},
          {"select count(*) from DelibereAssemblea", "0"}}},
        {"unita", [] { return CancellaDatiUnita(30); },
         {{"select count(*) from Movimenti where idMovimento=99", "0"},
          {"select count(*) from Movimenti where idMovimento=95", "1"}}},
        {"gestione", [] { return CancellaDatiGestione(3); },
         {{"select count(*) from Gestioni where idGestione=6 and idToGes is null", "1"},
          {"select count(*) from Movimenti where idGestione=3", "0"}}},
        {"esercizio", [] { return CancellaDatiEsercizio(2); },
         {{"select count(*) from Esercizi where idEsercizio=5 and idToEse is null", "1"},
          {"select count(*) from Gestioni where idEsercizio=5", "1"}}},
        {"condominio", [] { return CancellaDatiCondominio(4); },
         {{"select count(*) from Gestioni where idCondominio=4", "0"},
          {"select count(*) from Subentri where idUnita=40", "0"},
          {"select count(*) from GruppiUnita", "0"},
          {"select count(*) from Gruppi where idCondominio=4", "0"},
          {"select count(*) from VotoDelibera", "0"},
          {"select count(*) from Persone where idCondominio=1", "2"}}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // These routines clear what depends on a row and leave the row itself: entry 95 is still
        // counted after its own case, and condominium 1 still has both persons after that of
        // person 50. Deleting the row is up to the caller.
        ASSERT_TRUE(caso.Cancella());
        for (const auto& [sql, atteso] : caso.Dopo)
            EXPECT_EQ(Text(sql), atteso) << sql;
    }
}

TEST_P(RegoleTest, TheMainGroupsTreeStaysInsideItsCondominium)
{
    // Unit 30 is linked to the inner group 41 only, and unit 31 to the main group of condominium
    // 4. The empty groups added below have no units, so they may not leave any expanded row.
    Archivio({"insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,bPrincipale) values(40,1,'Condominio',1,1)",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(41,1,40,'Scala A',1)",
              // A second main group of the condominium loses its mark.
              "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,bPrincipale) values(43,1,'Box',2,1)",
              "insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,bPrincipale) values(44,4,'Altro',1,1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,4,'1',1)",
              "insert into GruppiUnita(idGruppo,idUnita) values(41,30)",
              "insert into GruppiUnita(idGruppo,idUnita) values(44,31)"});
    // Eleven root groups: the eleventh root's path begins with the second root's path and a digit.
    for (int i = 0; i < 10; ++i)
        Exec("insert into Gruppi(idCondominio,Nome,Ordine) values(1,'Vuoto" + std::to_string(i) + "'," +
             std::to_string(3 + i) + ")");
    EXPECT_EQ(AggiornaGruppi(1), 1);
    EXPECT_EQ(Int("select idGruppoUni from Unita where idUnita=30"), 41);
    // The expansion writes a row for the unit's own group and one for each group above it: 41 and
    // its base 40. The condominium's other groups share the level of 40 but are not above the
    // unit.
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idUnita=30"), 2);
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idUnita=30 and idGruppoExp in(40,41)"), 2);
    // Groups 40 and 41 belong to the main tree, and 43 does not, even though it was seeded as a
    // main group. Of the two marks the one on 40 is kept, the first by order.
    EXPECT_EQ(Int("select count(*) from Gruppi where bDerivatoPrincipale=1 and idCondominio=1"), 2);
    EXPECT_EQ(Int("select count(*) from Gruppi where bPrincipale=1 and idCondominio=1"), 1);
    EXPECT_EQ(Int("select count(*) from Gruppi where bPrincipale=1 and idGruppo=40"), 1);
    // With 0 all condominiums are worked through, so unit 31 gets its row too. Unit 30 has been
    // expanded before and must still have two rows: the old ones are replaced, not added to.
    EXPECT_EQ(AggiornaGruppi(0), 1);
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idUnita=31"), 1);
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idUnita=30"), 2);
}

TEST_P(RegoleTest, ExpandedGroupsGoInByGroupAndUnitWhateverTheReadingOrder)
{
    // The links are seeded in the order 33, 30, 32, and the index on idUnita gives the database a
    // reason to read them by unit. Neither may show in the order in which the expanded rows are
    // written.
    Archivio({"insert into Gruppi(idGruppo,idCondominio,Nome,Ordine,bPrincipale) values(40,1,'Condominio',1,1)",
              "insert into Gruppi(idGruppo,idCondominio,idBase,Nome,Ordine) values(41,1,40,'Scala A',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(32,1,'2',2)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(33,1,'3',3)",
              "insert into GruppiUnita(idGruppo,idUnita) values(41,33)",
              "insert into GruppiUnita(idGruppo,idUnita) values(41,30)",
              "insert into GruppiUnita(idGruppo,idUnita) values(41,32)",
              "create index idxProvaGruppiUnita on GruppiUnita(idUnita)"});
    ASSERT_EQ(AggiornaGruppi(1), 1);
    // Sorting by the rows' own id reads them back in the order they were inserted, which is the
    // thing under test. The dataset returned belongs to the caller, hence the unique_ptr.
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idGruppoExp,idUnita from GruppiUnitaExp order by idGruppiUnitaExp", true));
    ASSERT_NE(righe, nullptr);
    std::vector<std::pair<int, int>> lette;
    for (; !righe->Eof(); righe->Next())
        lette.emplace_back(GetFieldAsInt(righe.get(), "idGruppoExp"), GetFieldAsInt(righe.get(), "idUnita"));
    const std::vector<std::pair<int, int>> attese = {{40, 30}, {40, 32}, {40, 33}, {41, 30}, {41, 32}, {41, 33}};
    EXPECT_EQ(lette, attese);
}

TEST_P(RegoleTest, ExceptionsAndExemptionsNeedTheirOwner)
{
    // Period 60 has all three holders and period 61 only an owner, to try the longest and the
    // shortest label. The persons also fill the list from which the exempt one is picked.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'Verdi')",
              // Its name stored with spaces after it: shown without them.
              "insert into Persone(idPersona,idCondominio,Nominativo) values(52,1,'Zeta  ')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,idUsufruttuario,UniDal) "
              "values(60,30,50,51,52,'2024-01-01')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal) values(61,30,51,'2024-06-15')"});
    db::TDataSet* eccezioni = damEsercizio->FindComponent<db::TADOTable>("tblEccezioni");
    eccezioni->Open();
    eccezioni->Append();
    for (const char* campo : {"ProPro", "AffAff", "UsuUsu"})
        EXPECT_EQ(GetFieldAsInt(eccezioni, campo), 1) << campo;
    RispondiMessaggio(Messaggi);
    // The new exception names no period. The message is shown, the post throws, and the row has to
    // be cancelled by hand before the table can be used again.
    EXPECT_THROW(eccezioni->Post(), std::runtime_error);
    EXPECT_EQ(Messaggi.back(), "Devi indicare il Subentro!");
    eccezioni->Cancel();
    EXPECT_EQ(Int("select count(*) from Eccezioni"), 0);
    // An exception names its ownership period by unit, start and holders.
    Exec("insert into Eccezioni(idEccezione,idEsercizio,idSubentro) values(70,2,60)");
    Exec("insert into Eccezioni(idEccezione,idEsercizio,idSubentro) values(71,2,61)");
    Exec("insert into Eccezioni(idEccezione,idEsercizio) values(72,2)");
    // One whose ownership period is no longer in the archive names none.
    Exec("insert into Eccezioni(idEccezione,idEsercizio,idSubentro) values(73,2,69)");
    eccezioni->Close();
    eccezioni->Open();
    for (const auto& [id, testo] : {std::pair{70, "1: 01/01/24 Rossi | Verdi (aff) | Zeta (usu)"},
                                    std::pair{71, "1: 15/06/24 Verdi"}, std::pair{72, ""},
                                    std::pair{73, ""}}) {
        // The label is worked out for the row under the cursor, so each one is located first. It
        // is made of the unit's number, the start of the period and the holders, the tenant marked
        // (aff) and the usufructuary (usu).
        ASSERT_TRUE(LocateId(eccezioni, "idEccezione", id));
        EXPECT_EQ(Utf8(GetFieldAsString(eccezioni, "calSubentro")), testo) << id;
    }
    Exec("delete from Eccezioni");
    eccezioni->Close();
    eccezioni->Open();

    db::TDataSet* esenzioni = damEsercizio->FindComponent<db::TADOTable>("tblEsenzioniRiparto");
    esenzioni->Open();
    esenzioni->Append();
    EXPECT_EQ(GetFieldAsInt(esenzioni, "EszQuota"), 100);
    // The list closed: refused saying what the exemption lacks.
    Scegli(-1);
    std::string errore;
    try {
        esenzioni->Post();
    } catch (const std::runtime_error& e) {
        errore = e.what();
    }
    EXPECT_EQ(errore, "Devi indicare la Persona esente!");
    // The refused exemption is still pending, so the same row is posted again with the list
    // answered this time. Row 1, the second of the list, is person 51.
    Scegli(1);
    esenzioni->Post();
    EXPECT_EQ(Int("select idPersona from EsenzioniRiparto"), 51);
}

// A refresh for one person sets the units of every period the person holds in any role, one for a unit sets that
// unit only; the others stay as they were.
TEST_P(RegoleTest, ARefreshForOnePersonOrOneUnitSetsTheirUnitsOnly)
{
    // Person 51 is the tenant of unit 31 and the usufructuary of unit 32 and has no part in unit
    // 30. The periods go in with SQL, so the units' copies are empty until a refresh fills them.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Anna')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'Bruno')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(52,1,'Carla')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,1,'2',2)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(32,1,'3',3)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal) values(60,30,50,'2024-01-01')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal) "
              "values(61,31,50,51,'2024-01-01')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idUsufruttuario,UniDal) "
              "values(62,32,52,51,'2024-01-01')"});
    // Reads the owner copied on each of the three units into one string. A unit not refreshed
    // shows as <null>, so the units reached and the ones left alone are checked in a single
    // comparison.
    const auto proprietari = [this] {
        return Text("select idProprietarioUni from Unita where idUnita=30") + " " +
               Text("select idProprietarioUni from Unita where idUnita=31") + " " +
               Text("select idProprietarioUni from Unita where idUnita=32");
    };
    // Bruno is the tenant of unit 2 and the usufructuary of unit 3.
    AggiornaSubentri(1, 51, 0);
    // Units 31 and 32 are filled with their owners, 50 and 52, who are not the person asked for:
    // the person only selects the units, each of which is then set in full. Unit 30 stays empty.
    EXPECT_EQ(proprietari(), "<null> 50 52");
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=31"), "2:Anna/Bruno");
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=32"), "3:Carla:Bruno");
    Exec("update Unita set idProprietarioUni=null");
    // The copies have just been emptied, and this time the unit alone is given, with 0 for
    // condominium and person. Only unit 30 may be filled again.
    AggiornaSubentri(0, 0, 30);
    EXPECT_EQ(proprietari(), "50 <null> <null>");
    // Tenant of one unit and usufructuary of another: both roles.
    EXPECT_EQ(Int("select Tipo from Persone where idPersona=51"), 3);
    EXPECT_EQ(Int("select Tipo from Persone where idPersona=50"), 1);
}

// A plain TEST, as these functions work on their arguments alone: it needs no archive and does not
// run once for each backend.
TEST(RegoleNomiTest, LabelsAndTypeLetters)
{
    // The label is number, colon, owner, then a colon and the usufructuary, then a slash and the
    // tenant, leaving out whoever is absent. It is cut at 60 characters: '7:' takes two and 58 of
    // the owner's 70 remain.
    const struct {
        std::string Interno;
        std::string Proprietario;
        std::string Affittuario;
        std::string Usufruttuario;
        std::string Sigla;
    } casi[] = {
        {"5", "A", "", "B", "5:A:B"},
        {"5", "A", "C", "", "5:A/C"},
        {"5", "A", "C", "B", "5:A:B/C"},
        {"7", std::string(70, 'x'), "", "", "7:" + std::string(58, 'x')},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(ComponiSiglaUnita(caso.Interno, caso.Proprietario, caso.Affittuario, caso.Usufruttuario), caso.Sigla);
    // The kinds are told by a letter, and a small one is accepted. The character 0, as an empty
    // field may give, is no personal kind. S is personal but not among the kinds that share out,
    // while E is.
    EXPECT_TRUE(TipoTabellaPersonale('s'));
    EXPECT_FALSE(TipoTabellaPersonale('M'));
    EXPECT_FALSE(TipoTabellaPersonale(0));
    EXPECT_TRUE(TipoTabellaRipartizione('E'));
    EXPECT_FALSE(TipoTabellaRipartizione('S'));
    // An unknown letter does not fail: it gets a name made of question marks and the letter
    // itself, so it can be seen in a list.
    EXPECT_EQ(NomeTipoTabella('X'), "???X");
    EXPECT_EQ(NomeTipoTabella('S'), "Saldi Esercizio Prec.");
    EXPECT_EQ(NomeCompetenza('O'), "Personale");
}

TEST_P(RegoleTest, OwnershipPeriodsGiveHoldersLabelsAndRoles)
{
    // The persons' types are seeded without regard to their periods, so that the refresh has to
    // set them. Period 61 ends before it begins, and period 62 has all three holders.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(50,1,'Anna',3)",
              "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(51,1,'Bruno',1)",
              "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(52,1,'Carla',1)",
              "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(53,1,'Dario',1)",
              "insert into Persone(idPersona,idCondominio,Nominativo,Tipo,NomePrivacy) values(54,1,'Zeta',1,'   ')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,1,'2',2)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(32,1,'3',3)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
              "values(60,30,50,'2019-01-01','2023-05-31')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,UniAl) "
              "values(61,30,51,52,'2023-06-01','2023-01-01')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,idUsufruttuario,UniDal) "
              "values(62,31,50,51,53,'2020-01-01')"});
    AggiornaSubentri(1, 0, 0);
    // Unit 30 has two periods; the copies come from 61, the later one, and so does DataSubentro.
    // Nobody is usufructuary in it, which reads as 0.
    EXPECT_EQ(Int("select idProprietarioUni from Unita where idUnita=30"), 51);
    EXPECT_EQ(Int("select idAffittuarioUni from Unita where idUnita=30"), 52);
    EXPECT_EQ(Int("select idUsufruttuarioUni from Unita where idUnita=30"), 0);
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=30 and DataSubentro=" + Data(2023, 6, 1)), 1);
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=30"), "1:Bruno/Carla");
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=31"), "2:Anna:Dario/Bruno");
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=32"), "3");
    // An end before the start is brought to the start, so period 61 is left one day long instead
    // of running backwards.
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=61 and UniAl=" + Data(2023, 6, 1)), 1);
    // Person 50 only owns and gets 1; 51 owns one unit and rents another, 3; 52 is a tenant, 2; 53
    // a usufructuary, 4. Person 54 is in no period and keeps the 1 it had.
    const std::pair<int, int> ruoli[] = {{50, 1}, {51, 3}, {52, 2}, {53, 4}, {54, 1}};
    for (const auto& [persona, tipo] : ruoli)
        EXPECT_EQ(Int("select Tipo from Persone where idPersona=" + std::to_string(persona)), tipo) << persona;

    // Freccia codes from the names: the first blank of the name decides the cut.
    const std::pair<const char*, const char*> codici[] = {{"ABCDE FGHIJ", "ABCDEFGHIJX"},
                                                          {"ABCDEFG HIJKLMNO", "ABCDEHIJKLM"},
                                                          {"ABCDEFGHI JKLM", "ABCDEFGJKLM"},
                                                          {"ABCDE FGHIJKLMNO", "ABCDEFGHIJK"},
                                                          {"D'ARCO ELISABETTA", "DARCOLISABE"}};
    // The expected codes show the cut. A first word of five letters or more keeps at least five
    // and the second fills up to eleven: seven and eight letters give five and six. A second word
    // of only four leaves room for seven of the first, and ten letters in all get an X.
    int id = 70;
    for (const auto& [nome, codice] : codici)
        Exec("insert into Persone(idPersona,idCondominio,Nominativo) values(" + std::to_string(id++) + ",1," +
             sqlEngine->SqlString(clsString(nome)) + ")");
    // A code the database refuses leaves every person without one.
    const std::string accetta = Rifiuta("Persone", "update", "new.idPersona=74");
    EXPECT_FALSE(Gestione.GeneraCodiciFreccia(0));
    Exec(accetta);
    EXPECT_EQ(Int("select count(*) from Persone where CodiceFreccia is not null and idPersona>=70"), 0);

    // The trigger is gone, so the same call now succeeds for the persons it had left without a
    // code. It can be repeated after a failure without cleaning up first.
    ASSERT_TRUE(Gestione.GeneraCodiciFreccia(0));
    id = 70;
    for (const auto& [nome, codice] : codici)
        EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=" + std::to_string(id++)), codice) << nome;
    EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=54"), "ZETAXXXXXXX");
    // Asked again for this one person the code comes out the same: it is not numbered as a
    // namesake's would be. Its NomePrivacy of blanks plays no part, and the four letters of the
    // name are followed by seven X.
    ASSERT_TRUE(Gestione.GeneraCodiciFreccia(54));
    EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=54"), "ZETAXXXXXXX");
}

TEST_P(RegoleTest, TheTablesPasswordIsAskedKeptAsAHashAndRemembered)
{
    Archivio({"insert into Defaults(TabellePassword) values('segreta')"});
    DimenticaPasswordTabelle();
    // Two boxes open: the password, then the question whether to remember it for the session. The
    // second is answered no, so the attempts below are asked again.
    Digita("segreta");
    Rispondi(vcl::IDNO);
    EXPECT_TRUE(ChiediPasswordTabelle());
    // The value was seeded in plain text. The first right answer replaces it with a hash,
    // recognised by its prefix, so from now on the column cannot be compared with what is typed.
    const std::string registrata = Text("select TabellePassword from Defaults");
    EXPECT_EQ(registrata.rfind("$pbkdf2", 0), 0u) << registrata;
    // Capitals, a blank before the text and an empty answer all count as wrong. Only one answer is
    // queued for each, as the question about remembering follows a right password alone.
    for (const char* sbagliata : {"Segreta", " segreta", ""}) {
        Digita(sbagliata);
        EXPECT_FALSE(ChiediPasswordTabelle()) << sbagliata;
    }
    db::TDataSet* tabelle = damEsercizio->tblTabelle;
    tabelle->Open();
    // A table's period asks for it as the table does: a wrong one writes nothing.
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(20,2,'Scale','M')");
    tabelle->Refresh();
    ASSERT_TRUE(LocateId(tabelle, "idTabella", 20));
    db::TDataSet* periodi = damEsercizio->FindComponent<db::TADOTable>("tblPeriodi");
    periodi->Open();
    periodi->Append();
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 1, 1));
    SetFieldAsDateTime(periodi, "Al", Giorno(2024, 1, 31));
    Digita("altra");
    std::string errore;
    try {
        periodi->Post();
    } catch (const std::runtime_error& e) {
        errore = e.what();
    }
    EXPECT_EQ(errore, "Funzione non disponibile.");
    // The refused period is still pending, so the user could try again with the right password.
    // The case cancels it instead and checks that nothing was written.
    EXPECT_EQ(periodi->State(), db::TDataSetState::dsInsert);
    periodi->Cancel();
    EXPECT_EQ(Int("select count(*) from Periodi"), 0);
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", "Generale");
    Digita("altra");
    EXPECT_THROW(tabelle->Post(), std::runtime_error);
    EXPECT_EQ(tabelle->State(), db::TDataSetState::dsInsert);
    // This post repeats the pending row of the refused one, without another Append. The yes to the
    // second box makes the answer hold for the session.
    Digita("segreta");
    Rispondi(vcl::IDYES);
    tabelle->Post();
    // Remembered for the session: no box any more.
    EXPECT_TRUE(ChiediPasswordTabelle());
    periodi->Append();
    SetFieldAsDateTime(periodi, "Dal", Giorno(2024, 1, 1));
    SetFieldAsDateTime(periodi, "Al", Giorno(2024, 1, 31));
    periodi->Post();
    EXPECT_EQ(Int("select count(*) from Periodi where idTabella=" + std::to_string(GetFieldAsInt(tabelle, "idTabella"))),
              1);
    // The password is changed in the database while the old answer is remembered. The box comes
    // back all the same, so what is remembered holds only as long as the stored value does not
    // change.
    Exec("update Defaults set TabellePassword='nuova'");
    Digita("nuova");
    Rispondi(vcl::IDNO);
    EXPECT_TRUE(ChiediPasswordTabelle());
    // The remembered answer lives outside the archive, so it is dropped here to keep it from the
    // cases that follow; the same call at the start guards this one.
    DimenticaPasswordTabelle();
}

TEST_P(RegoleTest, UnitsGroupsCoPersonsAndTheClosingOfAnAccount)
{
    // Unit 30 has an entry and so must stay, while unit 31 has a period and a reading that go with
    // it. Person 51 is held by that period alone, which matters at the end of the case.
    Archivio(
        {"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'Bianchi')",
         "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
         "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(31,1,'2',2)",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal) values(60,31,51,'2024-01-01')",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo) values(2,20,31,0)",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idUnita) values(2,3,1,1,0,1,30)",
         "insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(40,1,'Condominio',1)",
         "insert into Gruppi(idGruppo,idCondominio,idBase,Nome) values(41,1,40,'Scala')"});
    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    ASSERT_TRUE(LocateId(unita, "idUnita", 30));
    RispondiMessaggio(Messaggi);
    EXPECT_THROW(unita->Delete(), std::runtime_error);
    EXPECT_EQ(Messaggi.back(), "Non puoi cancellare questa Unità Immobiliare perché ha 1 Movimenti ad essa collegati!");
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=30"), 1);
    ASSERT_TRUE(LocateId(unita, "idUnita", 31));
    // No entry names this unit, so the deletion goes ahead without a box. Its period and its
    // reading disappear with it, leaving no rows that point to a unit that is gone.
    unita->Delete();
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=31"), 0);
    EXPECT_EQ(Int("select count(*) from Subentri where idUnita=31"), 0);
    EXPECT_EQ(Int("select count(*) from Letture where idUnita=31"), 0);

    db::TDataSet* gruppi = damCondominio->tblGruppi;
    gruppi->Open();
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 41));
    gruppi->Edit();
    // Two changes that cannot stand are posted together: a second main group and a group based on
    // itself. Both are corrected without a message or a refusal, so the post succeeds and only the
    // stored row tells.
    SetFieldAsBool(gruppi, "bPrincipale", true);
    SetFieldAsInt(gruppi, "idBase", 41);
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=41 and bPrincipale=0"), 1);
    EXPECT_EQ(Text("select idBase from Gruppi where idGruppo=41"), "<null>");
    // The main group, edited, stays the main one.
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 40));
    gruppi->Edit();
    SetFieldAsString(gruppi, "Nome", "Intero condominio");
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=40 and bPrincipale=1"), 1);
    // A sub-group takes from its base whether it comes from the main one.
    Exec("update Gruppi set bDerivatoPrincipale=1 where idGruppo=40");
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 41));
    gruppi->Edit();
    // Group 40 has just been marked as derived with SQL. Taking it as its base, group 41 receives
    // the mark on the same post, without being told.
    SetFieldAsInt(gruppi, "idBase", 40);
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=41 and bDerivatoPrincipale=1"), 1);
    Rispondi(vcl::IDNO);
    EXPECT_THROW(gruppi->Delete(), std::runtime_error);
    EXPECT_EQ(Int("select count(*) from Gruppi"), 2);

    db::TDataSet* persone = damCondominio->tblPersone;
    persone->Open();
    ASSERT_TRUE(LocateId(persone, "idPersona", 50));
    // The co-persons belong to the person under the cursor of tblPersone. The master is never
    // typed below and is still stored as 50, so this dataset depends on the position found just
    // above.
    db::TDataSet* coPersone = damCondominio->FindComponent<db::TADOTable>("tblCoPersone");
    coPersone->Open();
    // Neither the person itself nor no one is a co-person.
    for (const int altra : {50, 0}) {
        coPersone->Append();
        if (altra != 0)
            SetFieldAsInt(coPersone, "idPersonaSlave", altra);
        EXPECT_THROW(coPersone->Post(), db::EAbort) << altra;
        EXPECT_EQ(coPersone->State(), db::TDataSetState::dsBrowse) << altra;
        EXPECT_EQ(Int("select count(*) from CoPersone"), 0) << altra;
    }
    coPersone->Append();
    SetFieldAsInt(coPersone, "idPersonaSlave", 51);
    coPersone->Post();
    EXPECT_EQ(Int("select count(*) from CoPersone"), 1);
    EXPECT_EQ(Text("select idPersonaMaster from CoPersone"), "50");
    EXPECT_EQ(Int("select Valore from CoPersone"), 1);
    // The post also marks the master as having co-persons, a change in another table that the row
    // posted does not show.
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=50 and bCoPersone=1"), 1);

    // The period of 51 was deleted with its unit: the person may go now, after Yes.
    ASSERT_TRUE(LocateId(persone, "idPersona", 51));
    Rispondi(vcl::IDYES);
    // Person 51 was the other end of the only co-person row, which goes along. The check has to
    // clear both columns, master and slave, to leave none behind.
    persone->Delete();
    EXPECT_EQ(Int("select count(*) from Persone where idPersona=51"), 0);
    EXPECT_EQ(Int("select count(*) from CoPersone"), 0);

    // ChiudiGestione returns true both when the user says no and when the account is closed, so
    // its result does not tell the two apart. The stored state does.
    Rispondi(vcl::IDNO);
    EXPECT_TRUE(Gestione.ChiudiGestione());
    Rispondi(vcl::IDYES);
    EXPECT_TRUE(Gestione.ChiudiGestione());
    // The closing's recalculation has no type in scope: it passes, and the account is closed.
    EXPECT_EQ(Int("select Stato from Gestioni where idGestione=3"), 7);
}

TEST_P(RegoleTest, ItemsAndStandardTables)
{
    // Account 30 is held by item 90 in year 2 and by item 91 in year 5. The refusal below must
    // come from the first alone.
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(30,1,'Conto',0)",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,idConto) values(90,1,2,'Banca','F',30)",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,idConto) values(91,4,5,'Banca','F',30)"});
    // The code is made from the name: blanks out, then cut to sixteen characters, which ends it at
    // 'Pr'.
    ASSERT_TRUE(AggiungiTabella(damEsercizio->tblTabelle, "Saldi Esercizio Precedente", 'S', ".", true));
    EXPECT_EQ(Text("select Codice from Tabelle where Nome='Saldi Esercizio Precedente'"), "SaldiEsercizioPr");
    EXPECT_EQ(Int("select Larghezza from Tabelle where Nome='Saldi Esercizio Precedente'"), -1);

    db::TDataSet* voci = damEsercizio->FindComponent<db::TADOTable>("tblVoci");
    voci->Open();
    voci->Append();
    EXPECT_EQ(Utf8(GetFieldAsString(voci, "Tipo")), "A");
    SetFieldAsString(voci, "Nome", "Cassa");
    SetFieldAsString(voci, "Tipo", "F");
    SetFieldAsInt(voci, "idConto", 30);
    // The account is already taken in this year, so the post empties it without a word: no message
    // is awaited, and the item itself is saved.
    voci->Post();
    const int voce = GetFieldAsInt(voci, "idVoce");
    // The account of another item of the year is refused; that of another year's item is not.
    EXPECT_EQ(Text("select idConto from Voci where idVoce=" + std::to_string(voce)), "<null>");
    Exec("update Voci set idConto=null where idVoce=90");
    ASSERT_TRUE(LocateId(voci, "idVoce", voce));
    // Each triple holds sign, final balance and the side expected. The side follows the sign
    // whether the balance is 250 or 0, and a sign of 0 gives no side.
    const std::tuple<int, int, int> casi[] = {{1, 250, 1}, {-1, 250, -1}, {1, 0, 1}, {-1, 0, -1}, {0, 0, 0}};
    for (const auto& [segno, finale, attPass] : casi) {
        voci->Edit();
        SetFieldAsInt(voci, "idConto", 30);
        SetFieldAsInt(voci, "Segno", segno);
        SetFieldAsInt(voci, "Finale", finale);
        voci->Post();
        EXPECT_EQ(Int("select AttPass from Voci where idVoce=" + std::to_string(voce)), attPass)
            << segno << " " << finale;
    }
    EXPECT_EQ(Int("select idConto from Voci where idVoce=" + std::to_string(voce)), 30);
    // The change of an item's balances: the final less the initial.
    voci->Edit();
    SetFieldAsInt(voci, "Iniziale", 100);
    SetFieldAsInt(voci, "Finale", 250);
    voci->Post();
    // Val counts ten-thousandths: 250 less 100 is 150, hence 1500000. The value is read from the
    // dataset and not by a query.
    EXPECT_EQ(GetFieldAsCurrency(voci, "DeltaSaldi").Val, 1500000);
}

// A new table's defaults, and what each kind keeps on its post: the unit, the sum, the print of shares and the order of
// calculation; the pro-rata mark stays on one table of the year.
TEST_P(RegoleTest, EachKindOfTableKeepsItsUnitSumPrintAndOrderOfCalculation)
{
    // The highest order of year 2 is 4, so a new table is proposed 5; the 9 of year 5 does not
    // count. Both tables hold the pro-rata mark, each for its own year.
    Archivio({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine,bTabellaPro) values(20,2,'Vecchia','M',4,1)",
              "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine,bTabellaPro) values(21,5,'Altra','M',9,1)"});
    db::TDataSet* tabelle = damEsercizio->tblTabelle;
    tabelle->Open();
    tabelle->Append();
    // All the proposed values are joined into one string with the names of their fields, so a
    // single comparison covers them and a difference shows at once which field it is in.
    std::string nuova = Utf8(GetFieldAsString(tabelle, "Tipo")) + " " + Utf8(GetFieldAsString(tabelle, "UM")) + " " +
                        Utf8(GetFieldAsString(tabelle, "TipoCalcolo"));
    for (const char* campo : {"LetturaFissa", "Bilancio", "Raffronto", "StampaMillesimi", "bInvertiSegno", "bTabellaPro"})
        nuova += std::string(" ") + campo + "=" + (GetFieldAsBool(tabelle, campo) ? "1" : "0");
    for (const char* campo : {"RipartoSubentri", "Icona", "Larghezza", "CifreLetture", "DallaLettura", "AllaLettura",
                              "RicalcoloLettura", "RicalcoloLetturaPrev", "OrdineCalcolo", "Ordine"})
        nuova += std::string(" ") + campo + "=" + std::to_string(GetFieldAsInt(tabelle, campo));
    EXPECT_EQ(nuova, "M Millesimi S LetturaFissa=1 Bilancio=1 Raffronto=1 StampaMillesimi=1 bInvertiSegno=0 "
                     "bTabellaPro=0 RipartoSubentri=0 Icona=0 Larghezza=180 CifreLetture=-1 DallaLettura=0 "
                     "AllaLettura=0 RicalcoloLettura=0 RicalcoloLetturaPrev=0 OrdineCalcolo=0 Ordine=5");
    tabelle->Cancel();

    // Atteso lists unit, sum, print mark and order. Type C keeps the typed 500 and an order of at
    // least 1, so 0 becomes 1 and 3 stays; L has no order; M is forced to a sum of 1000; E and A
    // lose sum, print and order. An empty unit becomes a dot.
    const struct {
        const char* Tipo;
        const char* UM;
        int Ordine;
        std::string Atteso;
    } casi[] = {
        {"C", "", 0, ". 500 1 1"},  {"C", "mq", 1, "mq 500 1 1"}, {"C", "", 3, ". 500 1 3"},
        {"L", "", 5, ". 500 1 0"},  {"M", "", 2, ". 1000 1 0"},   {"E", "", 2, ". 0 0 0"},
        {"A", "kg", 2, "kg 0 0 0"},
    };
    const std::string marcate = "select count(*) from Tabelle where bTabellaPro=" + sqlEngine->SqlTrue();
    for (const auto& caso : casi) {
        tabelle->Append();
        SetFieldAsString(tabelle, "Nome", std::string("Tabella ") + caso.Tipo + caso.UM + std::to_string(caso.Ordine));
        SetFieldAsString(tabelle, "Tipo", caso.Tipo);
        SetFieldAsString(tabelle, "UM", caso.UM);
        // The same sum and print mark are typed for all kinds, so whatever differs in the stored
        // rows comes from the rules of the kind.
        SetFieldAsInt(tabelle, "Somma", 500);
        SetFieldAsBool(tabelle, "StampaMillesimi", true);
        SetFieldAsBool(tabelle, "LetturaFissa", false);
        SetFieldAsInt(tabelle, "OrdineCalcolo", caso.Ordine);
        tabelle->Post();
        const std::string dove = " from Tabelle where idTabella=" + std::to_string(GetFieldAsInt(tabelle, "idTabella"));
        EXPECT_EQ(Text("select UM" + dove) + " " + std::to_string(Int("select Somma" + dove)) + " " +
                      std::to_string(Int("select count(*)" + dove + " and StampaMillesimi=" + sqlEngine->SqlTrue())) +
                      " " + std::to_string(Int("select OrdineCalcolo" + dove)),
                  caso.Atteso)
            << caso.Tipo << " " << caso.Ordine;
    }
    // A table posted without the mark leaves the year's pro-rata table marked.
    EXPECT_EQ(Int(marcate + " and idTabella=20"), 1);
    // The new pro-rata table takes the mark from the year's other one, not from another year's.
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", "Pro");
    SetFieldAsBool(tabelle, "bTabellaPro", true);
    tabelle->Post();
    const int pro = GetFieldAsInt(tabelle, "idTabella");
    EXPECT_EQ(Int(marcate + " and idTabella=" + std::to_string(pro)), 1);
    EXPECT_EQ(Int(marcate + " and idTabella=20"), 0);
    EXPECT_EQ(Int(marcate + " and idTabella=21"), 1);
}

// A split onto another chapter: its defaults and order, a split by amount has no share; the chapters it may not go
// onto are told each with its reason and nothing is written.
TEST_P(RegoleTest, ASplitGoesOnlyOntoAChapterOfAKindAndCompetenceThatShares)
{
    Archivio({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(70,2,'Base','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(71,2,'Versamenti','V','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(72,2,'Acconti','A','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(73,2,'Indefinito','U','O')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(74,2,'Personale','U','I')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(75,2,'Spese','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(76,2,'Derivato','D','O')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(77,2,'Libero','U','O')",
              // Two branches that meet again below: no loop.
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(78,2,'Rami','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(79,2,'Ramo A','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(80,2,'Ramo B','U','P')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza) values(81,2,'Foglia','U','P')",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(78,79,1,1)",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(78,80,1,2)",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(79,81,1,1)",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(80,81,1,1)"});
    // The changed marks are cleared everywhere first, so those counted at the end can only come
    // from the splits of this case.
    Exec("update Capitoli set bModificato=" + sqlEngine->SqlFalse());
    const std::string tipo = "Non puoi suddividere su questo tipo di Capitolo!";
    const std::string competenza = "Non puoi suddividere su Capitoli con Competenza personale o Indefinita!";
    // An empty Messaggio means the split is accepted. Type V is refused under chapter 70 but
    // accepted under 77, whose own competence is O, and 76 is allowed despite its O because it is
    // of type D. The amount 250000 is 25 in ten-thousandths; with it the share is 0.
    const struct {
        int Base, Derivato;
        long long Importo;
        std::string Messaggio;
        int Valore, Ordine;
    } casi[] = {
        {70, 71, 0, tipo, 0, 0},       {70, 72, 0, tipo, 0, 0},       {70, 73, 0, competenza, 0, 0},
        {70, 74, 0, competenza, 0, 0}, {70, 75, 0, "", 1, 1},          {70, 76, 250000, "", 0, 2},
        {77, 71, 0, "", 1, 1},
        // A chapter reached twice below the derived one is no loop; the base reached three splits down is.
        {70, 78, 0, "", 1, 3},         {81, 70, 0, "Non puoi suddividere su questo Capitolo!\n\n(ricorsione infinita)", 0, 0},
    };
    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    capitoli->Open();
    db::TDataSet* derivati = damEsercizio->FindComponent<db::TADOTable>("tblCapitoliDerivati");
    derivati->Open();
    for (const auto& caso : casi) {
        ASSERT_TRUE(LocateId(capitoli, "idCapitolo", caso.Base));
        const std::string righe = "select count(*) from CapitoliDerivati where idCapitolo=" + std::to_string(caso.Base);
        // Counted before the attempt, because chapter 70 keeps the splits accepted in earlier
        // rounds: a refused one must leave that number as it was, not bring it to zero.
        const int prima = Int(righe);
        derivati->Append();
        SetFieldAsInt(derivati, "IdDerivato", caso.Derivato);
        if (caso.Importo != 0)
            SetFieldAsCurrency(derivati, "Importo", db::Currency::FromScaled(caso.Importo));
        if (!caso.Messaggio.empty()) {
            Messaggi.clear();
            RispondiMessaggio(Messaggi);
            EXPECT_THROW(derivati->Post(), db::EAbort) << caso.Derivato;
            EXPECT_EQ(Messaggi, std::vector<std::string>{caso.Messaggio}) << caso.Derivato;
            EXPECT_EQ(Int(righe), prima) << caso.Derivato;
            continue;
        }
        derivati->Post();
        const std::string dove = " from CapitoliDerivati where idCapitolo=" + std::to_string(caso.Base) +
                                 " and idDerivato=" + std::to_string(caso.Derivato);
        EXPECT_EQ(std::to_string(Int("select Valore" + dove)) + " " + std::to_string(Int("select Ordine" + dove)),
                  std::to_string(caso.Valore) + " " + std::to_string(caso.Ordine))
            << caso.Derivato;
    }
    // A split without the chapter it goes onto asks for it; the list closed, the row stays without one.
    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 75));
    derivati->Append();
    Scegli(-1);
    // The list of chapters is cancelled, yet Post goes through and the row stays with no chapter.
    // Code that walks the splits therefore has to expect an empty idDerivato.
    derivati->Post();
    EXPECT_EQ(Int("select count(*) from CapitoliDerivati where idCapitolo=75 and coalesce(idDerivato,0)=0"), 1);
    // A split marks its own chapter changed, not the one it goes onto; a refused one marks none.
    EXPECT_EQ(Text("select count(*) from Capitoli where bModificato=" + sqlEngine->SqlTrue()), "3");
    EXPECT_EQ(Text("select count(*) from Capitoli where idCapitolo in(70,75,77) and bModificato=" +
                   sqlEngine->SqlTrue()),
              "3");
}

// The balance of an account goes to one item of a kind "initial" or "final" of the year; any other item is told and
// keeps none.
TEST_P(RegoleTest, AnAccountsBalanceGoesToOneInitialOrFinalItemOfTheYear)
{
    // Account 30 is held by an initial item of year 2, and account 31 by a final item of another
    // year, so 31 is free in year 2. Item 93 is of a kind that takes no balance.
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(30,1,'Banca',0)",
              "insert into Conti(idConto,idCondominio,Nome,Tipo) values(31,1,'Cassa',1)",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE,idContoCE) values(90,1,2,'Iniziale banca','I',30)",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE) values(91,1,2,'Iniziale','I')",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE) values(92,1,2,'Finale','F')",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE) values(93,1,2,'Spese','N')",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE,idContoCE) values(94,4,5,'Altro anno','F',31)"});
    const std::string stessoTipo =
        "Il saldo del conto iniziale/finale pu\xC3\xB2 essere assegnato ad una sola Voce dello stesso tipo!";
    const std::string soloSaldi =
        "Il saldo del conto/cassa pu\xC3\xB2 essere assegnato solo alle voci di tipo \"Saldo conto...\"!";
    // The rows run in order on the same archive, and what one keeps weighs on the next. 91 may not
    // take 30, held by 90 of the same kind, but 92, a final item, may. Later 92 moves to 31 though
    // 91 has it, as the kinds differ, and 90 posting its own 30 is no clash.
    const struct {
        int Voce, Conto;
        std::string Messaggio;
        std::string Tenuto;
    } casi[] = {
        {91, 30, stessoTipo, "<null>"}, {92, 30, "", "30"}, {91, 31, "", "31"},
        {92, 31, "", "31"},             {93, 31, soloSaldi, "<null>"}, {90, 30, "", "30"},
    };
    db::TDataSet* voci = damEsercizio->FindComponent<db::TADOTable>("tblVociCE");
    voci->Open();
    for (const auto& caso : casi) {
        ASSERT_TRUE(LocateId(voci, "idVoceCE", caso.Voce)) << caso.Voce;
        voci->Edit();
        SetFieldAsInt(voci, "idContoCE", caso.Conto);
        // A message not expected finds no answer and fails the case.
        Messaggi.clear();
        if (!caso.Messaggio.empty())
            RispondiMessaggio(Messaggi);
        voci->Post();
        if (!caso.Messaggio.empty()) {
            ASSERT_EQ(Messaggi.size(), 1u) << caso.Voce;
            EXPECT_EQ(Messaggi[0], caso.Messaggio) << caso.Voce;
        }
        EXPECT_EQ(Text("select idContoCE from VociCE where idVoceCE=" + std::to_string(caso.Voce)), caso.Tenuto)
            << caso.Voce;
    }
    // A new item is posted without these checks: its account stays as typed, nothing is told.
    voci->Append();
    // Condominium and year are typed here with the other fields. The row doubles item 90's kind
    // and account, which an edited item would not be allowed to keep, so the count of 2 shows that
    // the check is not run on an insert.
    SetFieldAsInt(voci, "idCondominio", 1);
    SetFieldAsInt(voci, "idEsercizio", 2);
    SetFieldAsString(voci, "Nome", "Nuova iniziale");
    SetFieldAsString(voci, "TipoVoceCE", "I");
    SetFieldAsInt(voci, "idContoCE", 30);
    Messaggi.clear();
    voci->Post();
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(Int("select count(*) from VociCE where idContoCE=30 and TipoVoceCE='I' and idEsercizio=2"), 2);
    // An item made initial or final without its account asks for it: the list closed drops the change, an account
    // chosen is kept unless an item of that kind holds it already.
    const struct {
        int Voce;
        const char* Tipo;
        int Riga;  // of the accounts by name: Banca (30), Cassa (31); -1 closes the list
        std::string Messaggio;
        std::string Tenuto;
    } scelte[] = {
        {93, "F", -1, "", "N <null>"},
        {93, "F", 0, "", "F 30"},
        {92, "I", 0, stessoTipo, "I <null>"},
    };
    for (const auto& scelta : scelte) {
        SCOPED_TRACE(scelta.Voce);
        ASSERT_TRUE(LocateId(voci, "idVoceCE", scelta.Voce));
        voci->Edit();
        SetFieldAsString(voci, "TipoVoceCE", scelta.Tipo);
        // The account is emptied so that the post has to ask for it; item 92 holds one from the
        // first part of the case.
        ClearField(voci, "idContoCE");
        Messaggi.clear();
        Scegli(scelta.Riga);
        if (!scelta.Messaggio.empty())
            RispondiMessaggio(Messaggi);
        // A closed list ends in an EAbort and leaves the dataset browsing, so the stored row keeps
        // both its old kind and its empty account. A clash, in the last row, only empties the
        // account: the change of kind is still saved.
        if (scelta.Riga < 0) {
            EXPECT_THROW(voci->Post(), db::EAbort);
            EXPECT_EQ(voci->State(), db::TDataSetState::dsBrowse);
        } else {
            voci->Post();
        }
        EXPECT_EQ(Messaggi, scelta.Messaggio.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{scelta.Messaggio});
        const std::string dove = " from VociCE where idVoceCE=" + std::to_string(scelta.Voce);
        EXPECT_EQ(Text("select TipoVoceCE" + dove) + " " + Text("select idContoCE" + dove), scelta.Tenuto);
    }
}

// A deleted row takes what hangs on it; when that cannot be written the row stays with all that hangs on it, and the
// user is told.
TEST_P(RegoleTest, ADeletedRowTakesWhatHangsOnItOrStaysWholeSayingWhy)
{
    // Each dataset below has a row with something hanging on it. Flow 96 has two rows, so when 97
    // has been deleted by its own case, 98 is left for the case of the flow.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Rossi')",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo) values(90,1,2,'Banca','F')",
              "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo) values(91,1,2,'Cassa','F')",
              "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce) values(2,90,91)",
              "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce) values(2,91,90)",
              "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Nome,TipoVoceCE) values(95,1,2,'Spese','N')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idVoce,idVoceCE) values(70,2,'Pulizie','U',90,95)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(71,2,'Luce','U')",
              "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(71,70,1,1)",
              "insert into Mav(idMav,idGestione,Descrizione) values(96,3,'Flusso')",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona) values(97,96,3,50)",
              "insert into RigheMav(idRigaMav,idMav,idGestione,idPersona) values(98,96,3,50)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idRigaMAV) "
              "values(99,2,3,1,1,0,1,97)",
              "insert into Rate(idRata,idGestione,Data,NumeroRata) values(85,3,'2024-03-31',1)",
              "insert into RateTotali(idRata,idGestione,idPersona) values(85,3,50)"});
    const auto tabella = [](const char* nome) { return damEsercizio->FindComponent<db::TADOTable>(nome); };
    // Rifiutata, Evento and Condizione go to Rifiuta; Conte holds the counts of the row and of
    // what hangs on it. They must all be above zero at the start, unchanged after the refused
    // deletion, and all zero after the real one.
    const struct {
        const char* DataSet;
        const char* Chiave;
        int Id;
        // The write refused: table, event, condition.
        const char* Rifiutata;
        const char* Evento;
        const char* Condizione;
        std::string Messaggio;
        std::vector<std::string> Conte;
    } casi[] = {
        {"tblVoci", "idVoce", 90, "Capitoli", "update", "old.idCapitolo=70", "Voce non cancellata!",
         {"select count(*) from Voci where idVoce=90",
          "select count(*) from Rettifiche where idDallaVoce=90 or idAllaVoce=90",
          "select count(*) from Capitoli where idVoce=90"}},
        {"tblVociCE", "idVoceCE", 95, "Capitoli", "update", "old.idCapitolo=70", "Voce non cancellata!",
         {"select count(*) from VociCE where idVoceCE=95", "select count(*) from Capitoli where idVoceCE=95"}},
        {"tblCapitoli", "idCapitolo", 71, "CapitoliDerivati", "delete", "old.idCapitolo=71", "Capitolo non cancellato!",
         {"select count(*) from Capitoli where idCapitolo=71",
          "select count(*) from CapitoliDerivati where idCapitolo=71"}},
        {"tblRigheMAV", "idRigaMav", 97, "Movimenti", "update", "old.idMovimento=99", "Cancellazione annullata.",
         {"select count(*) from RigheMav where idRigaMav=97", "select count(*) from Movimenti where idRigaMAV=97"}},
        {"tblMAV", "idMav", 96, "RigheMav", "delete", "old.idMav=96", "Cancellazione annullata.",
         {"select count(*) from Mav where idMav=96", "select count(*) from RigheMav where idMav=96"}},
        {"tblRate", "idRata", 85, "RateTotali", "delete", "old.idRata=85", "Cancellazione annullata.",
         {"select count(*) from Rate where idRata=85", "select count(*) from RateTotali where idRata=85"}},
    };
    tabella("tblMAV")->Open();
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.DataSet);
        // Joins the counts with blanks, so that a state can be compared as a whole: for item 90 it
        // reads '1 2 1', the item, its two corrections and its chapter.
        const auto conte = [&] {
            std::string testo;
            for (const std::string& sql : caso.Conte)
                testo += (testo.empty() ? "" : " ") + std::to_string(Int(sql));
            return testo;
        };
        const std::string tutte = conte();
        // A count of zero would mean that there is nothing to lose and the case proves nothing.
        // The counts here have a single digit, so looking for the character 0 is enough.
        ASSERT_EQ(tutte.find('0'), std::string::npos) << tutte;
        db::TADOTable* righe = tabella(caso.DataSet);
        righe->Open();
        if (std::string(caso.DataSet) == "tblRigheMAV")
            ASSERT_TRUE(LocateId(tabella("tblMAV"), "idMav", 96));
        // The trigger stops the write to the dependent table and not the deletion of the row
        // itself. What is tried is therefore a failure in the middle, with part of the work
        // possibly done.
        const std::string accetta = Rifiuta(caso.Rifiutata, caso.Evento, caso.Condizione);
        ASSERT_TRUE(LocateId(righe, caso.Chiave, caso.Id));
        // Of these datasets only the instalments ask before deleting, and they ask at each
        // attempt, so an answer is queued here and again before the second one.
        if (std::string(caso.DataSet) == "tblRate")
            Rispondi(vcl::IDYES);
        std::string errore;
        try {
            righe->Delete();
        } catch (const std::runtime_error& e) {
            errore = e.what();
        }
        Exec(accetta);
        EXPECT_EQ(errore, caso.Messaggio);
        EXPECT_EQ(conte(), tutte);
        // The dataset is read again and the same row deleted with the trigger gone. That it now
        // succeeds shows the refusal was the only obstacle, and that the failed attempt left
        // nothing in the way.
        righe->Refresh();
        ASSERT_TRUE(LocateId(righe, caso.Chiave, caso.Id));
        if (std::string(caso.DataSet) == "tblRate")
            Rispondi(vcl::IDYES);
        righe->Delete();
        std::string nessuna;
        for (std::size_t i = 0; i < caso.Conte.size(); ++i)
            nessuna += i == 0 ? "0" : " 0";
        EXPECT_EQ(conte(), nessuna);
    }
}

// A deleted supplier's every reference goes to the replacement picked, after two confirmations; a question answered
// no, a pick cancelled or the supplier picked as its own replacement deletes it not and moves nothing.
TEST_P(RegoleTest, ADeletedSuppliersReferencesAllGoToItsReplacementOrNoneMoves)
{
    // Supplier 100 is named once in each table that can refer to a supplier. Both suppliers are
    // linked to condominium 4, so moving that link would make a double.
    Archivio({"insert into Fornitori(idFornitore,Ditta) values(100,'Vecchia')",
              "insert into Fornitori(idFornitore,Ditta) values(101,'Nuova')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,100)",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(4,100)",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(4,101)",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idFornitore) "
              "values(2,3,1,1,0,1,100)",
              "insert into Scadenze(idScadenza,idCondominio,idFornitore) values(130,1,100)",
              "insert into Fascicoli(idFascicolo,Descrizione,Tipo) values(120,'Invio','E')",
              "insert into DestinatariFascicolo(idFascicolo,idFornitore) values(120,100)",
              "insert into Manutenzioni(idManutenzione,idCondominio,idFornitore) values(140,1,100)",
              "insert into FattureElettroniche(idFatturaElettronica,idCondominio,idFornitore) values(110,1,100)"});
    // The rows of each table naming the supplier, in each condominium where a table keeps one.
    const auto riferimenti = [this](int fornitore) {
        // Seven counts in a fixed order: the five tables that name a supplier, then the links to
        // condominiums 1 and 4. One comparison of two lists thus tells whether anything has moved.
        std::vector<long long> righe;
        for (const char* tabella :
             {"Movimenti", "Scadenze", "DestinatariFascicolo", "Manutenzioni", "FattureElettroniche"})
            righe.push_back(
                Int(std::string("select count(*) from ") + tabella + " where idFornitore=" + std::to_string(fornitore)));
        for (const int condominio : {1, 4})
            righe.push_back(Int("select count(*) from FornitoriCondominio where idFornitore=" +
                                std::to_string(fornitore) + " and idCondominio=" + std::to_string(condominio)));
        return righe;
    };
    const std::vector<long long> vecchia = {1, 1, 1, 1, 1, 1, 1};
    // Before the deletion supplier 101 has just its link to condominium 4. Afterwards it must have
    // one of each, and still one and not two in this last place: the link that both suppliers had
    // is not doubled.
    const std::vector<long long> nuova = {0, 0, 0, 0, 0, 0, 1};
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    fornitori->Close();
    fornitori->Open();
    // A scelta of -2 means that the list never opens, because the first question is answered no,
    // and no reply is queued for it. Row 1 is the supplier being deleted, which ends the matter
    // before the confirmation.
    const struct {
        int prima;    // the first question's answer
        int scelta;   // the row picked (0 "Nuova", 1 "Vecchia"); -1: cancelled
        int seconda;  // the confirmation's answer; 0: not asked
    } rifiutati[] = {
        {vcl::IDNO, -2, 0}, {vcl::IDYES, -1, 0}, {vcl::IDYES, 1, 0}, {vcl::IDYES, 0, vcl::IDNO}};
    for (const auto& caso : rifiutati) {
        SCOPED_TRACE(std::to_string(caso.prima) + " " + std::to_string(caso.scelta) + " " +
                     std::to_string(caso.seconda));
        ASSERT_TRUE(LocateId(fornitori, "idFornitore", 100));
        Rispondi(caso.prima);
        if (caso.scelta > -2)
            Scegli(caso.scelta);
        if (caso.seconda != 0)
            Rispondi(caso.seconda);
        try {
            fornitori->Delete();
            // Reached only if Delete returns without throwing. It records the failure and goes on,
            // so the checks below still report what the deletion has changed.
            ADD_FAILURE() << "deleted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Non ho cancellato il fornitore \"Vecchia\"");
        }
        support::CheckModalAnswers();
        EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100"), 1);
        EXPECT_EQ(riferimenti(100), vecchia);
        EXPECT_EQ(riferimenti(101), nuova);
    }
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 100));
    Rispondi(vcl::IDYES);
    Scegli(0);
    Rispondi(vcl::IDYES);
    fornitori->Delete();
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=100"), 0);
    EXPECT_EQ(riferimenti(100), (std::vector<long long>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(riferimenti(101), (std::vector<long long>{1, 1, 1, 1, 1, 1, 1}));
    // A supplier that nothing names goes without a question.
    Exec("insert into Fornitori(idFornitore,Ditta) values(102,'Libera')");
    fornitori->Close();
    fornitori->Open();
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 102));
    fornitori->Delete();
    EXPECT_EQ(Int("select count(*) from Fornitori where idFornitore=102"), 0);
}

// A flow posted without its kind takes the one picked (the first kind when the pick is cancelled); with an
// intermediary it takes the commitment date given (today when the question is cancelled); a condominium of another
// administrator is told and dropped; without a description it takes the one typed, proposed with its kind's name.
TEST_P(RegoleTest, AFlowPostedTakesItsKindDateAndDescriptionAndNoOtherAdministratorsCondominium)
{
    // Condominium 1 has administrator 900 and condominium 4 none, so either can fail to match the
    // one typed. Flow 150 is there to be the last flow, from which a new one takes sender and
    // signature.
    Archivio({"insert into Fornitori(idFornitore,Ditta) values(900,'Amministratore Uno')",
              "insert into Fornitori(idFornitore,Ditta) values(901,'Amministratore Due')",
              "insert into Fornitori(idFornitore,Ditta) values(902,'Intermediario')",
              "update Condomini set idAmministratore=900 where idCondominio=1",
              "insert into Flussi(idFlusso,CFInvio,Firma) values(150,'RSSMRA80A01H501U','firma.p12')"});
    // With the clock fixed, the commitment date taken when the question is cancelled is known: the
    // 10th of March.
    const support::OrologioFisso orologio(2026, 3, 10, 0);
    db::TDataSet* flussi = damCondavero->FindComponent<db::TADOTable>("tblFlussi");
    flussi->Open();
    const std::string avviso = "Verifica la scheda Opzioni del Condominio scelto, perch\xC3\xA9 l'Amministratore non "
                               "coincide.\n\nSe non indichi un Condominio, operer\xC3\xB2 su tutti quelli "
                               "dell'Amministratore che hai selezionato.";
    // The row picked is not the kind stored: rows 1, 2, 3 and 4 give 2, 3, 5 and 4, so the list is
    // not in the order of the kinds. A cancelled pick gives kind 1. The commitment date is asked
    // only where there is an intermediary.
    const struct {
        int scelta;            // the kind's row picked; -1: cancelled
        int intermediario;
        const char* data;      // the commitment date typed; nullptr: cancelled
        int amministratore;
        int condominio;
        int tipo;              // stored
        const char* impegno;   // stored; "<null>": none
        const char* tenuto;    // the condominium stored
        const char* proposta;  // the description proposed
    } casi[] = {
        {3, 0, nullptr, 0, 1, 5, "<null>", "1", "Flusso fiscale F24 versamento ritenute DizadUZI"},
        {-1, 902, "31/12/2025", 900, 1, 1, "31/12/2025", "1", "Flusso fiscale certificazione unica ritenute d'acconto"},
        {1, 902, nullptr, 901, 1, 2, "10/03/2026", "<null>", "Flusso fiscale modello 770"},
        {4, 0, nullptr, 900, 4, 4, "<null>", "<null>", "Flusso fiscale F24 versamento ritenute bancario"},
        {2, 0, nullptr, 900, 0, 3, "<null>", "<null>", "Flusso fiscale certificazione detrazioni"},
    };
    int numero = 0;
    for (const auto& caso : casi) {
        // Each flow is given a description of its own through the last box, and the stored row is
        // found by it, as its id is not read.
        const std::string descrizione = "Flusso " + std::to_string(++numero);
        SCOPED_TRACE(descrizione);
        flussi->Append();
        // The last flow's sender and signature are proposed.
        EXPECT_EQ(Utf8(GetFieldAsString(flussi, "CFInvio").Trim()), "RSSMRA80A01H501U");
        EXPECT_EQ(Utf8(GetFieldAsString(flussi, "Firma")), "firma.p12");
        EXPECT_EQ(GetFieldAsInt(flussi, "Modo"), 1);
        for (const char* campo : {"Singolo", "Accorpa", "ForzaturaManuale"})
            EXPECT_FALSE(GetFieldAsBool(flussi, campo)) << campo;
        // The last flow's intermediary is proposed: each case sets its own.
        if (caso.intermediario != 0)
            SetFieldAsInt(flussi, "idIntermediario", caso.intermediario);
        else
            flussi->FieldByName("idIntermediario")->Clear();
        if (caso.amministratore != 0)
            SetFieldAsInt(flussi, "idAmministratore", caso.amministratore);
        if (caso.condominio != 0)
            SetFieldAsInt(flussi, "idCondominio", caso.condominio);
        // The answers are queued in the order in which the boxes are expected during the post:
        // kind, commitment date, warning about the administrator, description.
        Scegli(caso.scelta);
        if (caso.intermediario != 0)
            support::Answer(
                [data = caso.data](vcl::TModalCall& call) {
                    EXPECT_EQ(call.Kind, "frmChiediData");
                    EXPECT_EQ(call.Caption, "Data dell'impegno alla trasmissione");
                    if (data == nullptr)
                        return static_cast<int>(vcl::IDCANCEL);
                    call.Fields["Data"] = QString::fromUtf8(data);
                    return static_cast<int>(vcl::IDOK);
                },
                "data");
        Messaggi.clear();
        // Whether the warning is due is read from the table: a condominium was given and none is
        // kept. The last case gives none at all, so there is nothing to warn about although
        // nothing is stored.
        const bool altro = std::string(caso.tenuto) == "<null>" && caso.condominio != 0;
        if (altro)
            RispondiMessaggio(Messaggi);
        std::string proposta;
        support::Answer(
            [&proposta, &descrizione](vcl::TModalCall& call) {
                EXPECT_EQ(call.Kind, "frmChiediValore");
                EXPECT_EQ(call.Caption, "Creazione Flusso");
                proposta = call.Value.toStdString();
                call.Value = QString::fromStdString(descrizione);
                return static_cast<int>(vcl::IDOK);
            },
            "descrizione");
        flussi->Post();
        support::CheckModalAnswers();
        EXPECT_EQ(proposta, caso.proposta);
        if (altro) {
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_EQ(Messaggi[0], avviso);
        }
        const std::string dove = " from Flussi where Descrizione='" + descrizione + "'";
        EXPECT_EQ(Int("select Tipo" + dove), caso.tipo);
        EXPECT_EQ(Text("select idCondominio" + dove), caso.tenuto);
        const std::string impegno = Text("select DataImpegno" + dove);
        // Only the first ten characters are compared, which leaves out a time after the day if
        // there is one; '<null>' is shorter and passes whole.
        EXPECT_EQ(impegno.substr(0, 10), caso.impegno);
    }
}

// A dossier's sending hour goes with its day: none without the day, midnight when only the day is given. A document
// content names a file that exists, shown without its folder; a content deleted takes its recipients with it.
TEST_P(RegoleTest, ADossiersHourGoesWithItsDayAndItsDocumentsMustExist)
{
    // One recipient belongs to each of the two contents and one to the dossier as a whole. The
    // documents are written in two ways, a path with folders and a name with a prefix.
    Archivio({"insert into Fascicoli(idFascicolo,Descrizione,Tipo) values(120,'Invio','E')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Formato,Documento) "
              "values(130,120,'X','C:\\Documenti\\verbale.pdf')",
              "insert into ContenutiFascicolo(idContenutoFascicolo,idFascicolo,Formato,Documento) "
              "values(131,120,'X','archivio:bilancio.pdf')",
              "insert into DestinatariFascicolo(idFascicolo,idContenutoFascicolo,idPersona) values(120,130,50)",
              "insert into DestinatariFascicolo(idFascicolo,idContenutoFascicolo,idPersona) values(120,131,51)",
              "insert into DestinatariFascicolo(idFascicolo,idPersona) values(120,52)"});
    db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    fascicoli->Open();
    ASSERT_TRUE(LocateId(fascicoli, "idFascicolo", 120));
    const struct {
        bool giorno;
        int ora;  // -1: none
        const char* tenuta;
    } ore[] = {{false, 930, "<null>"}, {true, -1, "0"}, {true, 930, "930"}, {false, -1, "<null>"}};
    for (const auto& caso : ore) {
        // All rounds edit the same dossier and set or clear both fields, so none depends on what
        // the one before has left.
        fascicoli->Edit();
        if (caso.giorno)
            SetFieldAsDateTime(fascicoli, "SpedGiorno", Giorno(2026, 3, 10));
        else
            ClearField(fascicoli, "SpedGiorno");
        if (caso.ora >= 0)
            SetFieldAsInt(fascicoli, "SpedOra", caso.ora);
        else
            ClearField(fascicoli, "SpedOra");
        fascicoli->Post();
        EXPECT_EQ(Text("select SpedOra from Fascicoli where idFascicolo=120"), caso.tenuta)
            << caso.giorno << " " << caso.ora;
    }

    // The dossier's common recipients are those of no content.
    db::TDataSet* comuni = damCondavero->FindComponent<db::TADOTable>("tblDestinatariComuniFascicolo");
    comuni->Open();
    std::vector<int> destinatari;
    for (comuni->First(); !comuni->Eof(); comuni->Next())
        destinatari.push_back(GetFieldAsInt(comuni, "idPersona"));
    EXPECT_EQ(destinatari, std::vector<int>{52});

    db::TDataSet* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");
    contenuti->Open();
    for (const auto& [id, nome] : {std::pair{130, "verbale.pdf"}, std::pair{131, "bilancio.pdf"}}) {
        // The name shown drops the folders of the first document and the prefix of the second. The
        // files do not exist here: existence is checked when a content is posted, not when it is
        // read.
        ASSERT_TRUE(LocateId(contenuti, "idContenutoFascicolo", id));
        EXPECT_EQ(Utf8(GetFieldAsString(contenuti, "calNomeFile")), nome);
        EXPECT_EQ(Utf8(GetFieldAsString(contenuti, "calDestinatario")), "(doc. comune)");
    }
    // The process id in the name keeps two runs of the tests at the same time from sharing, and
    // deleting, one file.
    const std::string esistente = ::testing::TempDir() + "/condavero_verbale_" + std::to_string(::getpid()) + ".pdf";
    std::FILE* file = std::fopen(esistente.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    long long righe = 2;
    for (const char* formato : {"D", "F"}) {
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        contenuti->Append();
        SetFieldAsInt(contenuti, "idFascicolo", 120);
        SetFieldAsString(contenuti, "Formato", formato);
        // The same path with an ending added leads to no file. The post shows one message and
        // aborts, and the new content is gone, so the count stays at righe.
        SetFieldAsString(contenuti, "Documento", esistente + ".manca");
        EXPECT_THROW(contenuti->Post(), db::EAbort) << formato;
        support::CheckModalAnswers();
        ASSERT_EQ(Messaggi.size(), 1u) << formato;
        EXPECT_EQ(Messaggi[0], "Devi indicare un Documento esistente!");
        EXPECT_EQ(contenuti->State(), db::TDataSetState::dsBrowse) << formato;
        EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=120"), righe) << formato;
        contenuti->Append();
        SetFieldAsInt(contenuti, "idFascicolo", 120);
        SetFieldAsString(contenuti, "Formato", formato);
        SetFieldAsString(contenuti, "Documento", esistente);
        contenuti->Post();
        // The expected count follows the accepted contents, one for each format, from the two
        // seeded to four at the end.
        ++righe;
        EXPECT_EQ(Utf8(GetFieldAsString(contenuti, "calNomeFile")),
                  esistente.substr(esistente.find_last_of('/') + 1)) << formato;
    }
    std::remove(esistente.c_str());
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=120"), 4);
    // A content deleted takes its own recipients, not another's nor the dossier's common ones.
    ASSERT_TRUE(LocateId(contenuti, "idContenutoFascicolo", 130));
    contenuti->Delete();
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idContenutoFascicolo=130"), 0);
    // Of the three recipients the one of content 130 has gone. The two left are that of content
    // 131, counted next, and the common one, which names no content.
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idFascicolo=120"), 2);
    EXPECT_EQ(Int("select count(*) from DestinatariFascicolo where idContenutoFascicolo=131"), 1);
}

// A new dossier of the kind set beforehand takes its defaults and the description typed, proposed with the kind's
// name and today's date; only a certified one has legal value.
TEST_P(RegoleTest, ANewDossierTakesItsKindsDefaultsAndTheDescriptionTyped)
{
    Archivio();
    const support::OrologioFisso orologio(2026, 3, 10, 9);
    db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    fascicoli->Open();
    for (const auto& [tipo, proposta, legale] : {std::tuple{"C", "MultiCerta del 10/03/26", true},
                                                 std::tuple{"E", "PEC con MultiInvio del 10/03/26", false}}) {
        SCOPED_TRACE(tipo);
        // The kind has to be set before Append, which reads it to choose the defaults and opens
        // the box for the description at once, not at the post.
        damCondavero->TipoFascicoloPredefinito = clsString(tipo);
        std::string proposto;
        support::Answer(
            [&proposto, tipo](vcl::TModalCall& call) {
                EXPECT_EQ(call.Kind, "frmChiediValore");
                EXPECT_EQ(call.Caption, "Creazione Fascicolo");
                proposto = call.Value.toStdString();
                // The text typed replaces the proposal, and the field is checked against it below;
                // the proposal itself has been copied out first.
                call.Value = QString::fromUtf8("Fascicolo ") + QString::fromUtf8(tipo);
                return static_cast<int>(vcl::IDOK);
            },
            "descrizione");
        fascicoli->Append();
        support::CheckModalAnswers();
        EXPECT_EQ(proposto, proposta);
        EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "Descrizione")), std::string("Fascicolo ") + tipo);
        EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "Tipo")), tipo);
        EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "TipoSMS")), "T");
        EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "Stato")), "B");
        EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "PersonalizzaTipo")), "=");
        // The current condominium is proposed, the one of the account that Archivio has made
        // current.
        EXPECT_EQ(GetFieldAsInt(fascicoli, "idCondominio"), 1);
        EXPECT_EQ(GetFieldAsBool(fascicoli, "bValoreLegale"), legale);
        EXPECT_TRUE(GetFieldAsBool(fascicoli, "bBustaChiusa"));
        for (const char* campo : {"bOttimizzaAffrancatura", "bFronteRetro", "bColori", "bAddebitaAlCondominio",
                                  "bGraffatura", "bGraffaturaGlobale", "bAccelera", "bCopertinaFAX"})
            EXPECT_FALSE(GetFieldAsBool(fascicoli, campo)) << campo;
        fascicoli->Cancel();
    }
    // The kind is kept by the data module and not by the row, so it is emptied for whatever
    // appends a dossier next.
    damCondavero->TipoFascicoloPredefinito = clsString();
}

// Each new row of the lookup tables takes its defaults: numbers, flags and letters; a history kind the next order.
TEST_P(RegoleTest, EachNewLookupRowTakesItsDefaults)
{
    Archivio({"insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(41,'Primo',7)",
              "insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(42,'Secondo',3)",
              "insert into TipiIntervento(idTipoIntervento,TipoInt,Nome) values(51,3,'Ristrutturazione')"});
    // The three lists hold the numbers, the flags and the texts expected of a new row; an empty
    // list has nothing to check. The order of a history kind is 8, one above the highest, 7,
    // although the row inserted last has 3.
    const struct {
        const char* tabella;
        std::vector<std::pair<const char*, int>> numeri;
        std::vector<std::pair<const char*, bool>> segni;
        std::vector<std::pair<const char*, const char*>> testi;
    } casi[] = {
        {"tblTipoDelibere",
         {{"MilleVal", 2}, {"MilleDiv", 3}, {"PersVal", 2}, {"PersDiv", 3}, {"MilleVal2", 1}, {"MilleDiv2", 2},
          {"PersVal2", 1}, {"PersDiv2", 2}, {"Confronto", 1}},
         {{"bInviaPro", true}, {"bInviaAff", false}, {"bInviaUsu", false}, {"bVotaUsu", false}},
         {}},
        {"tblTipoStoria", {{"Ordine", 8}}, {{"bRegistroNomine", false}, {"Fatturare", false}}, {}},
        {"tblTipoFornitori", {}, {{"Unico", true}, {"Banca", false}, {"bRitenutaSuCassa", false}}, {}},
        {"tblCausali", {{"Segno", -1}}, {{"bRitenuta", false}, {"bSaldo", false}}, {}},
        {"tblAllegatiFornitore", {{"Tipo", 1}}, {}, {}},
        {"tblContenutiFascicolo", {{"Tipo", 0}}, {}, {{"Formato", "D"}}},
        {"tblScadenze", {{"AvvisoGiorni", 0}}, {{"Segnala", true}, {"SpegniAvviso", true}}, {}},
        {"tblOperatori", {{"Tipo", 0}}, {}, {}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.tabella);
        db::TDataSet* tabella = damCondavero->FindComponent<db::TADOTable>(caso.tabella);
        ASSERT_NE(tabella, nullptr);
        tabella->Open();
        tabella->Append();
        for (const auto& [campo, valore] : caso.numeri) {
            // An expected 0 or false proves a default only if the field has been given a value, so
            // null is excluded before the value is compared.
            EXPECT_FALSE(IsFieldNull(tabella, campo)) << campo;
            EXPECT_EQ(GetFieldAsInt(tabella, campo), valore) << campo;
        }
        for (const auto& [campo, valore] : caso.segni) {
            EXPECT_FALSE(IsFieldNull(tabella, campo)) << campo;
            EXPECT_EQ(GetFieldAsBool(tabella, campo), valore) << campo;
        }
        for (const auto& [campo, valore] : caso.testi)
            EXPECT_EQ(Utf8(GetFieldAsString(tabella, campo)), valore) << campo;
        tabella->Cancel();
    }
    db::TDataSet* contenuti = damCondavero->FindComponent<db::TADOTable>("tblContenutiFascicolo");
    contenuti->Append();
    const std::string guid = Utf8(GetFieldAsString(contenuti, "GUID"));
    // Thirty-six characters are the 32 digits and four dashes, without braces. No small letter
    // from a to f may appear, so the identifier is written in capitals.
    EXPECT_EQ(guid.size(), 36u) << guid;
    EXPECT_EQ(guid.find_first_of("abcdef"), std::string::npos) << guid;
    contenuti->Cancel();
    db::TDataSet* interventi = damCondavero->FindComponent<db::TADOTable>("tblTipiIntervento");
    interventi->Open();
    ASSERT_TRUE(LocateId(interventi, "idTipoIntervento", 51));
    EXPECT_EQ(Utf8(GetFieldAsString(interventi, "calTipo").Trim()), "3: Ristrutturazione");
}

// A unit with an entry stays, told with their number; one without goes. Each list of holders shows a person posted
// in any of them at once; a group made main where another is stays not main, one based on itself has no base, and a
// group takes whether its base derives the main one.
TEST_P(RegoleTest, UnitsHoldersListsAndGroupsFollowTheirRules)
{
    // The marks are written through SqlTrue and SqlFalse, so the same seed suits the way each
    // backend stores them. Condominium 4 has a main group of its own, which the end of the case
    // relies on.
    Archivio({"insert into Unita(idUnita,idCondominio,Interno,Ordine) values(70,1,'1',1)",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(71,1,'2',2)",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,Importo,idUnita) "
              "values(2,3,1,1,0,1,70)",
              "insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale,bDerivatoPrincipale) values(40,1,'Fabbricato'," +
                  sqlEngine->SqlTrue() + "," + sqlEngine->SqlTrue() + ")",
              "insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(41,1,'Scala A'," +
                  sqlEngine->SqlFalse() + ")",
              "insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(42,4,'Altro'," +
                  sqlEngine->SqlTrue() + ")"});
    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    ASSERT_TRUE(LocateId(unita, "idUnita", 70));
    RispondiMessaggio(Messaggi);
    EXPECT_THROW(unita->Delete(), std::runtime_error);
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non puoi cancellare questa Unit\xC3\xA0 Immobiliare perch\xC3\xA9 ha 1 Movimenti ad essa "
                           "collegati!");
    ASSERT_TRUE(LocateId(unita, "idUnita", 71));
    // This unit has no entry, so it goes at once and no box is awaited, while the one before it
    // stays.
    unita->Delete();
    EXPECT_EQ(Int("select count(*) from Unita where idUnita in (70,71)"), 1);
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=70"), 1);

    // Every list open; a person posted in the first shows in the others of its kind without opening them again.
    const char* liste[] = {"tblProprietari", "tblAffittuari", "tblUsufruttuari"};
    for (const char* lista : liste)
        damCondominio->FindComponent<db::TADOTable>(lista)->Open();
    db::TDataSet* persone = damCondominio->tblPersone;
    persone->Open();
    for (const auto& [tipo, nome] : {std::pair{3, "ENTRAMBI"}, std::pair{4, "USUFRUTTO"}, std::pair{2, "INQUILINO"}}) {
        // The lists are already open and are not touched in this loop. Each post has to bring them
        // up to date by itself, unlike the rows put in with SQL in the registry's case, which
        // needed a Close and an Open.
        persone->Append();
        SetFieldAsString(persone, "Nominativo", nome);
        SetFieldAsInt(persone, "Tipo", tipo);
        persone->Post();
    }
    for (const auto& [lista, attesi] : {std::pair{liste[0], "ENTRAMBI,"}, std::pair{liste[1], "ENTRAMBI,INQUILINO,"},
                                        std::pair{liste[2], "ENTRAMBI,USUFRUTTO,"}}) {
        db::TDataSet* elenco = damCondominio->FindComponent<db::TADOTable>(lista);
        std::string nomi;
        for (elenco->First(); !elenco->Eof(); elenco->Next())
            nomi += Utf8(GetFieldAsString(elenco, "Nominativo")) + ",";
        EXPECT_EQ(nomi, attesi) << lista;
    }

    db::TDataSet* gruppi = damCondominio->tblGruppi;
    gruppi->Open();
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 41));
    gruppi->Edit();
    // Group 40 is the main one, so the mark does not hold, and the base pointing to the group
    // itself is emptied. The post corrects both and does not refuse.
    SetFieldAsBool(gruppi, "bPrincipale", true);
    SetFieldAsInt(gruppi, "idBase", 41);
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=41 and bPrincipale=" + sqlEngine->SqlFalse()), 1);
    EXPECT_EQ(Text("select idBase from Gruppi where idGruppo=41"), "<null>");
    gruppi->Edit();
    // Group 40 was seeded as part of the main tree. With it as base, group 41 takes that mark on
    // the post.
    SetFieldAsInt(gruppi, "idBase", 40);
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=41 and idBase=40 and bDerivatoPrincipale=" +
                  sqlEngine->SqlTrue()),
              1);
    // The main group of another condominium is none of this one's: the first made main here stays main.
    Exec("update Gruppi set bPrincipale=" + sqlEngine->SqlFalse() + " where idGruppo=40");
    gruppi->Close();
    gruppi->Open();
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", 41));
    gruppi->Edit();
    SetFieldAsBool(gruppi, "bPrincipale", true);
    // Group 42 is now the only main one, and it belongs to condominium 4. The same change that was
    // undone above is kept this time.
    gruppi->Post();
    EXPECT_EQ(Int("select count(*) from Gruppi where idGruppo=41 and bPrincipale=" + sqlEngine->SqlTrue()), 1);
}

// Persons posted while the lists wait show in them once, when the wait ends; a period begun on a new unit posts it.
TEST_P(RegoleTest, ListsWaitingReadThePersonsOnceAndAPeriodPostsItsNewUnit)
{
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo) values(50,1,'Anna')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(51,1,'Bruno')",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(52,1,'Carla')",
              "insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'1',1)",
              "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
              "values(60,30,50,'2019-01-01','2021-12-31')",
              "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal) "
              "values(61,30,51,50,'2022-01-01')"});
    db::TDataSet* proprietari = damCondominio->FindComponent<db::TADOTable>("tblProprietari");
    proprietari->Open();
    db::TDataSet* persone = damCondominio->tblPersone;
    persone->Open();
    // Walks the owners' list as it stands, without opening it again, so it shows what the dataset
    // holds and not what the database has.
    const auto elencati = [proprietari] {
        std::string nomi;
        for (proprietari->First(); !proprietari->Eof(); proprietari->Next())
            nomi += Utf8(GetFieldAsString(proprietari, "Nominativo")) + ",";
        return nomi;
    };
    {
        // The wait lasts as long as the object does, and it can be nested: the end of the inner
        // one must not start the reading while the outer one is alive. The lists are read when the
        // outer block closes.
        clsRinvioListePersone rinvio;
        {
            clsRinvioListePersone dentro;
            persone->Append();
            EXPECT_EQ(GetFieldAsInt(persone, "Residente"), 1);
            EXPECT_EQ(Utf8(GetFieldAsString(persone, "TipoInvio1")), "*");
            SetFieldAsString(persone, "Nominativo", "RINVIATA");
            SetFieldAsInt(persone, "Tipo", 1);
            persone->Post();
        }
        EXPECT_EQ(elencati().find("RINVIATA"), std::string::npos) << "the inner wait ends inside the outer one";
    }
    // The outer wait has ended, so the list must have been read again by now, with no call from
    // the case.
    EXPECT_NE(elencati().find("RINVIATA,"), std::string::npos);

    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    // A new period closes the latest one before it the day before it begins; the address of a holder leaving, and
    // of that holder alone, is offered for a check.
    ASSERT_TRUE(LocateId(unita, "idUnita", 30));
    std::vector<int> verificate;
    // The hook takes the place of showing the person and only notes the id. It holds a reference
    // to verificate, a local, so it is taken away again right after the post.
    RegistraMostraIndirizzoPersona([&verificate](int persona) { verificate.push_back(persona); });
    RispondiMessaggio(Messaggi, vcl::IDYES);
    db::TDataSet* subentri = damCondominio->FindComponent<db::TADOTable>("tblSubentri");
    subentri->Open();
    // The period before had owner 51 and tenant 50; the new one has owner 52 and keeps 50. Only 51
    // leaves the unit, so there is one question and one id noted.
    subentri->Append();
    SetFieldAsDateTime(subentri, "UniDal", Giorno(2024, 3, 1));
    SetFieldAsInt(subentri, "idProprietario", 52);
    SetFieldAsInt(subentri, "idAffittuario", 50);
    subentri->Post();
    RegistraMostraIndirizzoPersona(nullptr);
    support::CheckModalAnswers();
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Vuoi verificare l'indirizzo di Bruno?"});
    EXPECT_EQ(verificate, std::vector<int>{51});
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=61 and UniAl=" + Data(2024, 2, 29)), 1);
    // Period 60 had its end long before and keeps it: only the latest earlier period is closed,
    // not all of them.
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=60 and UniAl=" + Data(2021, 12, 31)), 1);

    const int unitaPrima = Int("select count(*) from Unita");
    unita->Append();
    // The unit is still being typed when a period is begun on it. The period needs the unit's id,
    // so the unit is posted first, and it stays in the archive even though the period is then
    // cancelled.
    subentri->Append();
    EXPECT_EQ(unita->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Int("select count(*) from Unita"), unitaPrima + 1);
    subentri->Cancel();
}

// Units posted as a series take orders and numbers one after the other; the series writes the main group rows of
// the units that have a group.
TEST_P(RegoleTest, UnitsPostedAsASeriesTakeTheNextNumbersAndTheirGroupsAtTheEnd)
{
    // The one stored unit has number 7 and order 4, so the series goes on with 8 and 9 and with
    // orders 5 and 6. The two values run apart, which shows that neither is taken from the other.
    Archivio({"insert into Unita(idUnita,idCondominio,Interno,Ordine) values(30,1,'7',4)",
              "insert into Gruppi(idGruppo,idCondominio,Nome,bPrincipale) values(41,1,'Scala A'," +
                  sqlEngine->SqlFalse() + ")"});
    db::TDataSet* unita = damCondominio->FindComponent<db::TADOTable>("tblUnita");
    unita->Open();
    std::vector<int> nuove;
    {
        clsUnitaInSerie serie;
        for (const auto& [ordine, interno, gruppo] : {std::tuple{5, "8", 41}, std::tuple{6, "9", 0}}) {
            unita->Append();
            EXPECT_EQ(GetFieldAsInt(unita, "Ordine"), ordine);
            EXPECT_EQ(Utf8(GetFieldAsString(unita, "Interno")), interno);
            // The second unit of the series is given 0, meaning no group. It must take its number
            // like the first and end without a row in GruppiUnita.
            SetFieldAsId(unita, "idGruppoUni", gruppo);
            unita->Post();
            nuove.push_back(GetFieldAsInt(unita, "idUnita"));
            // As a paste of units does: the unit joins the series' writing.
            Exec("delete from GruppiUnita where idUnita=" + std::to_string(nuove.back()));
            AggiornaDatiUnita(unita, false);
        }
        // The group rows were deleted in the loop, so those counted next are the ones written
        // here. Scrivi is called while the series object is still alive.
        ASSERT_TRUE(serie.Scrivi());
    }
    EXPECT_EQ(Int("select count(*) from GruppiUnita where idGruppo=41 and idUnita=" + std::to_string(nuove[0])), 1);
    EXPECT_EQ(Int("select count(*) from GruppiUnita where idUnita=" + std::to_string(nuove[1])), 0);

    // A deletion the user does not confirm with a yes deletes nothing.
    ASSERT_TRUE(LocateId(unita, "idUnita", nuove[1]));
    Rispondi(vcl::IDCANCEL);
    // VerificaCancellazioneUnita asks the question and throws unless the answer is a yes; it is
    // called directly here, without a Delete on the dataset.
    EXPECT_THROW(VerificaCancellazioneUnita(unita), std::runtime_error);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Unita where idUnita=" + std::to_string(nuove[1])), 1);
}

// A new account takes the same defaults in each of its lists: a kind, two flags and a balance.
TEST_P(RegoleTest, ANewAccountTakesItsDefaultsInEveryList)
{
    Archivio();
    for (const char* nome : {"tblConti", "tblContiView", "tblContiView2"}) {
        SCOPED_TRACE(nome);
        // The three datasets list the same accounts but are separate objects, so defaults given to
        // one would not reach the others. Each is opened, tried and left without a pending row.
        db::TDataSet* conti = damCondominio->FindComponent<db::TADOTable>(nome);
        ASSERT_NE(conti, nullptr);
        conti->Open();
        conti->Append();
        for (const char* campo : {"Tipo", "bNoLiquid", "bInvertiSegnoDebito", "Saldo"})
            EXPECT_FALSE(IsFieldNull(conti, campo)) << campo;
        EXPECT_EQ(GetFieldAsInt(conti, "Tipo"), 0);
        EXPECT_FALSE(GetFieldAsBool(conti, "bNoLiquid"));
        EXPECT_FALSE(GetFieldAsBool(conti, "bInvertiSegnoDebito"));
        EXPECT_EQ(GetFieldAsCurrency(conti, "Saldo").Val, 0);
        conti->Cancel();
    }
}
}  // namespace

// A dossier sent by post asks the kind of sending: none chosen, no dossier; the one picked is kept.
TEST_P(RegoleTest, ADossierByPostTakesTheSendingPickedOrIsNotMade)
{
    // The cases from here on stand after the end of the unnamed namespace. Its fixture and helpers
    // can still be used, as they belong to the same source file.
    Archivio();
    db::TDataSet* fascicoli = damCondavero->FindComponent<db::TADOTable>("tblFascicoli");
    fascicoli->Open();
    damCondavero->TipoFascicoloPredefinito = clsString("P");
    Scegli(-1);
    // The kind of sending is asked inside Append. A cancelled list aborts the Append itself, so
    // the dataset is left browsing and there is no new row to cancel.
    EXPECT_THROW(fascicoli->Append(), db::EAbort);
    support::CheckModalAnswers();
    EXPECT_EQ(fascicoli->State(), db::TDataSetState::dsBrowse);
    Scegli(0);
    // Two boxes follow when the list is answered, first the kind of sending and then the
    // description, so the answers are queued in that order.
    Digita(QStringLiteral("Raccomandate"));
    fascicoli->Append();
    support::CheckModalAnswers();
    // Works out with a query of its own what the first row of the list should be: of the kinds
    // that have an idMD, the first by type order and name. The result is not a fixed id, so the
    // case does not depend on the table's contents.
    const int primo = Int("select idTipoPosta from z_TipiPosta where idMD>'' order by OrdineTipo,NomeTipo");
    ASSERT_NE(primo, 0);
    EXPECT_EQ(GetFieldAsInt(fascicoli, "idTipoPosta"), primo);
    EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "Tipo")), "P");
    EXPECT_EQ(Utf8(GetFieldAsString(fascicoli, "Descrizione")), "Raccomandate");
    fascicoli->Cancel();
    damCondavero->TipoFascicoloPredefinito = clsString();
}

// A flow's works show their name and condominium; a row without a work shows none. A reason paired on a new row
// leaves the pair already there as it is.
TEST_P(RegoleTest, AFlowsWorksShowTheirNamesAndANewReasonLeavesAPairAlone)
{
    // Row 160 names work 60 of the second condominium and row 161 none, so the calculated names
    // are tried with and without a work to look up.
    Archivio({"insert into Lavori(idLavoro,idCondominio,Progressivo,Nome) values(60,4,1,'Tetto')",
              "insert into Flussi(idFlusso,Descrizione) values(150,'Flusso')",
              "insert into LavoriFlusso(idLavoriFlusso,idFlusso,idLavoro) values(160,150,60)",
              "insert into LavoriFlusso(idLavoriFlusso,idFlusso) values(161,150)",
              "insert into Causali(idCausale,Nome,idCausaleGiro) values(32,'Giro uno',33)",
              "insert into Causali(idCausale,Nome,idCausaleGiro) values(33,'Giro due',32)"});
    db::TDataSet* lavori = damCondavero->FindComponent<db::TADOTable>("tblLavoriFlusso");
    lavori->Open();
    for (const auto& [id, lavoro, condominio] :
         {std::tuple{160, "Tetto", "Secondo"}, std::tuple{161, "", ""}}) {
        ASSERT_TRUE(LocateId(lavori, "idLavoriFlusso", id));
        EXPECT_EQ(Utf8(GetFieldAsString(lavori, "calLavoro")), lavoro) << id;
        EXPECT_EQ(Utf8(GetFieldAsString(lavori, "calCondominio")), condominio) << id;
    }
    db::TDataSet* causali = damCondavero->FindComponent<db::TADOTable>("tblCausali");
    causali->Close();
    causali->Open();
    causali->Append();
    SetFieldAsString(causali, "Nome", "Terza");
    // Reason 32 is already paired with 33. In the case of the global tables an edited row wrote
    // the reverse link on its pair; a row being inserted does not, so the old pair stays whole.
    SetFieldAsInt(causali, "idCausaleGiro", 32);
    causali->Post();
    EXPECT_EQ(Int("select idCausaleGiro from Causali where idCausale=32"), 33);
    EXPECT_EQ(Int("select idCausaleGiro from Causali where idCausale=33"), 32);
}

// A supplier saved in a condominium joins its suppliers as the user says: asked each time until told to add the
// next ones without asking, or to keep asking. The list of the condominium's suppliers alone shows them only.
TEST_P(RegoleTest, ASavedSupplierJoinsTheCondominiumAsTheUserSays)
{
    Archivio({"insert into Fornitori(idFornitore,Ditta,CF) values(100,'Altrove','RSSMRA80A01H501U')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(4,100)"});
    db::TDataSet* fornitori = damCondavero->tblFornitori;
    fornitori->Close();
    fornitori->Open();
    // Counts the links of a supplier with condominium 1, found by name because the ids of the new
    // suppliers are not known beforehand.
    const auto legato = [this](const char* ditta) {
        return Int(std::string("select count(*) from FornitoriCondominio join Fornitori on "
                               "Fornitori.idFornitore=FornitoriCondominio.idFornitore where idCondominio=1 and "
                               "Ditta='") + ditta + "'");
    };
    // The choice goes through three values: 0 asks and then asks again whether to go on alone, 1
    // adds without asking, 2 asks each time and no more. 'Prima' says yes and then no and ends at
    // 2; 'Quinta' says yes twice and ends at 1; a no to the first question leaves the choice as it
    // was.
    const struct {
        const char* ditta;
        int scelta;                 // before the post
        std::vector<int> risposte;  // to the questions asked, in their order; 0: a message shown
        long long legato;
        int dopo;                   // the choice kept
        std::vector<std::string> messaggi;
    } casi[] = {
        {"Prima", 0, {0, vcl::IDYES, 0, vcl::IDNO}, 1, 2, {"Fatto!"}},
        {"Seconda", 2, {0, vcl::IDNO}, 0, 2, {}},
        {"Terza", 2, {0, vcl::IDYES, 0}, 1, 2, {"Fatto!"}},
        {"Quarta", 0, {0, vcl::IDNO}, 0, 0, {}},
        {"Quinta", 0, {0, vcl::IDYES, 0, vcl::IDYES}, 1, 1, {"Fatto!"}},
        {"Sesta", 1, {0}, 1, 1, {}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.ditta);
        // The choice is kept by the data module from one post to the next, so each case sets its
        // own start and is not bound to what the one before has left.
        damCondavero->SceltaFornitoriCondominio = caso.scelta;
        Messaggi.clear();
        // Each shares the tax code of the others, told first.
        for (const int risposta : caso.risposte) {
            if (risposta == 0)
                RispondiMessaggio(Messaggi);
            else
                Rispondi(risposta);
        }
        fornitori->Append();
        SetFieldAsString(fornitori, "Ditta", caso.ditta);
        SetFieldAsString(fornitori, "CF", "RSSMRA80A01H501U");
        fornitori->Post();
        support::CheckModalAnswers();
        EXPECT_EQ(legato(caso.ditta), caso.legato);
        EXPECT_EQ(damCondavero->SceltaFornitoriCondominio, caso.dopo);
        std::vector<std::string> fatti;
        // Messaggi also holds the warning about the shared tax code, whose count grows with each
        // supplier. Only the confirmations are picked out, which shows whether the linking was
        // told.
        std::copy_if(Messaggi.begin(), Messaggi.end(), std::back_inserter(fatti),
                     [](const std::string& m) { return m == "Fatto!"; });
        EXPECT_EQ(fatti, caso.messaggi);
    }
    damCondavero->SceltaFornitoriCondominio = 0;
    std::vector<std::string> soli;
    damCondavero->bSoloFornitoriCondominio = true;
    // The list is limited when the flag is on and the filter is active. Both are shared with later
    // users of the dataset and are put back right after the loop.
    fornitori->SetFiltered(true);
    for (fornitori->First(); !fornitori->Eof(); fornitori->Next())
        soli.push_back(Utf8(GetFieldAsString(fornitori, "Ditta")));
    damCondavero->bSoloFornitoriCondominio = false;
    fornitori->SetFiltered(false);
    // The names are sorted before the comparison, so the case does not depend on the order of the
    // dataset. The four are the suppliers linked in the loop; 'Seconda', 'Quarta' and supplier 100
    // are left out.
    std::sort(soli.begin(), soli.end());
    EXPECT_EQ(soli, (std::vector<std::string>{"Prima", "Quinta", "Sesta", "Terza"}));
    EXPECT_EQ(fornitori->RecordCount(), 7);
}

// An e-invoice already registered keeps its condominium, supplier, year, account and chapter; one not registered
// takes each change.
TEST_P(RegoleTest, ARegisteredEInvoiceKeepsItsLinks)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
              "values(96,2,3,1,2,0,1)",
              "insert into FattureElettroniche(idFatturaElettronica,idCondominio,idEsercizio,idGestione,idMovimento) "
              "values(110,1,2,3,96)",
              "insert into FattureElettroniche(idFatturaElettronica,idCondominio,idEsercizio,idGestione) "
              "values(111,1,2,3)"});
    db::TDataSet* fatture = damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche");
    fatture->Open();
    // Two invoices alike but for the entry: 110 has one and 111 has none. The same five fields are
    // tried on both, so the entry alone explains the refusal.
    for (const auto& [id, registrata] : {std::pair{110, true}, std::pair{111, false}}) {
        ASSERT_TRUE(LocateId(fatture, "idFatturaElettronica", id));
        fatture->Edit();
        for (const char* campo : {"idCondominio", "idFornitore", "idEsercizio", "idGestione", "idCapitolo"}) {
            SCOPED_TRACE(std::to_string(id) + " " + campo);
            const std::string prima = Utf8(GetFieldAsString(fatture, campo));
            if (registrata) {
                try {
                    SetFieldAsInt(fatture, campo, 77);
                    ADD_FAILURE() << "changed";
                } catch (const std::runtime_error& errore) {
                    const std::string testo = errore.what();
                    // The text is checked in two pieces, its beginning and its end, so the
                    // accented letter between them does not enter the comparison.
                    EXPECT_EQ(testo.rfind("Non puoi modificare questo campo perch", 0), 0u) << testo;
                    EXPECT_NE(testo.find("registrato il Movimento!"), std::string::npos) << testo;
                }
                EXPECT_EQ(Utf8(GetFieldAsString(fatture, campo)), prima);
            } else {
                // The value 77 names no row in any of the tables. The field takes it because links
                // are checked at the post, and this edit is cancelled before it gets there.
                SetFieldAsInt(fatture, campo, 77);
                EXPECT_EQ(GetFieldAsInt(fatture, campo), 77);
            }
        }
        fatture->Cancel();
    }
}

// Runs each TEST_P of the fixture once with SQLite and once with PostgreSQL; BackendName makes the
// part of the test's name that tells them apart. A new case needs nothing here, but its SQL has to
// be valid on both.
INSTANTIATE_TEST_SUITE_P(Databases, RegoleTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace contesto::test
