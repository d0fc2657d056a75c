#pragma once
// A local HTTPS server for the update-service tests, on a thread of the test program, with a
// self-signed certificate for 127.0.0.1 that openssl makes when the tests start. The server listens
// on a loopback port of its own choosing and serves the bodies put into it, each with its response
// code, type, redirect, announced length and hold.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vendrel::testing {

// A folder removed with the object.
struct HttpsTempDir {
    explicit HttpsTempDir(const std::string& tag) {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("vendrel_https_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~HttpsTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A certificate and key for 127.0.0.1, made once per test program; Other is a second one that signs
// nothing the server shows (a wrong authority).
struct TestCertificates {
    HttpsTempDir dir{"certs"};
    std::filesystem::path Cert = dir.path / "cert.pem";
    std::filesystem::path Key = dir.path / "key.pem";
    std::filesystem::path Other = dir.path / "other.pem";
    bool Made = false;

    TestCertificates() {
        const auto make = [&](const std::filesystem::path& cert, const std::filesystem::path& key) {
            const std::string command =
                "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
            return std::system(command.c_str()) == 0;
        };
        Made = make(Cert, Key) && make(Other, dir.path / "other_key.pem");
    }
    static TestCertificates& Get() {
        static TestCertificates certificates;
        return certificates;
    }
};

struct FileOptions {
    int Status = 200;
    std::string Type = "text/plain";
    std::string Location; // a redirect target; "{port}" becomes the server's port
    std::string Length;   // announced Content-Length, empty: the real one; more than the body cuts it short
    bool Hold = false;    // the answer waits until Release
};

// Answers each connection with one response and closes it. A name never put answers 404 with an
// HTML error page. The server stops, and lets every held answer go, when the object is destroyed.
class HttpsServer {
public:
    // Tls13Only: handshakes below TLS 1.3 are refused.
    explicit HttpsServer(bool Tls13Only = false);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& Path = "") const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + Path;
    }
    // Name is the request path without its leading '/'. A hold stays until Release, also when the
    // name is put again without one.
    void Put(const std::string& Name, const std::string& Body, const FileOptions& Options = {});
    void Release(const std::string& Name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace vendrel::testing
