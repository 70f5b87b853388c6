#pragma once
// The checks of downloaded programs: the digest the release list gives and the maker's signature.
#include <string>

namespace condavero {

// The MD5 digest of the file, read in pieces, as 32 upper-case hexadecimal characters; empty when unreadable.
std::string DigestMD5File(const std::string& path);
// True when the signature file holds the Ed25519 signature of the whole file under the public key (PEM file).
// A missing or unreadable file, signature or key is no signature.
bool FirmaValida(const std::string& file, const std::string& signatureFile, const std::string& publicKeyFile);

}  // namespace condavero
