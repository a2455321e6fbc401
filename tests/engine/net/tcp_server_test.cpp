#include "engine/net/tcp_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace engine {
namespace {

// A plain blocking client socket for the other end.
class TestClient {
public:
    explicit TestClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~TestClient() { close_now(); }

    bool connected() const { return connected_; }
    void send_text(const std::string& text) {
        ASSERT_EQ(::send(fd_, text.data(), text.size(), 0), ssize_t(text.size()));
    }
    // What arrives within a bounded wait; "" at the end of the stream.
    std::string receive(size_t max = 4096) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return "<timeout>";
        std::string buffer(max, '\0');
        const ssize_t got = ::recv(fd_, buffer.data(), max, 0);
        buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return buffer;
    }
    void close_now() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The kernel finishes a loopback connect or send a moment later: look again, for at most two seconds.
template <typename F>
bool eventually(F&& done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        usleep(1000);
    }
    return done();
}

struct TcpFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(server.listen(0, "127.0.0.1"), NetError::OK);
        client = std::make_unique<TestClient>(server.port());
        ASSERT_TRUE(client->connected());
        ASSERT_TRUE(eventually([&] { return (stream = server.take_connection()) != nullptr; }));
        EXPECT_TRUE(stream->set_no_delay(true));
    }

    TcpServer server;
    std::unique_ptr<TestClient> client;
    std::unique_ptr<TcpStream> stream;
};

TEST_F(TcpFixture, ReadsWhatHasArrivedWithoutWaiting) {
    std::string in;
    EXPECT_EQ(stream->read(in, 100), 0);  // nothing yet: no wait, no error
    EXPECT_EQ(stream->poll(), TcpStream::Status::CONNECTED);
    client->send_text("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(eventually([&] { return stream->available_bytes() == 18; }));
    EXPECT_EQ(stream->read(in, 4), 4);  // partial read
    EXPECT_EQ(in, "GET ");
    EXPECT_EQ(stream->available_bytes(), 14u);
    EXPECT_EQ(stream->read(in, 100), 14);
    EXPECT_EQ(in, "GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(server.take_connection(), nullptr);  // nobody else is waiting
}

TEST_F(TcpFixture, WritesOnlyWhatTheKernelTakes) {
    EXPECT_EQ(stream->write("HTTP/1.1 200 OK\r\n"), 17);
    EXPECT_EQ(client->receive(), "HTTP/1.1 200 OK\r\n");
    // The client reads nothing more: the kernel's buffers fill and writing takes less, then nothing.
    const std::string chunk(1 << 20, 'x');
    long total = 0;
    long last = 1;
    for (int i = 0; i < 256 && last > 0; ++i) {
        last = stream->write(chunk);
        ASSERT_GE(last, 0);
        total += last;
    }
    EXPECT_EQ(last, 0);
    EXPECT_GT(total, 0);
    EXPECT_EQ(stream->status(), TcpStream::Status::CONNECTED);
}

TEST_F(TcpFixture, ShutdownOfTheSendingSideEndsTheClientsStream) {
    EXPECT_EQ(stream->write("bye"), 3);
    stream->shutdown_send();
    EXPECT_EQ(client->receive(), "bye");
    EXPECT_EQ(client->receive(), "");  // end of stream
    client->send_text("still heard");  // the other direction stays open
    std::string in;
    ASSERT_TRUE(eventually([&] { return stream->read(in, 100) > 0; }));
    EXPECT_EQ(in, "still heard");
}

TEST_F(TcpFixture, AClosedPeerIsSeenByPollAndWritesFailWithoutASignal) {
    client->close_now();
    ASSERT_TRUE(eventually([&] { return stream->poll() != TcpStream::Status::CONNECTED; }));
    EXPECT_EQ(stream->status(), TcpStream::Status::CLOSED);
    std::string in;
    EXPECT_EQ(stream->read(in, 10), -1);
    EXPECT_EQ(stream->write("late"), -1);  // and no SIGPIPE took the test down
}

TEST_F(TcpFixture, DisconnectClosesTheClientsStream) {
    stream->disconnect();
    EXPECT_EQ(stream->status(), TcpStream::Status::CLOSED);
    EXPECT_EQ(client->receive(), "");
}

TEST(TcpServer, ATakenPortCannotBeListenedOn) {
    TcpServer first;
    ASSERT_EQ(first.listen(0, "127.0.0.1"), NetError::OK);
    TcpServer second;
    EXPECT_EQ(second.listen(first.port(), "127.0.0.1"), NetError::CANT_LISTEN);
    EXPECT_FALSE(second.is_listening());
    EXPECT_EQ(first.listen(0, "127.0.0.1"), NetError::ALREADY_ACTIVE);
    EXPECT_EQ(second.listen(0, "not an address"), NetError::INVALID_ADDRESS);
    first.stop();
    EXPECT_EQ(first.take_connection(), nullptr);
}

}  // namespace
}  // namespace engine
