#pragma once
// The names of the fiscal flows and their files, and the work on the record lines of the revenue agency's files
// that the flows form does: cancellation, protocols and progressives, the recipient and the ST payments of a
// record, the checks before sending. Positions are 1-based, as the record layouts give them.
#include <string>
#include <vector>

namespace vornbase {
class clsDateTime;
}

// ".CUR_2025", ".770_2025", ".LAV_2025", ".CBI_2025", ".MCF_2025"; ".ACU_2025" for the cancellation of a CU; empty
// for an unknown type.
std::string EstensioneFlusso(int tipo, int modo);
// "la certificazione ritenute d'acconto" ... "il flusso F24 versamento bancario ritenute"; empty when unknown.
std::string NomeTipoFlusso(int tipo);
// "inviare", "modificare", "annullare"; empty when unknown.
std::string NomeModoFlusso(int modo);
// "Creo il flusso per inviare il modello 770 ?".
std::string DomandaCreazioneFlusso(int tipo, int modo);
// "M", the id, the mode letter (I, S, A; none for another mode), yymmddhhnn.
std::string NomeBaseFlusso(int idFlusso, int modo, const vornbase::clsDateTime& momento);
// yyyymmddhhnnss, then the milliseconds of the second as 3 digits when they are not zero.
std::string TimbroCifre(const vornbase::clsDateTime& momento);
// folder/base[_key]extension; the error report ("#errori#") takes ".txt" as its extension.
std::string NomeFileFlusso(const std::string& cartella, const std::string& base, const std::string& chiave,
                           const std::string& estensione);
bool ChiaveErrori(const std::string& chiave);

// The text split at LF, a CR before each LF dropped; the empty piece after a final LF is no line.
std::vector<std::string> DividiRighe(const std::string& testo);
// Each line followed by CR LF.
std::string UnisciRighe(const std::vector<std::string>& righe);
// The characters da..a (1-based, both included) of the line; what lies past its end is missing.
std::string Caratteri(const std::string& riga, int da, int a);
// The characters da..a read as a whole number; 0 when empty, blank or not all digits.
long long LeggiNumero(const std::string& riga, int da, int a);
std::string Pulito(const std::string& testo);

// The cancellation file of one stored file: kept lines, CR LF after each; the key is the file supplier's code of
// the A record. Empty text when no D record carries a progressive or there is no key.
struct FileAnnullamento {
    std::string Chiave;
    std::string Testo;
    int RecordD = 0;
};
FileAnnullamento AssemblaAnnullamento(const std::string& righe);

// The index of the first D record of the withholding agent and the recipient (codes trimmed, case ignored); -1.
int TrovaRecordPercipiente(const std::vector<std::string>& righe, const std::string& cfSostituto,
                           const std::string& cfPercipiente);

// The next D record from corrente by passo (+1 or -1), the start wrapping once; 0 when none lies that way.
int ProssimoRecordD(const std::vector<std::string>& righe, int corrente, int passo);
// The values of the non-positional fields with that code, leading "+" dropped, joined and trimmed.
std::string ValoreCampiNP(const std::string& riga, const std::string& codice);
// False with the message when the protocol (trimmed) is not 17 characters or the progressive typed is not a
// number from 1 to 999999 (empty means 0: the record is no longer marked); else protocol at 47-63 and
// progressive at 64-69.
bool ScriviProtocolloRecord(std::string& riga, const std::string& protocollo, const std::string& progressivo,
                            std::string& messaggio);

// One cell of the 770 grid: ST row r (a payment, from row 2) in grid row r - 1.
struct Cella770 {
    int Riga = 0;
    int Colonna = 0;
    std::string Testo;
};
std::vector<Cella770> CelleGriglia770(const std::string& riga);

// The revenue agency's record file: first character "A", last three "A\r\n".
bool FileADEValido(const std::string& testo);
// The first record (1-based) that is not 1900 characters with its closing CR LF, and its length; 0 when every
// record is.
int RecordLunghezzaErrata(const std::string& testo, std::size_t& lunghezza);
// Characters 2-17 of the first B record, trailing blanks dropped; empty when there is none.
std::string CFSostitutoDaRighe(const std::string& testo);
// The lines whose label (the text before the first ":") is "Errore" or "Anomalia", case ignored.
void ContaErroriAnomalie(const std::string& testo, int& errori, int& anomalie);
