// vexlo-update-service: the local update service as a program (options in README.md).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/update-service/offer_signing.h"
#include "tools/update-service/update_service.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: vexlo-update-service [--listen HOST:PORT] [--offer FILE.json]\n"
                 "                            [--files DIR] [--record FILE] [--sign-key KEY.pem]\n");
}

// On a parse error, the message is the path followed by the reader's own error text.
bool ReadOffer(const std::string& path, Json::Value& offer) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vexlo-update-service: cannot read %s\n", path.c_str());
        return false;
    }
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, file, &offer, &errors)) {
        std::fprintf(stderr, "vexlo-update-service: %s: %s\n", path.c_str(), errors.c_str());
        return false;
    }
    return true;
}

bool SplitListen(const std::string& listen, std::string& host, int& port) {
    // rfind splits at the last colon, so "[::1]:8080" gives host "[::1]", which the brackets step
    // turns into "::1", and port 8080.
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    host = listen.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string digits = listen.substr(colon + 1);
    // At most five digits keeps atoi from overflowing; values up to 99999 are then held to 65535
    // below. Port 0, as in the default, passes.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::atoi(digits.c_str());
    return port <= 65535 && !host.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:0";
    std::string offerPath;
    std::string filesFolder;
    std::string recordFile;
    std::string signKey;
    // Each option except --help takes a value, so an option given last without one prints the
    // usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            PrintUsage();
            return 0;
        }
        if (i + 1 >= argc) {
            PrintUsage();
            return 2;
        }
        // The value is consumed here, so it is never read as an option.
        const std::string value = argv[++i];
        if (option == "--listen") {
            listen = value;
        } else if (option == "--offer") {
            offerPath = value;
        } else if (option == "--files") {
            filesFolder = value;
        } else if (option == "--record") {
            recordFile = value;
        } else if (option == "--sign-key") {
            signKey = value;
        } else {
            PrintUsage();
            return 2;
        }
    }

    std::string host;
    int port = 0;
    if (!SplitListen(listen, host, port)) {
        std::fprintf(stderr, "vexlo-update-service: bad --listen address %s\n", listen.c_str());
        return 2;
    }

    // SIGTERM and SIGINT end the service cleanly: wait for them on this thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocking must come before the service starts: threads started later inherit this mask, so
    // the signals stay pending for sigwait below and are not delivered to another thread.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // With SIGPIPE ignored, a write to a closed connection fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    vexlo::service::UpdateService service;
    if (!offerPath.empty()) {
        Json::Value offer;
        std::string error;
        if (!ReadOffer(offerPath, offer)) return 1;
        // The installer is signed as it is now: a file changed later no longer matches.
        if (!signKey.empty() && !vexlo::service::SignOfferedInstaller(offer, signKey, filesFolder, error)) {
            std::fprintf(stderr, "vexlo-update-service: %s\n", error.c_str());
            return 1;
        }
        // The offer is loaded after signing, so the service holds the reply with file_32_sig in
        // it.
        if (!service.LoadOffer(offer, error)) {
            std::fprintf(stderr, "vexlo-update-service: %s: %s\n", offerPath.c_str(), error.c_str());
            return 1;
        }
    }
    // Files and the record file are set before Start.
    if (!filesFolder.empty()) service.ServeFiles(filesFolder);
    if (!recordFile.empty()) service.SetRecordFile(recordFile);
    if (!service.Start(host, port)) {
        std::fprintf(stderr, "vexlo-update-service: cannot listen on %s\n", listen.c_str());
        return 1;
    }
    // BaseUrl is printed after Start, once the address the service listens on is known.
    std::printf("listening on %s\n", service.BaseUrl().c_str());
    // Standard output is fully buffered when it is a pipe, so without the flush a parent reading
    // it could wait for this line.
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGTERM or SIGINT arrives; which one is ignored, and both lead to the same stop
    // and exit 0.
    sigwait(&signals, &received);
    service.Stop();
    return 0;
}
