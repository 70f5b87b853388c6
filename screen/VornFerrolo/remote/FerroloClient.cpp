#include "screen/VornFerrolo/remote/FerroloClient.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <poll.h>

#include <cstdlib>
#include <optional>

namespace ferrolo {

using vornbase::clsString;
using vsockets::clsTcpPacket;

namespace {

constexpr int kDefaultPort = 8000;
constexpr int kLoginCode = 25;
// A packet the server pushes to every client begins with this int where a reply has its error code.
constexpr int kNotification = 2;

}  // namespace

TFerroloClient::TFerroloClient(std::string name) : TFerroloArchive(std::move(name)) {}

TFerroloClient::~TFerroloClient() = default;

void TFerroloClient::TestError(int code)
{
    if (code != 0)
        throw clsThrowString(code);
}

void TFerroloClient::SetVornTcpClient(vsockets::TVornTcpClient* client)
{
    if (client == VornTcpClient)
        return;
    SetTcpConnected(false);
    VornTcpClient = client;
}

void TFerroloClient::SetTcpConnected(bool value)
{
    try {
        if (VornTcpClient != nullptr) {
            tcpConnected_ = false;
            VornTcpClient->SetConnected(false);
        }
        if (value == tcpConnected_ || Loading || Destroying())
            return;
        if (VornTcpClient != nullptr && value) {
            VornTcpClient->SetConnected(true);
            tcpConnected_ = VornTcpClient->Connected();
            if (tcpConnected_)
                Notifier().NotifyKind(nmReloaded);
        }
    } catch (...) {
        // The flag keeps what it held when the failure struck.
        vornbase::TracciaEccezione("TFerroloClient::SetTcpConnected");
    }
}

bool TFerroloClient::ImpostaClient(vsockets::TVornTcpClient* client, const clsString& address, const clsString& text1,
                                   const clsString& text2)
{
    SetConnected(false);
    if (client == nullptr)
        return GetConnected();
    client->Host = address.FirstToken(':').ToStdString();
    const clsString port = address.AfterFirst(':', true);
    // The port is read whole: "host:80x" connects nowhere.
    const auto number = port.IsEmpty() ? std::optional<std::int64_t>(kDefaultPort)
                                       : vornbase::LeggiIntero(port.ToStdString(), 1, 65535);
    if (!number)
        return false;
    client->Port = static_cast<int>(*number);
    if (VornTcpClient != nullptr)
        VornTcpClient->SetConnected(false);
    SetVornTcpClient(client);
    VornTcpClient->SetConnected(true);
    if (!VornTcpClient->Connected())
        return GetConnected();
    // The server names the peer itself: no name of this side is sent.
    int user = -1;
    try {
        user = Login(std::string(), text1.ToStdString(), text2.ToStdString());
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("TFerroloClient::ImpostaClient");
    }
    if (user < 0) {
        VornTcpClient->SetConnected(false);
        return false;
    }
    SetConnected(true);
    return GetConnected();
}

int TFerroloClient::Login(const std::string& user, const std::string& text1, const std::string& text2)
{
    if (VornTcpClient == nullptr)
        return TFerroloArchive::Login(user, text1, text2);
    clsTcpPacket& packet = Request(kLoginCode);
    packet.Pack_string(clsString::FromStdString(user));
    packet.Pack_string(clsString::FromStdString(text1));
    packet.Pack_string(clsString::FromStdString(text2));
    Exchange(packet);
    const int result = packet.UnPack_int();
    packet.UserId = result;
    return result;
}

clsTcpPacket& TFerroloClient::Request(int code)
{
    clsTcpPacket& packet = VornTcpClient->Packet;
    packet.Reset();
    packet.Pack_int(code);
    return packet;
}

void TFerroloClient::Exchange(clsTcpPacket& packet)
{
    vsockets::TVornTcpClient* client = VornTcpClient;
    bool answered = client->SendPacket(&packet, true);
    while (answered) {
        vsockets::clsSocket* socket = client->Socket();
        answered = socket != nullptr && socket->WaitFor(POLLIN, static_cast<std::int64_t>(ReplyTimeout) * 1000) &&
                   client->GetPacket(&packet);
        if (!answered)
            break;
        packet.SkipHeader();
        const int code = packet.UnPack_int();
        // A notice the server pushed before the reply is not the reply.
        if (code == kNotification) {
            GetNotify(&packet);
            continue;
        }
        TestError(code);
        return;
    }
    // A reply that comes late must not answer the next request.
    client->SetConnected(false);
    throw std::runtime_error("no connection");
}

int TFerroloClient::Draw(int bound)
{
    const int value = static_cast<int>(random_() & 0x7fffffffu);
    return bound > 0 ? value % bound : 0;
}

bool TFerroloClient::Stress(int tables, int, int rows)
{
    try {
        const int seed = Draw(1000000000);
        std::vector<clsString> created;
        for (int i = 0; i < tables; ++i) {
            const int n = rows != 0 ? 1 + Draw(rows) : 1;
            const char letter = static_cast<char>('A' + Draw(26));
            const int r = Draw(n);
            const clsString name = clsString(std::string(1, letter).c_str()) + r + "_" + i + "_DUMMY_STRESS_" + seed;
            const clsTableInfo definition(nullptr, name, clsString("idTest,Testo,Numero"), clsString("LTD"),
                                          clsString("idTest"), clsString("Testo"), clsString(), false, nullptr, 6, 0,
                                          0, false, clsString(), false, clsString(), clsString(), clsString(),
                                          clsString());
            if (CreateTable(definition)) {
                created.push_back(name);
                int inserts = 0;
                for (int j = 0; j < n; ++j) {
                    if (Draw(10) < 8) {
                        const int a = Draw(n);
                        const int b = Draw(n);
                        const int k = Draw(n);
                        clsString number;
                        number.AssignDouble(a / (b + 0.1));
                        SqlExecute(clsString("insert into ") + name + "(Testo,Numero) values(" +
                                   clsString(std::to_string(k + j).c_str()).Quote() + "," + number + ")");
                        ++inserts;
                    } else {
                        const int query = SqlQuery(clsString("select * from ") + name, clsString());
                        if (query >= 0)
                            SqlDeleteRow(query, inserts > 0 ? Draw(inserts) : 0);
                        SqlClose(query);
                    }
                    if (OnStress)
                        OnStress(this, i, tables, j, n);
                }
            }
            if (Draw(10) < 3) {
                const int x = created.empty() ? 0 : Draw(static_cast<int>(created.size()));
                RemoveTable(created.empty() ? clsString() : created[x], false);
                if (!created.empty())
                    created.erase(created.begin() + x);
            }
        }
        for (const auto& name : created)
            RemoveTable(name, false);
        for (int pass = 0; pass < rows; ++pass) {
            vornbase::clsStrings list;
            const int m = ListTables(list, -1, false, true) >= 0 ? list.Count() : 0;
            for (int t = 0; t < m; ++t) {
                const int query = SqlQuery(clsString("select * from ") + list.GetValueAt(t), clsString());
                if (query < 0)
                    return false;
                const int count = SqlGetRowCount(query);
                for (int c = 0; c < count; ++c) {
                    if (OnStress)
                        OnStress(this, pass, rows, t, m);
                    SqlNext(query);
                }
                SqlClose(query);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace ferrolo
