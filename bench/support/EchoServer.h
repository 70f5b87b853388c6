/*
 * The constructor binds, listens and starts the accepting thread, so a client can connect as soon
 * as it has the port from Port(). The accepting thread alone appends to the list of workers until
 * the destructor has joined it. Each worker ends when its peer closes or a transfer fails, so
 * clients must disconnect before the server is destroyed, or its destructor keeps waiting.
 */
#pragma once
// A plain loopback echo server of the engine's frames: one thread per connection reads each frame (varint length,
// bytes) and writes the same frame back, with no decompression. The TCP benches measure against it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

// Loops because recv may return fewer bytes than asked; a length of 0 succeeds without touching
// the socket.
inline bool ReadAll(int descriptor, char* bytes, std::size_t length)
{
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::recv(descriptor, bytes + got, length - got, 0);
        // 0 is the peer's close, a negative value an error; either may leave `bytes` partly
        // filled.
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads each frame (varint length, bytes) and writes the same frame back.
class EchoServer {
public:
    EchoServer()
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one, which getsockname reads back
        // below.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listening_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        ::listen(listening_, 64);
        socklen_t size = sizeof local;
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&local), &size);
        port_ = ntohs(local.sin_port);
        acceptor_ = std::thread([this] {
            while (true) {
                const int connection = ::accept(listening_, nullptr, nullptr);
                if (connection < 0)
                    return;
                const int on = 1;
                ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                workers_.emplace_back([connection] { Serve(connection); });
            }
        });
    }
    ~EchoServer()
    {
        ::shutdown(listening_, SHUT_RDWR);
        ::close(listening_);
        // Joined before the loop, so that `workers_` no longer grows while it is walked.
        acceptor_.join();
        for (auto& worker : workers_)
            worker.join();
    }
    int Port() const { return port_; }

private:
    static void Serve(int connection)
    {
        // One buffer serves all the connection's frames, so its storage can be reused.
        std::vector<char> frame;
        while (EchoFrame(connection, frame)) {
        }
        ::close(connection);
    }
    static bool EchoFrame(int connection, std::vector<char>& frame)
    {
        std::uint32_t length = 0;
        char header[5];
        int used = 0;
        for (int shift = 0; used < 5; shift += 7) {
            if (!ReadAll(connection, header + used, 1))
                return false;
            // Seven bits a byte, lowest first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300, with
            // `used` 2 and a frame of 302 bytes.
            length |= static_cast<std::uint32_t>(header[used] & 127) << shift;
            if ((header[used++] & 128) == 0)
                break;
        }
        frame.assign(header, header + used);
        frame.resize(static_cast<std::size_t>(used) + length);
        return ReadAll(connection, frame.data() + used, length)
               && ::send(connection, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    }

    int listening_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

}  // namespace bench
