#pragma once
// One unit of work on a connection: a transaction of its own, or a savepoint inside the transaction already open,
// so that scopes nest. A scope that ends without Commit (an early return, an exception) undoes its work alone.
#include <cstdint>
#include <functional>
#include <string>

class clsEngine;

namespace db {
class TADOConnection;
}

class clsTransaction {
public:
    // Without a connection the scope does nothing and Commit answers false.
    explicit clsTransaction(db::TADOConnection* connection);
    explicit clsTransaction(clsEngine& engine);
    clsTransaction(const clsTransaction&) = delete;
    clsTransaction& operator=(const clsTransaction&) = delete;
    ~clsTransaction();

    // Keeps the work: true when it is kept. A statement that failed inside, on SQLite as on PostgreSQL (where it
    // spoils the transaction), makes the commit fail: the work is then undone and Error() holds the database's text
    // of that failure. A failure inside a nested scope that was undone does not count.
    [[nodiscard]] bool Commit();
    // Whether the work so far can be kept, as Commit finds it, without a statement of its own: the last statements
    // of the work are followed by the commit alone.
    bool Verifica();
    // Undoes the work; nothing after Commit.
    void Rollback();
    bool Nested() const { return !savepoint_.empty(); }
    bool Open() const { return open_; }
    const std::string& Error() const { return error_; }

private:
    void Undo() noexcept;

    db::TADOConnection* connection_;
    std::uint64_t failures_ = 0;
    std::string savepoint_;
    std::string error_;
    bool open_ = false;
};

// Makes every post and delete of the data sets on the connection one unit of work with what their events write:
// a failure undoes it all and leaves the data set as it was before.
void PostInTransazione(db::TADOConnection& connection);

// Leaves the work to the end of the post under way on the connection: run, in the order given, as its last
// statements before the commit, so that the shared rows it writes stay locked for milliseconds; taken back when the
// post is undone. Work under a key already left by the same post is left once. False, with nothing kept, when no post
// is under way.
[[nodiscard]] bool AlTerminePost(db::TADOConnection& connection, const std::string& chiave,
                                 std::function<void()> lavoro);
// A statement left to the end of the post under way, run before the work left there; under a key, once. False when
// no post is under way.
[[nodiscard]] bool AlTerminePost(db::TADOConnection& connection, const std::string& chiave,
                                 const std::string& istruzione);

// Inside the last work left to the end of an outermost post: whether that work's last statement may commit the
// transaction with it (db::TADOConnection::QueryAndCommit), nothing of the post running after it.
bool CommitConUltimaIstruzione(const db::TADOConnection& connection);

// Runs the work in a scope: kept when it answers true, undone when it answers false or raises (the exception
// passes on).
template <class Work>
bool RunInTransaction(clsEngine& engine, Work&& work)
{
    clsTransaction scope(engine);
    if (!work())
        return false;
    return scope.Commit();
}
