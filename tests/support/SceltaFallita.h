#pragma once
// A picker of a list that fails as it is shown, as when the list cannot be made: while one lives, the pickers of
// a list the engine asks for after the first `riuscite` raise, and the core says the failure to the user; the
// pickers over an SQL and those first lists are the ones installed before. With none installed before, or with
// `query`, every picker over an SQL fails the same way.
#include "engine/ports/Scelte.h"

#include "engine/VornBase/clsString.h"

#include <stdexcept>

namespace support {

class SceltaFallita : public condavero::PortaScelte {
public:
    // With `rifiutata` the lists (and the pickers over an SQL that would fail) are refused to the operator instead,
    // as the port answers them (no form shown).
    explicit SceltaFallita(int riuscite = 0, bool rifiutata = false, bool query = false)
        : prima_(condavero::PortaScelteInstallata()), riuscite_(riuscite), rifiutata_(rifiutata), query_(query)
    {
        condavero::InstallaPortaScelte(this);
    }
    ~SceltaFallita() override { condavero::InstallaPortaScelte(prima_); }
    SceltaFallita(const SceltaFallita&) = delete;
    SceltaFallita& operator=(const SceltaFallita&) = delete;

    static constexpr const char* Errore = "elenco non disponibile";

    bool Finestre() const override { return true; }
    std::optional<condavero::EsitoScelta> ScegliDaQuery(const std::string& sql, const vornbase::clsString& colonne,
                                                        const vornbase::clsString& campoChiave,
                                                        const vornbase::clsString& titolo, bool unaSola, bool multipla,
                                                        int preselezionato, ferrolo::clsArchivio* archivio) override
    {
        if (prima_ == nullptr || query_) {
            if (rifiutata_)
                return std::nullopt;
            throw std::runtime_error(Errore);
        }
        return prima_->ScegliDaQuery(sql, colonne, campoChiave, titolo, unaSola, multipla, preselezionato, archivio);
    }
    std::optional<condavero::EsitoScelta> ScegliDaElenco(const vornbase::clsStrings& elenco,
                                                         const vornbase::clsString& titolo, bool multipla,
                                                         int preselezionato) override
    {
        if (prima_ != nullptr && riuscite_-- > 0)
            return prima_->ScegliDaElenco(elenco, titolo, multipla, preselezionato);
        if (rifiutata_)
            return std::nullopt;
        throw std::runtime_error(Errore);
    }
    void ElaboraMessaggi() override
    {
        if (prima_ != nullptr)
            prima_->ElaboraMessaggi();
    }
    bool ChiediAssistenza(const vornbase::clsString&, vornbase::clsString&, vornbase::clsString&,
                          const vornbase::clsString&, bool) override
    {
        return false;
    }

private:
    condavero::PortaScelte* prima_;
    int riuscite_;
    bool rifiutata_;
    bool query_;
};

}  // namespace support
