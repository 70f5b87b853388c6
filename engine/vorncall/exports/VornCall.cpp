// The five entry points of libVornCall.so. Each user handle keeps the pieces of its last answer and its web
// connections; handles may be used from several threads, one request at a time per handle.
#include "engine/vorncall/Commands.h"
#include "engine/vorncall/Curl.h"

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

// Made after libcurl's global state, so that the handles left in it are freed before that state. A program whose
// own statics outlive the table may still free its handle at exit: it then finds nothing.
struct UserTable {
    std::map<int, User> users;
    ~UserTable() { gone = true; }
    static inline bool gone = false;
};

std::map<int, User>* Users()
{
    if (UserTable::gone)
        return nullptr;
    vorncall::InitCurl();
    static UserTable table;
    return &table.users;
}

User* FindUser(int user)
{
    std::map<int, User>* users = Users();
    if (users == nullptr)
        return nullptr;
    const auto found = users->find(user);
    return found == users->end() ? nullptr : &found->second;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CallRegisterUser()
{
    std::lock_guard lock(usersLock);
    std::map<int, User>* users = Users();
    if (users == nullptr)
        return 0;
    const int user = ++lastUser;
    (*users)[user];
    return user;
}

extern "C" __attribute__((visibility("default"))) int CallFreeUser(int user)
{
    std::lock_guard lock(usersLock);
    std::map<int, User>* users = Users();
    return users != nullptr && users->erase(user) == 1 ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int CallExecute(int user, const char* request, int length)
{
    CURL* web = nullptr;
    {
        std::lock_guard lock(usersLock);
        User* found = FindUser(user);
        if (found == nullptr)
            return vorncall::kBadRequest;
        found->pieces.clear();
        if (!found->web)
            found->web = vorncall::NewCurl();
        web = found->web.get();
    }
    std::string answer;
    int result = vorncall::kBadRequest;
    try {
        result = vorncall::Execute(vorncall::ReadRequest(request, length), answer, web);
    } catch (const std::exception& error) {
        answer = error.what();
    }
    std::lock_guard lock(usersLock);
    User* found = FindUser(user);
    if (found == nullptr)
        return result;
    for (std::size_t at = 0; at < answer.size(); at += kPieceSize)
        found->pieces.push_back(answer.substr(at, kPieceSize));
    return result;
}

extern "C" __attribute__((visibility("default"))) int CallGetBufferSize(int user)
{
    std::lock_guard lock(usersLock);
    const User* found = FindUser(user);
    if (found == nullptr || found->pieces.empty())
        return 0;
    return static_cast<int>(found->pieces.front().size());
}

// 0 when the next piece was copied into the buffer (of the size CallGetBufferSize gave); non-zero when no piece
// is left or the buffer is too small for it.
extern "C" __attribute__((visibility("default"))) int CallPopBuffer(int user, char* buffer, int size)
{
    std::lock_guard lock(usersLock);
    User* found = FindUser(user);
    if (found == nullptr || found->pieces.empty())
        return 1;
    std::string& piece = found->pieces.front();
    if (buffer == nullptr || size < 0 || static_cast<std::size_t>(size) < piece.size())
        return 1;
    std::memcpy(buffer, piece.data(), piece.size());
    found->pieces.pop_front();
    return 0;
}
