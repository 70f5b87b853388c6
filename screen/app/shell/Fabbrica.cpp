#include "screen/app/shell/Fabbrica.h"

#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/VornBase/Traccia.h"

#include <QPointer>

#include <exception>
#include <map>
#include <string>

using vornbase::clsString;

vornbase::clsCStrings StoricoForm;
int PosizioneStorico = 0;
clsString NomeConnessione;
clsString PasswordTabelleSessione;

namespace {

struct VoceForm {
    const char* Nome;
    ModoForm Modo;
    // nullptr: the name without "frm"; "": no keyword.
    const char* ParolaChiave;
};

constexpr VoceForm kForm[] = {
    {"frmApertura", ModoForm::Modale, "Apertura"},
    {"frmAssistenteAvviso", ModoForm::Modale, ""},
    {"frmChiediAssistente", ModoForm::Modale, ""},
    {"frmNotizieDalWEB", ModoForm::Modale, ""},
    {"frmRicalcolo", ModoForm::Modale, "Ricalcolo"},
    {"frmRinumera", ModoForm::Modale, "Rinumera"},
    {"frmWEB", ModoForm::Modale, "WEB"},
    {"frmWizardCondominioNew", ModoForm::Modale, "CreazioneCondominio"},
    {"frmPasswordFascicolo", ModoForm::Modale, "InviaFascicolo"},
    {"frmMovimentiEstratto", ModoForm::Finestra, ""},
    {"frmConfigurazione", ModoForm::Mdi, nullptr},
    // The support maintenance form is checked under its own keyword, so that a rights list can refuse it.
    {"frmManutenzioneArchivi", ModoForm::Mdi, nullptr},
    {"frmOperatori", ModoForm::Mdi, nullptr},
    {"frmModuliStampa", ModoForm::Mdi, nullptr},
    {"frmStoricoStampe", ModoForm::Mdi, nullptr},
    {"frmAliasMobile", ModoForm::Mdi, nullptr},
    {"frmDocumenti", ModoForm::Mdi, nullptr},
    {"frmFascicoli", ModoForm::Mdi, nullptr},
    {"frmPostaWEB", ModoForm::Mdi, nullptr},
    {"frmPubblicazioneWEB", ModoForm::Mdi, nullptr},
    {"frmCapitoli", ModoForm::Mdi, nullptr},
    {"frmCausali", ModoForm::Mdi, nullptr},
    {"frmEccezioniRiparto", ModoForm::Mdi, "Eccezioni"},
    {"frmEsenzioniRiparto", ModoForm::Mdi, ""},
    {"frmEsercizi", ModoForm::Mdi, nullptr},
    {"frmFornitoriDaPagare", ModoForm::Mdi, nullptr},
    {"frmGestioni", ModoForm::Mdi, nullptr},
    {"frmLavori", ModoForm::Mdi, nullptr},
    {"frmMovCC", ModoForm::Mdi, "ContiCorrenti"},
    {"frmMovimentiConsuntivo", ModoForm::Mdi, nullptr},
    {"frmMovimentiPreventivo", ModoForm::Mdi, nullptr},
    {"frmPagamentoRate", ModoForm::Mdi, nullptr},
    {"frmProgressiviGestione", ModoForm::Mdi, nullptr},
    {"frmRate", ModoForm::Mdi, nullptr},
    {"frmRateTotali", ModoForm::Mdi, nullptr},
    {"frmRegistro", ModoForm::Mdi, nullptr},
    {"frmScadenzario", ModoForm::Mdi, nullptr},
    {"frmTabelle", ModoForm::Mdi, nullptr},
    {"frmVoci", ModoForm::Mdi, nullptr},
    {"frmVociCE", ModoForm::Mdi, "VociContoEconomico"},
    {"frmAssemblee", ModoForm::Mdi, nullptr},
    {"frmCondomini", ModoForm::Mdi, nullptr},
    {"frmFornitori", ModoForm::Mdi, nullptr},
    {"frmFornitoriCondominio", ModoForm::Mdi, nullptr},
    {"frmGruppi", ModoForm::Mdi, nullptr},
    {"frmManutenzioni", ModoForm::Mdi, nullptr},
    {"frmNotePredefinite", ModoForm::Mdi, "Note"},
    {"frmParametri", ModoForm::Mdi, nullptr},
    {"frmPersone", ModoForm::Mdi, nullptr},
    {"frmStoria", ModoForm::Mdi, nullptr},
    {"frmTipiCapitolo", ModoForm::Mdi, ""},
    {"frmTipiIntervento", ModoForm::Mdi, nullptr},
    {"frmTipiMovimento", ModoForm::Mdi, nullptr},
    {"frmTipiPagamento", ModoForm::Mdi, nullptr},
    {"frmTipoDelibere", ModoForm::Mdi, "TipiDelibere"},
    {"frmTipoDocumenti", ModoForm::Mdi, "TipiDocumento"},
    {"frmTipoFornitori", ModoForm::Mdi, "TipiFornitore"},
    {"frmTipoManutenzioni", ModoForm::Mdi, "TipiManutenzione"},
    {"frmTipoScadenze", ModoForm::Mdi, "TipiScadenza"},
    {"frmTipoStoria", ModoForm::Mdi, "TipiStoria"},
    {"frmTipoUnita", ModoForm::Mdi, "TipiUnita'"},
    {"frmUnita", ModoForm::Mdi, "Unita'"},
    {"frmEstratti", ModoForm::Mdi, ""},
    {"frmFlussi", ModoForm::Mdi, nullptr},
    {"frmMAV", ModoForm::Mdi, nullptr},
    {"frmFattureElettroniche", ModoForm::Mdi, nullptr},
};

std::string Chiave(const clsString& nome)
{
    return nome.Lower().ToStdString();
}

const VoceForm* Cerca(const clsString& nome)
{
    const std::string chiave = Chiave(nome);
    for (const VoceForm& voce : kForm)
        if (Chiave(clsString(voce.Nome)) == chiave)
            return &voce;
    return nullptr;
}

struct Registro {
    std::map<std::string, CreaForm> Creatori;
    std::map<std::string, QPointer<vcl::TForm>> Istanze;
};

Registro& Forms()
{
    static Registro registro;
    return registro;
}

void Libera(const std::string& chiave)
{
    QPointer<vcl::TForm>& istanza = Forms().Istanze[chiave];
    delete istanza.data();
    istanza = nullptr;
}

// A form whose building failed is freed, neither shown nor recorded: the user reads why, unless the form itself
// stopped silently (no reason).
bool NonAperta(QPointer<vcl::TForm>& istanza, const std::string& motivo)
{
    delete istanza.data();
    istanza = nullptr;
    if (!motivo.empty())
        condavero::MostraMessaggio(clsString::FromStdString("Non riesco ad aprire la finestra:\n\n" + motivo), true,
                                   false);
    return false;
}

}  // namespace

bool RegistraForm(const clsString& nome, CreaForm crea)
{
    if (Cerca(nome) == nullptr)
        return false;
    Forms().Creatori[Chiave(nome)] = std::move(crea);
    return true;
}

void AzzeraRegistroForm()
{
    ChiudiTutteLeForm();
    Forms().Creatori.clear();
}

void ChiudiTutteLeForm()
{
    for (auto& [chiave, istanza] : Forms().Istanze)
        delete istanza.data();
    Forms().Istanze.clear();
    StoricoForm.Clear();
    PosizioneStorico = 0;
}

bool FormConosciuta(const clsString& nome)
{
    return Cerca(nome) != nullptr;
}

bool FormRegistrata(const clsString& nome)
{
    const auto trovato = Forms().Creatori.find(Chiave(nome));
    return Cerca(nome) != nullptr && trovato != Forms().Creatori.end() && trovato->second;
}

ModoForm ModoMostraForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    return voce != nullptr ? voce->Modo : ModoForm::Mdi;
}

clsString ParolaChiaveForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    if (voce == nullptr)
        return clsString();
    if (voce->ParolaChiave != nullptr)
        return clsString(voce->ParolaChiave);
    return clsString(voce->Nome + 3);
}

int NumeroNomiForm()
{
    return static_cast<int>(std::size(kForm));
}

vcl::TForm* IstanzaForm(const clsString& nome)
{
    const auto trovata = Forms().Istanze.find(Chiave(nome));
    return trovata != Forms().Istanze.end() ? trovata->second.data() : nullptr;
}

void ChiudiIstanzaForm(const clsString& nome)
{
    if (vcl::TForm* aperta = IstanzaForm(nome))
        aperta->Close();
}

bool ApriForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    if (voce == nullptr)
        return false;
    const bool modale = voce->Modo == ModoForm::Modale;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    const std::string chiave = Chiave(nome);
    if (app != nullptr) {
        QPointer<vcl::TForm>& istanza = Forms().Istanze[chiave];
        if (istanza.isNull()) {
            try {
                const auto crea = Forms().Creatori.find(chiave);
                if (crea != Forms().Creatori.end() && crea->second) {
                    istanza = crea->second();
                    if (!istanza.isNull()) {
                        istanza->HelpKeyword = condavero::ToQt(ParolaChiaveForm(nome));
                        istanza->AfterConstruction();
                    }
                }
            } catch (const db::EAbort&) {
                return NonAperta(istanza, {});
            } catch (const std::exception& errore) {
                return NonAperta(istanza, errore.what());
            } catch (...) {
                return NonAperta(istanza, "errore sconosciuto");
            }
        }
        if (istanza.isNull()) {
            if (modale)
                return false;
        } else {
            try {
                if (!app->ShowForm(istanza.data(), modale, voce->Modo == ModoForm::Mdi))
                    Libera(chiave);
            } catch (...) {
                // The form stays as it is.
                vornbase::TracciaEccezione("ApriForm");
            }
        }
    }
    if (modale)
        return false;
    StoricoForm.Add(new clsString(nome));
    PosizioneStorico = StoricoForm.Count() - 1;
    return true;
}

bool ApriFormDaStorico(int indice)
{
    if (indice == PosizioneStorico || indice < 0 || indice >= StoricoForm.Count())
        return false;
    const clsString nome = StoricoForm.GetValue(indice);
    if (!ApriForm(nome))
        return false;
    StoricoForm.RemoveLast();
    PosizioneStorico = indice;
    return true;
}

bool ChiudiForm(const clsString& nome)
{
    if (Chiave(nome) != Chiave(clsString("frmWizardCondominioNew")))
        return false;
    Libera(Chiave(nome));
    return true;
}
