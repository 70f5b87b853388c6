#pragma once
// The windows of the main program as the engine reaches them: the forms the factory made and the main window.
// The screen installs the one that shows them; with none there is no window to build, show or close.
class QPixmap;

namespace vornbase {
class clsString;
}

namespace vcl {
class TForm;
}

namespace condavero {

class PortaFinestre {
public:
    virtual ~PortaFinestre() = default;
    // Builds the named form when it has no living instance and shows it (modal or not, as the table says); false
    // when building it failed (the form is freed and the user told why).
    virtual bool MostraForm(const vornbase::clsString& nome) = 0;
    // The living instance of the form; null when there is none.
    virtual vcl::TForm* IstanzaForm(const vornbase::clsString& nome) = 0;
    virtual void ChiudiIstanzaForm(const vornbase::clsString& nome) = 0;
    // Frees every form the factory made.
    virtual void ChiudiTutteLeForm() = 0;
    // The form keeps itself open while the context moves to the record it opens (or stops keeping itself).
    virtual void ApreScheda(vcl::TForm* form, bool apre) = 0;
    // Shows the page of that index of the form's page control; an invalid index is ignored.
    virtual void MostraPagina(vcl::TForm* form, int pagina) = 0;

    // The main window.
    virtual void AggiornaTitoloPrincipale() = 0;
    virtual void ChiudiAltreFinestre(vcl::TForm* tenere) = 0;
    virtual void ChiudiFormMovimenti() = 0;
    virtual void AbilitaFinestraPrincipale() = 0;
    virtual void MostraNotizieAvvio() = 0;
    virtual QPixmap* ImmagineLogo64() = 0;
    virtual void TerminaApplicazione() = 0;
};

void InstallaPortaFinestre(PortaFinestre* porta);
PortaFinestre* PortaFinestreInstallata();

}  // namespace condavero
