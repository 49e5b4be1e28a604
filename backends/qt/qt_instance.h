#pragma once
// One player per desktop session on Linux.
//
// With a runtime folder ($XDG_RUNTIME_DIR), the claim is a lock (flock) on
// youyou-music.lock there, which the kernel lets go of when its holder ends
// however it ends. It decides in a few system calls, so a first start does
// not wait for the bus. The holder listens on the local socket
// youyou-music.socket beside it, which it makes anew (a socket left by a
// crashed copy is replaced); a later start connects, writes the request,
// ends its writing and waits for one byte back. Either side talks only to
// a peer of the same user. Once its window has shown, the holder also
// takes the session bus's name (below) on a thread, where it is free, so
// that starts without the runtime folder find it too.
//
// Without a runtime folder (or one that cannot hold the lock), the claim is
// the session bus's well-known name org.example.youyou_music: the copy that
// owns it answers org.example.youyou_music.Instance.Open (the request's
// bytes, "ay") at /org/example/youyou_music, and the bus lets go of the name
// when its owner's connection ends, a crash included. That claim runs on a
// thread from construction (a round trip or two to the bus) while the
// program builds its window; claim() waits for it.
//
// Neither: every copy runs alone, as before. So does a start whose holder
// does not answer within a few seconds (a hung copy must not keep the
// player from starting).
#include <QDBusConnection>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/instance.h"

class QSocketNotifier;

namespace yy::qt {

class InstanceObject;

// A start's arguments as given (after Qt has taken its own options), and
// its working folder.
OpenRequest CommandLine(int argc, char** argv);

class QtInstances final : public Instances {
public:
    struct Places {
        // The session bus; none where there is none.
        std::function<std::optional<QDBusConnection>()> bus;
        // Where the lock and the socket live without a bus; empty: nowhere.
        QString runtimeFolder;
        // How long a start tries to reach a holder that is there but not
        // yet (or no longer) answering, and how long it waits for an answer.
        std::chrono::milliseconds patience{3000};
        std::chrono::milliseconds answerTimeout{5000};
    };
    // The session bus as the desktop media controls find it, and
    // $XDG_RUNTIME_DIR.
    static Places fromEnvironment();

    // Needs the QApplication; begins the claim at once.
    explicit QtInstances(OpenRequest request, Places places = fromEnvironment());
    ~QtInstances() override;

    Claim claim() override;
    void listen(std::function<void(const OpenRequest&)> handler) override;
    void release() override;

    static const QString kBusName;

private:
    Claim claimOnBus(QDBusConnection bus);
    void nameOnBus(QDBusConnection bus);
    std::optional<Claim> claimWithSocket();
    Claim handOverOnSocket(const std::string& socketPath);
    void serveSocket();
    void accept();
    void received(const std::string& bytes);
    void deliver();

    const OpenRequest request_;
    const Places places_;
    std::thread claiming_;  // the claim on the bus, where it is the claim
    std::thread naming_;    // the bus name beside the lock
    Claim outcome_ = Claim::Alone;

    std::optional<QDBusConnection> bus_;
    std::unique_ptr<InstanceObject> object_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
    std::unique_ptr<QSocketNotifier> listening_;
    struct Peer;
    std::vector<std::unique_ptr<Peer>> peers_;

    std::function<void(const OpenRequest&)> handler_;
    std::deque<OpenRequest> pending_;
    bool released_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    friend class InstanceObject;
};

}  // namespace yy::qt
