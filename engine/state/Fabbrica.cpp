/*
 * Looks up the program's windows in one constant table, which gives each its way of showing and
 * its rights keyword, and opens them through the installed window port. ApriForm writes each
 * window it opens, modal ones aside, into a history, and ApriFormDaStorico goes back to an entry
 * of it without lengthening it. The port may be absent: the table lookups don't need it, and
 * opening then only keeps the history.
 */
#include "engine/state/Fabbrica.h"

#include "engine/ports/Finestre.h"

#include <string>

using vornbase::clsString;

vornbase::clsCStrings StoricoForm;
// Index in StoricoForm of the window last opened or gone back to; it is also 0 while the history
// is empty.
int PosizioneStorico = 0;
clsString NomeConnessione;
clsString PasswordTabelleSessione;

namespace {

struct VoceForm {
    const char* Nome;
    ModoForm Modo;
    // nullptr: the name without "frm"; "": no keyword, only for the program's own windows that change no archive.
    const char* ParolaChiave;
};

// A row with a null keyword needs a name that starts with a three-letter prefix, since
// ParolaChiaveForm cuts three characters off it. The row order is the numbering NomeForm gives
// out.
constexpr VoceForm kForm[] = {
    {"frmApertura", ModoForm::Modale, "Apertura"},
    // The voice notice, the voice settings (kept in the user's settings) and the start window: open to everyone.
    {"frmAssistenteAvviso", ModoForm::Modale, ""},
    {"frmChiediAssistente", ModoForm::Modale, ""},
    {"frmNotizieDalWEB", ModoForm::Modale, ""},
    {"frmRicalcolo", ModoForm::Modale, "Ricalcolo"},
    {"frmRinumera", ModoForm::Modale, "Rinumera"},
    {"frmWEB", ModoForm::Modale, "WEB"},
    {"frmWizardCondominioNew", ModoForm::Modale, "CreazioneCondominio"},
    {"frmPasswordFascicolo", ModoForm::Modale, "InviaFascicolo"},
    // A statement's rows belong to the bank accounts, the exemptions to the allocation, the chapters' kinds to the
    // chapters: each form takes the right of the data it changes.
    {"frmMovimentiEstratto", ModoForm::Finestra, "ContiCorrenti"},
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
    {"frmEsenzioniRiparto", ModoForm::Mdi, "Tabelle"},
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
    {"frmCodiciIva", ModoForm::Mdi, nullptr},
    {"frmTipiCapitolo", ModoForm::Mdi, "Capitoli"},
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
    {"frmEstratti", ModoForm::Mdi, "ContiCorrenti"},
    {"frmFlussi", ModoForm::Mdi, nullptr},
    {"frmMAV", ModoForm::Mdi, nullptr},
    {"frmFattureElettroniche", ModoForm::Mdi, nullptr},
};

std::string Chiave(const clsString& nome)
{
    return nome.Lower().ToStdString();
}

// Upper and lower case don't matter, so "FRMRATE" finds "frmRate". The result points into the
// constant table and is null for an unknown name.
const VoceForm* Cerca(const clsString& nome)
{
    const std::string chiave = Chiave(nome);
    for (const VoceForm& voce : kForm)
        if (Chiave(clsString(voce.Nome)) == chiave)
            return &voce;
    return nullptr;
}

}  // namespace

void ChiudiTutteLeForm()
{
    if (condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata())
        porta->ChiudiTutteLeForm();
    // The history is emptied with or without a port, and the position goes back to 0 with it so
    // that it can't point past the end.
    StoricoForm.Clear();
    PosizioneStorico = 0;
}

bool FormConosciuta(const clsString& nome)
{
    return Cerca(nome) != nullptr;
}

ModoForm ModoMostraForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    // An unknown name counts as Mdi; FormConosciuta tells whether the name is in the table.
    return voce != nullptr ? voce->Modo : ModoForm::Mdi;
}

clsString ParolaChiaveForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    if (voce == nullptr)
        return clsString();
    // An empty keyword is not null, so it is returned as it stands and doesn't fall through to the
    // name below.
    if (voce->ParolaChiave != nullptr)
        return clsString(voce->ParolaChiave);
    // "frmRate" gives "Rate".
    return clsString(voce->Nome + 3);
}

int NumeroNomiForm()
{
    return static_cast<int>(std::size(kForm));
}

clsString NomeForm(int indice)
{
    // Valid indexes run from 0 to NumeroNomiForm() - 1; others give an empty string, not an error.
    if (indice < 0 || indice >= NumeroNomiForm())
        return clsString();
    return clsString(kForm[static_cast<std::size_t>(indice)].Nome);
}

vcl::TForm* IstanzaForm(const clsString& nome)
{
    condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata();
    return porta != nullptr ? porta->IstanzaForm(nome) : nullptr;
}

void ChiudiIstanzaForm(const clsString& nome)
{
    if (condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata())
        porta->ChiudiIstanzaForm(nome);
}

// True means that the window was opened and is now the last entry of the history. False covers an
// unknown name, a refusal by the port and also a modal window that was shown.
bool ApriForm(const clsString& nome)
{
    const VoceForm* voce = Cerca(nome);
    if (voce == nullptr)
        return false;
    condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata();
    if (porta != nullptr && !porta->MostraForm(nome))
        return false;
    // A modal window has already been shown by the port at this point; it only stays out of the
    // history.
    if (voce->Modo == ModoForm::Modale)
        return false;
    StoricoForm.Add(new clsString(nome));
    // The new entry goes to the end even when the position stood further back, so the entries in
    // between are kept.
    PosizioneStorico = StoricoForm.Count() - 1;
    return true;
}

bool ApriFormDaStorico(int indice)
{
    // Asking for the current position does nothing, and with an empty history every index is
    // refused.
    if (indice == PosizioneStorico || indice < 0 || indice >= StoricoForm.Count())
        return false;
    // The name is held here because ApriForm adds to the same list.
    const clsString nome = StoricoForm.GetValue(indice);
    if (!ApriForm(nome))
        return false;
    // ApriForm has just appended the name a second time, so that copy is taken off again. With
    // three entries and a return to index 0, the list grows to four with position 3, then goes
    // back to three with position 0. This must follow a successful ApriForm only, or a real entry
    // would be lost.
    StoricoForm.RemoveLast();
    PosizioneStorico = indice;
    return true;
}
