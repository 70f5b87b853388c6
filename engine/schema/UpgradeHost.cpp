#include "engine/schema/UpgradeHost.h"

#include "engine/common/Progress.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/ContextViews.h"

#include "engine/VornBase/clsString.h"

#include <filesystem>
#include <system_error>

bool bChiudiProgramma = false;
bool bArchiviPiuRecenti = false;

namespace {

clsUpgradeHost defaultHost;
clsUpgradeHost* currentHost = nullptr;

}  // namespace

void clsUpgradeHost::ShowError(const vornbase::clsString& text)
{
    if (condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application())
        application->ShowMessage(text, true);
}

bool clsUpgradeHost::Confirm(const vornbase::clsString&)
{
    return false;
}

clsUpgradeHost::Answer clsUpgradeHost::Ask(const vornbase::clsString&)
{
    return Answer::Cancel;
}

void clsUpgradeHost::CreateContextViews()
{
    CreaVisteContesto();
}

std::string clsUpgradeHost::ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return program.parent_path().string() + "/";
}

int clsUpgradeHost::RinumeraRegistroCC(bool)
{
    condavero::MostraAvanzamento(vornbase::clsString("Rinumera registro contabilit\xE0..."));
    return 0;
}

void clsUpgradeHost::AggiornaSubentri(int, int, int)
{
    condavero::MostraAvanzamento(vornbase::clsString("Aggiornamento subentri..."));
}

int clsUpgradeHost::AggiornaGruppi(int)
{
    condavero::MostraAvanzamento(vornbase::clsString("Aggiornamento gruppi..."));
    return 0;
}

clsUpgradeHost& UpgradeHost()
{
    return currentHost != nullptr ? *currentHost : defaultHost;
}

void SetUpgradeHost(clsUpgradeHost* host)
{
    currentHost = host;
}

bool SegnalaErroreAggiornamento(const vornbase::clsString& failureLabel, int stepSum)
{
    vornbase::clsString text("Aggiornamento archivio non riuscito\nErrore nella modifica numero ");
    text = text + vornbase::clsString(std::to_string(stepSum).c_str()) + " : " + failureLabel;
    UpgradeHost().ShowError(text);
    return false;
}
