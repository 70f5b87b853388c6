// Messages, dialogs, waits and the status area in a program that shows no window: every showing passes the modal
// seam, and what needs a window does nothing.
#include "engine/common/Appunti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/clsVCLApplication.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsString.h"

#include "engine/ports/Dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// The call the next showing makes as it came, answered with `result` and, for a text, `value`.
struct Seen {
    vcl::TModalCall Call;
};

// The handler keeps a reference to `seen`, which must therefore outlive the showing it answers;
// `result` and `value` are copied into it.
void Expect(Seen& seen, int result, const QString& value = QString())
{
    support::Answer(
        [&seen, result, value](vcl::TModalCall& call) {
            // The copy is taken before the answer is written, so `seen.Call.Value` keeps what the
            // dialog proposed. The save dialog's test relies on this order to read movimenti.txt
            // there.
            seen.Call = call;
            // Only a null string means that no value is given; an empty one that is not null would
            // still replace the proposal.
            if (!value.isNull())
                call.Value = value;
            return result;
        },
        QStringLiteral("risposta"));
}

TEST(SenzaFinestre, AMessageTakesThePlainBoxCaptionedWithTheProgram)
{
    // A plain message answered with OK gives 1, whether or not it is an error. A question gives 1
    // for Yes and 0 for No; closing it with Cancel counts as No.
    const struct {
        bool errore;
        bool domanda;
        int risposta;
        int atteso;
    } rows[] = {
        {false, false, vcl::IDOK, 1},  {true, false, vcl::IDOK, 1},   {false, true, vcl::IDYES, 1},
        {false, true, vcl::IDNO, 0},   {true, true, vcl::IDCANCEL, 0},
    };
    for (const auto& row : rows) {
        // A fresh record for each row keeps a row that shows nothing from passing on the call of
        // the row before.
        Seen seen;
        Expect(seen, row.risposta);
        EXPECT_EQ(condavero::MostraMessaggio("Saldo non quadrato", row.errore, row.domanda), row.atteso)
            << row.errore << row.domanda;
        EXPECT_EQ(seen.Call.Kind, "MessageBox");
        EXPECT_EQ(seen.Call.Caption, "Condavero");
        EXPECT_EQ(seen.Call.Text, "Saldo non quadrato");
    }
}

TEST(SenzaFinestre, AnErrorIsShownInItalian)
{
    Seen seen;
    Expect(seen, vcl::IDOK);
    // The English text is recognised and rewritten, not just given a heading: the field
    // idCondominio is named to the user as 'Condominio', without its prefix.
    condavero::MostraEccezione(std::runtime_error("Field 'idCondominio' must have a value"));
    EXPECT_EQ(seen.Call.Text, QString::fromUtf8("Si è verificato questo errore:\n\ncampo 'Condominio' mancante"));
}

TEST(SenzaFinestre, TheApplicationsMessageIsCaptionedWithItsName)
{
    condavero::clsVCLApplication application("Condavero", std::string());
    Seen seen;
    Expect(seen, vcl::IDYES);
    EXPECT_TRUE(application.ShowMessage("Confermi la chiusura dell'esercizio?", false, true));
    EXPECT_EQ(seen.Call.Caption, "Condavero");
    support::AnswerWith(vcl::IDNO);
    EXPECT_FALSE(application.ShowMessage("Confermi?", false, true));
    EXPECT_EQ(application.Beep(), 0);
}

TEST(SenzaFinestre, TheInputBoxGivesTheAnswerOrTheProposal)
{
    Seen seen;
    Expect(seen, vcl::IDOK, QStringLiteral("via roma"));
    // The answer typed in small letters comes back in capitals.
    EXPECT_EQ(condavero::ChiediTestoMaiuscolo(std::string("Indirizzo"), "Nuovo indirizzo:", "VIA MILANO"),
              "VIA ROMA");
    EXPECT_EQ(seen.Call.Kind, "InputBox");
    EXPECT_EQ(seen.Call.Caption, "Indirizzo");
    EXPECT_EQ(seen.Call.Text, "Nuovo indirizzo:");
    support::AnswerWith(vcl::IDCANCEL);
    // On Cancel the typed text plays no part and the proposal is returned, in capitals too. The
    // proposal is in small letters here to show that: via milano gives VIA MILANO.
    EXPECT_EQ(condavero::ChiediTestoMaiuscolo(std::string("Indirizzo"), "Nuovo indirizzo:", "via milano"),
              "VIA MILANO");
}

TEST(SenzaFinestre, TheFileAndFolderDialogsGiveTheChoiceOrNothing)
{
    vcl::TSaveDialog save;
    save.Title = QStringLiteral("Esporta");
    save.FileName = QStringLiteral("movimenti.txt");
    Seen seen;
    Expect(seen, vcl::IDOK, QStringLiteral("/tmp/movimenti-2025.txt"));
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(seen.Call.Kind, "SaveDialog");
    EXPECT_EQ(seen.Call.Caption, "Esporta");
    EXPECT_EQ(seen.Call.Value, "movimenti.txt") << "the name proposed";
    EXPECT_EQ(save.FileName, "/tmp/movimenti-2025.txt");
    // A confirmed choice is stored twice, as the single name and as a list of one, and both must
    // agree.
    EXPECT_EQ(save.Files, QStringList{QStringLiteral("/tmp/movimenti-2025.txt")});

    vcl::TOpenDialog open;
    support::AnswerWith(vcl::IDCANCEL);
    EXPECT_FALSE(open.Execute());
    EXPECT_TRUE(open.FileName.isEmpty());

    // The variable is both the starting value and the result, so it is filled beforehand to show
    // that a cancelled choice leaves it as it was.
    QString folder = QStringLiteral("/srv/archivi");
    support::AnswerWith(vcl::IDCANCEL);
    EXPECT_FALSE(vcl::SelectDirectory(QStringLiteral("Cartella"), QString(), folder));
    EXPECT_EQ(folder, "/srv/archivi");
}

TEST(SenzaFinestre, StatusWaitsAndClipboardDoNothing)
{
    {
        // The inner block ends the wait before the clipboard is tried, so its destructor is
        // exercised without a window as well.
        condavero::clsMouseWait wait;
        condavero::MostraAvanzamento("Ricalcolo in corso");
        EXPECT_EQ(condavero::AvanzaProgresso(), 0);
        EXPECT_TRUE(condavero::MostraPercentuale(3, 8));
        // The outcome passed in is handed back unchanged, so a caller can return it directly even
        // when nothing is shown.
        EXPECT_FALSE(condavero::MostraEsito(false));
        EXPECT_TRUE(condavero::MostraEsito(true));
    }
    condavero::CopiaNegliAppunti("Rossi Mario");
    // The text copied just above is not kept: reading gives length 0, not the 11 characters of the
    // name.
    EXPECT_EQ(condavero::TestoDagliAppunti().Length(), 0);
}

}  // namespace
