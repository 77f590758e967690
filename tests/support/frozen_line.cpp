/*
 * Relays TCP connections from a loopback port to a target server, and lets a test freeze all
 * traffic or hold only the connections open at that moment. The constructor binds a port chosen by
 * the system and starts a thread running relay(). That thread accepts clients, opens a matching
 * connection to the target for each, and copies bytes both ways. The public calls only set atomic
 * flags. freeze and thaw are read on each loop turn, while hold and release wait in request()
 * until the relay thread clears their flag. The destructor stops and joins the thread before
 * closing the listening socket.
 */
#include "support/frozen_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace ktv::test {

FrozenLine::FrozenLine(const QString &host, int port) : host_(host), targetPort_(port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads it back for port().
    a.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The thread starts only after listenFd_ and port_ are set, since relay() uses them.
    thread_ = std::thread([this] { relay(); });
}

FrozenLine::~FrozenLine() {
    // relay() checks stop_ on every loop turn, which takes about 20 ms when idle, so join returns
    // soon after.
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
}

void FrozenLine::request(std::atomic<bool> &flag) {
    flag = true;
    // The relay thread resets the flag once it has applied it; polling every millisecond waits for
    // that.
    while (flag)
        ::usleep(1000);
}

void FrozenLine::relay() {
    struct Pair {
        int client, server;
        bool held;
    };
    std::vector<Pair> pairs;
    auto connectServer = [this]() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(targetPort_));
        ::inet_pton(AF_INET, host_.toLatin1().constData(), &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    // Passes what `from` has on to `to`; false when either side ended.
    auto pass = [](int from, int to) {
        char buf[65536];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, size_t(n - done));
            if (w <= 0) return false;
            done += w;
        }
        return true;
    };
    while (!stop_) {
        // Hold marks only the pairs that exist now, so a pair accepted later starts unheld.
        if (holdNow_ || releaseNow_) {
            for (Pair &p : pairs)
                p.held = holdNow_;
            holdNow_ = releaseNow_ = false;
        }
        // While frozen nothing is polled or accepted: new connections wait in the listen backlog
        // and sent data stays in kernel buffers.
        if (frozen_) {
            ::usleep(20000);
            continue;
        }
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Pair &p : pairs) {
            // A held pair is polled with no events, so its data waits but the pair stays in the
            // list.
            fds.push_back({p.client, short(p.held ? 0 : POLLIN), 0});
            fds.push_back({p.server, short(p.held ? 0 : POLLIN), 0});
        }
        // On a timeout the loop goes round again to pick up changed flags.
        if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0) continue;
        std::vector<Pair> alive;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto [client, server, held] = pairs[i];
            // fds[0] is the listener; pair i sits at 1+2i (client) and 2+2i (server).
            const short fromClient = fds[1 + 2 * i].revents, fromServer = fds[2 + 2 * i].revents;
            bool ok = true;
            if (held) {
                alive.push_back(pairs[i]);
                continue;
            }
            // POLLHUP and POLLERR also lead to a read, which then returns 0 or an error and closes
            // the pair.
            if (fromClient & (POLLIN | POLLHUP | POLLERR)) ok = pass(client, server);
            if (ok && (fromServer & (POLLIN | POLLHUP | POLLERR))) ok = pass(server, client);
            if (ok) {
                alive.push_back(pairs[i]);
            } else {
                ::close(client);
                ::close(server);
            }
        }
        pairs = std::move(alive);
        // A client is kept only if the target accepts a connection too; otherwise the client is
        // closed at once.
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listenFd_, nullptr, nullptr);
            const int server = client >= 0 ? connectServer() : -1;
            if (server >= 0)
                pairs.push_back({client, server, false});
            else if (client >= 0)
                ::close(client);
        }
    }
    // Pairs still open at stop are closed here; the listening socket is closed by the destructor.
    for (const Pair &p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
}

} // namespace ktv::test
