#pragma once
// A test server component: listens through clsFerroloServer and answers each request "int n, string s, int 0"
// with "int 0, int 2n, int length of s"; a negative n raises, so the request is counted as an error and gets no
// reply. Its socket server's log lines are dropped.
#include "NetTestSupport.h"

#include "engine/VornFerrolo/net/VornTcp.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace nettest {

class DoublingServer : public vsockets::TVornTcpServer {
public:
    DoublingServer() : TVornTcpServer("DoublingServer") { Host = "127.0.0.1"; }
    ~DoublingServer() override { CloseSocketServer(); }

    bool CreateSocketServer() override
    {
        CloseSocketServer();
        auto server = std::make_unique<vsockets::clsFerroloServer>(this);
        server->LogSink = [](const vornbase::clsString&) {};
        InstallSocketServer(std::move(server));
        return true;
    }
    bool EvaluatePacket(vsockets::clsTcpPacket* packet) override
    {
        packet->SkipHeader();
        const int n = packet->UnPack_int();
        vornbase::clsString text;
        packet->UnPack_string(text);
        if (packet->UnPack_int() != 0 || n < 0)
            throw std::runtime_error("richiesta non valida");
        packet->Reset();
        packet->Pack_int(0);
        packet->Pack_int(2 * n);
        packet->Pack_int(text.Length());
        return true;
    }
};

inline void Request(vsockets::clsTcpPacket& packet, int n, const vornbase::clsString& text = "x")
{
    packet.Reset();
    packet.Pack_int(n);
    packet.Pack_string(text);
    packet.Pack_int(0);
}

// Sends n and reads the reply; -1 when none came or it was not the doubled value's reply.
inline int Ask(vsockets::TVornTcpClient& client, int n)
{
    Request(client.Packet, n);
    if (!client.SendPacket(&client.Packet, false))
        return -1;
    // A reply's first byte has no deadline of its own: one that never comes fails here.
    if (!WaitUntil("the reply to " + std::to_string(n), [&] {
            return !client.Socket()->IsValid() || client.Socket()->WaitReadable(false);
        }) ||
        !client.GetPacket(&client.Packet))
        return -1;
    try {
        client.Packet.SkipHeader();
        if (client.Packet.UnPack_int() != 0)
            return -1;
        return client.Packet.UnPack_int();
    } catch (const std::runtime_error&) {
        return -1;
    }
}

inline std::unique_ptr<vsockets::TVornTcpClient> ConnectedClient(int port)
{
    auto client = std::make_unique<vsockets::TVornTcpClient>("client");
    client->Host = "127.0.0.1";
    client->Port = port;
    client->SetConnected(true);
    return client;
}

}  // namespace nettest
