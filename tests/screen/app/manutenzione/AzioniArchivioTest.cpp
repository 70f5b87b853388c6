/*
 * Drives the archive maintenance form through three of its buttons, on SQLite and on PostgreSQL,
 * and checks the messages shown and what the database or the disk holds afterwards. A test seeds
 * its rows, queues an answer for each dialog in the order in which they will appear, and only then
 * calls the click handler. The order matters because the handler runs through all its dialogs
 * before it returns. What was said is then read from Domande, and what was opened from Aperti.
 * Both keep growing until a test clears them, so counts and positions cover all the clicks since
 * the last clear.
 */
#include "ManutenzioneFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "engine/routines/Trasferimento.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/Edizione.h"
#include "engine/common/QtText.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/recalc/Ricalcolo.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/package/clsPackage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace manutenzione::test {
namespace {

using vornbase::clsString;

// Shares Rifiuta with the derived StatoPatrimonialeTest. Its own tests cover copying entries from
// an archive file and packing the module pages.
class AzioniArchivioTest : public ManutenzioneTest {
protected:
    // The database refuses with the message, before the event ("insert", "update") on the table, each row for which
    // the condition holds.
    void Rifiuta(const std::string& nome, const std::string& evento, const std::string& tabella,
                 const std::string& condizione, const std::string& messaggio)
    {
        // PostgreSQL wants a function behind the trigger, and the condition is tested inside its
        // body, where a subselect is allowed; a trigger's WHEN clause there does not accept one.
        // "return new" lets the other rows through, since a null returned from a before trigger
        // would silently skip them. The message is spliced into a quoted literal and used as a
        // format, so callers pass it without quotes or percent signs.
        if (IsPostgres()) {
            Exec("create function " + nome + "() returns trigger language plpgsql as $$ begin if " + condizione +
                 " then raise exception '" + messaggio + "'; end if; return new; end $$");
            Exec("create trigger " + nome + " before " + evento + " on " + tabella +
                 " for each row execute function " + nome + "()");
        } else {
            // SQLite takes the condition in the WHEN clause, subselects included, and raise(abort)
            // undoes the refused statement alone. Undoing the earlier statements is left to the
            // transaction of the code under test.
            Engine->GetConnection()->Execute("create trigger " + nome + " before " + evento + " on " + tabella +
                                             " when " + condizione + " begin select raise(abort,'" + messaggio +
                                             "'); end");
        }
    }
};

// Tests of the search for an entry that alters the balance sheet. Each full search is judged by
// comparing Fotografia before and after the click, so whatever the search flags or recalculates on
// its way has to be put back.
class StatoPatrimonialeTest : public AzioniArchivioTest {
protected:
    // Item 87 "Spese" (A, sign -1, on the sheet) behind chapter 10 "Pulizie"; chapter 14 "Altre" reaches no item.
    // Units 80 and 81 in group 10 with their owners and readings, so that the recalculation completes.
    void Prepara()
    {
        const std::string t = "1";
        // The rows run in this order. Chapter 14 must be inserted before the update without a
        // where clause, which gives every chapter its group and its ValPro; placed after it,
        // chapter 14 would be left without them. Chapter 10 is only updated here, so Archivio must
        // already provide it.
        std::vector<std::string> righe = {
            "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale) "
            "values(87,1,2,'Spese','A',-1,0,0," + t + ",0)",
            "update Capitoli set idVoce=87 where idCapitolo=10",
            "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
            "values(14,2,20,'Altre','U',-1,'I',5)",
            "update Capitoli set idGruppo=10,ValPro=100,ValAff=0,ValUsu=0",
            "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(1,80,70,'2025-01-01',"
            "'2025-12-31')",
            "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(2,81,71,'2025-01-01',"
            "'2025-12-31')",
            "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,bPrincipale) values(10,1,'0','Tutti',10,1)"};
        // Four rows for each unit, eight in all: two memberships of group 10 and two equal
        // readings of 500, one of Tipo 0 and one of Tipo 1. Neither unit differs from the other.
        for (const char* unita : {"80", "81"})
            for (const std::string& riga :
                 {std::string("insert into GruppiUnita(idGruppo,idUnita) values(10,") + unita + ")",
                  std::string("insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,") + unita +
                      ")",
                  std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,") + unita +
                      ",0,500)",
                  std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,") + unita +
                      ",1,500)"})
                righe.push_back(riga);
        Archivio(righe);
    }
    // Joins the number of ignored entries, the number of ignored bank rows and the total of item
    // 87 in cents. With nothing ignored and a Finale of 100 it gives "0|0|10000". It holds counts,
    // not the identity of the flagged rows.
    std::string Fotografia()
    {
        return Text("select count(*) from Movimenti where bIgnora=" + Engine->SqlTrue()) + "|" +
               Text("select count(*) from MovCC where IgnoraMovCC=" + Engine->SqlTrue()) + "|" +
               std::to_string(Int("select cast(Finale*100 as integer) from Voci where idVoce=87"));
    }
    // Entries 1, 2, 4, 5 and 6 on chapter 14, which reaches no item; entry 3 on chapter 10, paid from the bank.
    void PiantaMovimento()
    {
        // The account and the reason come first because the bank row below refers to both by id.
        Exec("insert into Conti(idConto,idCondominio,Nome,Tipo) values(40,1,'Banca',0)");
        Exec("insert into Causali(idCausale,Nome,Segno) values(30,'Uscita',-1)");
        // Number 3 is left out here and inserted last, so its place in insertion order differs
        // from its number. A search that reported the position instead of Numero would not say 3.
        for (int numero : {1, 2, 4, 5, 6})
            Movimento(14, "50", numero);
        const int piantato = Movimento(10, "100", 3);
        // The bank row is tied to the entry by the id that Movimento returned, not by its number,
        // and carries the same amount of 100. Its flag is written as false, so that Fotografia
        // counts it only if the search sets it and does not set it back.
        Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC,"
             "idMovimento) values(1,40,2,2,30,100,'2025-03-01'," + Engine->SqlFalse() + "," +
             std::to_string(piantato) + ")");
    }
    // Queues two yeses for the opening questions and two plain acknowledgements, one for the
    // verdict and one for the closing message. The verdict is therefore Domande[2] and "Finito" is
    // Domande[3], provided that Domande was empty before.
    void Cerca(TfrmManutenzioneArchivi* form)
    {
        Rispondi(vcl::IDYES);
        Rispondi(vcl::IDYES);
        Rispondi();
        Rispondi();
        form->cmdVerificaDistruttivaSPClick();
    }
};

TEST_P(StatoPatrimonialeTest, NoEntryChangingTheTotalIsSaidAndNothingStaysChanged)
{
    Prepara();
    for (int numero = 1; numero <= 3; ++numero)
        Movimento(14, "50", numero);
    // Brings the stored totals up to date before the snapshot. Item 87 is inserted with a Finale
    // of 0, and a snapshot of a total not yet calculated could differ from the one the search
    // leaves behind.
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, false));
    const std::string prima = Fotografia();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    Cerca(form);
    // An assertion rather than an expectation, because the next lines index Domande up to 3 and
    // must not run on a shorter list.
    ASSERT_EQ(Domande.size(), 4u);
    EXPECT_EQ(Domande[2], "Nessun Movimento altera lo Stato Patrimoniale.");
    EXPECT_EQ(Domande[3], "Finito");
    EXPECT_EQ(Fotografia(), prima);
}

TEST_P(StatoPatrimonialeTest, ThePlantedEntryIsNamedAndFlagsAndTotalsComeBack)
{
    Prepara();
    PiantaMovimento();
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, false));
    const std::string prima = Fotografia();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    Cerca(form);
    ASSERT_EQ(Domande.size(), 4u);
    // The entry is named by its number and its account: account 3 is "Ordinaria", where Movimento
    // puts entries by default.
    EXPECT_EQ(Domande[2], "Ho identificato un potenziale problema di Stato Patrimoniale al Movimento Numero 3 della "
                          "Ordinaria diff: 0,00");
    EXPECT_EQ(Fotografia(), prima);
    // Only the start of the progress label is pinned; what follows the bracket is left free.
    EXPECT_TRUE(form->lblMovimento->Caption().startsWith(QStringLiteral("Movimenti ["))) << form->lblMovimento->Caption().toStdString();
}

TEST_P(StatoPatrimonialeTest, ARecalculationThatFailsMidwayEndsTheSearchWithNoVerdictAndChangesNothing)
{
    Prepara();
    PiantaMovimento();
    ASSERT_TRUE(RicalcolaGestioni(Gestione, {3}, false));
    const std::string prima = Fotografia();
    // The items cannot be written while some of the six entries, but not all, are ignored: the first step of the
    // bisection fails, after the run with every entry ignored has succeeded.
    const std::string parziale =
        "(select count(*) from Movimenti where bIgnora=" + Engine->SqlTrue() + ") between 1 and 5";
    // The count is taken anew for each row of Voci being updated. With 0 or 6 entries ignored the
    // update passes; with 3 ignored it is refused. Once all flags are back to false, writing the
    // items is possible again, so this trigger does not stand in the way of restoring them.
    Rifiuta("guasto_voci", "update", "Voci", parziale, "guasto");
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    Cerca(form);
    ASSERT_EQ(Domande.size(), 4u);
    // A search backwards from position 0 matches only at the very start, so this is a prefix test.
    // The text after the colon is not pinned. The two escaped bytes are the UTF-8 form of the
    // accented letter.
    EXPECT_EQ(Domande[2].rfind("Il ricalcolo non \xC3\xA8 riuscito per la Gestione:", 0), 0u) << Domande[2];
    EXPECT_EQ(Domande[3], "Finito");
    EXPECT_EQ(Fotografia(), prima);
}

TEST_P(StatoPatrimonialeTest, AnyAnswerButTwoYesesOnlySaysFinished)
{
    Prepara();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // A yes followed by a no: the search does not start, and the third answer closes "Finito".
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDNO);
    Rispondi();
    form->cmdVerificaDistruttivaSPClick();
    EXPECT_EQ(Domande.back(), "Finito");
    // No entry that the search takes (one on a chapter of type S, one already ignored, one not actual, one of another
    // condominium): only the end.
    Exec("insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(15,2,20,'Saldi','S',-1,'I',6)");
    Movimento(15, "10", 1);
    // The inner call inserts the entry and returns its id before the update text is complete, so
    // one statement both creates and flags it.
    Exec("update Movimenti set bIgnora=" + Engine->SqlTrue() + " where idMovimento=" +
         std::to_string(Movimento(10, "20", 2)));
    Exec("update Movimenti set Tipo=2 where idMovimento=" + std::to_string(Movimento(10, "30", 3)));
    // Year, account and chapter of condominium 5 are created before the entry that points to them.
    // That entry is of Tipo 1 on a chapter of type U and is not ignored, so its type and flag give
    // no reason to leave it out.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
         "values(8,5,'Altro 2025','2025-01-01','2025-12-31')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
         "values(9,5,8,'Altra',1,'2025-01-01','2025-12-31',1)");
    Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine) values(16,8,'Pulizie','U',-1,1)");
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data) "
         "values(8,9,1,16,40,4,0,'2025-03-01')");
    // Runs after the last insert, so that no entry is left with a null flag. Otherwise an entry
    // might be passed over because of the null and not for the reason its case stands for. The
    // entry already set to true is not touched.
    Exec("update Movimenti set bIgnora=" + Engine->SqlFalse() + " where bIgnora is null");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDYES);
    Rispondi();
    form->cmdVerificaDistruttivaSPClick();
    // Domande is not cleared between the two clicks: two questions and "Finito" from the first,
    // and the same three from the second. A verdict in the second run would make it seven.
    ASSERT_EQ(Domande.size(), 6u);
    EXPECT_EQ(Domande.back(), "Finito");
}

TEST_P(AzioniArchivioTest, EntriesComeFromAnArchiveFileWithChaptersByNameOrChosenOnce)
{
    Archivio({"insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
              "values(13,2,20,'Extra','U',-1,'I',4)"});
    // A second year, so that the year picker is shown too. The year and the account without an order come first
    // in the archive's pickers, as on every database.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) "
         "values(9,1,'Esercizio 2024','2024-01-01','2024-12-31',1)");
    Exec("update Gestioni set Ordine=null where idGestione=4");
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data,idPersona,"
         "idUnita,Note) values(2,3,1,10,12.34,1,0,'2025-03-01',70,80,'nota')");
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data,idPersona,"
         "idUnita) values(2,3,1,11,0.1,2,0,'2025-03-02',70,80)");
    // Entries 3 and 4 share chapter 12, so a single answer about it must serve both.
    Movimento(12, "20", 3);
    Movimento(12, "21", 4);
    Movimento(13, "22", 5);
    // Chapter 10 is found by name, yet this entry is expected not to be copied: its last argument
    // sets it apart from the other calls. The count for numbers 5 and 6 below checks it.
    Movimento(10, "30", 6, 3, 1);
    // A chapter left unchosen is asked again for its next entry.
    Movimento(13, "23", 7);
    // A person and a unit that here belong to another condominium are not carried over.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data,idPersona,"
         "idUnita) values(2,3,1,10,5,11,0,'2025-03-05',71,81)");
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("condominio.qfa"));
    // The export has to come before the updates below. The archive keeps the old names and owners
    // while the database gets new ones, and that difference is what brings up the chapter pickers
    // and drops a person and a unit.
    ASSERT_TRUE(EsportaCondominio(condavero::FromQtString(file), 1, false, false, clsString()));
    // Here the chapters "Diviso" and "Extra" are known by other names; the years and accounts too, so that the
    // pickers show what the archive holds.
    Exec("update Persone set idCondominio=5 where idPersona=71");
    Exec("update Unita set idCondominio=5 where idUnita=81");
    Exec("update Capitoli set Nome='Diviso nuovo' where idCapitolo=12");
    Exec("update Capitoli set Nome='Extra nuovo' where idCapitolo=13");
    Exec("update Esercizi set Descrizione='Anno qui' where idEsercizio=9");
    Exec("update Gestioni set Descrizione='Gestione qui' where idGestione=4");
    // Account 4 becomes the current one and thus receives the copies; the entries exported above
    // all belong to account 3.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    File(file);
    // The pickers' titles and rows, each row's text up to its first column.
    std::vector<std::string> elencate;
    // Queues an answer that records the picker's title and rows, selects the row at the given
    // position and confirms. The inner function runs later, during the click, so it keeps its own
    // copy of the position. It refers to the list itself, which must outlive the click.
    const auto scegli = [&elencate](int posizione, const QString& etichetta) {
        support::Answer(
            [&elencate, posizione](vcl::TModalCall& call) {
                auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
                // A window of another kind is cancelled and leaves nothing in the list, so the
                // comparison at the end of the test would show it.
                if (scelta == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                std::string righe = scelta->Caption().toStdString() + ":";
                // A row such as "Esercizio 2025 | ..." is cut at the first separator and leaves
                // "Esercizio 2025".
                for (int i = 0; i < scelta->Elencate(); ++i)
                    righe += (i > 0 ? "," : "") + scelta->TestoElencata(i).section(QStringLiteral(" | "), 0, 0).toStdString();
                elencate.push_back(righe);
                scelta->Seleziona(posizione);
                support::Click(scelta->cmdTlbConferma);
                return scelta->ModalResult();
            },
            etichetta);
    };
    // The answers follow the order of the dialogs. Row 0 is the year 2025, and row 1 of
    // "Straordinaria,Ordinaria" is account 3. Then row 2 is chosen for "Diviso" on meeting entry
    // 3, "Extra" is cancelled at entry 5, and it is asked again and given row 0 at entry 7.
    scegli(0, QStringLiteral("esercizio"));
    scegli(1, QStringLiteral("gestione"));
    support::RispondiScelta(2, QStringLiteral("capitolo per Diviso"));
    support::RispondiScelta(-1, QStringLiteral("capitolo per Extra"));
    support::RispondiScelta(0, QStringLiteral("capitolo per Extra, di nuovo"));
    form->cmdAcquisisciMovimentiClick();
    // Describes a copied entry as chapter, person, unit and cents, with 0 for a null. Entry 1 with
    // its amount of 12.34 reads "10|70|80|1234".
    const auto riga = [this](int numero) {
        return Text("select " + std::string("coalesce(idCapitolo,0)") +
                    " from Movimenti where idGestione=4 and Numero=" + std::to_string(numero)) +
               "|" + Text("select coalesce(idPersona,0) from Movimenti where idGestione=4 and Numero=" +
                          std::to_string(numero)) +
               "|" + Text("select coalesce(idUnita,0) from Movimenti where idGestione=4 and Numero=" +
                          std::to_string(numero)) +
               "|" + std::to_string(Int("select cast(Importo*100 as integer) from Movimenti where idGestione=4 and "
                                        "Numero=" + std::to_string(numero)));
    };
    // Of the eight entries in the source account, numbers 1, 2, 3, 4, 7 and 11 arrive. Number 5
    // lost its chapter to the cancelled picker, and number 6 is not taken.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4"), 6);
    // Chapter 10 is matched by name without a question. Person 71 and unit 81 now belong to
    // condominium 5, so both are left empty while the entry itself is copied.
    EXPECT_EQ(riga(11), "10|0|0|500");
    EXPECT_EQ(riga(7), "10|0|0|2300");
    // Each with the date of its source.
    EXPECT_EQ(Int("select count(*) from Movimenti a inner join Movimenti b on a.Numero=b.Numero and b.idGestione=3 "
                  "where a.idGestione=4 and date(a.Data)=date(b.Data)"),
              6);
    EXPECT_EQ(riga(1), "10|70|80|1234");
    EXPECT_EQ(Text("select Note from Movimenti where idGestione=4 and Numero=1"), "nota");
    EXPECT_EQ(riga(2), "11|70|80|10");
    EXPECT_EQ(riga(3), "12|0|0|2000");
    EXPECT_EQ(riga(4), "12|0|0|2100");
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4 and Numero in(5,6)"), 0);
    // The names are those held by the archive, not "Anno qui" and "Gestione qui", which the
    // database now has for the same ids.
    EXPECT_EQ(elencate, (std::vector<std::string>{
                            "Scegli l'Esercizio Esercizio da cui prelevare i Movimenti?:Esercizio 2025,Esercizio 2024",
                            "Scegli la Gestione Gestione da cui prelevare i Movimenti?:Straordinaria,Ordinaria"}));
}

TEST_P(AzioniArchivioTest, AFileThatIsNoArchiveOrAPickerCancelledCopiesNothing)
{
    Archivio();
    Movimento(10, "10", 1);
    // A second year, so that the year picker is shown too.
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) "
         "values(9,1,'Esercizio 2024','2024-01-01','2024-12-31',1)");
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("condominio.qfa"));
    ASSERT_TRUE(EsportaCondominio(condavero::FromQtString(file), 1, false, false, clsString()));
    const QString testo = cartella.filePath(QStringLiteral("testo.qfa"));
    {
        // The inner block destroys the file object and so flushes and closes the file before the
        // form tries to read it.
        QFile scritto(testo);
        ASSERT_TRUE(scritto.open(QIODevice::WriteOnly));
        ASSERT_EQ(scritto.write("non sono un archivio"), 20);
    }
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // One round on the same form: the file chosen, the picker answers, the messages expected, and
    // the number of entries then found in account 4.
    struct Caso {
        QString File;
        // The pickers' answers in turn (year, account): -1 cancels.
        std::vector<int> Scelte;
        std::vector<std::string> Domande;
        int Copiati;
    };
    // The successful case must stay last, since its copied entry remains in account 4 and the
    // cases before it expect 0. An empty path stands for a file dialog closed without a choice. In
    // the last case row 0 of the account picker is account 3: here account 4 keeps its order,
    // unlike in the test above, so it does not come first.
    const Caso casi[] = {
        {QString(), {}, {}, 0},
        {testo, {}, {"Non riesco a leggere l'archivio " + testo.toStdString()}, 0},
        {file, {-1}, {}, 0},
        {file, {0, -1}, {}, 0},
        {file, {0, 0}, {}, 1},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.File.toStdString() + " " + std::to_string(caso.Scelte.size()));
        // Cleared in every round, because the whole list is compared with the messages of this
        // case alone.
        Domande.clear();
        File(caso.File);
        for (int scelta : caso.Scelte)
            support::RispondiScelta(scelta, QStringLiteral("esercizio o gestione"));
        // One acknowledgement for each message expected, so that no unused answer is carried into
        // the next round.
        for (std::size_t i = 0; i < caso.Domande.size(); ++i)
            Rispondi();
        form->cmdAcquisisciMovimentiClick();
        EXPECT_EQ(Domande, caso.Domande);
        EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4"), caso.Copiati);
    }
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3"), 1);
}

TEST_P(AzioniArchivioTest, AnEntryRefusedUndoesTheWholeCopy)
{
    Archivio();
    for (int numero = 1; numero <= 3; ++numero)
        Movimento(10, "10", numero);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("condominio.qfa"));
    ASSERT_TRUE(EsportaCondominio(condavero::FromQtString(file), 1, false, false, clsString()));
    // The database refuses the second entry copied into the other account.
    const std::string rifiuto = "new.idGestione=4 and new.Numero=2";
    // The condition names account 4, so the three source entries are not affected. Entry 1 goes
    // in, entry 2 is refused, and the expected count of 0 shows that entry 1 was taken out again.
    Rifiuta("rifiuta_movimento", "insert", "Movimenti", rifiuto, "rifiutato");
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(4));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    File(file);
    // There is only one year here, so no year picker appears and the account is the first thing
    // asked.
    support::RispondiScelta(0, QStringLiteral("gestione"));
    Rispondi();
    form->cmdAcquisisciMovimentiClick();
    ASSERT_FALSE(Domande.empty());
    // Searched for inside the message, since the text around it may vary with the database.
    EXPECT_NE(Domande.back().find("rifiutato"), std::string::npos) << Domande.back();
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=4"), 0);
    // The row being added is dropped: the entries' list browses what the account holds.
    db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
    ASSERT_NE(movimenti, nullptr);
    // A list still in insert state would hold on to the refused row.
    EXPECT_EQ(movimenti->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(movimenti->RecordCount(), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=3"), 3);
}

TEST_P(AzioniArchivioTest, TheModulePagesAskedArePackedAsPictures)
{
    Archivio();
    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("modulo.pdf"));
    {
        // The painter is declared after the writer and is therefore destroyed first, which ends
        // the drawing while the writer still exists. The PDF is complete on disk once the block
        // closes.
        QPdfWriter scrittore(pdf);
        // Set before the painter starts, so that it applies to the first page too. The picture
        // size checked further down matches a page of 297 by 420 points: 297 / 72 * 400 is 1650,
        // and 420 / 72 * 400 is 2333 when rounded.
        scrittore.setPageSize(QPageSize(QPageSize::A6));
        QPainter pittore(&scrittore);
        for (int pagina = 1; pagina <= 3; ++pagina) {
            // Starting the painter already opens page 1, so a new page is asked for only from the
            // second round on. Otherwise the file would have four pages, the first one blank.
            if (pagina > 1)
                scrittore.newPage();
            pittore.drawText(100, 100, QStringLiteral("Pagina %1").arg(pagina));
        }
    }
    QTemporaryDir archivi;
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), condavero::FromQtString(archivi.path())));
    // Has to run between the two writes of "Archivi". The engine takes in the folder here, and
    // ModuleFolder goes on answering with it after the stored setting is overwritten.
    Engine->LoadSettings();
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString()));
    // The page that the form opens comes from this setting. It is expected first in Aperti in
    // every case, even when the module list is cancelled.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("PaginaModuliSostituti"), clsString("https://moduli.example/770")));
    const std::string moduli = Engine->ModuleFolder().ToStdString();
    ASSERT_EQ(moduli, archivi.path().toStdString() + "/Moduli");
    QDir().mkpath(QString::fromStdString(moduli));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    const std::string avviso = "Funzione riservata all'assistenza.\n\nScarica dal sito dell'Agenzia delle Entrate il "
                               "modulo PDF aggiornato; dovrai poi aprirlo e completare la configurazione.";
    const std::string certificazione = fiscale::kModuloCertificazione;
    const std::string modello770 = fiscale::kModulo770;
    const std::string pronto = "La grafica del modulo \xC3\xA8 pronta: caricala sul sito in download/moduli";
    const std::string illeggibile = "Non riesco a leggere le pagine del PDF.";
    const std::string primaCert = "Numero della pagina di frontespizio=1";
    const std::string primo770 = "Numero della pagina di frontespizio=2";
    const std::string secondaCert = "Numero della pagina per lavoro autonomo=8";
    const std::string secondo770 = "Numero della pagina del quadro ST=23";
    // One run of the button on the shared form, with the answers given and everything expected
    // from it.
    struct Caso {
        QString Pdf;
        int Modulo;  // -1: the list cancelled
        // Kept as text because the boxes take whatever is typed, such as "1x".
        std::vector<QString> Pagine;
        // Each box's question and proposal, then each message.
        std::vector<std::string> Domande;
        // The pictures packed; none: no package.
        QStringList Immagini;
        int Massimo;  // the bar's end, 0 when it is not reached
    };
    // Where the bar moves, it ends at the highest page asked or at the 3 pages of the file,
    // whichever is lower: pages 1 and 8 give 3, pages 2 and 1 give 2. Pictures are numbered by
    // their order in the file, not by the order asked, so pages 3 and 2 become _1 for page 2 and
    // _2 for page 3.
    const std::vector<Caso> casi = {
        {pdf, -1, {}, {avviso}, {}, 0},
        // A page beyond the count: only those that exist, and the bar ends at the last one.
        {pdf, 0, {QStringLiteral("1"), QStringLiteral("8")}, {avviso, primaCert, secondaCert, pronto,
         "Aggiorna il modulo " + certificazione + ".mvq e carica il .mvq rinominandolo in .mvq.dat"},
         {QString::fromStdString(certificazione + "_1.jpg")}, 3},
        // The last page too, numbered from 1 in page order.
        {pdf, 0, {QStringLiteral("3"), QStringLiteral("2")}, {avviso, primaCert, secondaCert, pronto,
         "Aggiorna il modulo " + certificazione + ".mvq e carica il .mvq rinominandolo in .mvq.dat"},
         {QString::fromStdString(certificazione + "_1.jpg"), QString::fromStdString(certificazione + "_2.jpg")}, 3},
        {pdf, 1, {QStringLiteral("2"), QStringLiteral("1")}, {avviso, primo770, secondo770, pronto,
         "Aggiorna il modulo " + modello770 + ".mvq e carica il .mvq rinominandolo in .mvq.dat"},
         {QString::fromStdString(modello770 + "_1.jpg"), QString::fromStdString(modello770 + "_2.jpg")}, 2},
        // No page asked exists: told, nothing packed.
        {pdf, 0, {QStringLiteral("4"), QStringLiteral("9")}, {avviso, primaCert, secondaCert, illeggibile}, {}, 3},
        // A page 0, or no number, ends it.
        {pdf, 0, {QStringLiteral("0")}, {avviso, primaCert}, {}, 0},
        {pdf, 0, {QStringLiteral("1"), QStringLiteral("0")}, {avviso, primaCert, secondaCert}, {}, 0},
        {pdf, 0, {QStringLiteral("1x")}, {avviso, primaCert, "'1x' non \xC3\xA8 un numero intero valido"}, {}, 0},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Modulo);
        SCOPED_TRACE(caso.Pagine.empty() ? std::string() : caso.Pagine.front().toStdString());
        // Removes what an earlier case packed, for both modules. Otherwise the existence check
        // further down could find an old package.
        for (const std::string& radice : {certificazione, modello770})
            QFile::remove(QDir(QString::fromStdString(moduli)).filePath(QString::fromStdString(radice + ".dat")));
        Domande.clear();
        Aperti.clear();
        // The form is shared by all cases, so the end reached in the previous one would still be
        // there when a case expects 0.
        form->bar->SetMax(0);
        Rispondi(vcl::IDYES);
        File(caso.Pdf);
        support::RispondiScelta(caso.Modulo, QStringLiteral("modulo"));
        // Each box is recorded as "question=proposal" before its value is replaced, which is how
        // the expected texts come to end in "=1" or "=8". The page is captured by value because
        // the answer runs later, during the click.
        for (const QString& pagina : caso.Pagine)
            support::Answer(
                [this, pagina](vcl::TModalCall& call) {
                    Domande.push_back(call.Text.toStdString() + "=" + call.Value.toStdString());
                    call.Value = pagina;
                    return static_cast<int>(vcl::IDOK);
                },
                QStringLiteral("pagina"));
        // Skips the opening notice and the page boxes, already answered above, and acknowledges
        // only the messages after them. With five texts expected and two pages, i takes 3 and 4,
        // so two answers are queued; with a cancelled list, none.
        for (std::size_t i = 1 + caso.Pagine.size(); i < caso.Domande.size(); ++i)
            Rispondi();
        form->cmdAggiornamentiFiscaliClick();
        EXPECT_EQ(Domande, caso.Domande);
        EXPECT_EQ(form->bar->maximum(), caso.Massimo);
        EXPECT_EQ(form->bar->minimum(), caso.Massimo > 0 ? 1 : 0);
        const QString pacchetto = QDir(QString::fromStdString(moduli))
                                      .filePath(QString::fromStdString((caso.Modulo == 1 ? modello770 : certificazione) + ".dat"));
        // The package must exist exactly when pictures are expected. As an assertion it also keeps
        // the unpacking below from running on a missing file.
        ASSERT_EQ(QFile::exists(pacchetto), !caso.Immagini.isEmpty());
        // Without a package the modules folder is not opened, only the page, and there is nothing
        // to unpack.
        if (caso.Immagini.isEmpty()) {
            EXPECT_EQ(Aperti, std::vector<std::string>{"https://moduli.example/770"});
            continue;
        }
        QTemporaryDir estratti;
        vornbase::clsCStrings nomi;
        ASSERT_GT(vornbase::clsPackage::Unpack(condavero::FromQtString(pacchetto),
                                               condavero::FromQtString(estratti.path()), clsString(), &nomi),
                  0);
        // Compares the whole list, so an extra file would fail as well. The entries come sorted by
        // name, and the expected pictures are listed in that order.
        EXPECT_EQ(QDir(estratti.path()).entryList(QDir::Files), caso.Immagini);
        // An A6 page at 400 dpi.
        for (const QString& immagine : caso.Immagini)
            EXPECT_EQ(QImage(QDir(estratti.path()).filePath(immagine)).size(), QSize(1650, 2333));
        // After a successful packing the folder with the package is opened too, after the page.
        EXPECT_EQ(Aperti, (std::vector<std::string>{"https://moduli.example/770", moduli}));
    }
    // A package that cannot be written is said: nothing is opened but the page.
    ASSERT_TRUE(QDir(QString::fromStdString(moduli)).removeRecursively());
    Domande.clear();
    Aperti.clear();
    Rispondi(vcl::IDYES);
    File(pdf);
    support::RispondiScelta(0, QStringLiteral("modulo"));
    // The two pages asked both exist, so the run gets as far as writing. The last answer queued
    // closes the message that the write did not succeed.
    Digita(QStringLiteral("1"));
    Digita(QStringLiteral("2"));
    Rispondi();
    form->cmdAggiornamentiFiscaliClick();
    EXPECT_EQ(Domande.back(), "Non riesco a scrivere il file " + moduli + "/" + certificazione + ".dat");
    EXPECT_EQ(Aperti, std::vector<std::string>{"https://moduli.example/770"});
}

// Each test runs once per database name.
INSTANTIATE_TEST_SUITE_P(Databases, AzioniArchivioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);
// The derived fixture needs its own line, since googletest ties an instantiation to the fixture
// named and not to its base. Without it the balance sheet tests would not run.
INSTANTIATE_TEST_SUITE_P(Databases, StatoPatrimonialeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace manutenzione::test
