/*
 * Checks that the main window lets its archive commands through or refuses them according to
 * Gestione.Rights. A test gives the operator one right on all the keywords of the command table,
 * runs the commands by name on finestra_ and reads in Mostrati the texts that came up. Mostrati
 * adds up from one command to the next, so it is cleared before each. The last test runs nothing
 * and compares the tables with one another.
 */
#include "screen/app/shell/Comandi.h"
#include "screen/app/shell/DirittiComandi.h"
#include "screen/app/shell/Operatori.h"
#include "tests/screen/app/shell/FinestraDirittiTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace shell::test {
namespace {

using vornbase::clsString;

// The archive-wide commands of the main window and the keyword each is refused under.
struct ComandoArchivio {
    const char* Comando;
    const char* Parola;
};

// The expected keywords are written out here and not read from the program's table, so a command
// moved there to another keyword fails the refusal test.
constexpr ComandoArchivio kComandiArchivio[] = {
    {"actRestore", "ManutenzioneArchivi"},         {"actImporta", "ImportaCondominio"},
    {"actEsportaTutti", "ManutenzioneArchivi"},    {"actPulisciArchivi", "ManutenzioneArchivi"},
    {"actDuplicaGestione", "Gestioni"},            {"actRicreaIndici", "ManutenzioneArchivi"},
    {"actAccorpaFornitori", "Fornitori"},          {"actSostituisciPersona", "Persone"},
    {"actEliminaTabella", "Tabelle"},              {"actInviaArchivi", "ManutenzioneArchivi"},
    {"actBackup", "ManutenzioneArchivi"},          {"EliminaEsercizio", "Esercizi"},
    {"EliminaGestione", "Gestioni"},               {"EliminaCondominio", "Condomini"},
};

// Ends with the opening quote; keyword and closing quote are added to it, as in: Non sei abilitato
// all'uso di "Gestioni". On its own it serves as the prefix that no permitted command may show.
constexpr const char* kRifiuto = "Non sei abilitato all'uso di \"";

class DirittiComandiTest : public FinestraDirittiTest {
protected:
    // An operator whose every keyword of the table holds the right, and one other keyword so that the list exists.
    static void Operatore(const char* diritto)
    {
        // An empty list means that there are no operators and nothing is refused. The "Note" entry
        // keeps the list filled even when the right under test is the empty string.
        Gestione.Rights.Clear();
        Gestione.Rights.AddEntry(clsString("Note"), clsString("W"));
        std::size_t numero = 0;
        const DirittoComando* diritti = ElencoDirittiComandi(numero);
        for (std::size_t i = 0; i < numero; ++i)
            Gestione.Rights.AddEntry(clsString(diritti[i].Parola), clsString(diritto), true, true);
    }
};

TEST_F(DirittiComandiTest, AnOperatorWithoutTheRightOrWithReadingOnlyIsRefusedEveryArchiveCommand)
{
    for (const char* diritto : {"", "-", "R", "r"}) {
        Operatore(diritto);
        for (const ComandoArchivio& comando : kComandiArchivio) {
            Mostrati.clear();
            SCOPED_TRACE(std::string(comando.Comando) + " with \"" + diritto + "\"");
            finestra_->EseguiComando(comando.Comando);
            // Exactly one text: the refusal came up and the command showed nothing after it.
            // ASSERT also guards the access to the first element.
            ASSERT_EQ(Mostrati.size(), 1u);
            EXPECT_EQ(Mostrati[0], kRifiuto + std::string(comando.Parola) + "\"");
        }
    }
}

TEST_F(DirittiComandiTest, AnOperatorWithTheRightReachesEachCommandItself)
{
    // Writing counts in either case and also next to reading, and the asterisk stands for it too.
    for (const char* diritto : {"W", "w", "RW", "*"}) {
        Operatore(diritto);
        for (const ComandoArchivio& comando : kComandiArchivio) {
            Mostrati.clear();
            SCOPED_TRACE(std::string(comando.Comando) + " with \"" + diritto + "\"");
            finestra_->EseguiComando(comando.Comando);
            // Its own file dialog, question or notice comes up.
            ASSERT_FALSE(Mostrati.empty());
            // All the texts are looked at, not just the first, since a refusal could also follow a
            // command's own question.
            for (const std::string& chiamata : Mostrati)
                EXPECT_EQ(chiamata.rfind(kRifiuto, 0), std::string::npos) << chiamata;
        }
    }
    // Without operators every command runs.
    Gestione.Rights.Clear();
    Mostrati.clear();
    finestra_->EseguiComando("actRicreaIndici");
    ASSERT_FALSE(Mostrati.empty());
    EXPECT_EQ(Mostrati[0].rfind(kRifiuto, 0), std::string::npos) << Mostrati[0];
}

TEST_F(DirittiComandiTest, EveryLineOfTheTableNamesACommandOfTheMainWindowAndAKeywordOfTheOperatorsForm)
{
    std::size_t numero = 0;
    const DirittoComando* diritti = ElencoDirittiComandi(numero);
    const std::vector<const char*>& parole = ParoleChiaveOperatori();
    // Every row must name a command the window can find and a keyword the operators' form offers;
    // otherwise the right could not be applied or not be granted. strcmp compares the characters,
    // since equal keywords may lie at different addresses.
    for (std::size_t i = 0; i < numero; ++i) {
        EXPECT_NE(CercaComando(diritti[i].Comando), nullptr) << diritti[i].Comando;
        bool trovata = false;
        for (const char* parola : parole)
            trovata = trovata || std::strcmp(parola, diritti[i].Parola) == 0;
        EXPECT_TRUE(trovata) << diritti[i].Parola;
    }
    // The other direction: each archive command has a row, and the row asks for writing, which is
    // why "R" alone is refused above.
    for (const ComandoArchivio& comando : kComandiArchivio) {
        const DirittoComando* diritto = CercaDirittoComando(comando.Comando);
        ASSERT_NE(diritto, nullptr) << comando.Comando;
        EXPECT_TRUE(diritto->Scrive) << comando.Comando;
    }
}

}  // namespace
}  // namespace shell::test
