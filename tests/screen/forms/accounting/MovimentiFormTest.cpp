#include "MovimentiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "screen/forms/accounting/MovimentiPreventivo.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportiDigitati.h"
#include "tests/support/ModalTest.h"

#include <QComboBox>
#include <QFontMetrics>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimenti;
using vornbase::clsString;

TEST_P(MovimentiTest, NewUserPostsAnActualEntryThatSurvivesARestart)
{
    Archivio();
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("preferisci posizionarti direttamente"), std::string::npos) << Messaggi[0];
    // Shown again, as the window manager shows it while it opens: the answer given is kept, not asked again.
    for (int volta = 0; volta < 2; ++volta) {
        form->hide();
        form->show();
        support::ProcessEvents();
    }
    EXPECT_EQ(Messaggi.size(), 1u);
    form->resize(1280, 800);
    support::Grab(form, QStringLiteral("frm-movimenti-consuntivo-vuoto"));

    form->actInserisci->trigger();
    db::TDataSet* master = form->Master();
    ASSERT_EQ(master->State(), db::TDataSetState::dsInsert);
    Scegli(form->frameMovimenti->lkcmbCapitolo, QStringLiteral("Pulizie"));
    support::Type(form->frameMovimenti->txtImporto, QStringLiteral("1000"));
    form->actConferma->trigger();
    ASSERT_EQ(master->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Int("select Numero from Movimenti where Tipo=1 and idGestione=3"), 1);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where Contatore='M1' and idGestione=3"), 1);
    EXPECT_EQ(Int("select Importo*100 from Movimenti where Tipo=1"), 100000);
    // The list's date column holds the whole date, year included, beside the cell's margins.
    const QString data = QString::fromStdString(master->FieldByName("Data")->DisplayText());
    EXPECT_EQ(data.size(), 10) << data.toStdString();
    EXPECT_GE(form->dbg->columnWidth(1), form->dbg->fontMetrics().horizontalAdvance(data) + 6) << data.toStdString();
    support::Grab(form, QStringLiteral("frm-movimenti-consuntivo"));

    Chiudi("frmMovimentiConsuntivo");
    Riavvia();
    form = Apri("frmMovimentiConsuntivo", false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Messaggi.size(), 1u) << "the stored choice is not asked again";
    ASSERT_EQ(form->Master()->RecordCount(), 1);
    EXPECT_EQ(form->frameMovimenti->txtResiduo->text(), QStringLiteral("1.000,00 €"));
    EXPECT_FALSE(form->frameMovimenti->txtResiduo->isHidden());
}

// The card reads a typed amount as every import reads it: beyond 999.999.999.999,9999 or past its cents it is
// refused with the reader's words, and nothing is stored.
TEST_P(MovimentiTest, ATypedAmountIsReadAsTheImportsReadIt)
{
    Archivio();
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    const std::pair<const char*, const char*> rifiutati[] = {
        {"1000000000000,00", "'1000000000000,00' supera i limiti ammessi"},
        {"9.999.999.999.999,99", "'9.999.999.999.999,99' supera i limiti ammessi"},
        {"922337203685477,58", "'922337203685477,58' supera i limiti ammessi"},
        {"12,345", "'12,345' non è un importo valido"},
    };
    db::TDataSet* master = form->Master();
    for (const auto& [digitato, messaggio] : rifiutati) {
        Messaggi.clear();
        form->actInserisci->trigger();
        Scegli(form->frameMovimenti->lkcmbCapitolo, QStringLiteral("Pulizie"));
        // The refusal may be told when the amount leaves its box as well as when the card is confirmed.
        contesto::test::RispondiMessaggio(Messaggi);
        contesto::test::RispondiMessaggio(Messaggi);
        support::Type(form->frameMovimenti->txtImporto, QString::fromUtf8(digitato));
        form->actConferma->trigger();
        EXPECT_NE(master->State(), db::TDataSetState::dsBrowse) << digitato;
        ASSERT_FALSE(Messaggi.empty()) << digitato;
        EXPECT_NE(Messaggi.back().find(messaggio), std::string::npos) << Messaggi.back();
        for (const std::string& testo : Messaggi)
            EXPECT_EQ(testo.find("fuori dai limiti"), std::string::npos) << testo;
        master->Cancel();
        vcl::TakeUnusedAnswers();
    }
    EXPECT_EQ(Int("select count(*) from Movimenti where Tipo=1"), 0);

    form->actInserisci->trigger();
    Scegli(form->frameMovimenti->lkcmbCapitolo, QStringLiteral("Pulizie"));
    support::Type(form->frameMovimenti->txtImporto, QStringLiteral("1,234.56"));
    form->actConferma->trigger();
    ASSERT_EQ(master->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Int("select Importo*100 from Movimenti where Tipo=1"), 123456);
}

// The values every door is fed give the same result on the entries' card: the cents stored, or the reader's
// refusal with the value as typed.
TEST_P(MovimentiTest, TheCardGivesTheSameResultAsEveryDoor)
{
    Archivio();
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    db::TDataSet* master = form->Master();
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        Messaggi.clear();
        form->actInserisci->trigger();
        Scegli(form->frameMovimenti->lkcmbCapitolo, QStringLiteral("Pulizie"));
        if (caso.rifiuto != nullptr) {
            // The refusal may be told when the amount leaves its box as well as when the card is confirmed.
            contesto::test::RispondiMessaggio(Messaggi);
            contesto::test::RispondiMessaggio(Messaggi);
        }
        support::Type(form->frameMovimenti->txtImporto, QString::fromUtf8(caso.testo));
        form->actConferma->trigger();
        if (caso.rifiuto != nullptr) {
            EXPECT_NE(master->State(), db::TDataSetState::dsBrowse);
            ASSERT_FALSE(Messaggi.empty());
            EXPECT_TRUE(support::DiceRifiuto(Messaggi.back(), caso)) << Messaggi.back();
            master->Cancel();
            vcl::TakeUnusedAnswers();
            EXPECT_EQ(Int("select count(*) from Movimenti where Tipo=1"), 0);
            continue;
        }
        ASSERT_EQ(master->State(), db::TDataSetState::dsBrowse);
        EXPECT_EQ(Text("select cast(round(Importo*100) as bigint) from Movimenti where Tipo=1"),
                  std::to_string(caso.centesimi));
        Exec("delete from Movimenti where Tipo=1");
        RefreshDataSet(master);
    }
}

TEST_P(MovimentiTest, OpeningTheActualEntriesReadsThemOnce)
{
    Archivio();
    for (int numero = 1; numero <= 5; ++numero)
        Movimento(1, 10, "100", numero);
    int letture = 0;
    const auto conta = [&letture] {
        db::TDataSet* movimenti = damEsercizio->tblMovimentiConsuntivo;
        movimenti->AfterOpen = [&letture, prima = movimenti->AfterOpen](db::TDataSet* dataSet) {
            if (prima)
                prima(dataSet);
            ++letture;
        };
    };
    conta();
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(letture, 1);
    EXPECT_EQ(form->Master()->RecordCount(), 5);
    // A filter ticked and kept in the options; the program started again on the same account: the opening reads
    // the entries filtered, once.
    for (vcl::TCheckBox* TfrmMovimenti::*casella :
         {&TfrmMovimenti::ckMostraDerivati, &TfrmMovimenti::ckFiltraCapitoli}) {
        (form->*casella)->click();
        Riavvia();
        conta();
        letture = 0;
        form = Apri("frmMovimentiConsuntivo", false);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE((form->*casella)->Checked());
        EXPECT_EQ(letture, 1);
    }
}

// The list keeps the names it worked out until something is written or it is read again: a supplier or a chapter
// renamed in its own table, by a statement or by another workstation shows its new name in the entries' list, the
// other entries' names as they were.
TEST_P(MovimentiTest, TheListShowsASupplierOrChapterRenamedMeanwhile)
{
    Archivio();
    const int primo = Movimento(1, 10, "100", 1);
    Movimento(1, 12, "50", 2);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + std::to_string(primo));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    support::ProcessEvents();
    const auto cella = [form](int riga, const char* campo) {
        for (int c = 0; c < form->dbg->ColumnCount(); ++c)
            if (form->dbg->Columns(c).FieldName == QLatin1String(campo))
                return form->dbg->model()->index(riga, c).data().toString().toStdString();
        return std::string("colonna mancante");
    };
    // The entries in their numbers' order: the renamed supplier's and chapter's first.
    ASSERT_EQ(cella(0, "calFornitore"), "Studio Verdi");
    ASSERT_EQ(cella(0, "calCapitolo"), "Pulizie");
    ASSERT_EQ(cella(1, "calCapitolo"), "Diviso");

    struct Nome {
        db::TDataSet* Tabella;
        const char* Chiave;
        int Id;
        const char* Campo;
        const char* Colonna;
        const char* Nuovo;
    };
    // Renamed while its entry is the one on the card.
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", primo));
    for (const Nome& nome :
         {Nome{damCondavero->tblFornitori, "idFornitore", 50, "Ditta", "calFornitore", "Studio Verdi e Associati"},
          Nome{damEsercizio->tblCapitoli, "idCapitolo", 10, "Nome", "calCapitolo", "Pulizie scale"}}) {
        ASSERT_TRUE(LocateId(nome.Tabella, nome.Chiave, nome.Id)) << nome.Chiave;
        // A supplier without a tax code is saved after a warning.
        if (nome.Tabella == damCondavero->tblFornitori)
            support::AnswerWith(vcl::IDOK, "avviso");
        nome.Tabella->Edit();
        SetFieldAsString(nome.Tabella, nome.Campo, nome.Nuovo);
        nome.Tabella->Post();
        support::ProcessEvents();
        ASSERT_EQ(nome.Tabella->State(), db::TDataSetState::dsBrowse) << nome.Chiave;
        EXPECT_EQ(cella(0, nome.Colonna), nome.Nuovo);
        EXPECT_EQ(cella(1, "calCapitolo"), "Diviso") << nome.Chiave;
    }

    // Renamed by a plain statement, or by another workstation and the list then read again: every row shows the new
    // names, the current one as the others.
    db::TADOConnection altra(ConnectionString);
    altra.Open();
    for (const bool istruzione : {true, false})
        for (const int corrente : {primo, primo + 1}) {
            SCOPED_TRACE(std::string(istruzione ? "statement, " : "another workstation, ") + std::to_string(corrente));
            ASSERT_TRUE(LocateId(form->Master(), "idMovimento", corrente));
            support::ProcessEvents();
            const std::string segno = std::to_string(corrente) + (istruzione ? "s" : "w");
            for (const std::string& sql : {"update Fornitori set Ditta='Ditta " + segno + "' where idFornitore=50",
                                           "update Capitoli set Nome='Diviso " + segno + "' where idCapitolo=12"})
                if (istruzione)
                    Exec(sql);
                else
                    altra.GetDriver().Execute(sql, {});
            if (!istruzione)
                form->Master()->Refresh();
            support::ProcessEvents();
            EXPECT_EQ(cella(0, "calFornitore"), "Ditta " + segno);
            EXPECT_EQ(cella(1, "calCapitolo"), "Diviso " + segno);
            EXPECT_EQ(cella(0, "calCapitolo"), "Pulizie scale");
        }
}

INSTANTIATE_TEST_SUITE_P(Databases, MovimentiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace movimenti::test
