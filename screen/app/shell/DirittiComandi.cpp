/*
 * Decides whether the current operator may run a command, by looking the command's name up in a
 * fixed table and comparing the operator's level on its keyword with the level the line asks for.
 * ComandoConsentito finds the line through CercaDirittoComando, turns the right the application
 * gives for the keyword into a level and refuses with a message when that level is too low. A
 * command without a line here is allowed, so a new command that needs a right must be added to the
 * table.
 */
#include "screen/app/shell/DirittiComandi.h"

#include "engine/common/clsVCLApplication.h"
#include "engine/common/UtilDialogs.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// Several commands share a keyword and differ in the flag: "actBackup" and "actInterrogazioniSQL"
// both look at "ManutenzioneArchivi", but an operator who may only read it can run just the
// second.
constexpr DirittoComando kDiritti[] = {
    {"EliminaCondominio", "Condomini", true},
    {"EliminaEsercizio", "Esercizi", true},
    {"EliminaGestione", "Gestioni", true},
    {"NuovoCondominio", "CreazioneCondominio", true},
    {"ChiusuraGestione", "Gestioni", true},
    {"Rebuild", "ManutenzioneArchivi", true},
    {"actAccorpaCapitoli", "Capitoli", true},
    {"actAccorpaFornitori", "Fornitori", true},
    {"actAccorpaGruppi", "Gruppi", true},
    {"actAccorpaTabelle", "Tabelle", true},
    {"actAggiorna", "Configurazione", true},
    {"actAggiornaContatoriCondominio", "Condomini", true},
    {"actApertura", "Apertura", true},
    {"actArchiviazioneRemotaArchivi", "ManutenzioneArchivi", true},
    {"actBackup", "ManutenzioneArchivi", true},
    {"actBackupFascicoli", "Fascicoli", true},
    {"actCartelleArchivi", "Configurazione", true},
    {"actConfrontaArchivi", "ManutenzioneArchivi", false},
    {"actCopiaCC", "ContiCorrenti", false},
    {"actCopiaCapitoli", "Capitoli", true},
    {"actCopiaMovimenti", "Movimenti", true},
    {"actCopiaMovimentiConsuntivoPreventivo", "Movimenti", true},
    {"actCopiaMovimentiPreventivoConsuntivo", "Movimenti", true},
    {"actCopiaRate", "Rate", true},
    {"actCreaPagatoMovimenti", "Movimenti", true},
    {"actCreaUnitaDaPersone", "Unita'", true},
    {"actDuplicaGestione", "Gestioni", true},
    {"actEliminaTabella", "Tabelle", true},
    {"actEsercizi", "Esercizi", false},
    {"actEsitiMAV", "MAV", true},
    {"actEsporta", "Condomini", false},
    {"actEsportaTutti", "ManutenzioneArchivi", true},
    {"actGestioni", "Gestioni", false},
    {"actIgnoraMovimenti", "Movimenti", true},
    {"actImporta", "ImportaCondominio", true},
    {"actInterrogazioniSQL", "ManutenzioneArchivi", false},
    {"actInviaArchivi", "ManutenzioneArchivi", true},
    {"actMovimentiConsuntivo", "Movimenti", false},
    {"actMovimentiPreventivo", "Movimenti", false},
    {"actPulisciArchivi", "ManutenzioneArchivi", true},
    {"actRestore", "ManutenzioneArchivi", true},
    {"actRicalcolaPagato", "Ricalcolo", true},
    {"actRicalcolo", "Ricalcolo", true},
    {"actRicreaIndici", "ManutenzioneArchivi", true},
    {"actRinumeraProgressivi", "Rinumera", true},
    {"actRiordinaLetture", "Unita'", true},
    {"actRiposizionaAllegati", "ManutenzioneArchivi", true},
    {"actSostituisciPersona", "Persone", true},
    {"actSpostaMovimenti", "Movimenti", true},
    {"actVerificaFornitori", "Fornitori", true},
    {"cmdAggiornaUltimoSubentro", "Unita'", true},
};

}  // namespace

const DirittoComando* ElencoDirittiComandi(std::size_t& numero)
{
    // The count is taken from the table itself, so a new line needs no other change here.
    numero = std::size(kDiritti);
    return kDiritti;
}

const DirittoComando* CercaDirittoComando(const char* comando)
{
    // The match is exact, capitals included; a null name matches no line and so gives null.
    for (const DirittoComando& diritto : kDiritti)
        if (comando != nullptr && std::strcmp(diritto.Comando, comando) == 0)
            return &diritto;
    return nullptr;
}

bool ComandoConsentito(const char* comando)
{
    const DirittoComando* diritto = CercaDirittoComando(comando);
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    // No line for the command, or no application to ask, means no restriction.
    if (diritto == nullptr || app == nullptr)
        return true;
    const condavero::LivelloDiritto livello =
        condavero::LivelloDelDiritto(app->GetRight(vornbase::clsString(diritto->Parola)));
    // The levels are compared by their order, so writing must rank above reading: an operator at
    // Scrittura also passes where Lettura is enough.
    const condavero::LivelloDiritto richiesto =
        diritto->Scrive ? condavero::LivelloDiritto::Scrittura : condavero::LivelloDiritto::Lettura;
    if (livello >= richiesto)
        return true;
    condavero::MostraInformazione("Non sei abilitato all'uso di \"" + std::string(diritto->Parola) + "\"");
    return false;
}
