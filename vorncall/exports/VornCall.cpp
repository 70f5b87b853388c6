// The five entry points of libVornCall.so. Each user handle keeps the pieces of its last answer; handles may be
// used from several threads, one request at a time per handle.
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
};

std::mutex usersLock;
std::map<int, User> users;
int lastUser = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int CallRegisterUser()
{
    vorncall::InitCurl();
    std::lock_guard lock(usersLock);
    const int user = ++lastUser;
    users[user];
    return user;
}

extern "C" __attribute__((visibility("default"))) int CallFreeUser(int user)
{
    std::lock_guard lock(usersLock);
    return users.erase(user) == 1 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int CallExecute(int user, const char* request, int length)
{
    {
        std::lock_guard lock(usersLock);
        const auto found = users.find(user);
        if (found == users.end())
            return vorncall::kBadRequest;
        found->second.pieces.clear();
    }
    std::string answer;
    int result = vorncall::kBadRequest;
    try {
        result = vorncall::Execute(vorncall::ReadRequest(request, length), answer);
    } catch (const std::exception& error) {
        answer = error.what();
    }
    std::lock_guard lock(usersLock);
    const auto found = users.find(user);
    if (found == users.end())
        return result;
    for (std::size_t at = 0; at < answer.size(); at += kPieceSize)
        found->second.pieces.push_back(answer.substr(at, kPieceSize));
    return result;
}

extern "C" __attribute__((visibility("default"))) int CallGetBufferSize(int user)
{
    std::lock_guard lock(usersLock);
    const auto found = users.find(user);
    if (found == users.end() || found->second.pieces.empty())
        return 0;
    return static_cast<int>(found->second.pieces.front().size());
}

// 0 when the next piece was copied into the buffer (of the size CallGetBufferSize gave); non-zero when no piece
// is left or the buffer is too small for it.
extern "C" __attribute__((visibility("default"))) int CallPopBuffer(int user, char* buffer, int size)
{
    std::lock_guard lock(usersLock);
    const auto found = users.find(user);
    if (found == users.end() || found->second.pieces.empty())
        return 1;
    std::string& piece = found->second.pieces.front();
    if (buffer == nullptr || size < 0 || static_cast<std::size_t>(size) < piece.size())
        return 1;
    std::memcpy(buffer, piece.data(), piece.size());
    found->second.pieces.pop_front();
    return 0;
}
