#pragma once
// The shell's ports: the windows of the main program, the pickers' form and the support-request dialog. Each
// routine is defined beside the window it shows.
#include "engine/ports/Finestre.h"
#include "engine/ports/Scelte.h"

class FinestreShell : public condavero::PortaFinestre {
public:
    bool MostraForm(const vornbase::clsString& nome) override;
    vcl::TForm* IstanzaForm(const vornbase::clsString& nome) override;
    void ChiudiIstanzaForm(const vornbase::clsString& nome) override;
    void ChiudiTutteLeForm() override;
    void ApreScheda(vcl::TForm* form, bool apre) override;
    void MostraPagina(vcl::TForm* form, int pagina) override;
    void AggiornaTitoloPrincipale() override;
    void ChiudiAltreFinestre(vcl::TForm* tenere) override;
    void ChiudiFormMovimenti() override;
    void AbilitaFinestraPrincipale() override;
    void MostraNotizieAvvio() override;
    QPixmap* ImmagineLogo64() override;
    void TerminaApplicazione() override;
};

class ScelteShell : public condavero::PortaScelte {
public:
    bool Finestre() const override;
    std::optional<condavero::EsitoScelta> ScegliDaQuery(const std::string& sql, const vornbase::clsString& colonne,
                                                        const vornbase::clsString& campoChiave,
                                                        const vornbase::clsString& titolo, bool unaSola,
                                                        bool multipla, int preselezionato,
                                                        ferrolo::clsArchivio* archivio) override;
    std::optional<condavero::EsitoScelta> ScegliDaElenco(const vornbase::clsStrings& elenco,
                                                         const vornbase::clsString& titolo, bool multipla,
                                                         int preselezionato) override;
    void ElaboraMessaggi() override;
    bool ChiediAssistenza(const vornbase::clsString& titolo, vornbase::clsString& testo, vornbase::clsString& email,
                          const vornbase::clsString& nota, bool mostraEmail) override;
};

// Installs the shell's ports and the ask dialogs' windows: the program's start and the GUI tests call it.
void InstallaPorteShell();
