// The five entry points of libVornCall.so. Each user handle keeps the pieces of its last answer and its web
// connections; handles may be used from several threads, one request at a time per handle.
#include "vorncall/Commands.h"
#include "vorncall/Curl.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

// An answer goes back in pieces of at most this size, so the program never needs one buffer for all of it.
constexpr std::size_t kPieceSize = 1 << 20;

struct User {
    std::deque<std::string> pieces;
    // Kept between requests, so that requests to the same server reuse its connection.
    vorncall::CurlHandle web;
};

std::mutex usersLock;
int lastUser = 0;

// Made after libcurl's global state, so that the handles left in it are freed before that state.
std::map<int, User>& Users()
{
    vorncall::InitCurl();
    static std::map<int, User> users;
    return users;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CallRegisterUser()
{
    std::lock_guard lock(usersLock);
    const int user = ++lastUser;
    Users()[user];
    return user;
}

extern "C" __attribute__((visibility("default"))) int CallFreeUser(int user)
{
    std::lock_guard lock(usersLock);
    return Users().erase(user) == 1 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int CallExecute(int user, const char* request, int length)
{
    CURL* web = nullptr;
    {
        std::lock_guard lock(usersLock);
        const auto found = Users().find(user);
        if (found == Users().end())
            return vorncall::kBadRequest;
        found->second.pieces.clear();
        if (!found->second.web)
            found->second.web = vorncall::NewCurl();
        web = found->second.web.get();
    }
    std::string answer;
    int result = vorncall::kBadRequest;
    try {
        result = vorncall::Execute(vorncall::ReadRequest(request, length), answer, web);
    } catch (const std::exception& error) {
        answer = error.what();
    }
    std::lock_guard lock(usersLock);
    const auto found = Users().find(user);
    if (found == Users().end())
        return result;
    for (std::size_t at = 0; at < answer.size(); at += kPieceSize)
        found->second.pieces.push_back(answer.substr(at, kPieceSize));
    return result;
}

extern "C" __attribute__((visibility("default"))) int CallGetBufferSize(int user)
{
    std::lock_guard lock(usersLock);
    const auto found = Users().find(user);
    if (found == Users().end() || found->second.pieces.empty())
        return 0;
    return static_cast<int>(found->second.pieces.front().size());
}

// 0 when the next piece was copied into the buffer (of the size CallGetBufferSize gave); non-zero when no piece
// is left or the buffer is too small for it.
extern "C" __attribute__((visibility("default"))) int CallPopBuffer(int user, char* buffer, int size)
{
    std::lock_guard lock(usersLock);
    const auto found = Users().find(user);
    if (found == Users().end() || found->second.pieces.empty())
        return 1;
    std::string& piece = found->second.pieces.front();
    if (buffer == nullptr || size < 0 || static_cast<std::size_t>(size) < piece.size())
        return 1;
    std::memcpy(buffer, piece.data(), piece.size());
    found->second.pieces.pop_front();
    return 0;
}
