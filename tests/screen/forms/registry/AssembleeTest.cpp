/*
 * Drives the meetings card through its buttons, grids and dialogs and checks the result both in
 * the datasets and in the database. The fixture fills an archive, starts the program on management
 * 3 and registers the card; helpers then post a meeting, add a resolution and vote on it. Votes
 * are compared as a string with one code per owner, in the order A to D, which Codici reads by
 * SQL. Questions and messages are answered by callbacks queued before the click that raises them,
 * and their texts are kept for checking. The tests run on both SQLite and PostgreSQL.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/common/clsVornCall.h"
#include "engine/VornBase/clsDateTime.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/registry/Assemblee.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QLabel>
#include <QTextCursor>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

// Owners A (50), B (51), C (52), D (53) of units 60-63 with 400, 300, 200 and 100 thousandths in table 20, the
// owners' table of the year; resolution type 1 asks two thirds in first and one half in second convocation.
class AssembleeFormTest : public ArchivioTest {
protected:
    // The test framework constructs the fixture before calling SetUp, so the flag is already set
    // when the base SetUp runs.
    AssembleeFormTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows are written through a connection of their own before Start, so the program
        // finds them when it opens the archive. Parents come before the rows that refer to them:
        // condominium, year, management, table.
        PreparaArchivio([](db::TADOConnection& c) {
            for (const char* sql : {
                     "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                     "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                     "values(2,1,'Esercizio A','2024-01-01','2024-12-31')",
                     "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                     "values(3,1,2,'Ordinaria A',1)",
                     "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,bTabellaPro) values(20,2,'Proprieta','M',1)",
                     "insert into TipoDelibere(idTipoDelibere,Descrizione,MilleVal,MilleDiv,PersVal,PersDiv,"
                     "MilleVal2,MilleDiv2,PersVal2,PersDiv2,Confronto) values(1,'Spese straordinarie',2,3,2,3,1,2,1,2,0)",
                 })
                c.Execute(sql);
            const char* nomi[] = {"A Rossi", "B Verdi", "C Bianchi", "D Neri"};
            const char* millesimi[] = {"400", "300", "200", "100"};
            // Index i ties the four inserts together: i = 2 gives person 52, C Bianchi, owner of
            // unit 62 with 200 thousandths in table 20. The readings add up to 1000, so expected
            // sums can be worked out directly from the vote codes.
            for (int i = 0; i < 4; ++i) {
                const std::string persona = std::to_string(50 + i);
                const std::string unita = std::to_string(60 + i);
                c.Execute("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(" + persona + ",1,'" +
                          nomi[i] + "'," + std::to_string(i + 1) + ")");
                c.Execute("insert into Unita(idUnita,idCondominio,Interno,Ordine,idProprietarioUni) values(" + unita +
                          ",1,'" + unita + "'," + std::to_string(i + 1) + "," + persona + ")");
                c.Execute("insert into Subentri(idUnita,idProprietario,UniDal,bIgnoraSubentro) values(" + unita + "," +
                          persona + ",'2024-01-01',0)");
                c.Execute("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20," + unita +
                          ",1," + millesimi[i] + ")");
            }
        });
        Start();
        // A failed assertion here leaves SetUp at once, before the card is registered. The
        // registration under its name is what lets ApriForm create the card in Apri.
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
        RegistraForm(clsString("frmAssemblee"), NuovoAssemblee);
    }

    void TearDown() override
    {
        // The card is destroyed and the form registry emptied before the base TearDown runs, so
        // neither is carried over into the next test.
        delete frmAssemblee;
        AzzeraRegistroForm();
        ArchivioTest::TearDown();
    }

    TfrmAssemblee* Apri()
    {
        // A failed opening is recorded without stopping the test, so the returned pointer can be
        // null. Pending events are handled first, so callers find a card that has finished its
        // queued work.
        EXPECT_TRUE(ApriForm(clsString("frmAssemblee")));
        support::ProcessEvents();
        return frmAssemblee;
    }

    // Answers the next question (recording its text).
    void Rispondi(int risposta)
    {
        // The reply is captured by value because the callback runs later, when the question
        // appears. Replies are used in the order in which they were queued.
        support::Answer(
            [this, risposta](vcl::TModalCall& call) {
                Domande.push_back(call.Text.toStdString());
                return risposta;
            },
            "domanda");
    }

    // A new meeting posted on the card; the participants' rebuild asks and reports.
    int NuovaAssemblea(TfrmAssemblee* form)
    {
        form->actInserisci->trigger();
        // The replies must be waiting before actConferma is triggered, because the dialogs open
        // inside that call. Their order matters: yes to the first question, no to the second, then
        // the closing message.
        Rispondi(vcl::IDYES);
        Rispondi(vcl::IDNO);
        RispondiMessaggio(Messaggi);
        form->actConferma->trigger();
        support::CheckModalAnswers();
        return GetFieldAsInt(form->Master(), "idAssemblea");
    }

    int NuovaDelibera(TfrmAssemblee* form, const char* titolo)
    {
        // The resolution is posted through the dataset with type 1, so its majorities are known.
        // The pages are then switched to the voting page, where Vota clicks its buttons, and the
        // new resolution stays current.
        db::TDataSet* delibere = Modulo("tblDelibereAssemblea");
        delibere->Append();
        SetFieldAsString(delibere, "TitoloDelibera", titolo);
        SetFieldAsInt(delibere, "IdTipoDelibera", 1);
        delibere->Post();
        form->pag->SetActivePage(form->tbsDelibere);
        form->pagDelibere->SetActivePage(form->tbsVotazione);
        return GetFieldAsInt(delibere, "idDeliberaAssemblea");
    }

    // Returns the data module's own table, the one the card works on, so moving its cursor here
    // also moves it for the card.
    db::TDataSet* Modulo(const char* nome) { return damCondominio->FindComponent<db::TADOTable>(nome); }

    // Votes the current resolution in the order of the votes with the buttons' numbers.
    void Vota(TfrmAssemblee* form, std::initializer_list<int> numeri)
    {
        // Starts from the first voter and relies on each click to move on to the next. As the
        // results in the tests show, button 0 writes F, 1 writes C, 2 writes A and 3 writes "-";
        // {0, 0, 1, 2} gives "FFCA".
        Modulo("tblVotiDelibera")->First();
        for (int numero : numeri)
            support::Click(form->cmdVoti[static_cast<std::size_t>(numero)]);
    }

    std::string Delibera(int id, const char* colonna)
    {
        // Reads the stored row by SQL instead of the dataset's current values, so a total that was
        // shown but not saved would be noticed.
        return Text(std::string("select ") + colonna + " from DelibereAssemblea where idDeliberaAssemblea=" +
                    std::to_string(id));
    }

    std::string Codici(int delibera)
    {
        std::string codici;
        for (int partecipante = 0; partecipante < 4; ++partecipante)
            codici += Text("select Voto from VotoDelibera inner join PersoneAssemblea on "
                           "VotoDelibera.idPersonaAssemblea=PersoneAssemblea.idPersonaAssemblea where "
                           "idDeliberaAssemblea=" + std::to_string(delibera) + " and idPersona=" +
                           std::to_string(50 + partecipante));
        return codici;
    }

    // The database refuses the table's inserts, updates or deletes ("insert", "update", "delete") until the returned
    // statement drops the trigger.
    std::string Rifiuta(const std::string& tabella, const std::string& evento)
    {
        // The trigger fires per row, so the command under test must touch at least one row to be
        // refused. It has a fixed name, so the returned statement has to be executed before the
        // next call.
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        if (IsPostgres()) {
            // PostgreSQL needs a function behind the trigger. Dropping the trigger leaves the
            // function in place, and "or replace" lets the next call define it again.
            connessione.Execute("create or replace function rifiuta() returns trigger as $$ begin raise exception "
                                "'rifiutato'; end $$ language plpgsql");
            connessione.Execute("create trigger rifiuta before " + evento + " on " + tabella +
                                " for each row execute function rifiuta()");
            // PostgreSQL names the table when dropping a trigger, SQLite does not; hence the two
            // different statements returned.
            return "drop trigger rifiuta on " + tabella;
        }
        connessione.Execute("create trigger rifiuta before " + evento + " on " + tabella +
                            " begin select raise(abort,'rifiutato'); end");
        return "drop trigger rifiuta";
    }

    // Texts of the questions in the order they were asked; back() is the latest one.
    std::vector<std::string> Domande;
};

TEST_P(AssembleeFormTest, TheResolutionSearchFindsAccentedTextAndTypes)
{
    // The accented letters are written as single Latin-1 bytes (E0, F2), while the searches below
    // use Unicode strings, so a match also depends on the conversion between the two.
    Exec("update TipoDelibere set Descrizione='Attivit\xE0 straordinarie' where idTipoDelibere=1");
    Exec("insert into Assemblee(idAssemblea,idCondominio) values(7,1)");
    Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,idTipoDelibera,Delibera) "
         "values(8,7,1,'Facciata della Citt\xE0, lavori di Niccol\xF2')");
    TfrmAssemblee* form = Apri();
    ASSERT_NE(form, nullptr);
    struct Caso {
        bool Testo;
        QString Cercato;
        int Trovate;
    };
    for (const Caso& caso : {Caso{true, QStringLiteral("citt\u00e0"), 1}, Caso{true, QStringLiteral("NICCOL\u00d2"), 1},
                             Caso{true, QStringLiteral("citta"), 0}, Caso{false, QStringLiteral("attivit\u00e0"), 1}}) {
        SCOPED_TRACE(caso.Cercato.toStdString());
        (caso.Testo ? form->txtCercaTesto : form->txtCercaTipo)->SetText(caso.Cercato);
        // The flag selects the search by text or by type and must agree with the box filled just
        // above.
        form->cmdCercaDeliberaClick(caso.Testo);
        ASSERT_TRUE(form->sqlCerca->Active());
        EXPECT_EQ(form->sqlCerca->RecordCount(), caso.Trovate);
    }
}

TEST_P(AssembleeFormTest, AMeetingIsVotedAndCountedAndKeptAfterARestart)
{
    // The clock stands at 23:00 on the last day of the year, so a time of day left in the
    // meeting's date, or a rounding up to the next day, would show in the comparison below.
    const support::OrologioFisso orologio(2025, 12, 31, 23);
    TfrmAssemblee* form = Apri();
    ASSERT_NE(form, nullptr);
    const int assemblea = NuovaAssemblea(form);
    ASSERT_NE(assemblea, 0);
    // Nothing was typed on the card, so these are the values a new meeting receives by itself:
    // type 0, first convocation and table 20.
    EXPECT_EQ(Int("select Tipo from Assemblee where idAssemblea=" + std::to_string(assemblea)), 0);
    EXPECT_EQ(Int("select Convocazione from Assemblee where idAssemblea=" + std::to_string(assemblea)), 1);
    EXPECT_EQ(Int("select idTabella from Assemblee where idAssemblea=" + std::to_string(assemblea)), 20);
    EXPECT_EQ(GetFieldAsDateTime(form->Master(), "Data", 0).ToDouble(),
              vornbase::clsDateTime::InitFromParts(2025, 12, 31).ToDouble());
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where Presente=1 and idAssemblea=" +
                  std::to_string(assemblea)),
              4);

    const int delibera = NuovaDelibera(form, "Facciata");
    // Posting the resolution has already created a vote row for each of the four participants,
    // still undecided.
    EXPECT_EQ(Codici(delibera), "????");
    // A resolution without a type is said to count as not approved.
    EXPECT_FALSE(!form->lblSenzaTipo->isHidden());
    db::TDataSet* delibere = Modulo("tblDelibereAssemblea");
    // The warning must follow the field while the row is still being edited, before Post. The type
    // is put back before posting, because the approval checked further down needs its majorities.
    delibere->Edit();
    delibere->FieldByName("IdTipoDelibera")->Clear();
    EXPECT_TRUE(!form->lblSenzaTipo->isHidden());
    EXPECT_EQ(form->lblSenzaTipo->text().toStdString(),
              "Senza Tipo la delibera risulta non approvata: scegli il Tipo, con le maggioranze che richiede");
    SetFieldAsInt(delibere, "IdTipoDelibera", 1);
    delibere->Post();
    EXPECT_FALSE(!form->lblSenzaTipo->isHidden());
    // A, B and C in favour make 3 heads of 4 and 400 + 300 + 200 = 900 thousandths of 1000. Two
    // thirds would be 2.67 heads and 666.7 thousandths, so both are exceeded and the resolution
    // passes.
    Vota(form, {0, 0, 0, 1});
    EXPECT_EQ(Codici(delibera), "FFFC");
    EXPECT_EQ(Delibera(delibera, "PersoneFavorevoli"), "3");
    EXPECT_EQ(Delibera(delibera, "PersoneVotanti"), "4");
    EXPECT_EQ(std::stod(Delibera(delibera, "MillesimiFavorevoli")), 900);
    EXPECT_EQ(std::stod(Delibera(delibera, "MillesimiVotanti")), 1000);
    EXPECT_TRUE(GetFieldAsBool(Modulo("tblDelibereAssemblea"), "Approvata"));
    EXPECT_EQ(form->grdDelibere->model()->index(0, 1).data().toString().toStdString(), "S\xc3\xac");

    // D absent: out of both counts, shown as such.
    db::TDataSet* voti = Modulo("tblVotiDelibera");
    // Person 53 takes part in one meeting here, so the subselect by person alone gives a single
    // id. D's vote has to be current because the button acts on the current row.
    ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea",
                         static_cast<int>(Int("select idPersonaAssemblea from PersoneAssemblea where idPersona=53"))));
    support::Click(form->cmdVoti[3]);
    EXPECT_EQ(Codici(delibera), "FFF-");
    EXPECT_EQ(Delibera(delibera, "PersoneVotanti"), "3");
    EXPECT_EQ(std::stod(Delibera(delibera, "MillesimiVotanti")), 900);
    // The row is located again before reading, since a vote button can move the cursor on.
    ASSERT_TRUE(LocateId(voti, "idPersonaAssemblea",
                         static_cast<int>(Int("select idPersonaAssemblea from PersoneAssemblea where idPersona=53"))));
    EXPECT_EQ(Utf8(GetFieldAsString(voti, "calVoto")), "assente");

    // Closing, stopping and starting again discards what was held in memory, so the checks that
    // follow read what was stored. The old pointer is replaced by that of the newly opened card.
    form->Close();
    support::ProcessEvents();
    Stop();
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    form = Apri();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idAssemblea"), assemblea);
    EXPECT_EQ(Codici(delibera), "FFF-");
    EXPECT_EQ(GetFieldAsInt(Modulo("tblDelibereAssemblea"), "PersoneVotanti"), 3);
}

TEST_P(AssembleeFormTest, TheConvocationDecidesAndTheBulkVoteAsksFirst)
{
    TfrmAssemblee* form = Apri();
    const int assemblea = NuovaAssemblea(form);
    const int delibera = NuovaDelibera(form, "Tetto");
    Vota(form, {0, 0, 1, 2});
    EXPECT_EQ(Codici(delibera), "FFCA");
    EXPECT_EQ(Delibera(delibera, "PersoneFavorevoli"), "2");
    // The abstention does not count among the voters, leaving 2 in favour of 3. Two thirds of 3 is
    // exactly 2, and equality is not enough. The 700 thousandths would pass even against the full
    // 1000, so it is the heads that decide.
    EXPECT_EQ(Int("select count(*) from DelibereAssemblea where Approvata=" + sqlEngine->SqlFalse() +
                  " and idDeliberaAssemblea=" + std::to_string(delibera)),
              1)
        << "2 heads is not above two thirds of 3";
    // The change is made by SQL, so the outcome stays as it was until the button recounts. In
    // second convocation half is required: 2 heads against 1.5, and the same votes now pass.
    Exec("update Assemblee set Convocazione=2 where idAssemblea=" + std::to_string(assemblea));
    support::Click(form->cmdAggiornaVoti);
    EXPECT_EQ(Int("select count(*) from DelibereAssemblea where Approvata=" + sqlEngine->SqlTrue() +
                  " and idDeliberaAssemblea=" + std::to_string(delibera)),
              1);

    // Answering no must leave the four votes as they are.
    Rispondi(vcl::IDNO);
    support::Click(form->cmdTuttiFavorevoli);
    EXPECT_EQ(Codici(delibera), "FFCA");
    // Regression: the bulk vote turned absentees into votes in favour. One absent by the vote, one by the presence.
    Exec("update VotoDelibera set Voto='-' where idDeliberaAssemblea=" + std::to_string(delibera) +
         " and Voto='C'");
    // The person who abstained is marked as not present, while the vote row keeps its A. This
    // order matters, since the row is found by that code.
    Exec("update PersoneAssemblea set Presente=0 where idPersonaAssemblea in(select idPersonaAssemblea from "
         "VotoDelibera where Voto='A' and idDeliberaAssemblea=" + std::to_string(delibera) + ")");
    // The lowest participant id is A's, so A goes back to undecided and the bulk command has one
    // vote to change.
    Exec("update VotoDelibera set Voto='?' where idDeliberaAssemblea=" + std::to_string(delibera) +
         " and Voto='F' and idPersonaAssemblea=(select min(idPersonaAssemblea) from VotoDelibera where "
         "idDeliberaAssemblea=" + std::to_string(delibera) + ")");
    // Confirms the starting point, so that the result below can be put down to the bulk command.
    EXPECT_EQ(Codici(delibera), "?F-A");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdTuttiFavorevoli);
    support::CheckModalAnswers();
    // Only the undecided vote became F. The "-" was kept, and so was the A of the participant who
    // is not present; neither counts, hence 2 voters.
    EXPECT_EQ(Codici(delibera), "FF-A");
    EXPECT_EQ(Domande.back(), "Metto tutti i voti FAVOREVOLI?");
    EXPECT_EQ(Delibera(delibera, "PersoneFavorevoli"), "2");
    EXPECT_EQ(Delibera(delibera, "PersoneVotanti"), "2");
}

TEST_P(AssembleeFormTest, AnAbsentVoterIsAskedAboutAndGreyed)
{
    TfrmAssemblee* form = Apri();
    NuovaAssemblea(form);
    const int delibera = NuovaDelibera(form, "Ascensore");
    form->pag->SetActivePage(form->tbsPartecipanti);
    db::TDataSet* partecipanti = Modulo("tblPersoneAssemblea");
    // cmdAssente acts on the current participant, so D must be located before the click.
    ASSERT_TRUE(LocateId(partecipanti, "idPersona", 53));
    Rispondi(vcl::IDYES);
    support::Click(form->cmdAssente);
    support::CheckModalAnswers();
    ASSERT_FALSE(Domande.empty());
    EXPECT_EQ(Domande.back(), "ATTENZIONE, elimino le presenze di \"D Neri\" da tutte le delibere dell'Assemblea "
                              "Corrente?");
    // Marking D absent deletes the vote rows instead of setting them to "-".
    EXPECT_EQ(Int("select count(*) from VotoDelibera inner join PersoneAssemblea on "
                  "VotoDelibera.idPersonaAssemblea=PersoneAssemblea.idPersonaAssemblea where idPersona=53"),
              0);

    // The thousandths cell of the absent participant is grey; a present one's is not.
    partecipanti->First();
    // The cursor was just moved to the first row, so the selection colours neither of the two rows
    // compared below. The grid gets a size large enough to lay out and paint its rows before it is
    // captured.
    form->dbgPartecipanti->resize(600, 300);
    support::ProcessEvents();
    QAbstractItemModel* modello = form->dbgPartecipanti->model();
    int colonna = -1;
    // The column is found by its heading, so the test does not depend on the order of the columns;
    // -1 means that it is missing.
    for (int c = 0; c < modello->columnCount(); ++c)
        if (modello->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Millesimi"))
            colonna = c;
    ASSERT_GE(colonna, 0);
    const QImage griglia = form->dbgPartecipanti->viewport()->grab().toImage();
    const auto colore = [&](int riga) {
        const QRect cella = form->dbgPartecipanti->visualRect(modello->index(riga, colonna));
        // Samples a point 3 pixels inside the left edge at mid height, which gives the background
        // as long as no text is drawn there.
        return griglia.pixelColor(cella.left() + 3, cella.center().y());
    };
    // Row 3 is D, marked absent; row 2 is C, who is present.
    EXPECT_EQ(colore(3), QColor(192, 192, 192));
    EXPECT_NE(colore(2), QColor(192, 192, 192));
    // The presence in words, not 1 and 0.
    int presenza = -1;
    for (int c = 0; c < modello->columnCount(); ++c)
        if (modello->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Presente"))
            presenza = c;
    ASSERT_GE(presenza, 0);
    EXPECT_EQ(modello->index(3, presenza).data().toString(), QStringLiteral("No"));
    EXPECT_EQ(modello->index(2, presenza).data().toString(), QString::fromUtf8("S\xc3\xac"));
    // The vote's totals each with its caption.
    for (const char* totale : {"Persone favorevoli", "Persone votanti", "Millesimi favorevoli", "Millesimi votanti"}) {
        bool trovato = false;
        // The search goes through nested children too, so the captions may sit inside other
        // containers of the page.
        for (const QLabel* etichetta : form->tbsVotazione->findChildren<QLabel*>())
            trovato = trovato || etichetta->text() == QString::fromLatin1(totale);
        EXPECT_TRUE(trovato) << totale;
    }

    // A participant without a vote on the resolution is not found in the vote.
    form->pag->SetActivePage(form->tbsDelibere);
    form->pagDelibere->SetActivePage(form->tbsVotazione);
    ASSERT_TRUE(LocateId(Modulo("tblDelibereAssemblea"), "idDeliberaAssemblea", delibera));
    // Chooses D in the picker by name. A window of another type or a missing row cancels, in which
    // case the expected message would not appear.
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            for (int riga = 0; scelta != nullptr && riga < scelta->Elencate(); ++riga)
                if (scelta->TestoElencata(riga).contains(QStringLiteral("D Neri"))) {
                    scelta->Seleziona(riga);
                    scelta->cmdTlbConfermaClick();
                    return static_cast<int>(vcl::mrOk);
                }
            return static_cast<int>(vcl::mrCancel);
        },
        "persona");
    // Queued after the picker's reply because the message follows the choice.
    RispondiMessaggio(Messaggi);
    support::Click(form->cmdCercaVoto);
    support::CheckModalAnswers();
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Persona non trovata nella votazione.");

    // "+ Persone" gives the absent participant his vote back as absent; "- Assenti" takes it away after asking.
    support::Click(form->cmdAggiungiPersone);
    // The literal is split because two question marks followed by "-" or "<" form a trigraph,
    // which some language modes replace with another character. The pieces join into three
    // undecided votes and one absent.
    EXPECT_EQ(Codici(delibera), "?" "?" "?-");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdTogliAssenti);
    support::CheckModalAnswers();
    EXPECT_EQ(Domande.back(), "Cancello tutti gli assenti dalla votazione di questa Delibera?");
    EXPECT_EQ(Codici(delibera), "?" "?" "?<none>");

    // A second resolution gives the absent his vote back on both; "- Assenti" of every resolution takes it from each
    // after asking, and no keeps them.
    const int seconda = NuovaDelibera(form, "Facciata");
    // Creating the second resolution made it current, so the first is selected again. The command
    // that follows must nevertheless affect both.
    ASSERT_TRUE(LocateId(Modulo("tblDelibereAssemblea"), "idDeliberaAssemblea", delibera));
    EXPECT_EQ(Codici(delibera) + " " + Codici(seconda), "?" "?" "?- " "?" "?" "?-");
    Rispondi(vcl::IDNO);
    support::Click(form->cmdCancellaAssenti);
    support::CheckModalAnswers();
    EXPECT_EQ(Domande.back(), "Cancello gli assenti da tutte le delibere?");
    EXPECT_EQ(Codici(delibera) + " " + Codici(seconda), "?" "?" "?- " "?" "?" "?-");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdCancellaAssenti);
    support::CheckModalAnswers();
    EXPECT_EQ(Codici(delibera) + " " + Codici(seconda), "?" "?" "?<none> " "?" "?" "?<none>");

    // The rebuild of the participants from the card takes A's new reading: the absent stays absent, and the present's
    // sums are shown again.
    form->pag->SetActivePage(form->tbsPartecipanti);
    // The reading changes by SQL from 400 to 250 and reaches the participants only through the
    // rebuild, which asks the same two questions as the posting of the meeting.
    Exec("update Letture set Lettura=250 where idUnita=60");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDNO);
    // Emptied so that the whole list can be compared: exactly one message is expected.
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    support::Click(form->cmdAggiornaPartecipanti);
    support::CheckModalAnswers();
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
    EXPECT_EQ(RigheMostrate("select idPersona,Presente,Millesimi from PersoneAssemblea order by idPersona"),
              (std::vector<std::string>{"50 | 1 | 250,0000", "51 | 1 | 300,0000", "52 | 1 | 200,0000",
                                        "53 | 0 | 100,0000"}));
    ASSERT_TRUE(form->sqlSomme->Active());
    // D keeps 100 thousandths but is absent, so the sum is 250 + 300 + 200 = 750. The currency
    // value holds four decimals as an integer, hence 7500000.
    EXPECT_EQ(GetFieldAsInt(form->sqlSomme.get(), "Presenti"), 3);
    EXPECT_EQ(GetFieldAsCurrency(form->sqlSomme.get(), "SommaMillesimi").Val, 7500000);

    // The search of a person stands the participants on his row.
    partecipanti->First();
    // The cursor starts on A, so ending on person 52 can only come from the search.
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            for (int riga = 0; scelta != nullptr && riga < scelta->Elencate(); ++riga)
                if (scelta->TestoElencata(riga).contains(QStringLiteral("C Bianchi"))) {
                    scelta->Seleziona(riga);
                    scelta->cmdTlbConfermaClick();
                    return static_cast<int>(vcl::mrOk);
                }
            return static_cast<int>(vcl::mrCancel);
        },
        "persona");
    support::Click(form->cmdCercaPersona);
    support::CheckModalAnswers();
    EXPECT_EQ(GetFieldAsInt(partecipanti, "idPersona"), 52);
}

TEST_P(AssembleeFormTest, ReadingAloudSendsTheStopThenTheNameEachTimeAndChangesNothing)
{
    TfrmAssemblee* form = Apri();
    NuovaAssemblea(form);
    const int delibera = NuovaDelibera(form, "Giardino");
    Modulo("tblVotiDelibera")->First();
    // Speech off: nothing is sent.
    Gestione.SetVoiceActive(false);
    // No reply is queued here, since with speech off the button must not raise a message.
    support::Click(form->cmdVoti[5]);
    support::CheckModalAnswers();
    // Speech on, with a helper library that cannot be found: every request sent tells so.
    Gestione.SetVoiceActive(true);
    // The working helper and its library name are set aside and replaced by a new helper with a
    // name that cannot be loaded. Each request then ends in a message, which makes the requests
    // countable.
    std::unique_ptr<condavero::clsVornCall> libreria =
        std::exchange(Gestione.Helper, std::make_unique<condavero::clsVornCall>());
    const clsString nome = std::exchange(Gestione.HelperLibraryName, clsString("libNessunaVoce.so"));
    std::vector<std::string> richieste;
    // Four replies for two clicks: each click sends a stop and then a name.
    for (int i = 0; i < 4; ++i)
        RispondiMessaggio(richieste);
    support::Click(form->cmdVoti[5]);
    support::Click(form->cmdVoti[5]);
    support::CheckModalAnswers();
    // The name and the helper are put back before the checks, so that what runs next does not find
    // the unusable library.
    Gestione.HelperLibraryName = nome;
    Gestione.Helper = std::move(libreria);
    Gestione.SetVoiceActive(false);
    EXPECT_EQ(richieste.size(), 4u) << "the stop and the name, twice";
    // Unlike the voting buttons, this one writes no code and does not advance: the cursor is still
    // on the first voter.
    EXPECT_EQ(Codici(delibera), "????");
    EXPECT_EQ(Modulo("tblVotiDelibera")->RecNo(), 1);
}

TEST_P(AssembleeFormTest, WithoutResolutionsTheVoteCommandsDoNothingAndMacrosGoIntoTheAgenda)
{
    TfrmAssemblee* form = Apri();
    const int assemblea = NuovaAssemblea(form);
    // Taken before the clicks and compared afterwards. No replies are queued for the three
    // commands, because without a resolution they must not even ask.
    const long long voti = Int("select count(*) from VotoDelibera");
    support::Click(form->cmdAggiungiPersone);
    support::Click(form->cmdTogliAssenti);
    support::Click(form->cmdCancellaAssenti);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from VotoDelibera"), voti);
    EXPECT_EQ(Int("select count(*) from PersoneAssemblea where idAssemblea=" + std::to_string(assemblea)), 4);

    form->pag->SetActivePage(form->tbsOdg);
    form->memOdg->setPlainText(QStringLiteral("Riunione del GIORNO in sede"));
    QTextCursor cursore = form->memOdg->textCursor();
    // "Riunione del " is 13 characters long and GIORNO has 6, so positions 13 to 19 select exactly
    // that word.
    cursore.setPosition(13);
    cursore.setPosition(19, QTextCursor::KeepAnchor);
    form->memOdg->setTextCursor(cursore);
    // Choosing the first macro replaces the selection and leaves the text around it untouched.
    form->cmbMacro->SetItemIndex(0);
    EXPECT_EQ(form->memOdg->toPlainText().toStdString(), "Riunione del #data# in sede");

    // The search covers every condominium's resolutions.
    Exec("insert into Condomini(idCondominio,Nome) values(9,'Altro')");
    // The meeting belongs to condominium 9 while condominium 1 is current. Searching "spese" must
    // find 901, written in capitals, and not 902.
    Exec("insert into Assemblee(idAssemblea,idCondominio) values(900,9)");
    Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Delibera) values(901,900,'Le SPESE del tetto')");
    Exec("insert into DelibereAssemblea(idDeliberaAssemblea,idAssemblea,Delibera) values(902,900,'Altro')");
    form->pag->SetActivePage(form->tbsDelibere);
    form->pagDelibere->SetActivePage(form->tbsCercaDelibere);
    form->txtCercaTesto->SetText(QStringLiteral("spese"));
    support::Click(form->cmdCercaTesto);
    ASSERT_TRUE(form->sqlCerca->Active());
    EXPECT_EQ(form->sqlCerca->RecordCount(), 1);
}

// Each bulk command of the votes the database refuses: the user is told nothing changed, and nothing did.
TEST_P(AssembleeFormTest, ABulkCommandTheDatabaseRefusesSaysSoAndChangesNothing)
{
    TfrmAssemblee* form = Apri();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(NuovaAssemblea(form), 0);
    const int delibera = NuovaDelibera(form, "Cortile");
    // The starting votes give the commands something to work on: D's "-" can be removed, and A's
    // row, deleted below, can be created again. Without such rows the triggers would not fire.
    Vota(form, {0, 0, 1, 3});
    ASSERT_EQ(Codici(delibera), "FFC-");
    const std::string voti = "select count(*) from VotoDelibera where idDeliberaAssemblea=" + std::to_string(delibera);
    Exec("delete from VotoDelibera where idDeliberaAssemblea=" + std::to_string(delibera) +
         " and idPersonaAssemblea=(select idPersonaAssemblea from PersoneAssemblea where idPersona=50)");
    // A count that the votes cannot produce: if it is still 7 after a command, the totals were not
    // rewritten.
    Exec("update DelibereAssemblea set PersoneVotanti=7 where idDeliberaAssemblea=" + std::to_string(delibera));
    // One case per command: the table and event to refuse, the button, whether it asks for
    // confirmation first, and the message expected.
    const struct Caso {
        const char* Tabella;
        const char* Evento;
        QWidget* Comando;
        bool Chiede;
        const char* Messaggio;
    } casi[] = {
        {"VotoDelibera", "update", form->cmdTuttiContrari, true,
         "Non riesco a cambiare i voti della delibera: nulla \xc3\xa8 cambiato."},
        {"VotoDelibera", "insert", form->cmdAggiungiPersone, false,
         "Non riesco a creare le votazioni mancanti: nulla \xc3\xa8 cambiato."},
        {"VotoDelibera", "delete", form->cmdTogliAssenti, true,
         "Non riesco a togliere gli assenti: nulla \xc3\xa8 cambiato."},
        {"VotoDelibera", "delete", form->cmdCancellaAssenti, true,
         "Non riesco a togliere gli assenti: nulla \xc3\xa8 cambiato."},
        {"DelibereAssemblea", "update", form->cmdAggiornaVoti, false,
         "Non riesco ad aggiornare gli esiti delle delibere: nulla \xc3\xa8 cambiato."},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string(caso.Tabella) + " " + caso.Evento);
        const std::string accetta = Rifiuta(caso.Tabella, caso.Evento);
        // A confirmation is queued just for the commands that ask, and ahead of the error message,
        // which comes after it.
        if (caso.Chiede)
            Rispondi(vcl::IDYES);
        Messaggi.clear();
        RispondiMessaggio(Messaggi);
        support::Click(caso.Comando);
        support::CheckModalAnswers();
        // The trigger is dropped before the checks, so the next case can create it again under the
        // same name.
        Exec(accetta);
        EXPECT_EQ(Messaggi, std::vector<std::string>{caso.Messaggio});
        // A still has no row and B, C and D keep their codes, so three rows remain.
        EXPECT_EQ(Codici(delibera), "<none>FC-");
        EXPECT_EQ(Int(voti), 3);
        EXPECT_EQ(Delibera(delibera, "PersoneVotanti"), "7");
    }
    // Accepted, the same commands do their work.
    support::Click(form->cmdAggiornaVoti);
    // B and C count, D is absent and A has no row: the recount replaces the 7 with 2.
    EXPECT_EQ(Delibera(delibera, "PersoneVotanti"), "2");
    support::Click(form->cmdAggiungiPersone);
    // A gets an undecided row, and the three existing votes are not touched.
    EXPECT_EQ(Codici(delibera), "?FC-");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdTogliAssenti);
    support::CheckModalAnswers();
    // One row was added and one removed, so the number is again 3.
    EXPECT_EQ(Int(voti), 3);
    EXPECT_EQ(Codici(delibera), "?FC<none>");
    Rispondi(vcl::IDYES);
    support::Click(form->cmdTuttiContrari);
    support::CheckModalAnswers();
    EXPECT_EQ(Domande.back(), "Metto tutti i voti CONTRARI?");
    // The undecided vote and those already cast all become C, but no row is created for D.
    EXPECT_EQ(Codici(delibera), "CCC<none>");
    EXPECT_EQ(Delibera(delibera, "PersoneFavorevoli"), "0");
}

// Enter in the votes' grid goes to the next voter; on an empty grid it is left to the grid.
TEST_P(AssembleeFormTest, EnterInTheVotesGoesToTheNextVoter)
{
    TfrmAssemblee* form = Apri();
    ASSERT_NE(form, nullptr);
    NuovaAssemblea(form);
    db::TDataSet* voti = Modulo("tblVotiDelibera");
    // With no resolution the votes are empty. Enter arrives as character 13 or 10, and both must
    // come back unchanged so that the grid can handle them.
    for (const QChar invio : {QChar(13), QChar(10)}) {
        QChar tasto = invio;
        form->dbgVoti->OnKeyPress(form->dbgVoti, tasto);
        EXPECT_EQ(tasto, invio);
    }
    NuovaDelibera(form, "Scale");
    voti->First();
    const int primo = GetFieldAsInt(voti, "idPersonaAssemblea");
    for (const QChar invio : {QChar(13), QChar(10)}) {
        // Back to the first voter on each pass, so that both characters are seen to move from row
        // 1 to row 2.
        voti->First();
        QChar tasto = invio;
        form->dbgVoti->OnKeyPress(form->dbgVoti, tasto);
        // The key is passed by reference; setting it to null tells the grid that it has been dealt
        // with.
        EXPECT_TRUE(tasto.isNull());
        EXPECT_EQ(voti->RecNo(), 2);
    }
    voti->First();
    // Other characters pass through unchanged and leave the cursor on the same voter.
    QChar altro = QLatin1Char('F');
    form->dbgVoti->OnKeyPress(form->dbgVoti, altro);
    EXPECT_EQ(altro, QLatin1Char('F'));
    EXPECT_EQ(GetFieldAsInt(voti, "idPersonaAssemblea"), primo);
}

// Runs each test once per backend, which is why Rifiuta and the SQL literals for true and false
// must suit both.
INSTANTIATE_TEST_SUITE_P(Databases, AssembleeFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
