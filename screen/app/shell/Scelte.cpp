#include "screen/app/shell/FormScelta.h"
#include "screen/app/shell/PorteShell.h"

#include "engine/common/clsVCLApplication.h"
#include "screen/platform/vcl/Application.h"

using vornbase::clsString;

namespace {

// The form of one picker: made when there is none, freed and forgotten at the end.
class FormDelPicker {
public:
    FormDelPicker()
    {
        if (frmFormScelta == nullptr)
            frmFormScelta = vcl::Application() != nullptr ? vcl::Application()->CreateForm<TfrmFormScelta>()
                                                          : new TfrmFormScelta();
    }
    ~FormDelPicker()
    {
        delete frmFormScelta;
        frmFormScelta = nullptr;
    }
    FormDelPicker(const FormDelPicker&) = delete;
    FormDelPicker& operator=(const FormDelPicker&) = delete;
    TfrmFormScelta& operator*() const { return *frmFormScelta; }
};

// Shows the form; false when the operator may not use it.
bool Mostra(TfrmFormScelta& form)
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        return app->ShowForm(&form, true, false);
    form.ShowModal();
    return true;
}

// The form's choice; none when it was not shown.
std::optional<condavero::EsitoScelta> EsitoForm(TfrmFormScelta& form, bool mostra)
{
    if (mostra && !Mostra(form))
        return std::nullopt;
    return condavero::EsitoScelta{form.Scelti, form.bConfermato, form.bAzzera};
}

}  // namespace

bool ScelteShell::Finestre() const
{
    return vcl::Application() != nullptr;
}

std::optional<condavero::EsitoScelta> ScelteShell::ScegliDaQuery(const std::string& sql, const clsString& colonne,
                                                                 const clsString& campoChiave, const clsString& titolo,
                                                                 bool unaSola, bool multipla, int preselezionato,
                                                                 ferrolo::clsArchivio* archivio)
{
    const FormDelPicker picker;
    TfrmFormScelta& form = *picker;
    form.PreparaQuery(sql, colonne, campoChiave, titolo, unaSola, multipla, preselezionato, archivio);
    return EsitoForm(form, !(unaSola && form.bConfermato && form.Scelti.size() == 1));
}

std::optional<condavero::EsitoScelta> ScelteShell::ScegliDaElenco(const vornbase::clsStrings& elenco,
                                                                  const clsString& titolo, bool multipla,
                                                                  int preselezionato)
{
    const FormDelPicker picker;
    TfrmFormScelta& form = *picker;
    form.PreparaElenco(elenco, titolo, multipla, preselezionato);
    return EsitoForm(form, true);
}

void ScelteShell::ElaboraMessaggi()
{
    if (vcl::Application() != nullptr)
        vcl::Application()->ProcessMessages();
}
