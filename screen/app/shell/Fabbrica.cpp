/*
 * Keeps two maps keyed by the form's name, one of the routines that build the forms and one of the
 * forms already built, and shows a form by building it at most once and reusing it afterwards.
 * RegistraForm fills the first map; MostraForm looks in the second, builds what is not there and
 * hands the form to the application in the mode the engine's table gives. A form leaves the second
 * map when its building fails, when ShowForm gives false, or through the routines that free it
 * here.
 */
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/PorteShell.h"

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

namespace {

std::string Chiave(const clsString& nome)
{
    // Names are compared in lower case, so "frmEsercizi" and "FRMESERCIZI" reach the same entry.
    return nome.Lower().ToStdString();
}

struct Registro {
    std::map<std::string, CreaForm> Creatori;
    // A QPointer turns null by itself when its form is deleted elsewhere, so the next request
    // builds the form again instead of using a dead one.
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

void LiberaTutte()
{
    for (auto& [chiave, istanza] : Forms().Istanze)
        delete istanza.data();
    Forms().Istanze.clear();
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
    if (!FormConosciuta(nome))
        return false;
    Forms().Creatori[Chiave(nome)] = std::move(crea);
    return true;
}

void AzzeraRegistroForm()
{
    ChiudiTutteLeForm();
    LiberaTutte();
    Forms().Creatori.clear();
}

bool FormRegistrata(const clsString& nome)
{
    const auto trovato = Forms().Creatori.find(Chiave(nome));
    return FormConosciuta(nome) && trovato != Forms().Creatori.end() && trovato->second;
}

bool ChiudiForm(const clsString& nome)
{
    if (Chiave(nome) != Chiave(clsString("frmWizardCondominioNew")))
        return false;
    Libera(Chiave(nome));
    return true;
}

void FinestreShell::ChiudiTutteLeForm()
{
    LiberaTutte();
}

vcl::TForm* FinestreShell::IstanzaForm(const clsString& nome)
{
    // A find and not an index: asking about a form must not add an entry for it.
    const auto trovata = Forms().Istanze.find(Chiave(nome));
    return trovata != Forms().Istanze.end() ? trovata->second.data() : nullptr;
}

void FinestreShell::ChiudiIstanzaForm(const clsString& nome)
{
    if (vcl::TForm* aperta = IstanzaForm(nome))
        aperta->Close();
}

bool FinestreShell::MostraForm(const clsString& nome)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return true;
    const ModoForm modo = ModoMostraForm(nome);
    const std::string chiave = Chiave(nome);
    QPointer<vcl::TForm>& istanza = Forms().Istanze[chiave];
    if (istanza.isNull()) {
        try {
            const auto crea = Forms().Creatori.find(chiave);
            if (crea != Forms().Creatori.end() && crea->second) {
                istanza = crea->second();
                if (!istanza.isNull()) {
                    // The keyword is set before AfterConstruction, so that whatever that call runs
                    // already finds it.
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
    if (istanza.isNull())
        return true;
    try {
        // Libera looks the key up again, so it does not rely on the entry having outlived
        // ShowForm.
        if (!app->ShowForm(istanza.data(), modo == ModoForm::Modale, modo == ModoForm::Mdi))
            Libera(chiave);
    } catch (...) {
        // The form stays as it is.
        vornbase::TracciaEccezione("FinestreShell::MostraForm");
    }
    return true;
}
