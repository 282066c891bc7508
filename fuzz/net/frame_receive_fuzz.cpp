// The server's stream is outside input: whatever bytes arrive, the link must read whole frames
// without fault and hand back texts that fit the receive area and hold no NUL.
#include <tesmar3d/utils/network.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace
{

int gListener = -1;
int gPort = 0;

int Listen()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    {
        std::abort();
    }
    gPort = ntohs(addr.sin_port);
    return fd;
}

// The fuzzer's timeout alarm (SIGALRM, caught) interrupts calls that wait.
int Accept()
{
    int fd;
    do
    {
        fd = accept(gListener, nullptr, nullptr);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void Play(int fd, const std::uint8_t* data, std::size_t size)
{
    std::size_t sent = 0;
    while (sent < size)
    {
        // The link may stop reading early (a too long frame) and close: the send then fails.
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        // The alarm came before any byte left: the input must still arrive whole.
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gListener = Listen();
    // Every input ends in a read failure line; keep the fuzzer's own output readable.
    std::cerr.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Network network;
    network.SetHost("127.0.0.1");
    network.SetPort(gPort);
    if (!network.Init())
    {
        std::abort();
    }
    const int server = Accept();
    if (server < 0)
    {
        std::abort();
    }
    std::thread player(Play, server, data, size);

    std::string msg;
    while (network.GetMessage(msg))
    {
        if (msg.size() > Network::kMaxPayload || msg.find('\0') != std::string::npos)
        {
            std::abort();
        }
    }
    network.Done();
    player.join();
    return 0;
}
