#pragma once
// The listening socket: binds and listens, accepts connections into a list keyed by their peer ids (connections
// are shared, so a thread serving one keeps it alive until it lets go), closes them all when it closes, and can
// run its own accept loop on its own thread. The client-list mutex is held only to copy or change the list.
#include "engine/VornFerrolo/net/Sockets.h"

#include <memory>
#include <utility>
#include <vector>

namespace vornbase {
class clsStrings;
}

namespace vsockets {

using clsConnection = std::shared_ptr<clsSocketClient>;

class clsSocketServer : public clsSocket, public vornbase::clsThread {
public:
    clsSocketServer(const clsString& address, int systemSocket);
    ~clsSocketServer() override;

    // Opens the listening socket (the filter context argument is not used: the server makes its own).
    bool Connect(bool blocking, const clsString& binaryLog, clsSocketFilterContext* context = nullptr) override;
    // Closes the server and every connection.
    void Disconnect() override;
    bool IsValid() const override;

    virtual void RemoveClient(const clsString& peer);
    virtual clsConnection NewClient(int systemSocket);
    virtual bool BindAndListen();
    virtual bool CheckIdle();
    virtual bool OnClientGone(const clsConnection& connection);
    [[nodiscard]] virtual bool CheckClient(const clsConnection& connection);
    // The bound of the next frame a connection reads into the packet, sent or inflated; 0: its Limits alone.
    virtual std::uint32_t FrameLimit(const clsTcpPacket&) const { return 0; }
    // Called with every frame a connection refused (too long, a bad block, too slow).
    virtual void OnFrameRefused(clsSocketClient&) {}

    // Null when nothing was waiting or the connection could not be taken.
    [[nodiscard]] clsConnection Accept();
    int ClientCount();
    clsConnection ClientAt(int position);
    bool TakeChanged();
    // One value per valid connection: peer id, "+", its address text.
    int ListClients(vornbase::clsStrings& list);
    // Connections no longer valid are gone (OnClientGone), and the positions of removed ones with them.
    void PruneClients();
    // Appends a received packet to the server's binary log, one record at a time.
    virtual void LogReceived(clsTcpPacket& packet);

    int IdleLimit = 0;

protected:
    void Execute() override;
    // Whether an accepted connection's own raw-text thread is started.
    virtual bool StartsConnectionThreads() const { return true; }

private:
    // The entries that hold a connection.
    std::vector<std::pair<clsString, clsConnection>> Copy();

    vornbase::clsMutex listMutex_;
    std::vector<std::pair<clsString, clsConnection>> clients_;
    std::unique_ptr<clsSocketFilterContext> context_;
    bool changed_ = false;
};

}  // namespace vsockets
