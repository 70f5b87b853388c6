/*
 * Builds the database content and the scripted dialog answers that the account tests share, on top
 * of the entries fixture. SetUp adds its rows after the base fixture's. Rispondi, Messaggio and
 * Scegli register answers before the test triggers an action, and the modal calls use them up in
 * the order given, leaving their texts in Domande and Messaggi. The two counting methods look for
 * rows an account or a year still has, with the table names in Rimaste. Rifiuta plants a trigger
 * that makes the database fail on purpose, until PermettiCancellazioni removes it.
 */
#include "GestioniFixture.h"

#include "screen/app/shell/FormScelta.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsCStrings.h"

namespace gestioni::test {
namespace {

// The context views show the rows of the current context again.
bool Vista(const std::string& tabella)
{
    // The prefix is all that tells a view from a table, so a real table whose name began with
    // "view" would drop out of the counts.
    return QString::fromStdString(tabella).startsWith(QStringLiteral("view"), Qt::CaseInsensitive);
}

}  // namespace

void GestioniTest::SetUp()
{
    // The rows below refer to condominium 1, year 2 and account 3, which this method does not
    // insert, so the base has to run first.
    MovimentiTest::SetUp();
    // A skip in the base SetUp returns from that function alone; without this check the inserts
    // would still run.
    if (IsSkipped())
        return;
    // Rows that others refer to come first: year 5 before its account, tables and chapters, and
    // tables 22 and 23 before the chapters that name them.
    Archivio({
        "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
        "values(8,1,2,'Bloccata',2,3)",
        "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
        "values(5,1,'Esercizio 2101','2100-01-01','2100-12-31')",
        "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
        "values(6,1,5,'Ordinaria 2101',1,1)",
        "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(22,5,'Generale','M',1)",
        "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(23,5,'Personale','E',2)",
        "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
        "values(15,5,23,'Quote','E',1,'O',1)",
        "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
        "values(16,5,22,'Diviso','M',-1,'I',2)",
        "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) "
        "values(17,5,'Rimborsi','R',1,'I',3)",
        "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
        "values(18,5,22,'Giroconto','U',0,'I',4)",
        "insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,'M0',2)",
        "insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) values(1,2,3,'M1',2)",
        "insert into Importi(Tipo,idGestione,idTabella,idUnita,idPersona,ImportoPro,ImportoAff) "
        "values(1,3,20,80,70,12.5,3)",
        "insert into Totali(Tipo,idGestione,idTabella,idUnita,idPersona,TotalePro,TotaleAff,ImportoPro,ImportoAff) "
        "values(1,3,20,80,70,100,20,12.5,3)",
        "insert into SubentriSaldi(Tipo,idGestione,idUnita,idProprietario,SaldoPro,SaldoAff) values(1,3,80,70,4,1)",
        "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,ProAff,Saldo) values(1,3,80,20,70,0,7)",
    });
    idPulizie = 10;
    idQuote = 11;
    Movimento(0, 10, "100", 1);
    Movimento(0, 11, "250", 2);
    Movimento(1, 11, "240", 1);
    // The id is kept because the derived amounts below hang on this entry; 30 and 60 add up to its
    // 90.
    const int pulizie = Movimento(1, 10, "90", 2);
    // Each text holds unit, person and amount, pasted as they are into the values list.
    for (const char* riga : {"80,70,30", "81,70,60"})
        Exec("insert into ImportiDerivati(idMovimento,idCapitolo,idUnita,idPersona,Importo,Ordine) values(" +
             std::to_string(pulizie) + ",10," + riga + ",1)");
    Movimento(1, 10, "55", 1, 4);
    // Goes by chapter, so it reaches both the budget and the actual "Quote" entry.
    Exec("update Movimenti set idPersona=70,idUnita=80 where idCapitolo=11");
    for (const char* data : {"2025-01-31", "2025-06-30"}) {
        Exec(std::string("insert into Rate(idGestione,Data,Valore,NumeroRata,TestoRata) values(3,'") + data +
             "',175,0,'Rata')");
        // The highest id is that of the due date just inserted, so it must be read before another
        // Rate row goes in.
        const std::string rata = std::to_string(Int("select max(idRata) from Rate"));
        Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,X) values(3," + rata + ",70,80,100,1)");
        // The first date gets 100 for person 70 and 75 for person 71, which makes its 175; the
        // second gets the 100 alone.
        if (std::string(data) == "2025-01-31")
            Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,X) values(3," + rata +
                 ",71,80,75,1)");
    }
    Exec("insert into Rate(idGestione,Data,Valore,NumeroRata) values(4,'2025-03-31',55,1)");
    Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,X) values(4," +
         std::to_string(Int("select max(idRata) from Rate")) + ",72,82,55,1)");
}

void GestioniTest::Rispondi(int risultato, const QString& digitato)
{
    // The handler runs later, when the dialog opens, so it captures the result and the text by
    // value.
    support::Answer(
        [this, risultato, digitato](vcl::TModalCall& call) {
            Domande.push_back(call.Text.toStdString());
            // A plain question has nothing to type into, so the text matters for an input box
            // alone.
            if (call.Kind == QStringLiteral("InputBox"))
                call.Value = digitato;
            return risultato;
        },
        "domanda");
}

void GestioniTest::Messaggio()
{
    // Messages go into Messaggi and not into Domande, so a test can count its questions without
    // them.
    contesto::test::RispondiMessaggio(Messaggi);
}

// Domande receives the picker's caption here, where Rispondi records the text of the question.
void GestioniTest::Scegli(const std::vector<std::string>& testi)
{
    support::Answer(
        [this, testi](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            Domande.push_back(call.Caption.toStdString());
            if (form == nullptr) {
                // Another dialog in the picker's place means the answers are out of step: the test
                // fails, and the cancel lets the modal call return.
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString() << " " << call.Text.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            if (testi.empty())
                return static_cast<int>(vcl::mrCancel);
            for (const std::string& testo : testi) {
                bool trovata = false;
                // The loop goes on after a match: a multiple picker gets all matching rows ticked,
                // while in a single one the last match stays selected. A text shared by two rows
                // is therefore too short for a single picker.
                for (int riga = 0; riga < form->Elencate(); ++riga)
                    if (form->TestoElencata(riga).contains(QString::fromUtf8(testo.c_str()))) {
                        if (form->bMultipla)
                            form->Spunta(riga, true);
                        else
                            form->Seleziona(riga);
                        trovata = true;
                    }
                // The failure does not stop the handler, so the picker is still confirmed and the
                // form under test can go on.
                if (!trovata)
                    ADD_FAILURE() << "nessuna riga con " << testo;
            }
            form->cmdTlbConfermaClick();
            // A confirmation that leaves the modal result at 0 counts as OK.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
        },
        "scelta");
}

// Tables are found by their idGestione column, so a new table with that column is counted without
// a change here. The total is meant to be compared with zero: an instalment has idGestione and a
// due date, so it can count twice.
long long GestioniTest::RigheDellaGestione(int id)
{
    const std::string chiave = std::to_string(id);
    vornbase::clsCStrings tabelle;
    sqlEngine->GetTableList(tabelle, false);
    // Rimaste describes the latest call alone, and the two sums added at the end do not go into
    // it.
    Rimaste.clear();
    long long righe = 0;
    for (int i = 0; i < tabelle.Count(); ++i) {
        const std::string tabella = tabelle.GetValue(i).ToStdString();
        // The column check comes first because the count would fail on a table without idGestione.
        if (!Vista(tabella) && FieldExistsInTable(tabella, "idGestione")) {
            const long long n = Int("select count(*) from " + tabella + " where idGestione=" + chiave);
            if (n != 0)
                Rimaste.push_back(tabella + ":" + std::to_string(n));
            righe += n;
        }
    }
    // Derived amounts and instalments are reached through their entry or due date, so these sums
    // find them while that parent row exists.
    return righe +
           Int("select count(*) from ImportiDerivati where idMovimento in(select idMovimento from Movimenti where "
               "idGestione=" + chiave + ")") +
           Int("select count(*) from RateTotali where idRata in(select idRata from Rate where idGestione=" + chiave +
               ")");
}

// Works as RigheDellaGestione does, but by idEsercizio; entries and due dates are added through
// the accounts of the year.
long long GestioniTest::RigheDellEsercizio(int id)
{
    const std::string chiave = std::to_string(id);
    vornbase::clsCStrings tabelle;
    sqlEngine->GetTableList(tabelle, false);
    Rimaste.clear();
    long long righe = 0;
    for (int i = 0; i < tabelle.Count(); ++i) {
        const std::string tabella = tabelle.GetValue(i).ToStdString();
        if (!Vista(tabella) && FieldExistsInTable(tabella, "idEsercizio")) {
            const long long n = Int("select count(*) from " + tabella + " where idEsercizio=" + chiave);
            if (n != 0)
                Rimaste.push_back(tabella + ":" + std::to_string(n));
            righe += n;
        }
    }
    return righe +
           Int("select count(*) from Movimenti where idGestione in(select idGestione from Gestioni where "
               "idEsercizio=" + chiave + ")") +
           Int("select count(*) from Rate where idGestione in(select idGestione from Gestioni where idEsercizio=" +
               chiave + ")");
}

void GestioniTest::RifiutaCancellazioni(const std::string& tabella)
{
    Rifiuta("delete", tabella);
}

// The trigger and the function have fixed names, so one refusal can stand at a time: a second call
// before PermettiCancellazioni fails on the create. The trigger fires per row, so a statement that
// touches no row still passes.
void GestioniTest::Rifiuta(const std::string& operazione, const std::string& tabella)
{
    if (IsPostgres()) {
        // PostgreSQL wants the trigger's body in a function of its own, which therefore has to
        // exist before the trigger.
        Exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ "
             "language plpgsql");
        Exec("create trigger rifiuta before " + operazione + " on " + tabella +
             " for each row execute function rifiuta()");
    } else {
        // In SQLite the abort undoes the failing statement and leaves an open transaction open,
        // while the PostgreSQL exception spoils the whole transaction until a rollback.
        sqlEngine->GetConnection()->Execute("create trigger rifiuta before " + operazione + " on " + tabella +
                                            " begin select raise(abort,'rifiutato'); end");
    }
}

// Lifts a refused insert as well, since the trigger has the same name for both operations.
void GestioniTest::PermettiCancellazioni(const std::string& tabella)
{
    if (IsPostgres()) {
        // The trigger goes first: PostgreSQL does not drop a function that a trigger still uses.
        Exec("drop trigger rifiuta on " + tabella);
        Exec("drop function rifiuta()");
    } else {
        // SQLite finds the trigger by name alone, so the table is not needed here.
        sqlEngine->GetConnection()->Execute("drop trigger rifiuta");
    }
}

}  // namespace gestioni::test
