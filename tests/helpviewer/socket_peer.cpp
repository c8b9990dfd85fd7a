// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// The other end of a viewer's local socket, for tests that run it as another
// user:
//   socket_peer listen PATH LOG   listens at PATH (open to everyone), writes
//                                 "ready" once it does, appends what every
//                                 caller sends to LOG and answers "ok"
//   socket_peer send PATH LINE    connects to PATH, sends LINE and a line
//                                 end, and prints what comes back
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

sockaddr_un addressOf(const char* path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

int listenAt(const char* path, const char* log)
{
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (server < 0 || bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path, 0777) != 0 || listen(server, 16) != 0) {
        std::perror("socket_peer listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (true) {
        const int caller = accept(server, nullptr, nullptr);
        if (caller < 0)
            continue;
        char buffer[256];
        const ssize_t got = read(caller, buffer, sizeof buffer);
        if (got > 0) {
            std::ofstream(log, std::ios::app).write(buffer, got);
        }
        const ssize_t written = send(caller, "ok\n", 3, MSG_NOSIGNAL);  // the caller may be gone
        static_cast<void>(written);
        close(caller);
    }
}

int sendTo(const char* path, const std::string& line)
{
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (client < 0 || connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("socket_peer send");
        return 1;
    }
    const std::string request = line + '\n';
    if (write(client, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return 1;
    char buffer[256];
    ssize_t got;
    while ((got = read(client, buffer, sizeof buffer)) > 0)
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "listen") == 0)
        return listenAt(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "send") == 0)
        return sendTo(argv[2], argv[3]);
    std::fprintf(stderr, "usage: socket_peer listen PATH LOG | send PATH LINE\n");
    return 2;
}
