/*
 * Tests the selection form, first driven directly and then through the pickers that open it, from
 * fixed code lists to the records of an archive. A picker is modal, so a test queues its answer
 * with Rispondi before the call; while the form is open that answer notes the title and rows in a
 * Visto and plays the user's clicks. The test then checks the value returned, the list of ids and
 * the state of the record. The global engine and the ids in Gestione are shared state, which the
 * archive fixture sets before each test. The archive tests run on SQLite and on PostgreSQL with
 * the same expected rows.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/QtText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/archive/fisco/clsFisco.h"

#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::test {
namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;
using vornbase::clsString;

// What the picker showed: its caption and the texts listed when it opened.
struct Visto {
    std::string Titolo;
    // In the order listed, so an index here is the row number that Seleziona and Spunta take while
    // no filter is set.
    std::vector<std::string> Righe;
};

// Answers the next picker: records what it lists, then lets the action act on it as the user would.
void Rispondi(Visto& visto, std::function<void(TfrmFormScelta&)> azione)
{
    // The answer runs later, inside the picker call: visto is held by reference and must still
    // exist then, while the action is copied.
    support::Answer(
        [&visto, azione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // Another window in the picker's place fails the test, and the cancel lets the modal
            // call return so that the test can go on.
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il form di scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // Both members are filled before the action runs, so they show the form as it opened.
            // The rows are cleared first because one Visto often serves several pickers in a row.
            visto.Titolo = call.Caption.toStdString();
            visto.Righe.clear();
            for (int i = 0; i < form->Elencate(); ++i)
                visto.Righe.push_back(form->TestoElencata(i).toStdString());
            if (azione)
                azione(*form);
            // An action that clicked a closing button has left a result. One that only looked, or
            // an empty action, leaves 0, which is turned into a cancel so that the modal call has
            // an end.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

// Also passed to Rispondi as it is, to confirm with nothing ticked or selected by the test.
void Ok(TfrmFormScelta& form)
{
    support::Click(form.cmdTlbConferma);
}

void Esci(TfrmFormScelta& form)
{
    support::Click(form.cmdTlbAnnulla);
}

// Ticks the listed rows, then confirms.
std::function<void(TfrmFormScelta&)> Spunta(std::vector<int> righe)
{
    // The rows are copied into the action, which outlives this call. Ticks are set in the order
    // given, but the pickers answer in list order: {1, 0} on the chapter types gives 'U','E'.
    return [righe](TfrmFormScelta& form) {
        for (int riga : righe)
            form.Spunta(riga, true);
        Ok(form);
    };
}

std::function<void(TfrmFormScelta&)> SelezionaEConferma(int riga)
{
    // Selects without ticking. With no tick the form takes the selected row, so this is the way to
    // choose one entry in a single-choice picker.
    return [riga](TfrmFormScelta& form) {
        form.Seleziona(riga);
        Ok(form);
    };
}

// Answers are queued in the order the windows open: for a question raised from inside a picker,
// call this after Rispondi.
void RispondiMessaggio(int risultato)
{
    support::Answer([risultato](vcl::TModalCall&) { return risultato; }, "messaggio");
}

// The position of a text in the list becomes the id of its row in the form, 0 for the first, and
// that id stays with the text under a filter.
vornbase::clsStrings Voci(std::initializer_list<const char*> voci)
{
    vornbase::clsStrings elenco;
    for (const char* voce : voci)
        elenco.AddString(clsString(voce));
    return elenco;
}

// Reads the rows as they are listed now, after filters and exclusions, where a Visto keeps those
// of the opening.
std::vector<std::string> Testi(const TfrmFormScelta& form)
{
    std::vector<std::string> testi;
    for (int i = 0; i < form.Elencate(); ++i)
        testi.push_back(form.TestoElencata(i).toStdString());
    return testi;
}

using Righe = std::vector<std::string>;

TEST(FormSceltaTest, TheFilterListsAnyOrAllTextsAndKeptRowsStayCheckedUnderAnyFilter)
{
    TfrmFormScelta form;
    // The answer is the number of rows. The flag true allows several ticks, which also shows the
    // button cmdTlbTutti, and -1 ticks no row beforehand.
    ASSERT_EQ(form.PreparaElenco(Voci({"Rossi Mario", "Bianchi Anna", "Verdi Mario Anna", "Neri"}),
                                 clsString("Persone"), true, -1),
              4);
    EXPECT_EQ(form.Caption().toStdString(), "Persone");
    EXPECT_FALSE(form.cmdTlbTutti->isHidden());
    support::Type(form.txtFind1, "MARIO");
    EXPECT_EQ(Testi(form), (Righe{"Rossi Mario", "Verdi Mario Anna"}));
    // The two boxes are joined by "or" until ckAnd is clicked: "mario" or "anna" lists the first
    // three texts, both together only "Verdi Mario Anna".
    support::Type(form.txtFind2, "anna");
    EXPECT_EQ(Testi(form), (Righe{"Rossi Mario", "Bianchi Anna", "Verdi Mario Anna"}));
    support::Click(form.ckAnd);
    EXPECT_EQ(Testi(form), (Righe{"Verdi Mario Anna"}));

    // "Neri" kept with "salva" stays listed and checked under a filter that excludes everything else.
    form.txtFind1->SetText(QString());
    form.txtFind2->SetText(QString());
    // Spunta and Spuntata take the row as listed at that moment. "Neri" is row 3 with the boxes
    // empty and row 0 once the filter leaves it alone, so the two calls speak of the same entry.
    form.Spunta(3, true);
    support::Click(form.cmdTlbSalva);
    form.txtFind1->SetText(QStringLiteral("nessuno ha questo testo"));
    ASSERT_EQ(Testi(form), (Righe{"Neri"}));
    EXPECT_TRUE(form.Spuntata(0));

    // An excluded row is never listed again.
    form.txtFind1->SetText(QString());
    // The exclusion takes the ticked rows. "Neri" is unticked first so that only row 1, "Bianchi
    // Anna", goes.
    form.Spunta(3, false);
    form.Spunta(1, true);
    support::Click(form.tlbEscludi);
    EXPECT_EQ(Testi(form), (Righe{"Rossi Mario", "Verdi Mario Anna", "Neri"}));
}

// Typed text finds its rows whatever the case of either, plain letters and accented alike.
TEST(FormSceltaTest, TheFilterFindsATextInAnyCaseWithOrWithoutAccents)
{
    TfrmFormScelta form;
    // The entries hold an accented letter as one byte, \xF2 for ò and \xC0 for À, while the
    // searched and the expected texts are UTF-8. A match therefore also shows that both sides
    // reach the same characters.
    ASSERT_EQ(form.PreparaElenco(Voci({"ZANARDI ADA", "Nicol\xF2 B\xC0RBERI", "Via Po [Z1]", "mail@x.it"}),
                                 clsString("Persone"), false, -1),
              4);
    // In ASCII, { stands 32 places after [ and the backtick 32 after @, the same distance as
    // between a and A. A filter that ignored case by dropping that one bit would find "[Z1]" for
    // "{z1}" and "@x" for "`x"; both searches must list nothing.
    const std::pair<const char*, Righe> casi[] = {
        {"zan", {"ZANARDI ADA"}},
        {"ADA", {"ZANARDI ADA"}},
        {"nicolò bàr", {"Nicolò BÀRBERI"}},
        {"NICOLÒ", {"Nicolò BÀRBERI"}},
        {"[z1]", {"Via Po [Z1]"}},
        {"{z1}", {}},
        {"`x", {}},
        {"@X.IT", {"mail@x.it"}},
    };
    for (const auto& [cerca, attese] : casi) {
        form.txtFind1->SetText(QString::fromUtf8(cerca));
        EXPECT_EQ(Testi(form), attese) << cerca;
    }
}

TEST(FormSceltaTest, SingleChoiceKeepsOneCheckAndOkTakesTheSelectedRowOrNothing)
{
    TfrmFormScelta form;
    form.PreparaElenco(Voci({"uno", "due", "tre"}), clsString("Scelta"), false, -1);
    EXPECT_TRUE(form.cmdTlbTutti->isHidden());
    // With a single choice the second tick takes the place of the first instead of joining it.
    form.Spunta(0, true);
    form.Spunta(2, true);
    EXPECT_FALSE(form.Spuntata(0));
    EXPECT_TRUE(form.Spuntata(2));

    // Preparing the form again drops the ticks left by the lines above. Without that, row 2 and
    // not the selected row 1 would be taken.
    form.PreparaElenco(Voci({"uno", "due", "tre"}), clsString("Scelta"), false, -1);
    form.Seleziona(1);
    form.RaccogliScelta();
    EXPECT_EQ(form.Scelti, std::vector<int>{1});
    EXPECT_TRUE(form.bConfermato);

    form.PreparaElenco(Voci({"uno", "due", "tre"}), clsString("Scelta"), false, -1);
    // -1 selects no row. With no tick either there is nothing to take, and the form counts as not
    // confirmed even though the choice was gathered.
    form.Seleziona(-1);
    form.RaccogliScelta();
    EXPECT_TRUE(form.Scelti.empty());
    EXPECT_FALSE(form.bConfermato);

    // Esc on the form leaves nothing chosen.
    form.PreparaElenco(Voci({"uno", "due"}), clsString("Scelta"), false, 1);
    // The last argument, 1, has ticked that row beforehand, so there is a choice for Esc to drop.
    EXPECT_TRUE(form.Spuntata(1));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the outcome can be checked at once, and the
    // event may live on the stack.
    QCoreApplication::sendEvent(&form, &esc);
    EXPECT_TRUE(form.Scelti.empty());
    EXPECT_FALSE(form.bConfermato);
}

TEST(FormSceltaTest, NavigationMovesTheSelectionAndEnterInAFindBoxConfirms)
{
    TfrmFormScelta form;
    form.PreparaElenco(Voci({"uno", "due", "tre"}), clsString("Scelta"), false, -1);
    support::Click(form.cmdTlbFine);
    EXPECT_EQ(form.Selezionata(), 2);
    // Already on the last row: moving forward stays on 2 and does not wrap round to the first.
    support::Click(form.cmdTlbAvanti);
    EXPECT_EQ(form.Selezionata(), 2);
    support::Click(form.cmdTlbIndietro);
    EXPECT_EQ(form.Selezionata(), 1);
    support::Click(form.cmdTlbInizio);
    EXPECT_EQ(form.Selezionata(), 0);
    form.ckListClick(1);
    EXPECT_EQ(form.lblId->Caption().toStdString(), "1: 1");

    support::Type(form.txtFind1, "tr");
    ASSERT_EQ(Testi(form), (Righe{"tre"}));
    // Under the filter "tre" is row 0, yet Scelti must hold 2, its id in the full list. Choices
    // are gathered as ids and not as rows.
    form.Seleziona(0);
    support::Key(form.txtFind1, Qt::Key_Return);
    EXPECT_EQ(form.Scelti, std::vector<int>{2});
    EXPECT_TRUE(form.bConfermato);
}

TEST(FormSceltaTest, TheSelectionFileHoldsTwoLinesAndADamagedOrMissingFileEmptiesBothLists)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    std::unique_ptr<clsEngineADO> engine = NewEngineADO("Provider=SQLite");
    // The global engine is replaced by one that dies with this test, so the old pointer is kept
    // here and put back on the last line. The setting Priv is kept in the same way.
    clsEngine* prima = sqlEngine;
    sqlEngine = engine.get();
    const clsString priv = Gestione.ReadSetting(clsString("Priv"), clsString());
    // Priv names the folder where the form keeps its selection file. The engine reads its settings
    // again afterwards, so that saving goes to the temporary folder.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), condavero::FromQtString(cartella.path() + "/")));
    engine->LoadSettings();

    TfrmFormScelta form;
    form.PreparaElenco(Voci({"a", "b", "c", "d"}), clsString("Scelta"), true, -1);
    form.Salvati = {1, 3};
    form.Esclusi = {2};
    ASSERT_TRUE(form.SalvaSelezione());
    // Opened without text mode, so the bytes compared are those on disk, line ends included. The
    // first line holds the kept ids and the second the excluded ones, both ending in a carriage
    // return and a line feed.
    QFile file(cartella.path() + "/selezione.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "1,3\r\n2\r\n");
    file.close();

    // Another picker applies the ids as they are.
    TfrmFormScelta altro;
    // The file holds ids and no texts, so it fits any list: 1 and 3 tick "x" and "z", and 2 hides
    // "y". With "y" gone, "z" moves up to row 2.
    altro.PreparaElenco(Voci({"w", "x", "y", "z"}), clsString("Altro"), true, -1);
    altro.RicaricaSelezione();
    EXPECT_EQ(Testi(altro), (Righe{"w", "x", "z"}));
    EXPECT_TRUE(altro.Spuntata(1));
    EXPECT_TRUE(altro.Spuntata(2));

    // In the first content only the id "x" is bad, and the second line could be read. Both lists
    // must be empty all the same: a file is applied whole or not at all.
    for (const char* contenuto : {"1,x\r\n2\r\n", "\x01\x02garbage"}) {
        // WriteOnly by itself truncates the file, so nothing of the longer earlier content stays
        // behind the new one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
        file.close();
        altro.RicaricaSelezione();
        EXPECT_TRUE(altro.Salvati.empty()) << contenuto;
        EXPECT_TRUE(altro.Esclusi.empty()) << contenuto;
        EXPECT_EQ(altro.Elencate(), 4);
    }
    file.remove();
    // The lists are empty after the loop, so an id is put back by hand to give the reload without
    // a file something to clear.
    altro.Salvati = {1};
    altro.RicaricaSelezione();
    EXPECT_TRUE(altro.Salvati.empty());
    EXPECT_EQ(altro.Elencate(), 4);

    EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), priv));
    sqlEngine = prima;
}

TEST(PickerTest, TheFirstEntryAndACancelBothAnswerZeroAndTheFlagTellsThemApart)
{
    Visto visto;
    bool scelto = false;
    Rispondi(visto, SelezionaEConferma(0));
    // A second variable carries the outcome because 0 is the position of "A4" as well as the
    // answer to a cancel.
    EXPECT_EQ(ScegliDaElenco(nullptr, clsString(), Voci({"A4", "A3"}), false, clsString("Formato"), nullptr, true, -1,
                             &scelto),
              0);
    EXPECT_TRUE(scelto);
    EXPECT_EQ(visto.Righe, (Righe{"A4", "A3"}));
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliDaElenco(nullptr, clsString(), Voci({"A4", "A3"}), false, clsString("Formato"), nullptr, true, -1,
                             &scelto),
              0);
    EXPECT_FALSE(scelto);
    // The global pointer to the form is null again once the picker has returned, after a cancel
    // too.
    EXPECT_EQ(frmFormScelta, nullptr);
}

TEST(PickerTest, TheTypedConfirmationAsksTheFinalQuestionOnlyForTheExactWord)
{
    const clsString parola("ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI");
    struct Caso {
        QString Scritto;
        bool Annulla;
        int Risposta;
        bool Atteso;
    };
    // The first three cases stop at the typed word: wrong case, a trailing blank, a box that is
    // cancelled although the right word was at hand. Risposta 0 marks them, and no answer to the
    // final question is queued for them. The other three type the word exactly and differ only in
    // that answer, of which IDYES alone confirms.
    const Caso casi[] = {
        {"elimina il conto e tutte le sue registrazioni", false, 0, false},
        {"ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI ", false, 0, false},
        {"ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI", true, 0, false},
        {"ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI", false, vcl::IDNO, false},
        {"ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI", false, vcl::IDCANCEL, false},
        {"ELIMINA IL CONTO E TUTTE LE SUE REGISTRAZIONI", false, vcl::IDYES, true},
    };
    for (const Caso& caso : casi) {
        std::string prompt;
        std::string domanda;
        // caso, prompt and domanda are taken by reference. That holds because
        // ConfermaCancellazione asks for both answers within this pass of the loop.
        support::Answer(
            [&caso, &prompt](vcl::TModalCall& call) {
                prompt = call.Text.toStdString();
                EXPECT_EQ(call.Caption.toStdString(), "CANCELLAZIONE DATI");
                EXPECT_EQ(call.Value.toStdString(), "ATTENZIONE!!!");
                if (caso.Annulla)
                    return call.Cancel;
                call.Value = caso.Scritto;
                return static_cast<int>(vcl::IDOK);
            },
            "parola");
        if (caso.Risposta != 0) {
            support::Answer(
                [&caso, &domanda](vcl::TModalCall& call) {
                    domanda = call.Text.toStdString();
                    return caso.Risposta;
                },
                "domanda");
        }
        EXPECT_EQ(ConfermaCancellazione(clsString("il conto"), clsString("Banca"), parola), caso.Atteso)
            << caso.Scritto.toStdString();
        // The first argument, "il conto", goes into this prompt and the second, "Banca", into the
        // final question. The word to type is the one the caller passed.
        EXPECT_EQ(prompt, "Per cancellare completamente il conto devi scrivere in maiuscolo: " + parola.ToStdString());
        if (caso.Risposta != 0) {
            EXPECT_EQ(domanda, "Sei proprio sicuro di voler CANCELLARE DEFINITIVAMENTE: Banca?");
        }
    }
}

// A list that fails while it is shown is said, and no caller can take it for a choice or for no choice: the core
// answers -1 with the list given emptied, the code-list pickers none.
TEST(PickerTest, AListThatFailsIsToldAndAnswersNoChoiceTheCallerCouldTake)
{
    // Each case turns its outcome into text, so that pickers answering a number, a text or a list
    // of ids fit in one table. Picker only names the case in a failure.
    const struct {
        const char* Picker;
        std::function<std::string()> Scegli;
        std::string Atteso;
    } casi[] = {
        {"il nucleo, con una lista",
         [] {
             // The list starts with one id and the flag starts true: "-1 0" can come out only if
             // the picker emptied the one and cleared the other.
             vornbase::clsCInts ids;
             ids.AddCopies(5, 1);
             bool scelto = true;
             const int posizione = ScegliDaElenco(nullptr, clsString(), Voci({"A4", "A3"}), false,
                                                  clsString("Formato"), &ids, true, -1, &scelto);
             return std::to_string(posizione) + " " + std::to_string(ids.Count()) + (scelto ? " scelto" : "");
         },
         "-1 0"},
        {"gli stati della gestione", [] { return std::to_string(ScegliTraStatiGestione(clsString("2025"))); }, "-1"},
        {"il nucleo su una query, con una lista",
         [] {
             // The same start with one id as above, for the core that reads its rows from a query.
             vornbase::clsCInts ids;
             ids.AddCopies(5, 1);
             const int id = ScegliDaQuery(nullptr, "select idConto,Nome from Conti", clsString("Nome"),
                                          clsString("idConto"), clsString(), clsString("Conto"), &ids);
             return std::to_string(id) + " " + std::to_string(ids.Count());
         },
         "-1 0"},
        {"un picker di record", [] { return std::to_string(ScegliTipoFornitore(nullptr, clsString())); }, "-1"},
        {"i tipi di capitolo", [] { return ScegliTipiCapitolo().ToStdString(); }, ""},
        {"i tipi di fascicolo", [] { return ScegliTipoFascicolo().ToStdString(); }, ""},
    };
    for (const auto& caso : casi) {
        const support::SceltaFallita fallita(0, false, true);
        // Declared inside the loop, so the text compared below is the one said for this case and
        // not one left by the case before.
        std::string detto;
        support::AnswerKeepingText(detto, "messaggio");
        EXPECT_EQ(caso.Scegli(), caso.Atteso) << caso.Picker;
        EXPECT_EQ(detto, "Si \xC3\xA8 verificato questo errore:\n\nelenco non disponibile") << caso.Picker;
        support::CheckModalAnswers();
    }

    // A list the operator may not use (said where it is refused) answers the same.
    const support::SceltaFallita rifiutata(0, true, true);
    vornbase::clsCInts ids;
    ids.AddCopies(5, 1);
    // No answer to a message is queued here, as the picker adds none of its own to a refusal. The
    // list is filled again before the second call so that each picker is seen to empty it.
    EXPECT_EQ(ScegliDaElenco(nullptr, clsString(), Voci({"A4", "A3"}), false, clsString("Formato"), &ids), -1);
    EXPECT_EQ(ids.Count(), 0);
    ids.AddCopies(5, 1);
    EXPECT_EQ(ScegliDaQuery(nullptr, "select idConto,Nome from Conti", clsString("Nome"), clsString("idConto"),
                            clsString(), clsString("Conto"), &ids),
              -1);
    EXPECT_EQ(ids.Count(), 0);
}

TEST(PickerTest, CodeListPickersNeverTakeACancelForTheFirstEntry)
{
    Visto visto;
    // Row 1 is ticked before row 0, and the answer still follows the list: U, then E. The codes
    // come quoted and separated by commas, the form an SQL "in" takes.
    Rispondi(visto, Spunta({1, 0}));
    EXPECT_EQ(ScegliTipiCapitolo().ToStdString(), "'U','E'");
    ASSERT_EQ(visto.Righe.size(), 15u);
    EXPECT_EQ(visto.Righe.front(), "U: Uscita (USCITE)");
    EXPECT_EQ(visto.Titolo, "Scegli il tipo di Capitolo");
    // Confirming with nothing ticked gives an empty text and not the code of the first row.
    Rispondi(visto, Ok);
    EXPECT_EQ(ScegliTipiCapitolo().ToStdString(), "");
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliTipiCapitolo().ToStdString(), "");

    Rispondi(visto, SelezionaEConferma(7));
    EXPECT_EQ(ScegliTraStatiGestione(clsString("2025")), 7);
    EXPECT_EQ(visto.Righe[7], "Gestione chiusa");
    EXPECT_EQ(visto.Titolo, "Scegli lo stato attuale della Gestione: 2025");
    Rispondi(visto, Esci);
    // Leaving answers 0, where a list that failed answers -1, so a caller can tell the two apart.
    EXPECT_EQ(ScegliTraStatiGestione(clsString("2025")), 0);

    // The answer is the letter that goes with the row and not its position: row 9 gives D, row 7
    // gives A and row 0 gives P.
    Rispondi(visto, SelezionaEConferma(9));
    EXPECT_EQ(ScegliTipoFascicolo().ToStdString(), "D");
    ASSERT_EQ(visto.Righe.size(), 10u);
    EXPECT_EQ(visto.Righe.back(), "PEC smtps");
    for (const std::string& riga : visto.Righe)
        EXPECT_FALSE(riga.empty());
    Rispondi(visto, SelezionaEConferma(7));
    EXPECT_EQ(ScegliTipoFascicolo().ToStdString(), "A");
    EXPECT_EQ(visto.Righe[7], "Archiviazione remota degli archivi");
    Rispondi(visto, SelezionaEConferma(0));
    EXPECT_EQ(ScegliTipoFascicolo().ToStdString(), "P");
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliTipoFascicolo().ToStdString(), "");
}

// Selects the row showing the text, then confirms; no row shows it: a failure, and the picker is left.
std::function<void(TfrmFormScelta&)> ScegliTesto(const QString& testo)
{
    // The text must match whole, province included, as the row shows it. The return after Ok keeps
    // the loop off a form that has been confirmed.
    return [testo](TfrmFormScelta& form) {
        for (int riga = 0; riga < form.Elencate(); ++riga) {
            if (form.TestoElencata(riga) == testo) {
                form.Seleziona(riga);
                Ok(form);
                return;
            }
        }
        ADD_FAILURE() << "nessuna riga " << testo.toStdString();
        Esci(form);
    };
}

TEST(PickerTest, TheMunicipalityPickerListsTheTableAndTellsTheFirstEntryFromACancel)
{
    Visto visto;
    // The number of row sets open on the shared archive is noted before the picker. Finding the
    // same number after a cancel shows that the picker closed what it had opened.
    const int aperte = ArchivioComuni().GetRowSetCount();
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliComune().ToStdString(), "");
    EXPECT_EQ(ArchivioComuni().GetRowSetCount(), aperte);
    EXPECT_EQ(visto.Titolo, "Seleziona il Comune");
    // Asserted and not just expected, because the next lines read rows 0 and 1.
    ASSERT_GT(visto.Righe.size(), 7800u);
    EXPECT_EQ(visto.Righe[0], "ACCIANO (AQ)");
    EXPECT_EQ(visto.Righe[1], "AIELLI (AQ)");

    Rispondi(visto, SelezionaEConferma(0));
    EXPECT_EQ(ScegliComune().ToStdString(), "A018");
    // The town is looked up by its text, as its row cannot be told from the alphabet: "AGLIÈ (TO)"
    // would fall between "ACCIANO" and "AIELLI", yet those two are rows 0 and 1. The name also
    // carries an apostrophe through the query and the row.
    Rispondi(visto, ScegliTesto(QStringLiteral("L'AQUILA (AQ)")));
    EXPECT_EQ(ScegliComune().ToStdString(), "A345");
    Rispondi(visto, ScegliTesto(QStringLiteral("AGLI\u00c8 (TO)")));
    EXPECT_EQ(ScegliComune().ToStdString(), "A074");
}

TEST(PickerTest, TheForeignStatePickerGivesTheNumericCodeAndZeroForACancel)
{
    Visto visto;
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliStatoEstero(), 0);
    EXPECT_EQ(visto.Titolo, "Seleziona lo Stato Estero");
    ASSERT_FALSE(visto.Righe.empty());
    EXPECT_EQ(visto.Righe[0], "ABU DHABI");
    Rispondi(visto, SelezionaEConferma(0));
    // The answer is the code held in the table and not the row: the first row gives 238, and
    // "AFGHANISTAN" gives 2.
    EXPECT_EQ(ScegliStatoEstero(), 238);
    Rispondi(visto, ScegliTesto(QStringLiteral("AFGHANISTAN")));
    EXPECT_EQ(ScegliStatoEstero(), 2);
}

TEST(PickerTest, AMunicipalityCodeTurnsIntoItsNameAndProvinceAndLeavesNoQueryOpen)
{
    struct Caso {
        const char* Codice;
        bool Trovato;
        const char* Comune;
        const char* Provincia;
    };
    const int aperte = ArchivioComuni().GetRowSetCount();
    // The codes with quotes must be handled as plain values. Pasted unescaped between quotes,
    // "A3'45" would break the SQL, and the last one would read '' or ''='' and match every row.
    for (const Caso& caso : {Caso{"A345", true, "L'AQUILA", "AQ"}, Caso{"A018", true, "ACCIANO", "AQ"},
                             Caso{"Z999", false, "", ""}, Caso{"A3'45", false, "", ""}, Caso{"", false, "", ""},
                             Caso{"' or ''='", false, "", ""}}) {
        // Both texts start with something in them, so that a code not found is seen to clear them
        // and not just to leave them alone.
        clsString comune("prima");
        clsString provincia("XX");
        EXPECT_EQ(CercaComune(clsString(caso.Codice), comune, provincia), caso.Trovato) << caso.Codice;
        EXPECT_EQ(comune.ToStdString(), caso.Comune) << caso.Codice;
        EXPECT_EQ(provincia.ToStdString(), caso.Provincia) << caso.Codice;
        // Checked for each code, found or not, because a row set left open on the not-found path
        // would be easy to overlook.
        EXPECT_EQ(ArchivioComuni().GetRowSetCount(), aperte) << caso.Codice;
    }
}

TEST(PickerTest, AListThatCannotBeReadFromAnArchiveSaysWhyAndListsNothing)
{
    const std::string fallita =
        "Si \xC3\xA8 verificato questo errore:\n\nImpossibile leggere l'elenco da scegliere: tabella sconosciuta: ";
    std::string detto;
    // An archive file without the table: no list is shown, the reason is said.
    ferrolo::clsArchivio archivio;
    // The reason is compared whole, down to the name of the table. The picker answers -1, which
    // differs from the 0 of a cancel.
    support::AnswerKeepingText(detto, "messaggio");
    EXPECT_EQ(ScegliCondominio(nullptr, nullptr, clsString(), &archivio, 0), -1);
    EXPECT_EQ(detto, fallita + "Condomini");

    // The municipalities' and foreign states' tables out of reach: the same, and no choice.
    ferrolo::clsFisco& fisco = ArchivioComuni();
    struct Caso {
        const char* Tabella;
        std::function<bool()> NessunaScelta;
    };
    // The two pickers say "no choice" in their own way, an empty code or 0, so each case brings
    // its own test for it.
    for (const Caso& caso : {Caso{"Comuni", [] { return ScegliComune().IsEmpty(); }},
                             Caso{"StatiEsteri", [] { return ScegliStatoEstero() == 0; }}}) {
        const clsString nome(caso.Tabella);
        const clsString altrove = nome + "Altrove";
        // The table is renamed and not dropped, as this archive is shared with the other tests and
        // must have its rows back. A rename that fails ends the test here, before there is
        // anything to undo.
        ASSERT_TRUE(fisco.RenameTable(nome, altrove)) << caso.Tabella;
        // The destructor gives the table its name back at the end of each pass. A guard does this
        // even if the pass is left early, and being declared after the rename it runs only when
        // there is a rename to undo.
        struct Rimetti {
            ferrolo::clsFisco& Fisco;
            clsString Da, A;
            ~Rimetti() { EXPECT_TRUE(Fisco.RenameTable(Da, A)); }
        } rimetti{fisco, altrove, nome};
        // Emptied so that the message of the case before cannot stand in for one that was not
        // shown.
        detto.clear();
        support::AnswerKeepingText(detto, "messaggio");
        EXPECT_TRUE(caso.NessunaScelta()) << caso.Tabella;
        EXPECT_EQ(detto, fallita + caso.Tabella);
    }
}

// The record pickers on the archive of the fixture, with a condominium of their own.
class PickerArchivioTest : public ArchivioTest {
protected:
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip in the base SetUp returns only from that method. Without this return the lines
        // below would go on to an archive that may not be there.
        if (IsSkipped())
            return;
        PreparaArchivio();
        connessione_ = std::make_unique<db::TADOConnection>(ConnectionString);
        connessione_->Open();
        Engine->SetConnection(connessione_.get());
        // Building 900 has two years. 910 is made the current one below, with management 920 and
        // chapters 930 and 931; 911 has 921 and 932, so a picker that does not keep to the context
        // shows rows too many. The single account, 940, lets a test see a lone row taken without
        // the form.
        for (const char* sql : {
                 "insert into Condomini(idCondominio,Nome) values(900,'Via Roma')",
                 "insert into Condomini(idCondominio,Nome) values(901,'Via Po')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(910,900,'2025')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(911,900,'2024')",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(920,900,910,'Ordinaria')",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(921,900,911,'Vecchia')",
                 "insert into Capitoli(idCapitolo,idEsercizio,Nome,Ordine) values(930,910,'Pulizia',1)",
                 "insert into Capitoli(idCapitolo,idEsercizio,Nome,Ordine) values(931,910,'Luce',2)",
                 "insert into Capitoli(idCapitolo,idEsercizio,Nome,Ordine) values(932,911,'Acqua',1)",
                 "insert into Conti(idConto,idCondominio,Nome) values(940,900,'Banca')",
             })
            Exec(sql);
        // The pickers read their limits from this global context. A test that passes 0 as the year
        // to ScegliCapitolo, for example, gets the chapters of 910.
        Gestione.idCondominio = 900;
        Gestione.idEsercizio = 910;
        Gestione.idGestione = 920;
    }
    void TearDown() override
    {
        // Detached first, since reset destroys the connection whose bare pointer the engine was
        // given.
        if (Engine)
            Engine->SetConnection(nullptr);
        connessione_.reset();
        ArchivioTest::TearDown();
    }

    std::unique_ptr<db::TDataSet> Query(const std::string& sql)
    {
        // The data set belongs to the caller. A failed query is recorded with the engine's last
        // error but does not stop the test, so the result can be null.
        std::unique_ptr<db::TDataSet> ds(DbQuery(sql, false));
        EXPECT_NE(ds, nullptr) << sql << ": " << sqlEngine->LastError();
        return ds;
    }

    std::unique_ptr<db::TADOConnection> connessione_;
};

TEST_P(PickerArchivioTest, TheCoreWritesTheChosenIdAndLeavesCancelsAndFailuresWithoutEffect)
{
    Exec("insert into MovCC(idMovCC,idCondominio,Importo) values(950,900,10)");
    std::unique_ptr<db::TDataSet> movcc = Query("select idMovCC,idConto,idCausale from MovCC where idMovCC=950");
    ASSERT_NE(movcc, nullptr);

    // One account: taken unseen, written into the record, which stays in edit.
    EXPECT_EQ(ScegliConto(movcc.get(), nullptr, clsString()), 940);
    EXPECT_EQ(GetFieldAsInt(movcc.get(), "idConto"), 940);
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsEdit);
    // Drops the edit, so the saved record still has no account and the next step starts from the
    // browse state.
    movcc->Cancel();

    // Without take-single-row the form shows that row current; confirming the id held still edits the record.
    const std::string conti = "select idConto,Nome,Saldo,IBAN from Conti where idCondominio=900 order by Nome";
    Visto visto;
    // -2 is neither a row nor the -1 of no selection, so finding 0 afterwards proves that the
    // action ran and read the form.
    int selezionata = -2;
    Rispondi(visto, [&selezionata](TfrmFormScelta& form) {
        selezionata = form.Selezionata();
        Ok(form);
    });
    // The first "idConto" is the column of the query that holds the id, the second the field of
    // the record that receives it. The false at the end turns off taking a lone row unseen.
    EXPECT_EQ(ScegliDaQuery(movcc.get(), conti, clsString("Nome,Saldo,IBAN"), clsString("idConto"), clsString("idConto"),
                            clsString("Conto"), nullptr, false),
              940);
    EXPECT_EQ(selezionata, 0);
    EXPECT_EQ(visto.Righe, (Righe{"Banca"}));
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsEdit);
    movcc->Cancel();

    // No rows: "ok" chooses nothing and writes nothing.
    Rispondi(visto, Ok);
    // A query without rows still opens the form, even where a lone row would be taken unseen, so
    // an answer has to be queued for it.
    EXPECT_EQ(ScegliDaQuery(movcc.get(), "select idConto,Nome from Conti where idCondominio=0", clsString("Nome"),
                            clsString("idConto"), clsString("idConto"), clsString("Conto")),
              0);
    EXPECT_TRUE(visto.Righe.empty());
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsBrowse);

    // "esci" with a list: 0, the list emptied, the data set untouched.
    Exec("insert into Conti(idConto,idCondominio,Nome) values(941,900,'Cassa')");
    // With "Cassa" there are two accounts, so from here on ScegliConto opens its form. The list
    // again starts with an id, to show that leaving empties it.
    vornbase::clsCInts scelti;
    scelti.AddCopies(5, 1);
    Rispondi(visto, [](TfrmFormScelta& form) {
        // A row is ticked before leaving: the tick must reach neither the list nor the record.
        form.Spunta(0, true);
        Esci(form);
    });
    EXPECT_EQ(ScegliConto(movcc.get(), &scelti, clsString()), 0);
    EXPECT_EQ(scelti.Count(), 0);
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsBrowse);

    // Several ticked: all in the list, the first in the field.
    Rispondi(visto, Spunta({0, 1}));
    // "Banca" comes before "Cassa", so ticking rows 0 and 1 gives "940,941", and 940, the first,
    // is both the answer and the value written. The text passed is added to the end of the title.
    EXPECT_EQ(ScegliConto(movcc.get(), &scelti, clsString("da saldare")), 940);
    EXPECT_EQ(visto.Titolo, "Scegli il Conto da saldare");
    EXPECT_EQ(scelti.GetText(clsString(",")).ToStdString(), "940,941");
    // Saves 940, so that the next step picks an id the field already holds.
    movcc->Post();

    // Confirming the id the field already holds still puts the record in edit.
    Rispondi(visto, SelezionaEConferma(0));
    EXPECT_EQ(ScegliConto(movcc.get(), nullptr, clsString()), 940);
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsEdit);
    movcc->Cancel();

    // "azzera": the field null, the answer 0, the list empty.
    Rispondi(visto, [](TfrmFormScelta& form) { support::Click(form.cmdTlbAzzera); });
    // Clearing asks for a confirmation while the picker is still open, so this answer is queued
    // after the picker's own.
    RispondiMessaggio(vcl::IDYES);
    EXPECT_EQ(ScegliConto(movcc.get(), &scelti, clsString()), 0);
    EXPECT_TRUE(movcc->FieldByName("idConto")->IsNull());
    EXPECT_EQ(scelti.Count(), 0);
    // Gives up the null just written; the saved record keeps 940.
    movcc->Cancel();

    // A failing SQL is said with the database's reason and answers -1: no empty list to confirm as no choice.
    std::string detto;
    support::AnswerKeepingText(detto, "messaggio");
    EXPECT_EQ(ScegliDaQuery(movcc.get(), "select idConto,Nome from NessunaTabella", clsString("Nome"),
                            clsString("idConto"), clsString("idConto"), clsString("Conto")),
              -1);
    const std::string fallita = "Si \xC3\xA8 verificato questo errore:\n\nImpossibile leggere l'elenco da scegliere: ";
    // rfind with position 0 can match only at the very start, so this reads "begins with". What
    // follows is the database's own text, which is not the same on both, hence the check on the
    // length alone.
    EXPECT_EQ(detto.rfind(fallita, 0), 0u) << detto;
    EXPECT_GT(detto.size(), fallita.size()) << "the database's reason follows";
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsBrowse);

    // A choice the record cannot take is said, not passed over as no choice (one row: taken without the list).
    support::AnswerKeepingText(detto, "messaggio");
    // The list starts with 941 while the query offers 940. An empty list at the end shows that
    // neither the old id nor the one that could not be written stays in it.
    vornbase::clsCInts presi;
    presi.AddCopies(941, 1);
    // The record has no field "Nessuno", so the failure comes after the lone row has been taken,
    // when its id is to be written.
    EXPECT_EQ(ScegliDaQuery(movcc.get(), "select idConto,Nome from Conti where idConto=940", clsString("Nome"),
                            clsString("idConto"), clsString("Nessuno"), clsString("Conto"), &presi),
              -1);
    EXPECT_EQ(detto.rfind("Si \xC3\xA8 verificato questo errore:\n\n", 0), 0u) << detto;
    // The list given holds no id of the choice that failed.
    EXPECT_EQ(presi.Count(), 0);
    movcc->Cancel();

    // The payment code of a slip id.
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliDaQuery(nullptr, "select idConto,1 as IDBOLLETTINO,Nome from Conti where idConto=940",
                            clsString("IDBOLLETTINO,Nome"), clsString("idConto"), clsString(), clsString("Bollettini"),
                            nullptr, false),
              0);
    clsString codice;
    // The column named IDBOLLETTINO is shown as a payment code and not as the 1 the query gives.
    // The expected text comes from the same conversion, which makes six characters out of (1, 5).
    codice.AssignBase36Code(1, 5);
    ASSERT_EQ(codice.Length(), 6);
    EXPECT_EQ(visto.Righe, (Righe{codice.ToStdString() + " | Banca"}));

    // Reading the list again when its query fails says so and keeps the rows shown.
    Exec("create table SceltaRiletta(idRiga integer,Nome varchar(20))");
    Exec("insert into SceltaRiletta(idRiga,Nome) values(1,'Prima')");
    Exec("insert into SceltaRiletta(idRiga,Nome) values(2,'Seconda')");
    std::vector<std::string> dopo;
    Rispondi(visto, [this, &dopo](TfrmFormScelta& form) {
        // The table goes away while the form is open: the first reading has succeeded, and the one
        // behind the button must fail. The answer to its message is therefore queued after the
        // picker's.
        Exec("drop table SceltaRiletta");
        support::Click(form.cmdTlbRileggi);
        // Read after the failed reload, since visto holds the rows of the opening and would not
        // show a list that had been lost.
        for (int riga = 0; riga < form.Elencate(); ++riga)
            dopo.push_back(form.TestoElencata(riga).toStdString());
        Esci(form);
    });
    support::AnswerKeepingText(detto, "messaggio");
    EXPECT_EQ(ScegliDaQuery(nullptr, "select idRiga,Nome from SceltaRiletta order by idRiga", clsString("Nome"),
                            clsString("idRiga"), clsString(), clsString("Righe")),
              0);
    EXPECT_EQ(detto.rfind(fallita, 0), 0u) << detto;
    EXPECT_EQ(dopo, (std::vector<std::string>{"Prima", "Seconda"}));
}

TEST_P(PickerArchivioTest, RecordPickersComposeTheirListsFromTheContextAndTypedIds)
{
    // Each table gets a row that must stay out or a link to follow: supplier 963 is of another
    // type, supplier 962 is tied to two buildings, and person 981 is tied to 980 as its master.
    for (const char* sql : {
             "insert into TipoFornitori(idTipoFornitore,Tipo) values(960,'Idraulico')",
             "insert into TipoFornitori(idTipoFornitore,Tipo) values(961,'Elettricista')",
             "insert into Fornitori(idFornitore,Ditta,idTipo,CF,Ordine) values(962,'Acqua srl',960,'X1',1)",
             "insert into Fornitori(idFornitore,Ditta,idTipo,CF,Ordine) values(963,'Luce spa',961,'X2',2)",
             "insert into Fornitori(idFornitore,Ditta,idTipo,PIVA,Ordine) values(964,'Tubi snc',960,'0123',3)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(900,962)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(901,962)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(970,900,'A1',1)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(971,900,'A2',2)",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(980,900,'Rossi')",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(981,900,'Bianchi')",
             "insert into CoPersone(idCondominio,idPersonaSlave,idPersonaMaster) values(900,981,980)",
             "insert into NoteBrevi(idNotaBreve,Testo) values(990,'Pagato in contanti')",
             "insert into NoteBrevi(idNotaBreve,Testo) values(991,'Da sollecitare')",
         })
        Exec(sql);

    Visto visto;
    Rispondi(visto, Esci);
    // Type 960 lets in 962 and 964 and leaves out 963. With true a supplier need not be tied to
    // the building: 964 has no row in FornitoriCondominio and is listed all the same.
    EXPECT_EQ(ScegliFornitore(nullptr, 960, nullptr, clsString(), true, nullptr, clsString("per il lavoro")), 0);
    EXPECT_EQ(visto.Titolo, "Scegli il Fornitore per il lavoro");
    EXPECT_EQ(visto.Righe, (Righe{"Acqua srl (Idraulico) CF: X1", "Tubi snc (Idraulico) PIVA: 0123"}));

    vornbase::clsCInts condomini;
    condomini.AddCopies(900, 1);
    condomini.AddCopies(901, 1);
    Rispondi(visto, Esci);
    // Only 962 is tied to a building, and to both of those given, so the two rows are one for each
    // tie. With a list of buildings the text passed last does not reach the title.
    EXPECT_EQ(ScegliFornitore(nullptr, 0, nullptr, clsString(), false, &condomini, clsString("ignorato")), 0);
    EXPECT_EQ(visto.Titolo, "Scegli il Fornitore");
    EXPECT_EQ(visto.Righe.size(), 2u);

    Exec("insert into Movimenti(idMovimento,Tipo,idGestione,idEsercizio) values(995,1,920,910)");
    std::unique_ptr<db::TDataSet> senzaPersona =
        Query("select idMovimento,idPersona,idUnita from Movimenti where idMovimento=995");
    Rispondi(visto, Esci);
    // The record has no person, so nothing narrows the list, and it shows the units of the
    // building.
    EXPECT_EQ(ScegliUnitaPerPersona(senzaPersona.get(), nullptr), 0);
    EXPECT_EQ(visto.Righe, (Righe{"A1", "A2"}));

    // 980 has no master and is matched alone; the blank after the number makes sure that it ends
    // there. 981 depends on 980 in CoPersone, so its units are searched under both ids. Person 0
    // gives no SQL at all.
    EXPECT_NE(SqlUnitaPersona(980, 0).find("Subentri.idProprietario=980 "), std::string::npos);
    EXPECT_NE(SqlUnitaPersona(981, 0).find("Subentri.idProprietario in(981,980)"), std::string::npos);
    EXPECT_EQ(SqlUnitaPersona(0, 0), "");

    // Only the chapters given, of the year: one is taken unseen.
    vornbase::clsCInts solo;
    solo.AddCopies(930, 1);
    solo.AddCopies(932, 1);
    // Of the two chapters given, 930 belongs to year 910 and drops out. 932 is left alone and
    // comes back with no answer queued.
    EXPECT_EQ(ScegliCapitolo(nullptr, nullptr, clsString(), false, 911, clsString(), &solo, 0), 932);
    solo.AddCopies(931, 1);
    Rispondi(visto, Esci);
    // Year 0 means the current one, 910: now 932 drops out, while 930 and 931 are listed by their
    // Ordine. The words after the separator stand for a chapter with no table.
    EXPECT_EQ(ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), &solo, 0), 0);
    EXPECT_EQ(visto.Righe, (Righe{"Pulizia | - senza tabella -", "Luce | - senza tabella -"}));
    solo.Clear(true, true);
    solo.AddCopies(931, 1);
    Rispondi(visto, Esci);
    // Only 931 is given, yet at least three rows come out: with true the list of ids does not
    // limit the picker. The count is a lower bound, because the archive may hold chapters of its
    // own.
    EXPECT_EQ(ScegliCapitolo(nullptr, nullptr, clsString(), true, 0, clsString(), &solo, 0), 0);
    EXPECT_GE(visto.Righe.size(), 3u);

    // The condition 1=0 gives a data set with its fields and no row. After a cancel it must still
    // be in browse, which shows that no record was begun.
    std::unique_ptr<db::TDataSet> movimento = Query("select idMovimento,NoteBrevi from Movimenti where 1=0");
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliNotaBreve(movimento.get()), 0);
    EXPECT_EQ(movimento->State(), db::TDataSetState::dsBrowse);
}

// In each record list one record has an order and the other none: the one without comes first on every database,
// whatever its name.
TEST_P(PickerArchivioTest, RecordPickersListARecordWithoutAnOrderFirst)
{
    for (const char* sql : {
             "update Esercizi set Ordine=1 where idEsercizio=911",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Ordine) values(922,900,910,'Acqua',1)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(970,900,'A1',1)",
             "insert into Unita(idUnita,idCondominio,Sigla) values(971,900,'B2')",
             "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(980,900,'Bianchi',1)",
             "insert into Persone(idPersona,idCondominio,Nominativo) values(981,900,'Rossi')",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Ordine) values(960,910,'Generale',1)",
             "insert into Tabelle(idTabella,idEsercizio,Nome) values(961,910,'Scale')",
             "insert into TipoFornitori(idTipoFornitore,Tipo) values(965,'Idraulico')",
             "insert into Fornitori(idFornitore,Ditta,idTipo,Ordine) values(966,'Acqua srl',965,1)",
             "insert into Fornitori(idFornitore,Ditta,idTipo) values(967,'Tubi snc',965)",
         })
        Exec(sql);
    struct Caso {
        const char* Elenco;
        std::function<int()> Scegli;
        Righe Attese;
    };
    // In each pair the name with an order also comes first in the alphabet ("Acqua" before
    // "Ordinaria", "A1" before "B2"), so a list sorted by name alone would fail. The databases
    // differ by themselves: in ascending order SQLite puts nulls first and PostgreSQL puts them
    // last.
    const Caso casi[] = {
        {"esercizi", [] { return ScegliEsercizio(nullptr, nullptr, clsString(), 0, nullptr); }, {"2025", "2024"}},
        {"gestioni", [] { return ScegliGestione(nullptr, nullptr, clsString(), 0, nullptr); }, {"Ordinaria", "Acqua"}},
        {"unita", [] { return ScegliUnita(nullptr, nullptr, clsString()); }, {"B2", "A1"}},
        {"persone", [] { return ScegliPersona(nullptr, nullptr, nullptr, clsString("Persona")); }, {"Rossi", "Bianchi"}},
        {"tabelle", [] { return ScegliTabella(nullptr, nullptr, clsString()); }, {"Scale", "Generale"}},
        {"fornitori", [] { return ScegliFornitore(nullptr, 965, nullptr, clsString(), true, nullptr, clsString()); },
         {"Tubi", "Acqua"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Elenco);
        Visto visto;
        Rispondi(visto, Esci);
        EXPECT_EQ(caso.Scegli(), 0);
        // Each row by its first word, the record's name.
        Righe nomi;
        // For a row without a blank find gives npos, and substr then takes the whole text, as with
        // "B2".
        for (const std::string& riga : visto.Righe)
            nomi.push_back(riga.substr(0, riga.find(' ')));
        EXPECT_EQ(nomi, caso.Attese);
    }
}

// What a row of a picker reads: amounts with their cents and a decimal comma, a causal's sign in words, no empty
// brackets or separators a missing value leaves behind.
TEST_P(PickerArchivioTest, RowsShowAmountsInItalianSignsInWordsAndNoEmptyPieces)
{
    // Set for this test's own connection and taken off at the end. The account rows below expect a
    // dot for thousands and a comma for cents, so a Saldo of 1234 reads "1.234,00".
    connessione_->OnFieldBound = FormatoImporto;
    // The causals are deleted before the three of this test go in, because the expected list is
    // complete and other causals would add rows to it.
    for (const char* sql : {
             "update Conti set Saldo=186.88,IBAN='IT60X0542811101000000123456' where idConto=940",
             "insert into Conti(idConto,idCondominio,Nome,Saldo) values(941,900,'Cassa contanti',-2.5)",
             "insert into Conti(idConto,idCondominio,Nome,Saldo) values(942,900,'Deposito',1234)",
             "delete from Causali",
             "insert into Causali(idCausale,Nome,Segno) values(945,'Versamento rata',1)",
             "insert into Causali(idCausale,Nome,Segno) values(946,'Pagamento Fattura',-1)",
             "insert into Causali(idCausale,Nome,Segno) values(944,'Interessi attivi',1)",
             "insert into Fornitori(idFornitore,Ditta,Ordine) values(947,'Idraulica Bianchi Srl',1)",
             "insert into TipoFornitori(idTipoFornitore,Tipo) values(949,'Professionisti')",
             "insert into Fornitori(idFornitore,Ditta,idTipo,CF,PIVA,Ordine) values(948,'Studio Verdi',949,'X9','0099',2)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(900,947)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(900,948)",
         })
        Exec(sql);
    struct Caso {
        std::function<void()> Scegli;
        Righe Attese;
    };
    // The causals come in order of name and not of id. Passing true keeps those with Segno 1, so
    // 946 drops out. Supplier 947 has no type and no codes and shows its bare name, while 948
    // shows all its pieces. The call sits inside the case with its own check, as the answer is 0
    // throughout.
    const Caso casi[] = {
        {[] { EXPECT_EQ(ScegliConto(nullptr, nullptr, clsString()), 0); },
         {"Banca | 186,88 | IT60X0542811101000000123456", "Cassa contanti | -2,50", "Deposito | 1.234,00"}},
        {[] { EXPECT_EQ(ScegliCausale(nullptr, nullptr, clsString(), false), 0); },
         {"Interessi attivi | Avere / Entrata (+)", "Pagamento Fattura | Dare / Uscita (-)",
          "Versamento rata | Avere / Entrata (+)"}},
        {[] { EXPECT_EQ(ScegliCausale(nullptr, nullptr, clsString(), true), 0); },
         {"Interessi attivi | Avere / Entrata (+)", "Versamento rata | Avere / Entrata (+)"}},
        {[] { EXPECT_EQ(ScegliFornitore(nullptr, 0, nullptr, clsString(), false, nullptr, clsString()), 0); },
         {"Idraulica Bianchi Srl", "Studio Verdi (Professionisti) CF: X9 PIVA: 0099"}},
        {[] { EXPECT_EQ(ScegliCapitolo(nullptr, nullptr, clsString(), false, 0, clsString(), nullptr, 0), 0); },
         {"Pulizia | - senza tabella -", "Luce | - senza tabella -"}},
    };
    for (const Caso& caso : casi) {
        Visto visto;
        Rispondi(visto, Esci);
        caso.Scegli();
        EXPECT_EQ(visto.Righe, caso.Attese) << visto.Titolo;
    }
    connessione_->OnFieldBound = nullptr;
}

// A row joins only the parts that hold something: a blank one leaves neither itself nor its separator.
TEST_P(PickerArchivioTest, ARowShowsThePartsThatHoldSomethingAndNoSeparatorOfTheOthers)
{
    // The blanks come in three kinds: null, an empty text and a text of blanks only. "Neri" has
    // all three and must show the name alone. Job 1051 has no end date, job 1052 no name, and MAV
    // row 1072 no person, so each lacks a different piece of its row.
    for (const char* sql : {
             "insert into Persone(idPersona,idCondominio,Nominativo,Residente,email,cellulare,telefono,Ordine) "
             "values(1040,900,'Rossi',1,'r@x.it','333','06',1)",
             "insert into Persone(idPersona,idCondominio,Nominativo,email,telefono,Ordine) "
             "values(1041,900,'Bianchi','','06',2)",
             "insert into Persone(idPersona,idCondominio,Nominativo,Residente,email,Ordine) "
             "values(1042,900,'Verdi',1,'v@x.it',3)",
             "insert into Persone(idPersona,idCondominio,Nominativo,email,cellulare,telefono,Ordine) "
             "values(1043,900,'Neri','  ','',' ',4)",
             "insert into Persone(idPersona,idCondominio,Nominativo,cellulare,Ordine) values(1044,900,'Gialli','333',5)",
             "insert into Lavori(idLavoro,idCondominio,Nome,Inizio,Fine) values(1050,900,'Tetto','2025-02-01',"
             "'2025-06-30')",
             "insert into Lavori(idLavoro,idCondominio,Nome,Inizio) values(1051,900,'Facciata','2025-03-01')",
             "insert into Lavori(idLavoro,idCondominio,Inizio,Fine) values(1052,900,'2025-04-01','2025-05-31')",
             "insert into Sezioni(idSezione,idCondominio,Sezione,Path,Ordine) values(1060,900,'Verbali','1060',1)",
             "insert into Sezioni(idSezione,idCondominio,idBase,Sezione,Path,Ordine) values(1061,900,1060,'2025',"
             "'1060/1061',1)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(1071,900,'B3',9)",
             "insert into RigheMAV(idRigaMAV,idGestione,idUnita,Importo,Scadenza,FrecciaCodice,FrecciaStringa) "
             "values(1072,920,1071,150,'2025-01-31','X','Y')",
         })
        Exec(sql);
    struct Caso {
        const char* Elenco;
        std::function<int()> Scegli;
        Righe Attese;
    };
    // The separator stands only between parts that are there: "Rossi" joins mail, mobile and phone
    // with dashes, "Bianchi" has just "06". A job without an end loses the dash, one without a
    // name the closing colon. Section 1061 has the path 1060/1061 and shows both names.
    const Caso casi[] = {
        {"persone", [] { return ScegliPersona(nullptr, nullptr, nullptr, clsString("Persone")); },
         {"Rossi <residente> r@x.it - 333 - 06", "Bianchi 06", "Verdi <residente> v@x.it", "Neri", "Gialli 333"}},
        {"lavori", [] { return ScegliLavoro(nullptr, nullptr, 900); },
         {"Via Roma : 01/02/2025-30/06/2025: Tetto", "Via Roma : 01/03/2025: Facciata", "Via Roma : 01/04/2025-31/05/2025"}},
        {"sezioni", [] { return ScegliSezione(nullptr); }, {"Verbali", "Verbali -> 2025"}},
        {"incassi", [] { return ScegliRigheMAVDaIncassare(nullptr, nullptr, clsString()); },
         {"150,00\u20ac 31/01/2025 B3 X Y"}},
    };
    for (const Caso& caso : casi) {
        Visto visto;
        Rispondi(visto, Esci);
        EXPECT_EQ(caso.Scegli(), 0) << caso.Elenco;
        EXPECT_EQ(visto.Righe, caso.Attese) << caso.Elenco;
    }
}

TEST(PickerTest, ARowLosesTheEmptyPiecesItsExpressionLeft)
{
    // A pair of brackets with nothing inside goes together with the blank or tab before it, and
    // separators left at the end go too. What holds a character stays: "Rata | 5 | -" keeps its
    // dash, and "( )" is not empty, as it holds a blank. A tab between words becomes a blank.
    const std::pair<const char*, const char*> casi[] = {
        {"Idraulica Bianchi Srl ()", "Idraulica Bianchi Srl"},
        {"Capitolo | Tabella | ", "Capitolo | Tabella"},
        {"Capitolo |  | ", "Capitolo"},
        {"Rossi <> mail", "Rossi mail"},
        {"Nome\tCognome", "Nome Cognome"},
        {"Rata | 5 | -", "Rata | 5 | -"},
        {"Caldaia (gas) | 12,00", "Caldaia (gas) | 12,00"},
        {"Via Po [] | 3", "Via Po | 3"},
        {"Scala {} | 3", "Scala | 3"},
        {"Rossi\t() | 5", "Rossi | 5"},
        {"Conto ( ) | <b>", "Conto ( ) | <b>"},
        {"", ""},
        {" | ", ""},
    };
    for (const auto& [composto, atteso] : casi)
        EXPECT_EQ(TestoRigaScelta(QString::fromUtf8(composto)).toStdString(), atteso) << composto;
}

// A query's row shows each value as read alone: a byte order mark opening a value is not shown, a value that is only
// that mark is blank.
TEST_P(PickerArchivioTest, AQueryRowShowsEachValueAsReadAlone)
{
    // 65279 is the byte order mark, U+FEFF, and the two databases have different names for the
    // function that makes a character from its number.
    const std::string bom = std::string(GetParam()) == "SQLite" ? "char(65279)" : "chr(65279)";
    // Row 1 opens "Rossi" with a mark and has a null after it. Row 2 has a value that is the mark
    // alone, which goes with its separator. Row 3 opens with two marks: one is dropped and the
    // other stays, written \xEF\xBB\xBF in the expected text. Sorting by the first column fixes
    // the order of the union.
    const std::string sql =
        "select 1 as idR," + bom + "||'Rossi' as A,null as B,'Nicol\xF2' as C union all "
        "select 2,'Verdi'," + bom + ",'Anna' union all "
        "select 3,''," + bom + "||" + bom + "||'x','y' order by 1";
    TfrmFormScelta form;
    ASSERT_EQ(form.PreparaQuery(sql, clsString("A,B,C"), clsString("idR"), clsString("Scelta"), false, false, 0,
                                nullptr),
              3);
    EXPECT_EQ(Testi(form), (Righe{"Rossi | Nicolò", "Verdi | Anna", "\xEF\xBB\xBFx | y"}));
    // The whole row is typed into the find box and is found, so the dropped mark is not left in
    // the text that the filter searches.
    form.txtFind1->SetText(QStringLiteral("ROSSI | NICOLÒ"));
    EXPECT_EQ(Testi(form), (Righe{"Rossi | Nicolò"}));
}

TEST_P(PickerArchivioTest, EntriesAndReceiptsReadTheSameOnEveryDatabase)
{
    // 1000 is a base entry of the current year, 1001 belongs to the other year and management, and
    // 1002 derives from 1000 and has Tipo 0.
    for (const char* sql : {
             "insert into Movimenti(idMovimento,Tipo,Numero,Derivato,Data,Importo,idCapitolo,idGestione,idEsercizio,"
             "bNonRipartire) values(1000,1,12,0,'2025-03-05',1234.50,930,920,910,0)",
             "insert into Movimenti(idMovimento,Tipo,Numero,Derivato,Data,Importo,idCapitolo,idGestione,idEsercizio,"
             "bNonRipartire) values(1001,1,13,0,'2024-03-05',10,932,921,911,0)",
             "insert into Movimenti(idMovimento,Tipo,Numero,Derivato,Data,Importo,idCapitolo,idGestione,idEsercizio,"
             "idMovimentoBase,bNonRipartire) values(1002,0,12,1,'2025-03-06',-0.5,930,920,910,1000,1)",
         })
        Exec(sql);
    Visto visto;
    Rispondi(visto, Esci);
    // Type 1 leaves out 1002. With year and management 0 the entries of both years are listed, the
    // older date first.
    EXPECT_EQ(ScegliMovimento(nullptr, nullptr, clsString(), 0, 0, 1, false, false, nullptr, 0), 0);
    // The blank-padded number and derived marker, the date, the amount with two decimals and the euro sign.
    EXPECT_EQ(visto.Righe,
              (Righe{"N.13   /0     del 05/03/2024 di 10,00 \u20ac: Acqua Vecchia 2024 - [0]",
                     "N.12   /0     del 05/03/2025 di 1234,50 \u20ac: Pulizia Ordinaria 2025 - [0]"}));
    EXPECT_EQ(visto.Titolo, "Scegli il Movimento ");

    // Year and account: only the account counts, and its one entry is taken unseen.
    EXPECT_EQ(ScegliMovimento(nullptr, nullptr, clsString(), 910, 921, 1, false, false, nullptr, 0), 1001);

    // A base entry lists its derived entries of any type.
    Exec("insert into Movimenti(idMovimento,Tipo,Numero,Derivato,Data,Importo,idCapitolo,idGestione,idEsercizio,"
         "idMovimentoBase,bNonRipartire) values(1003,1,12,2,'2025-03-07',1.5,931,920,910,1000,0)");
    vornbase::clsCInts scelti;
    Rispondi(visto, Spunta({1}));
    // The type passed is still 1, yet 1002 with Tipo 0 takes row 0, because the base 1000 alone
    // decides. Row 1 is therefore 1003.
    EXPECT_EQ(ScegliMovimento(nullptr, &scelti, clsString(), 0, 0, 1, false, false, nullptr, 1000), 1003);
    ASSERT_EQ(visto.Righe.size(), 2u);
    // The 37 characters end right after the amount. An amount below one keeps its sign and its
    // leading zero, as -0.5 reads "-0,50".
    EXPECT_EQ(visto.Righe[0].substr(0, 37), "N.12   /1     del 06/03/2025 di -0,50");
    EXPECT_EQ(visto.Righe[0].substr(visto.Righe[0].size() - 3), "[1]");
    EXPECT_EQ(scelti.GetText(clsString(",")).ToStdString(), "1003");

    for (const char* sql : {
             "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(1010,900,'Rossi',1)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(1011,900,'A1',1)",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1020,920,1010,1011,"
             "150,'2025-01-31')",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1021,920,1010,1011,"
             "0,'2025-02-28')",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1022,920,1010,1011,"
             "80,'2025-03-31')",
             "insert into Rate(idRata,idGestione,Data) values(1030,920,'2025-01-31')",
             "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(1031,920,1030,1010,"
             "1011,0)",
             "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(1032,920,1030,1010,"
             "1011,75.5)",
             "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
             "values(1,900,920,1010,1011,20,'2025-04-30')",
             "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
             "values(2,900,920,1010,1011,20,'2025-05-31')",
         })
        Exec(sql);
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliRigheMAVDaIncassare(nullptr, nullptr, clsString()), 0);
    // MAV row 1021 has amount 0 and is not offered. Instalments follow another rule: the one of 0
    // appears in the list checked next.
    EXPECT_EQ(visto.Righe, (Righe{"Rossi 150,00\u20ac 31/01/2025 A1", "Rossi 80,00\u20ac 31/03/2025 A1"}));
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliRateDaIncassare(nullptr, nullptr, clsString()), 0);
    EXPECT_EQ(visto.Righe, (Righe{"Rossi 0,00\u20ac 31/01/2025 A1", "Rossi 75,50\u20ac 31/01/2025 A1"}));
    Rispondi(visto, Esci);
    EXPECT_EQ(ScegliBollettiniDaIncassare(nullptr, nullptr, clsString("di aprile")), 0);
    clsString codice;
    // The row opens with the payment code of slip 1, so the expected text is built with the same
    // conversion and not written out.
    codice.AssignBase36Code(1, 5);
    ASSERT_EQ(visto.Righe.size(), 2u);
    EXPECT_EQ(visto.Righe[0], codice.ToStdString() + " | Rossi 20,00\u20ac 30/04/2025 A1 Ordinaria 2025");
    EXPECT_EQ(visto.Titolo, "Seleziona i bollettini da registrare di aprile");
}

// The three receipt pickers share one signature, so the same steps can run over them from a table.
// Nome only marks the case in a failure.
struct PickerIncassi {
    const char* Nome;
    // Takes the record to write into, which may be null, the list that receives the ids and the
    // text to add to the title, and answers the id chosen.
    int (*Scegli)(db::TDataSet*, vornbase::clsCInts*, const clsString&);
    std::string Titolo;
    // The id of the one row in the test data that is still to be registered, expected both as the
    // listed row and as the answer.
    int Offerto;
};

TEST_P(PickerArchivioTest, ReceiptPickersOfferOnlyWhatIsLeftToRegisterAndShowEvenOneRow)
{
    // Each table has one row to offer beside others that must stay out: 1032, 1022 and slip 2
    // already have an entry in idMovimento, 1033 and 1023 belong to management 921, 1021 has
    // amount 0, and slip 3 belongs to building 901.
    for (const char* sql : {
             "insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(1010,900,'Rossi',1)",
             "insert into Unita(idUnita,idCondominio,Sigla,Ordine) values(1011,900,'A1',1)",
             "insert into Rate(idRata,idGestione,Data) values(1030,920,'2025-01-31')",
             "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(1031,920,1030,1010,"
             "1011,75)",
             "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata,idMovimento) "
             "values(1032,920,1030,1010,1011,75,5)",
             "insert into RateTotali(idTotaleRata,idGestione,idRata,idPersona,idUnita,Rata) values(1033,921,1030,1010,"
             "1011,75)",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1020,920,1010,1011,"
             "150,'2025-01-31')",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1021,920,1010,1011,"
             "0,'2025-02-28')",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza,idMovimento) "
             "values(1022,920,1010,1011,80,'2025-03-31',5)",
             "insert into RigheMAV(idRigaMAV,idGestione,idPersona,idUnita,Importo,Scadenza) values(1023,921,1010,1011,"
             "10,'2025-03-31')",
             "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
             "values(1,900,920,1010,1011,20,'2025-04-30')",
             "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza,"
             "idMovimento) values(2,900,920,1010,1011,20,'2025-05-31',5)",
             "insert into Bollettini(idBollettino,idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) "
             "values(3,901,920,1010,1011,20,'2025-06-30')",
         })
        Exec(sql);
    // The slips title ends with a blank: the text to add is empty here, and the separating blank
    // stays.
    const std::vector<PickerIncassi> casi = {
        {"instalments", ScegliRateDaIncassare, "Seleziona gli incassi da registrare", 1031},
        {"MAV rows", ScegliRigheMAVDaIncassare, "Seleziona gli incassi da registrare", 1020},
        {"slips", ScegliBollettiniDaIncassare, "Seleziona i bollettini da registrare ", 1},
    };
    for (const PickerIncassi& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Visto visto;
        std::vector<int> elencati;
        vornbase::clsCInts scelti;
        // The one row left is shown, not taken unseen.
        Rispondi(visto, [&elencati](TfrmFormScelta& form) {
            // The ids are collected beside the texts in visto, because two receipts of the same
            // person, date and amount would read alike.
            for (int i = 0; i < form.Elencate(); ++i)
                elencati.push_back(form.IdElencata(i));
            form.Spunta(0, true);
            Ok(form);
        });
        EXPECT_EQ(caso.Scegli(nullptr, &scelti, clsString()), caso.Offerto);
        EXPECT_EQ(visto.Titolo, caso.Titolo);
        EXPECT_EQ(elencati, (std::vector<int>{caso.Offerto}));
        EXPECT_EQ(scelti.GetText(clsString(",")).ToStdString(), std::to_string(caso.Offerto));

        // scelti still holds the id of the first round, and a row is ticked again before leaving,
        // so an empty list shows that a cancel drops the old choice as well as the new one.
        Rispondi(visto, [](TfrmFormScelta& form) {
            form.Spunta(0, true);
            Esci(form);
        });
        EXPECT_EQ(caso.Scegli(nullptr, &scelti, clsString()), 0);
        EXPECT_EQ(scelti.Count(), 0);
    }
}

// The test on byte order marks compares its parameter with "SQLite" to choose the SQL function, so
// these names are more than labels.
INSTANTIATE_TEST_SUITE_P(Databases, PickerArchivioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace shell::test
