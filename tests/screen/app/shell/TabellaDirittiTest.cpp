// The main window's table of rights, row by row: under "R" a command is refused exactly when it writes, under "W"
// every command is allowed. The expected rows are written here once, from what each command does.
#include "screen/app/shell/DirittiComandi.h"
#include "screen/platform/vcl/ActnList.h"
#include "tests/screen/app/shell/FinestraDirittiTest.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// One expected row: the command's name, the keyword its right is looked up under, and whether it
// writes. Comando must be unique in the table, while Parola may repeat.
struct RigaDiritti {
    const char* Comando;
    // The keyword alone does not decide the outcome under reading: "Gestioni" serves both
    // EliminaGestione, which is refused, and actGestioni, which is allowed.
    const char* Parola;
    // Also selects how the reading test checks the row: true goes through EseguiComando, false
    // through ComandoConsentito.
    bool Scrive;
};

constexpr RigaDiritti kTabellaDiritti[] = {
    // Deletions, closings and new records.
    {"EliminaCondominio", "Condomini", true},
    {"EliminaEsercizio", "Esercizi", true},
    {"EliminaGestione", "Gestioni", true},
    {"NuovoCondominio", "CreazioneCondominio", true},
    {"ChiusuraGestione", "Gestioni", true},
    {"actApertura", "Apertura", true},
    {"actDuplicaGestione", "Gestioni", true},
    {"actEliminaTabella", "Tabelle", true},
    // Merges, copies and moves of records.
    {"actAccorpaCapitoli", "Capitoli", true},
    {"actAccorpaFornitori", "Fornitori", true},
    {"actAccorpaGruppi", "Gruppi", true},
    {"actAccorpaTabelle", "Tabelle", true},
    {"actCopiaCapitoli", "Capitoli", true},
    {"actCopiaMovimenti", "Movimenti", true},
    {"actCopiaMovimentiConsuntivoPreventivo", "Movimenti", true},
    {"actCopiaMovimentiPreventivoConsuntivo", "Movimenti", true},
    {"actCopiaRate", "Rate", true},
    {"actSpostaMovimenti", "Movimenti", true},
    {"actSostituisciPersona", "Persone", true},
    {"actCreaUnitaDaPersone", "Unita'", true},
    // Repairs and recalculations.
    {"actAggiornaContatoriCondominio", "Condomini", true},
    {"actCreaPagatoMovimenti", "Movimenti", true},
    {"actIgnoraMovimenti", "Movimenti", true},
    {"actRicalcolaPagato", "Ricalcolo", true},
    {"actRicalcolo", "Ricalcolo", true},
    {"actRinumeraProgressivi", "Rinumera", true},
    {"actRiordinaLetture", "Unita'", true},
    {"actVerificaFornitori", "Fornitori", true},
    {"cmdAggiornaUltimoSubentro", "Unita'", true},
    {"actEsitiMAV", "MAV", true},
    // The archive as a whole and the program's settings.
    {"Rebuild", "ManutenzioneArchivi", true},
    {"actArchiviazioneRemotaArchivi", "ManutenzioneArchivi", true},
    {"actBackup", "ManutenzioneArchivi", true},
    {"actEsportaTutti", "ManutenzioneArchivi", true},
    {"actInviaArchivi", "ManutenzioneArchivi", true},
    {"actPulisciArchivi", "ManutenzioneArchivi", true},
    {"actRestore", "ManutenzioneArchivi", true},
    {"actRicreaIndici", "ManutenzioneArchivi", true},
    {"actRiposizionaAllegati", "ManutenzioneArchivi", true},
    {"actImporta", "ImportaCondominio", true},
    {"actBackupFascicoli", "Fascicoli", true},
    {"actAggiorna", "Configurazione", true},
    {"actCartelleArchivi", "Configurazione", true},
    // Reading: lists, exports and comparisons that change nothing in the archive.
    {"actConfrontaArchivi", "ManutenzioneArchivi", false},
    {"actInterrogazioniSQL", "ManutenzioneArchivi", false},
    {"actCopiaCC", "ContiCorrenti", false},
    {"actEsporta", "Condomini", false},
    {"actEsercizi", "Esercizi", false},
    {"actGestioni", "Gestioni", false},
    {"actMovimentiConsuntivo", "Movimenti", false},
    {"actMovimentiPreventivo", "Movimenti", false},
};

// The opening of the refusal text; the tests append the keyword and a closing quote. For
// actRestore the whole message is: Non sei abilitato all'uso di "ManutenzioneArchivi".
constexpr const char* kNonAbilitato = "Non sei abilitato all'uso di \"";

class TabellaDirittiTest : public FinestraDirittiTest {
protected:
    // An operator holding the right under every keyword of the table.
    static void Operatore(const char* diritto)
    {
        // Rights outlive a single call, so they are cleared first; otherwise entries from an
        // earlier pass would mix with the new ones.
        Gestione.Rights.Clear();
        // "Note" is no keyword of the table, so this writing right stays the same whatever diritto
        // is and must not open any of the commands tested.
        Gestione.Rights.AddEntry(clsString("Note"), clsString("W"));
        // Shared keywords are added once per row, "Condomini" three times for example, but with
        // the same right each time, so the repeats do not contradict each other.
        for (const RigaDiritti& riga : kTabellaDiritti)
            Gestione.Rights.AddEntry(clsString(riga.Parola), clsString(diritto), true, true);
    }
};

// Compares in both directions. Equal counts, together with every expected command being found,
// leave no room for a duplicate or an extra row in the program's list, because the names in the
// expected table are all different.
TEST_F(TabellaDirittiTest, TheTableHoldsEveryRowOnceAndNothingElse)
{
    std::size_t numero = 0;
    const DirittoComando* diritti = ElencoDirittiComandi(numero);
    EXPECT_EQ(numero, std::size(kTabellaDiritti));
    // A differing count alone would not say which command is the extra one; this pass names it.
    for (std::size_t i = 0; i < numero; ++i) {
        bool attesa = false;
        for (const RigaDiritti& riga : kTabellaDiritti)
            attesa = attesa || std::strcmp(riga.Comando, diritti[i].Comando) == 0;
        EXPECT_TRUE(attesa) << diritti[i].Comando << " has a right no row here expects";
    }
    for (const RigaDiritti& riga : kTabellaDiritti) {
        const DirittoComando* diritto = CercaDirittoComando(riga.Comando);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(diritto, nullptr) << riga.Comando << " needs no right";
        EXPECT_STREQ(diritto->Parola, riga.Parola) << riga.Comando;
    }
}

// A writing command is driven from its action, enabled as a current context would enable it: the refusal comes
// before it does anything. A reading one is only asked, since running it needs the archive's tables.
TEST_F(TabellaDirittiTest, UnderReadingACommandIsRefusedExactlyWhenItWrites)
{
    // The lower-case letter has to give the same refusals and permissions as the upper-case one.
    for (const char* diritto : {"R", "r"}) {
        Operatore(diritto);
        for (const RigaDiritti& riga : kTabellaDiritti) {
            // Emptied for each command, so the count and the text checked below belong to this row
            // alone.
            Mostrati.clear();
            SCOPED_TRACE(std::string(riga.Comando) + " under \"" + diritto + "\"");
            if (riga.Scrive) {
                vcl::TAction* azione = finestra_->Azione(riga.Comando);
                ASSERT_NE(azione, nullptr) << riga.Comando;
                azione->setEnabled(true);
                try {
                    // True is expected even though the command is refused: the refusal shows in
                    // Mostrati, not in the return value.
                    EXPECT_TRUE(finestra_->EseguiComando(riga.Comando)) << riga.Comando;
                } catch (const std::exception& e) {
                    // An exception means the command got past the refusal. It is reported against
                    // its own row, and the loop goes on to the next one, skipping the message
                    // checks.
                    ADD_FAILURE() << riga.Comando << " writes and ran under reading: " << e.what();
                    continue;
                }
                // Exactly one message is required: none would mean no refusal, two that something
                // more was shown. ASSERT also protects the index on the next line.
                ASSERT_EQ(Mostrati.size(), 1u) << riga.Comando << " writes and was not refused under reading";
                EXPECT_EQ(Mostrati[0], kNonAbilitato + std::string(riga.Parola) + "\"") << riga.Comando;
            } else {
                EXPECT_TRUE(ComandoConsentito(riga.Comando)) << riga.Comando << " only reads and was refused";
                // Mostrati[0] is read only when the expectation fails, that is when the list has
                // an element, so an empty list is never indexed.
                EXPECT_TRUE(Mostrati.empty()) << riga.Comando << ": " << Mostrati[0];
            }
        }
    }
}

// Both halves ask ComandoConsentito and run no action, since a permitted writing command would go
// on to do its work. Scrive plays no part here: reading and writing rows are expected to behave
// alike.
TEST_F(TabellaDirittiTest, UnderWritingEveryCommandIsAllowedAndWithoutARightNone)
{
    Operatore("W");
    for (const RigaDiritti& riga : kTabellaDiritti) {
        Mostrati.clear();
        EXPECT_TRUE(ComandoConsentito(riga.Comando)) << riga.Comando << " refused under writing";
        EXPECT_TRUE(Mostrati.empty()) << riga.Comando << ": " << Mostrati[0];
    }
    // Operatore clears the rights again, so nothing granted for the first half carries over into
    // this one.
    Operatore("");
    for (const RigaDiritti& riga : kTabellaDiritti) {
        Mostrati.clear();
        EXPECT_FALSE(ComandoConsentito(riga.Comando)) << riga.Comando << " allowed without a right";
        ASSERT_EQ(Mostrati.size(), 1u) << riga.Comando;
        // A reading command is refused with the same wording as a writing one: actEsporta, for
        // example, names "Condomini".
        EXPECT_EQ(Mostrati[0], kNonAbilitato + std::string(riga.Parola) + "\"") << riga.Comando;
    }
}

}  // namespace
}  // namespace shell::test
