#include "screen/app/shell/Avvio.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsRandom.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/Shell.h"
#include "engine/routines/RinumeraRegistro.h"
#include "engine/routines/Subentri.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/settings/Impostazioni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "engine/schema/LaterFrame.h"
#include "engine/schema/UpgradeHost.h"

#include <QGuiApplication>

#include <cmath>
#include <memory>

using vornbase::clsString;

namespace {

class clsUpgradeHostProgramma : public clsUpgradeHost {
public:
    void ShowError(const clsString& text) override { condavero::MostraMessaggio(text, true, false); }
    bool Confirm(const clsString& text) override { return condavero::MostraMessaggio(text, false, true) == 1; }
    Answer Ask(const clsString& text) override
    {
        switch (condavero::MostraMessageBox(text.ToStdString(), false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                            std::string())) {
        case vcl::IDYES: return Answer::Yes;
        case vcl::IDNO: return Answer::No;
        default: return Answer::Cancel;
        }
    }
    void CloseMainWindow() override
    {
        bArchiviChiusi = true;
        if (frmMain != nullptr)
            frmMain->Close();
        else
            TerminaApplicazione();
    }
    std::string ProgramFolder() override { return condavero::CartellaProgramma(); }
    void AggiornaSubentri(int idCondominio, int second, int third) override
    {
        ::AggiornaSubentri(idCondominio, second, third);
    }
    int AggiornaGruppi(int idCondominio) override { return ::AggiornaGruppi(idCondominio); }
    int RinumeraRegistroCC(bool tutti) override { return ::RinumeraRegistroCC(tutti); }
};

clsUpgradeHostProgramma hostProgramma;

// The engine of the start: freed here unless the main window took it over.
struct MotoreAvvio {
    ~MotoreAvvio()
    {
        if (!consegnato) {
            delete sqlEngine;
            sqlEngine = nullptr;
        }
    }
    bool consegnato = false;
};

}  // namespace

void InstallaServiziAggiornamento()
{
    SetUpgradeHost(&hostProgramma);
    schema::ServiziAggiornamento& servizi = schema::Servizi();
    servizi.Stato = [](const std::string& testo) { condavero::MostraAvanzamento(clsString(testo.c_str())); };
    servizi.Domanda = [](const std::string& testo) {
        return condavero::MostraMessageBox(testo, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
               vcl::IDYES;
    };
    servizi.Messaggio = [](const std::string& testo) { condavero::MostraMessaggio(clsString(testo.c_str()), false, false); };
    servizi.Oggi = [] { return condavero::Oggi(); };
    servizi.RipristinaTipiCapitolo = [] { RipristinaTipiCapitolo(); };
}

int WinMain(vcl::TApplication& app)
{
    // Either Shift key held at launch hands over to the set-up tool.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) {
        AvviaStrumentoConfigurazione(clsString());
        return 0;
    }
    try {
        bArchiviChiusi = false;
        bChiudiProgramma = false;
        vornbase::clsRandom::Shared().Seed(0);
        MotoreAvvio motore;
        sqlEngine = NewEngineADO(Gestione.ReadSetting(clsString("SQL-Server"), clsString()).ToStdString()).release();
        // A first start completes its settings in this process, as the set-up tool would with "okclick": no
        // second program, so nothing depends on a display outliving this one.
        if (!sqlEngine->LoadSettings()) {
            if (!CompletaImpostazioni(*sqlEngine, clsString("Condavero")))
                return 0;
            sqlEngine->LoadSettings();
        }
        if (!sqlEngine->CreateFolders())
            condavero::MostraMessaggio(clsString("Non posso creare o riservare le cartelle del programma (archivi, "
                                                 "dati privati, log): verifica la configurazione degli archivi."),
                                       true, false);
        if (!sqlEngine->LogFolder().IsEmpty())
            vornbase::TracciaSuFile((sqlEngine->LogFolder() + "/Condavero.log").SystemPath());
        sqlEngine->RemoveInterruptedWork();
        app.Title = QStringLiteral("Condavero");
        std::unique_ptr<TfrmMain> principale(app.CreateForm<TfrmMain>());
        motore.consegnato = true;
        principale->Show();
        std::unique_ptr<clsModuliDati> moduli = std::make_unique<clsModuliDati>();
        // A start that decided to end (refused login or consent, archive not opened, set-up tool started) has
        // closed the archives: the loop is not entered.
        if (!bArchiviChiusi && !bChiudiProgramma)
            app.Run();
        moduli.reset();
        ChiudiTutteLeForm();
        if (app.MainForm() == principale.get())
            app.SetMainForm(nullptr);
    } catch (const std::exception& errore) {
        ChiudiTutteLeForm();
        app.SetMainForm(nullptr);
        condavero::MostraEccezione(errore);
    }
    return 0;
}
