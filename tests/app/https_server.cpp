// The HTTPS server of https_fixture.h: OpenSSL over blocking loopback sockets, one thread that
// accepts and one thread per connection.

#include "https_fixture.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vendrel::testing {

namespace {

// Gives the text after the code in the status line. A code outside these four still gets a
// non-empty phrase, so a file put with status 503 is announced as "503 Status".
const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

// Holds the sockets, threads and files behind HttpsServer. Start writes Context, ListenFd, Wake
// and Port before the accepting thread exists, so the threads read them without a lock. Stopping,
// Files, Held and Open are shared while the server runs and are touched only under Mutex.
struct HttpsServer::Impl {
    struct Entry {
        std::string Body;
        FileOptions Options;
    };

    SSL_CTX* Context = nullptr;
    int ListenFd = -1;
    // A pipe whose one purpose is to end the poll in Accept: the destructor writes to Wake[1], and
    // Accept watches Wake[0].
    int Wake[2] = {-1, -1};
    int Port = 0;

    std::mutex Mutex;
    std::condition_variable Released;
    bool Stopping = false;
    std::map<std::string, Entry> Files;
    // Kept apart from Files, so replacing an entry doesn't touch its hold. Put adds a name here
    // and only Release takes it out.
    std::set<std::string> Held;
    std::set<int> Open; // the sockets of connections being served
    // Only the accepting thread appends here. Finished threads stay in the list until the
    // destructor joins them.
    std::vector<std::thread> Connections;
    std::thread Acceptor;

    // Returns false at the first step that fails and leaves what was already opened to the
    // destructor, which copes with a half-built state: descriptors still at -1 are skipped and a
    // null Context may be freed.
    bool Start(bool tls13Only) {
        const TestCertificates& certs = TestCertificates::Get();
        if (!certs.Made) {
            return false;
        }
        Context = SSL_CTX_new(TLS_server_method());
        if (Context == nullptr || SSL_CTX_use_certificate_chain_file(Context, certs.Cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(Context, certs.Key.c_str(), SSL_FILETYPE_PEM) != 1) {
            return false;
        }
        if (tls13Only && SSL_CTX_set_min_proto_version(Context, TLS1_3_VERSION) != 1) {
            return false;
        }
        ListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (ListenFd < 0) {
            return false;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname below then writes the chosen number
        // back into address.
        address.sin_port = 0;
        socklen_t size = sizeof address;
        if (bind(ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(ListenFd, 16) != 0 ||
            getsockname(ListenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            pipe2(Wake, O_CLOEXEC) != 0) {
            return false;
        }
        Port = ntohs(address.sin_port);
        Acceptor = std::thread([this] { Accept(); });
        return true;
    }

    // The order matters: set Stopping, wake the blocked connections, join the acceptor so that
    // Connections can no longer grow, then join the connections, and only then close the
    // descriptors and free the Context they use.
    ~Impl() {
        {
            const std::lock_guard lock(Mutex);
            Stopping = true;
            // Wakes connections waiting for a request or for a client that reads no more.
            for (int fd : Open) {
                shutdown(fd, SHUT_RDWR);
            }
        }
        Released.notify_all();
        // Not joinable means Start failed before the thread was made, so there is nobody to wake
        // and perhaps no pipe.
        if (Acceptor.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = write(Wake[1], &byte, 1);
            Acceptor.join();
        }
        // Mutex must not be held here, because each Serve takes it to leave Open before it ends.
        for (std::thread& connection : Connections) {
            connection.join();
        }
        for (int fd : {ListenFd, Wake[0], Wake[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        SSL_CTX_free(Context);
    }

    void Accept() {
        // A client that goes away mid-answer makes writes fail with EPIPE instead of ending the test
        // program; the connection threads inherit the mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            pollfd fds[2] = {{ListenFd, POLLIN, 0}, {Wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            const int fd = accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            const std::lock_guard lock(Mutex);
            // A connection accepted after the destructor went through Open would miss its
            // shutdown, and joining its thread could block forever. Checking Stopping and
            // inserting under one lock rules that out.
            if (Stopping) {
                close(fd);
                return;
            }
            Open.insert(fd);
            Connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    // Runs on the connection's own thread and owns fd: whichever way the handshake or request
    // ends, the socket leaves Open and is closed here.
    void Serve(int fd) {
        SSL* ssl = SSL_new(Context);
        if (ssl != nullptr && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1) {
            std::string request;
            char buffer[4096];
            // The headers may arrive over several reads, so this collects until the blank line
            // that ends them. A request that reaches 64 KiB without one, or whose client closes
            // early, gets no answer.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(got));
            }
            if (request.find("\r\n\r\n") != std::string::npos) {
                Answer(ssl, request);
            }
        }
        SSL_free(ssl);
        ERR_clear_error();
        {
            const std::lock_guard lock(Mutex);
            // Must come before close: the kernel may reuse the number at once, and the destructor
            // would then shut down an unrelated descriptor.
            Open.erase(fd);
        }
        close(fd);
    }

    void Answer(SSL* ssl, const std::string& request) {
        // "GET /path?query HTTP/1.1"
        const size_t start = request.find(' ');
        const size_t end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) {
            return;
        }
        // For "GET /a/b?x=1 HTTP/1.1" the spaces are at 3 and 12, giving "/a/b?x=1"; cutting at
        // '?' and dropping the leading slash leaves "a/b", the form Put uses as its key.
        std::string name = request.substr(start + 1, end - start - 1);
        name = name.substr(0, name.find('?'));
        while (!name.empty() && name.front() == '/') {
            name.erase(0, 1);
        }

        Entry entry;
        bool found = false;
        {
            std::unique_lock lock(Mutex);
            // The file is looked up only after the wait, so a held request gets the body that is
            // current once it is released. Waiting gives up Mutex, so Put and Release can go on
            // meanwhile.
            Released.wait(lock, [&] { return Stopping || Held.count(name) == 0; });
            if (Stopping) {
                return;
            }
            const auto it = Files.find(name);
            if (it != Files.end()) {
                // Copied so that the slow writes below run without the lock and a later Put can't
                // change an answer under way.
                entry = it->second;
                found = true;
            }
        }
        if (!found) {
            entry.Options.Status = 404;
            entry.Options.Type = "text/html; charset=utf-8";
            entry.Body =
                "<html><head><title>Error</title></head><body><h1>404 Not Found</h1></body></html>\n";
        }

        const FileOptions& o = entry.Options;
        std::string head = "HTTP/1.1 " + std::to_string(o.Status) + " " + reasonOf(o.Status) + "\r\n";
        if (!o.Location.empty()) {
            std::string location = o.Location;
            const size_t at = location.find("{port}");
            if (at != std::string::npos) {
                location.replace(at, 6, std::to_string(Port));
            }
            head += "Location: " + location + "\r\n";
        }
        head += "Content-Type: " + o.Type + "\r\n";
        head +=
            "Content-Length: " + (o.Length.empty() ? std::to_string(entry.Body.size()) : o.Length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        // A failed write is a client that stopped reading (a body over its limit, a cancelled
        // transfer): the connection just ends.
        if (SSL_write(ssl, head.data(), static_cast<int>(head.size())) <= 0) {
            return;
        }
        // An empty body is skipped because SSL_write has no defined result for zero bytes.
        if (!entry.Body.empty() &&
            SSL_write(ssl, entry.Body.data(), static_cast<int>(entry.Body.size())) <= 0) {
            return;
        }
        // The end of the stream, also where the announced length promised more.
        SSL_shutdown(ssl);
    }
};

HttpsServer::HttpsServer(bool Tls13Only) : impl_(std::make_unique<Impl>()) {
    // On failure port_ stays 0, which is how Running reports it; impl_ still exists, so Put and
    // Release remain callable.
    if (impl_->Start(Tls13Only)) {
        port_ = impl_->Port;
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
HttpsServer::~HttpsServer() = default;

void HttpsServer::Put(const std::string& Name, const std::string& Body, const FileOptions& Options) {
    const std::lock_guard lock(impl_->Mutex);
    impl_->Files[Name] = {Body, Options};
    if (Options.Hold) {
        impl_->Held.insert(Name);
    }
}

void HttpsServer::Release(const std::string& Name) {
    {
        const std::lock_guard lock(impl_->Mutex);
        impl_->Held.erase(Name);
    }
    // Wakes all waiters, since they share one condition variable across names and waking just one
    // might pick a connection whose own name is still held.
    impl_->Released.notify_all();
}

} // namespace vendrel::testing
