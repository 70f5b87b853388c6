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

// Every record of the telematic files, without its CR LF.
inline constexpr int kLunghezzaRecord = 1898;
// The last column a non-positional field may reach.
inline constexpr int kFineCampiNonPosizionali = 1889;

}  // namespace fiscale
