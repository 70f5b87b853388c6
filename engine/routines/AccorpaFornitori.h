#pragma once
// The merge of the suppliers that share VAT number and fiscal code.

// Asks, then merges each run of suppliers with the same VAT number and fiscal code (letter case ignored) into the
// first by name, moving every reference, in one transaction; true when at least one supplier was merged (else the
// user was told why).
[[nodiscard]] bool AccorpaFornitori();
