#pragma once
// The pickers' window and the support-request dialog as the engine reaches them. The screen installs the one that
// shows them; with none (or none able to show windows) a picker is a call of the modal seam.
#include <optional>
#include <string>
#include <vector>

namespace ferrolo {
class clsArchivio;
}

namespace vornbase {
class clsString;
class clsStrings;
}  // namespace vornbase

namespace condavero {

// What a picker ended with: the ids chosen, whether they were confirmed, whether the choice was cleared.
struct EsitoScelta {
    std::vector<int> Scelti;
    bool Confermato = false;
    bool Azzera = false;
};

class PortaScelte {
public:
    virtual ~PortaScelte() = default;
    // Windows can be shown now.
    virtual bool Finestre() const = 0;
    // The selection form over the SQL (one matching row taken at once with `unaSola`) or over the list; none when
    // the operator may not use it.
    virtual std::optional<EsitoScelta> ScegliDaQuery(const std::string& sql, const vornbase::clsString& colonne,
                                                     const vornbase::clsString& campoChiave,
                                                     const vornbase::clsString& titolo, bool unaSola, bool multipla,
                                                     int preselezionato, ferrolo::clsArchivio* archivio) = 0;
    virtual std::optional<EsitoScelta> ScegliDaElenco(const vornbase::clsStrings& elenco,
                                                      const vornbase::clsString& titolo, bool multipla,
                                                      int preselezionato) = 0;
    // Lets the windows repaint after a choice went into a record.
    virtual void ElaboraMessaggi() = 0;
    virtual bool ChiediAssistenza(const vornbase::clsString& titolo, vornbase::clsString& testo,
                                  vornbase::clsString& email, const vornbase::clsString& nota, bool mostraEmail) = 0;
};

void InstallaPortaScelte(PortaScelte* porta);
PortaScelte* PortaScelteInstallata();

}  // namespace condavero
