#include "screen/VornFerrolo/remote/FerroloServer.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/remote/FerroloWire.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace ferrolo {

using vornbase::clsString;
using vsockets::clsTcpPacket;

namespace {

constexpr int kFirstCode = 3;
constexpr int kLastCode = 208;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kIterations = 120000;
constexpr char kHashPrefix[] = "pbkdf2-sha256$";

// Only one server at a time switches on or off.
std::atomic<bool> switching{false};

std::string Hex(const unsigned char* bytes, int n)
{
    std::string text;
    char pair[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

bool FromHex(const std::string& text, unsigned char* bytes, int n)
{
    if (static_cast<int>(text.size()) != 2 * n)
        return false;
    for (int i = 0; i < n; ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1)
            return false;
        bytes[i] = static_cast<unsigned char>(value);
    }
    return true;
}

void Derive(const std::string& password, const unsigned char* salt, int iterations, unsigned char* hash)
{
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltBytes, iterations,
                          EVP_sha256(), kHashBytes, hash) != 1)
        throw std::runtime_error("PBKDF2 non disponibile");
}

bool Refused(int code)
{
    return code >= 4 && code <= 11;
}

}  // namespace

TFerroloServer::TFerroloServer(std::string name) : TVornTcpServer(std::move(name)) {}

TFerroloServer::~TFerroloServer()
{
    CloseSocketServer();
}

void TFerroloServer::SetFerroloArchive(TFerroloArchive* archive)
{
    if (archive != archive_)
        archive_ = archive;
}

bool TFerroloServer::CreateSocketServer()
{
    CloseSocketServer();
    InstallSocketServer(std::make_unique<vsockets::clsFerroloServer>(this));
    return true;
}

void TFerroloServer::SetConnected(bool value)
{
    if (switching.exchange(true))
        return;
    if (!value) {
        Disconnect(clsString("*"));
        active_ = false;
    }
    TVornTcpServer::SetConnected(value);
    active_ = value;
    switching = false;
}

bool TFerroloServer::Disconnect(const clsString& peer)
{
    if (archive_ != nullptr) {
        Lock();
        try {
            archive_->RemovePeerUser(peer.ToStdString());
        } catch (...) {
            // The clients go whatever the archive says.
            vornbase::TracciaEccezione("TFerroloServer::Disconnect");
        }
        UnLock();
    }
    TVornTcpServer::Disconnect(peer);
    return true;
}

int TFerroloServer::VirtualFunction(vornbase::clsIntegers&, vornbase::clsStrings&)
{
    return 0;
}

bool TFerroloServer::LogsRequest(clsTcpPacket& packet)
{
    bool login = false;
    try {
        packet.Rewind();
        packet.SkipHeader();
        login = packet.UnPack_int() == 25;
    } catch (const std::exception&) {
        // A malformed request is logged as it came.
        vornbase::TracciaEccezione("TFerroloServer::LogsRequest");
    }
    packet.Rewind();
    return !login;
}

bool TFerroloServer::EvaluatePacket(clsTcpPacket* packet)
{
    if (!active_ || packet == nullptr)
        return false;
    try {
        packet->SkipHeader();
        const int code = packet->UnPack_int();
        if (code != 2 && (code < kFirstCode || code > kLastCode || Refused(code)))
            return false;
        if (!passwordHash_.empty() && !packet->LoggedIn && code != 3 && code != 25) {
            packet->Reset();
            packet->Pack_int(1);
            return true;
        }
        if (code == 2) {
            vornbase::clsIntegers integers;
            vornbase::clsStrings strings;
            packet->UnPack_clsIntegers(integers);
            packet->UnPack_clsStrings(strings);
            packet->Reset();
            const int result = VirtualFunction(integers, strings);
            packet->Pack_int(0);
            packet->Pack_int(result);
            packet->Pack_clsIntegers(integers);
            packet->Pack_clsStrings(strings);
            return true;
        }
        if (archive_ == nullptr)
            throw std::runtime_error("TFerroloServer: no archive");
        archive_->SetUserId(packet->UserId);
        if (code == 3) {
            packet->Reset();
            packet->Pack_int(0);
            packet->Pack_bool(archive_->GetConnected());
            return true;
        }
        if (code == 25)
            return Login(*packet);
        return EvaluateCommand(*this, *archive_, *packet, code);
    } catch (...) {
        CountError();
        return false;
    }
}

bool TFerroloServer::Login(clsTcpPacket& packet)
{
    UnPackText(packet);
    const std::string text1 = UnPackText(packet);
    const std::string text2 = UnPackText(packet);
    int user = -1;
    const bool allowed = passwordHash_.empty() || PasswordMatches(text2);
    if (allowed) {
        const vsockets::clsSocketServer* listening = SocketServer();
        const std::string peer = listening != nullptr ? listening->AddressText().ToStdString() : std::string();
        user = archive_->Login(peer, text1, text2);
    }
    packet.UserId = user;
    packet.LoggedIn = allowed && user >= 0;
    packet.Reset();
    packet.Pack_int(0);
    packet.Pack_int(user);
    archive_->SetUserId(user);
    return true;
}

void TFerroloServer::SetPassword(const std::string& password)
{
    if (password.empty()) {
        passwordHash_.clear();
        return;
    }
    unsigned char salt[kSaltBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    unsigned char hash[kHashBytes];
    Derive(password, salt, kIterations, hash);
    passwordHash_ = std::string(kHashPrefix) + std::to_string(kIterations) + "$" + Hex(salt, kSaltBytes) + "$" +
                    Hex(hash, kHashBytes);
}

bool TFerroloServer::PasswordMatches(const std::string& password) const
{
    const std::string prefix(kHashPrefix);
    if (passwordHash_.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = passwordHash_.substr(prefix.size());
    const auto first = rest.find('$');
    const auto second = rest.find('$', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    const int iterations = std::atoi(rest.substr(0, first).c_str());
    unsigned char salt[kSaltBytes];
    unsigned char stored[kHashBytes];
    if (iterations <= 0 || !FromHex(rest.substr(first + 1, second - first - 1), salt, kSaltBytes) ||
        !FromHex(rest.substr(second + 1), stored, kHashBytes))
        return false;
    unsigned char hash[kHashBytes];
    Derive(password, salt, iterations, hash);
    return CRYPTO_memcmp(hash, stored, kHashBytes) == 0;
}

bool TFerroloServer::FileInFolder(std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    std::string folder = Folder;
    if (folder.empty() && archive_ != nullptr)
        folder = std::filesystem::path(archive_->GetArchive()).parent_path().string();
    if (folder.empty())
        folder = ".";
    name = (std::filesystem::path(folder) / name).string();
    return true;
}

}  // namespace ferrolo
