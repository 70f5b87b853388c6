#pragma once
// What the upgrade needs of the program around it: the messages and questions (one seam that tests answer), the
// closing of the main window, the context views and the program's folder. The default host refuses every
// question and shows messages through the application object.
#include <cstdint>
#include <string>

namespace vornbase {
class clsString;
}

// The start must not go on.
extern bool bChiudiProgramma;
// The archive was written by a newer program.
extern bool bArchiviPiuRecenti;

class clsUpgradeHost {
public:
    enum class Answer { Yes, No, Cancel };

    clsUpgradeHost() = default;
    clsUpgradeHost(const clsUpgradeHost&) = delete;
    clsUpgradeHost& operator=(const clsUpgradeHost&) = delete;
    virtual ~clsUpgradeHost() = default;

    // An error message without a cancel button.
    virtual void ShowError(const vornbase::clsString& text);
    // An information message with a confirm and a cancel button: true when confirmed.
    virtual bool Confirm(const vornbase::clsString& text);
    // A question with Yes, No and Cancel, Yes the default.
    virtual Answer Ask(const vornbase::clsString& text);
    virtual void CloseMainWindow() {}
    virtual void CreateContextViews();
    // The folder of the program file, ending with a separator.
    virtual std::string ProgramFolder();
    // The routines of the application object and of the business library that some steps call over every
    // condominium. The program's host runs them; the default gives the status text and changes nothing.
    virtual int RinumeraRegistroCC(bool allYears);
    virtual void AggiornaSubentri(int idCondominio, int second, int third);
    // As the business library's: -1 when the groups could not be brought up to date.
    [[nodiscard]] virtual int AggiornaGruppi(int idCondominio);
};

// The host in use; never null.
clsUpgradeHost& UpgradeHost();
// Installs a host (null restores the default); the caller keeps it alive while it is installed.
void SetUpgradeHost(clsUpgradeHost* host);

// Shows "Aggiornamento archivio non riuscito\nErrore nella modifica numero " with the step sum and the failure
// label, and gives false.
bool SegnalaErroreAggiornamento(const vornbase::clsString& failureLabel, int stepSum);
