#pragma once
// The edition of the revenue agency's technical rules that this release writes: the 2025 files of tax year 2024.

namespace fiscale {

inline constexpr int kAnnoEdizione = 2025;
inline constexpr int kAnnoImposta = 2024;
// "CUR" and the last two digits of the edition year.
inline constexpr const char* kFornituraCU = "CUR25";
inline constexpr const char* kFornitura770 = "77025";
inline constexpr const char* kEstensioneCU = ".CUR_2025";
inline constexpr const char* kEstensione770 = ".770_2025";
inline constexpr const char* kEstensioneLavori = ".LAV_2025";
inline constexpr const char* kEstensioneF24 = ".MCF_2025";

// The campaign's printed forms: their print modules, and the day from which a backgrounds package holds this
// campaign's pages (an older one is fetched again).
inline constexpr const char* kModuloCertificazione = "CertificazioneRitenute2025";
inline constexpr const char* kModulo770 = "Modello770_2025";
inline constexpr const char* kDataSfondiModuli = "14/04/2025";

// Every record of the telematic files, without its CR LF.
inline constexpr int kLunghezzaRecord = 1898;
// The last column a non-positional field may reach.
inline constexpr int kFineCampiNonPosizionali = 1889;

}  // namespace fiscale
