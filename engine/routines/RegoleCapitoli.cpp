/*
 * Applies the rules for Capitoli and Voci rows, renumbers chapters, instalments and readings, and
 * asks for the password that protects the tables. The Inizializza and Controlla functions change
 * the current row of the data set they are given and leave the posting to their caller, whereas
 * the renumbering functions write to the database with SQL. The current condominium, year and
 * account come from the shared Gestione object unless they are passed as arguments.
 * PrimoCarattereCampo and the letter tests near the end turn type fields into the single
 * characters on which the other rules branch. A rule that cannot accept a row raises, which stops
 * the operation in progress.
 */
#include "engine/routines/RegoleCapitoli.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Cancellazioni.h"
#include "engine/state/Operatori.h"
#include "engine/state/RegoleSql.h"
#include "engine/routines/Subentri.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/Progress.h"
#include "engine/common/Utilitiescomuni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/ports/Dialogs.h"

#include "engine/VornBase/clsString.h"

#include <cctype>
#include <cstring>
#include <memory>

using regole::Esegui;
using regole::Id;
using vornbase::clsString;

namespace {

// Holds the password the user agreed to keep, in memory only. ChiediPasswordTabelle checks it
// against the stored one at each use, so it stops working once the stored password changes.
clsString passwordSessione;

bool In(char c, const char* lettere)
{
    // strchr also finds the closing zero of the string, so without the first test an empty type
    // (0) would belong to every set of letters.
    return c != 0 && std::strchr(lettere, c) != nullptr;
}

int Domanda(const std::string& testo)
{
    return condavero::MostraMessageBox(testo, true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
}

void Stato(const std::string& testo)
{
    condavero::MostraAvanzamento(clsString(testo.c_str()));
}

}  // namespace

// Gives a new chapter defaults that already satisfy ControllaCapitolo: type U takes its last
// branch, which sets Segno to -1, and Competenza P yields the shares 1, 0, 0.
void InizializzaCapitolo(db::TDataSet* ds)
{
    SetFieldAsId(ds, "idGruppo",
                 SelectInt("select idGruppo from Gruppi where idCondominio=" + Id(Gestione.idCondominio) +
                           " and bPrincipale=" + sqlEngine->SqlTrue()));
    // Places the chapter last in the current year: with a highest Ordine of 12 it gets 13.
    SetFieldAsInt(ds, "Ordine",
                  SelectInt("select max(Ordine) from Capitoli where idEsercizio=" + Id(Gestione.idEsercizio)) + 1);
    SetFieldAsString(ds, "Tipo", "U");
    SetFieldAsString(ds, "Competenza", "P");
    SetFieldAsInt(ds, "ValPro", 1);
    SetFieldAsInt(ds, "ValAff", 0);
    SetFieldAsInt(ds, "ValUsu", 0);
    SetFieldAsInt(ds, "Segno", -1);
    SetFieldAsInt(ds, "SegnoVoce", 1);
    for (const auto& [campo, valore] :
         {std::pair{"bDettaglio", true}, std::pair{"bAutoPagato", false}, std::pair{"bStampaDaPagare", true},
          std::pair{"bModificato", true}, std::pair{"bNoPersona", false}, std::pair{"bImpostaNoRiparto", false},
          std::pair{"bStampaNeiBilanci", true}})
        SetFieldAsBool(ds, campo, valore);
    SetFieldAsInt(ds, "TipoSpese", 0);
}

// Normalises a chapter before it is stored. The steps depend on their order: the type is settled
// first, then it decides sign and Competenza, a personal table may override Competenza, and only
// the final Competenza decides the three shares.
void ControllaCapitolo(db::TDataSet* ds)
{
    // The lookups are made only for the exception they raise, before anything in the row has been
    // changed.
    for (const char* campo : {"ValPro", "ValAff", "ValUsu", "Segno"})
        ds->FieldByName(campo);
    clsString nome = GetFieldAsString(ds, "Nome");
    if (nome.IsEmpty()) {
        // Cancelling or answering with blanks does not stop the post: the chapter is named after
        // the count of chapters in the year, so with 4 present it becomes "Capitolo #5".
        nome = condavero::FromQtString(vcl::InputBox("Capitoli", "Nome del Capitolo?", QString())).Trim();
        if (nome.IsEmpty())
            nome = clsString("Capitolo #") +
                   std::to_string(SelectInt("select count(idCapitolo) from Capitoli where idEsercizio=" +
                                            Id(Gestione.idEsercizio)) +
                                  1)
                       .c_str();
        SetFieldAsClsString(ds, "Nome", nome);
    }
    const char tipoTabella =
        SelectChar("select Tipo from Tabelle where idTabella=" + Id(GetFieldAsInt(ds, "idTabella")));
    const int id = GetFieldAsInt(ds, "idCapitolo");
    // A chapter that has rows in CapitoliDerivati is of type D whatever the user entered. This
    // must come before the type is read below.
    if (id != 0 && SelectInt("select count(idCapitoloDerivato) from CapitoliDerivati where idCapitolo=" + Id(id)) > 0)
        SetFieldAsString(ds, "Tipo", "D");
    // A chapter cannot be placed under itself. The test on id keeps a new row, where both values
    // are 0, from being taken for such a case.
    if (id != 0 && GetFieldAsInt(ds, "idSottocontoDi") == id)
        ClearField(ds, "idSottocontoDi");
    SetFieldAsBool(ds, "bModificato", true);
    // Type, Competenza and the null state of Segno are captured here, after the correction to D
    // and before the branches overwrite the fields.
    const char tipo = PrimoCarattereCampo(ds, "Tipo");
    const char competenza = PrimoCarattereCampo(ds, "Competenza");
    const bool segnoNullo = IsFieldNull(ds, "Segno");
    if (tipo == 'E' || tipo == 'Z') {
        SetFieldAsInt(ds, "Segno", 1);
    }
    else if (tipo == 'D' || tipo == 'M') {
        // Types D, M and C keep a sign that was entered and get a default only when it is null;
        // the other branches impose theirs.
        if (segnoNullo)
            SetFieldAsInt(ds, "Segno", -1);
        // Type M accepts only I, while type D may also keep O. So M with O becomes I, but D with O
        // stays as it is.
        if (competenza != 'I' && !(tipo == 'D' && competenza == 'O'))
            SetFieldAsString(ds, "Competenza", "I");
        ClearField(ds, "idGruppo");
    }
    else if (tipo == 'C') {
        if (segnoNullo)
            SetFieldAsInt(ds, "Segno", 0);
        SetFieldAsString(ds, "Competenza", "I");
        ClearField(ds, "idGruppo");
        ClearField(ds, "idVoce");
    }
    else if (tipo == 'I') {
        SetFieldAsInt(ds, "Segno", -1);
        SetFieldAsString(ds, "Competenza", "O");
        ClearField(ds, "idGruppo");
    }
    else if (In(tipo, "AORSBPV")) {
        SetFieldAsInt(ds, "Segno", 1);
        SetFieldAsString(ds, "Competenza", "O");
        ClearField(ds, "idGruppo");
    }
    else {
        // Type U, an empty type and any letter not handled above end here: the sign is forced to
        // -1, but Competenza and idGruppo stay as entered.
        SetFieldAsInt(ds, "Segno", -1);
    }
    // Runs after the type branches so that the table prevails: a type U chapter entered with P on
    // a personal table becomes O and ends with all shares at 0.
    if (TipoTabellaPersonale(tipoTabella)) {
        SetFieldAsString(ds, "Competenza", "O");
        ClearField(ds, "idGruppo");
    }
    const auto quote = [ds](int pro, int aff, int usu) {
        SetFieldAsInt(ds, "ValPro", pro);
        SetFieldAsInt(ds, "ValAff", aff);
        SetFieldAsInt(ds, "ValUsu", usu);
    };
    // The field is read again because the branches above may have rewritten it; the local
    // competenza still holds the value from before.
    switch (PrimoCarattereCampo(ds, "Competenza")) {
    case 'P':
        quote(1, 0, 0);
        break;
    case 'A':
        quote(0, 1, 0);
        break;
    case 'U':
        quote(0, 0, 1);
        break;
    // With E the shares are left as entered, the only case that touches none of them.
    case 'E':
        break;
    case 'I':
        if (tipo != 'D' && tipo != 'M') {
            SetFieldAsString(ds, "Competenza", "P");
            SetFieldAsInt(ds, "ValPro", 1);
        }
        SetFieldAsInt(ds, "ValAff", 0);
        SetFieldAsInt(ds, "ValUsu", 0);
        break;
    // Covers O as well as an empty or unknown Competenza: no group and no shares.
    default:
        ClearField(ds, "idGruppo");
        quote(0, 0, 0);
    }
    // Types D, M and C can do without a table. For the others the user has to choose one, and a
    // negative result abandons the post.
    if (!In(tipo, "DMC") && GetFieldAsInt(ds, "idTabella") == 0 &&
        ScegliTabella(ds, nullptr, clsString(" per il Capitolo: ") + nome) < 0)
        db::Abort();
    // Skipped for a new chapter, which has no key to pass on yet.
    if (id != 0)
        AggiornaPagamenti(Gestione, 0, id);
}

// Clears the way for deleting a chapter. Only entries of the current account are counted and
// deleted; when there are none the function returns without asking and the deletion goes on.
void CancellaMovimentiCapitolo(db::TDataSet* ds)
{
    const std::string condizione =
        "idCapitolo=" + Id(GetFieldAsInt(ds, "idCapitolo")) + " and idGestione=" + Id(Gestione.idGestione);
    const int n = SelectInt("select count(idMovimento) from Movimenti where " + condizione);
    if (n == 0)
        return;
    // The second question appears only after a yes to the first. No and Cancel count alike, and
    // the refusal raises so that the chapter is kept too.
    if (Domanda("ATTENZIONE!!! Ci sono " + Id(n) + " Movimenti di questo Capitolo.\n\nLi vuoi CANCELLARE TUTTI?") !=
            vcl::IDYES ||
        Domanda("Sei proprio sicuro di voler ELIMINARE DEFINITIVAMENTE tutti i Movimenti di questo Capitolo?") !=
            vcl::IDYES)
        regole::Rifiuta("Come richiesto, non ho cancellato nulla");
    if (!CancellaMovimenti(condizione))
        regole::Rifiuta("Come richiesto, non ho cancellato nulla");
}

void CopiaLetturePreventivo(int idTabella)
{
    // The final readings are replaced whole or kept as they were.
    RunInTransaction(*sqlEngine, [idTabella] {
        // The old rows of Tipo 1 go first, since the copy would otherwise be added to them. A
        // result of 0 rows is a success and only a negative one a failure, so a table without
        // readings of Tipo 0 simply ends with none of Tipo 1.
        return EseguiSql("delete from Letture where idTabella=" + Id(idTabella) + " and Tipo=1") >= 0 &&
               EseguiSql("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select "
                         "Letture2.idEsercizio,Letture2.idTabella,Letture2.idUnita,1,Letture2.Lettura,"
                         "Letture2.Ordine from Letture as Letture2 where Letture2.idTabella=" +
                         Id(idTabella) + " and Letture2.Tipo=0") >= 0;
    });
}

// Adds the chapters through the shared tblCapitoli data set, not with SQL, and leaves it open and
// positioned on the last one added.
int CreaCapitoliTabellaPersonale(char tipoTabella, int idTabella)
{
    if (idTabella == 0 || damEsercizio == nullptr || damEsercizio->tblCapitoli == nullptr ||
        !TipoTabellaPersonale(tipoTabella))
        return 0;
    static constexpr const char* kNomi[][2] = {{"A", "Acconto Rate"},      {"E", "Spese personali"},
                                               {"I", "Interessi di Mora"}, {"O", "Acconto saldo"},
                                               {"R", "Versamento Rate"},   {"S", "Saldi esercizio precedente"}};
    // TipoTabellaPersonale accepts lower case too, while the names and the tests below compare
    // capitals.
    const char lettera = static_cast<char>(std::toupper(static_cast<unsigned char>(tipoTabella)));
    const char* nome = "";
    for (const auto& voce : kNomi)
        if (voce[0][0] == lettera)
            nome = voce[1];
    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    int primo = 0;
    // Posts one chapter and returns its key, which is read after Post because the row is stored
    // only then.
    const auto aggiungi = [capitoli, idTabella](const char* nomeCapitolo, char tipo) {
        capitoli->Append();
        SetFieldAsString(capitoli, "Nome", nomeCapitolo);
        SetFieldAsInt(capitoli, "idTabella", idTabella);
        SetFieldAsChar(capitoli, "Tipo", tipo);
        capitoli->Post();
        return GetFieldAsInt(capitoli, "idCapitolo");
    };
    // Both chapters of type R are created in one scope, so a failure on the second also removes
    // the first.
    if (!regole::Tenta([&] {
            if (!capitoli->Active())
                capitoli->Open();
            // Table type E becomes chapter type U because the letters differ in meaning:
            // ControllaCapitolo gives a chapter of type E the sign 1 and one of type U the sign
            // -1. The other letters pass unchanged.
            primo = aggiungi(nome, lettera == 'E' ? 'U' : lettera);
            if (lettera == 'R')
                aggiungi("Versamento Unico Rate", 'V');
        })) {
        // The scope undid every chapter of the table.
        primo = 0;
        // Drops a row left half entered by the failure, so that the shared data set is not stuck
        // in insert mode.
        if (capitoli->Active())
            capitoli->Cancel();
    }
    return primo;
}

// Numbers the chapters of the year from 1 without gaps, following their paths.
void RiordinaCapitoli(int idEsercizio)
{
    db::TDataSet* capitoli = damEsercizio != nullptr ? damEsercizio->tblCapitoli : nullptr;
    // The data set is closed while its rows are changed by SQL and opened again at the end, so
    // that it shows the new order.
    if (capitoli != nullptr)
        capitoli->Close();
    // The paths have to be current before the query below sorts by them.
    AggiornaPercorsiCapitoli(idEsercizio);
    // Each "is not null" test sorts before its column and puts the nulls first, without relying on
    // where the database would place them. The final idCapitolo settles ties, so repeated runs
    // give the same order.
    const std::vector<int> ordine = regole::LeggiIds("select idCapitolo,CapPath,Ordine,Nome,idCapitolo from Capitoli "
                                                     "where idEsercizio=" +
                                                     Id(idEsercizio) + " order by (CapPath is not null)," +
                                                     sqlEngine->SqlBinaryOrder("CapPath") +
                                                     ",(Ordine is not null),Ordine,(Nome is not null),Nome,idCapitolo");
    for (std::size_t i = 0; i < ordine.size(); ++i)
        EsitoObbligato(EseguiSql("update Capitoli set Ordine=" + Id(static_cast<int>(i) + 1) +
                                 " where idCapitolo=" + Id(ordine[i])));
    if (capitoli != nullptr)
        capitoli->Open();
}

void RiordinaRate(int idGestione)
{
    Stato("Riordino le scadenze delle Rate: attendi!");
    // The numbers are collected first and written after the block has released the query, so no
    // row changes while it is being read.
    std::vector<std::pair<int, int>> numeri;
    {
        // Sorting by account first keeps the rows of an account together, which the restart of the
        // counter relies on.
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select idRata,idGestione,Data from Rate" +
                (idGestione != 0 ? " where idGestione=" + Id(idGestione) : std::string()) + " order by idGestione,Data",
            true));
        // Starts at a value no account is expected to have, so the first row begins a new count.
        // Rows of accounts 3, 3, 5 get the numbers 1, 2, 1.
        int gestione = -1;
        int contatore = 0;
        for (; righe != nullptr && !righe->Eof(); righe->Next()) {
            const int g = GetFieldAsInt(righe.get(), "idGestione");
            if (g != gestione)
                contatore = 1;
            gestione = g;
            // A row without a key cannot be updated, but it still uses up a number.
            if (const int rata = GetFieldAsInt(righe.get(), "idRata"); rata != 0)
                numeri.push_back({rata, contatore});
            ++contatore;
        }
    }
    // The first refused update raises with the database's text and the remaining rows are not
    // attempted.
    for (const auto& [rata, numero] : numeri)
        if (!Esegui("update Rate set NumeroRata=" + Id(numero) + " where idRata=" + Id(rata)))
            throw db::EDatabaseError(sqlEngine->LastError());
    Stato("Ok");
}

// Works in two passes: first the reading rows of each table are brought up to date, then every
// reading and meter takes the Ordine of its unit. The second pass comes last so that rows added by
// the first are ordered as well.
int RiordinaLetture(int idCondominio, int idEsercizio, int idTabella, int tipo)
{
    // The same condition is appended to the query on Tabelle and to the updates of Letture and
    // Contatori; when empty, it leaves them limited by the year alone.
    const std::string filtro = idTabella >= 1 ? " and idTabella=" + Id(idTabella) : std::string();
    {
        std::unique_ptr<db::TDataSet> tabelle(DbQuery("select idTabella,Tipo,Nome,LetturaFissa from Tabelle where "
                                                      "idEsercizio=" +
                                                          Id(idEsercizio) + filtro + " order by Nome",
                                                      false));
        // The void() branch skips First when the query gave no data set, and the loop then does
        // not run.
        for (tabelle != nullptr ? tabelle->First() : void(); tabelle != nullptr && !tabelle->Eof(); tabelle->Next()) {
            const int tabella = GetFieldAsInt(tabelle.get(), "idTabella");
            if (tabella == 0)
                continue;
            Stato("Verifico: " + GetFieldAsString(tabelle.get(), "Nome").ToStdString());
            // The last two arguments are a range of types: -1 gives 0 to 1, while 1 gives 1 to 1.
            Gestione.AggiornaLettureTabella(tabella, tipo < 0 ? 0 : tipo, tipo < 0 ? 1 : tipo);
            // Follows the update of the rows so that the copy starts from the current readings.
            // Personal tables are left out even when LetturaFissa is set.
            if (GetFieldAsBool(tabelle.get(), "LetturaFissa") &&
                !TipoTabellaPersonale(PrimoCarattereCampo(tabelle.get(), "Tipo")))
                CopiaLetturePreventivo(tabella);
        }
    }
    // Two updates are prepared for each unit, so 10 units make 20 commands, and they run only
    // after the query on the units has been released.
    std::vector<std::string> comandi;
    {
        std::unique_ptr<db::TDataSet> unita(DbQuery("select idUnita,Ordine from Unita where Unita.idCondominio=" +
                                                        Id(idCondominio) + " order by (Ordine is not null),Ordine,idUnita",
                                                    true));
        for (; unita != nullptr && !unita->Eof(); unita->Next()) {
            const std::string ordine = Id(GetFieldAsInt(unita.get(), "Ordine"));
            Stato("Riordino: " + ordine);
            for (const char* tabella : {"Letture", "Contatori"})
                comandi.push_back(std::string("update ") + tabella + " set Ordine=" + ordine +
                                  " where idUnita=" + Id(GetFieldAsInt(unita.get(), "idUnita")) +
                                  " and idEsercizio=" + Id(idEsercizio) + filtro);
        }
    }
    Stato("Memorizzo l'ordine...");
    // Stopping at the first refusal ends the transaction as failed, so the readings are not left
    // partly in the new order.
    RunInTransaction(*sqlEngine, [&comandi] {
        for (const std::string& comando : comandi)
            if (!Esegui(comando))
                return false;
        return true;
    });
    Stato("Finito!");
    return 1;
}

// Defaults for a new item; with Segno -1 and Finale 0, ControllaVoce works out AttPass as -1.
void InizializzaVoce(db::TDataSet* ds)
{
    SetFieldAsInt(ds, "Iniziale", 0);
    SetFieldAsInt(ds, "Finale", 0);
    SetFieldAsString(ds, "Tipo", "A");
    SetFieldAsBool(ds, "Manuale", false);
    SetFieldAsInt(ds, "Segno", -1);
    SetFieldAsBool(ds, "Riporta", true);
    SetFieldAsBool(ds, "StampaSuStato", true);
}

void InizializzaVoceCE(db::TDataSet* ds)
{
    for (const char* campo : {"Ordine", "Ricavi", "Costi", "Entrate", "Uscite"})
        SetFieldAsInt(ds, campo, 0);
    SetFieldAsString(ds, "TipoVoceCE", "N");
}

// Keeps the link between an item and its account valid and derives AttPass. Only types F and O may
// have an account, and one account serves a single item per year.
void ControllaVoce(db::TDataSet* ds)
{
    const char tipo = PrimoCarattereCampo(ds, "Tipo");
    const int conto = GetFieldAsInt(ds, "idConto");
    if ((tipo == 'F' || tipo == 'O') && conto != 0) {
        // The item's own key is excluded, otherwise posting an unchanged item again would find
        // itself as the duplicate.
        const bool altra = SelectInt("select idVoce from Voci where idConto=" + Id(conto) +
                                     " and idVoce!=" + Id(GetFieldAsInt(ds, "idVoce")) +
                                     " and idEsercizio=" + Id(GetFieldAsInt(ds, "idEsercizio"))) != 0;
        // A link already taken, or to an account that does not exist, is removed and the user
        // told; the post itself is not refused.
        if (altra || SelectInt("select idConto from Conti where idConto=" + Id(conto)) == 0) {
            ClearField(ds, "idConto");
            if (auto* app = condavero::clsVCLApplication::Application())
                app->Speak(clsString("Hai gi\xE0 associato questo Conto ad un'altra Voce oppure il Conto non esiste!"),
                           true);
        }
        else {
            SetFieldAsBool(ds, "Manuale", false);
        }
    }
    else if (tipo != 'F' && tipo != 'O') {
        // Changing an item from F or O to another type thus drops its old account.
        ClearField(ds, "idConto");
    }
    const int segno = GetFieldAsInt(ds, "Segno");
    const int finale = GetFieldAsInt(ds, "Finale");
    // AttPass is 1 only when sign and final amount are both positive: 1 and 500 give 1, while -1
    // and 500, or 1 and -500, give -1. With a final amount of 0 it takes the value of Segno.
    SetFieldAsInt(ds, "AttPass", segno > 0 && finale > 0 ? 1 : (finale == 0 ? segno : -1));
}

bool AggiungiTabella(db::TDataSet* ds, const std::string& nome, char tipo, const std::string& um, bool fissa)
{
    try {
        if (!ds->Active())
            ds->Open();
        ds->Append();
        SetFieldAsString(ds, "Nome", nome);
        SetFieldAsChar(ds, "Tipo", tipo);
        SetFieldAsString(ds, "UM", um);
        // The code keeps the first 16 letters and digits of the name: "Scala A - 1" becomes
        // "ScalaA1". The cast is needed because isalnum is undefined for negative char values.
        std::string codice;
        for (char c : nome)
            if (std::isalnum(static_cast<unsigned char>(c)) && codice.size() < 16)
                codice += c;
        SetFieldAsString(ds, "Codice", codice);
        SetFieldAsBool(ds, "LetturaFissa", fissa);
        SetFieldAsInt(ds, "Larghezza", -1);
        ds->Post();
        return true;
    }
    catch (const std::exception&) {
        return false;
    }
}

char PrimoCarattereCampo(db::TDataSet* ds, const std::string& campo)
{
    // A missing data set, a closed one, a missing field and a null all give 0, so callers can
    // branch on the result without testing first.
    if (ds == nullptr || !ds->Active() || ds->FindField(campo) == nullptr || IsFieldNull(ds, campo))
        return 0;
    const clsString testo = GetFieldAsString(ds, campo);
    return testo.IsEmpty() ? 0 : testo.Text()[0];
}

bool TipoTabellaPersonale(char tipo)
{
    // Case is ignored. E is also in the set of TipoTabellaRipartizione, so the two tests do not
    // exclude each other.
    return In(static_cast<char>(std::toupper(static_cast<unsigned char>(tipo))), "ESRIAO");
}

bool TipoTabellaRipartizione(char tipo)
{
    return In(static_cast<char>(std::toupper(static_cast<unsigned char>(tipo))), "MLEC");
}

std::string NomeTipoTabella(char tipo)
{
    static constexpr const char* kNomi[][2] = {
        {"M", "Millesimale"},           {"L", "Lettura"},           {"E", "Esclusiva"},
        {"S", "Saldi Esercizio Prec."}, {"A", "Acconto Rate"},      {"O", "Acconto saldo"},
        {"R", "Versamento Rate"},       {"I", "Interessi di Mora"}, {"C", "Calcolata"}};
    for (const auto& voce : kNomi)
        if (voce[0][0] == tipo)
            return voce[1];
    return std::string("???") + tipo;
}

std::string NomeCompetenza(char tipo)
{
    static constexpr const char* kNomi[][2] = {{"P", "Proprietario"}, {"A", "Affittuario"}, {"U", "Usufruttuario"},
                                               {"E", "Entrambi"},     {"O", "Personale"},   {"I", "Indefinita"}};
    for (const auto& voce : kNomi)
        if (voce[0][0] == tipo)
            return voce[1];
    return std::string("???") + tipo;
}

// Tries the cheapest answer first: no password set, then the remembered one, then a prompt. A
// wrong or empty entry returns false at once, with no second attempt.
bool ChiediPasswordTabelle()
{
    const clsString registrata = clsString(SelectString("select TabellePassword from Defaults").c_str()).Trim();
    if (registrata.IsEmpty())
        return true;
    // rfind from position 0 matches only at the very start, so this prefix alone decides whether
    // the stored text is treated as a hash or as clear text.
    const bool codificata = registrata.ToStdString().rfind("$pbkdf2", 0) == 0;
    const auto giusta = [&](const clsString& password) {
        if (!codificata)
            return password.Length() == registrata.Length() && password.Compare(registrata, false) == 0;
        bool riscrivere = false;
        return VerificaPasswordOperatore(registrata, clsString(), password, riscrivere);
    };
    // The remembered password goes through the same check as a typed one.
    if (!passwordSessione.IsEmpty() && giusta(passwordSessione))
        return true;
    const clsString digitata =
        condavero::FromQtString(vcl::InputBox(kNomeProdotto, "Inserire la password", QString(), true));
    if (digitata.IsEmpty() || !giusta(digitata))
        return false;
    if (!codificata)
        // A password kept in clear is stored as a salted hash from now on.
        EsitoTollerato(EseguiSql("update Defaults set TabellePassword=" +
                                 condavero::StringaSql(CodificaPasswordOperatore(clsString(), digitata).ToStdString())),
                       "ChiediPasswordTabelle");
    // Offered only after the password has proved right. Any answer but yes still grants this
    // operation, and the next one asks again.
    if (condavero::MostraMessageBox("Memorizzare la password per le operazioni di questa sessione di Condavero?", false,
                                    vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
        passwordSessione = digitata;
    return true;
}

// From here on ChiediPasswordTabelle has to prompt again, unless no password is set.
void DimenticaPasswordTabelle()
{
    passwordSessione = clsString();
}
