// The desktop end of the web build's network check: a Multiplayer server on 127.0.0.1 at a free port,
// with one node, "/root/Echo", whose "echo" method answers its caller with "echoed": the caller's peer id
// (as the server's connection knows it) followed by the arguments exactly as they arrived.
//
// Usage: net_echo_server [LIFETIME_SECONDS]
// Prints "port N" once it listens, then serves until it is ended or its lifetime (60 s unless given)
// runs out, so that it never outlives the test that started it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant_text.hpp"
#include "engine/net/multiplayer.hpp"

namespace {

using engine::ArgType;

class Echo : public engine::Node, public engine::RemoteReceiver {
public:
    explicit Echo(engine::Multiplayer& multiplayer) : Node("Echo"), multiplayer_(multiplayer) {
        // The arguments stay untyped here: what comes back is what arrived, so the page sees any change
        // the wire made to a type.
        const std::vector<ArgType> any(6, ArgType::ANY);
        std::vector<ArgType> reply{ArgType::INT};
        reply.insert(reply.end(), any.begin(), any.end());
        methods_.add("echo", {.sender = engine::RemoteSender::ANY_PEER}, any,
                     [this](const engine::RemoteCall& call) { answer(call); });
        methods_.add("echoed", {}, reply, [](const engine::RemoteCall&) {});
    }

    const engine::RemoteMethods& remote_methods() const override { return methods_; }

private:
    void answer(const engine::RemoteCall& call) {
        engine::Array reply{static_cast<int64_t>(call.sender)};
        reply.insert(reply.end(), call.args.begin(), call.args.end());
        engine::log_info("[echo] peer {} called echo{}", call.sender, engine::to_text(call.args));
        multiplayer_.rpc_id(call.sender, *this, "echoed", std::move(reply));
    }

    engine::Multiplayer& multiplayer_;
    engine::RemoteMethods methods_;
};

}  // namespace

int main(int argc, char** argv) {
    const double lifetime = argc > 1 ? std::atof(argv[1]) : 60.0;
    engine::SceneTree tree;
    engine::Multiplayer multiplayer(tree);
    tree.root()->add_child(std::make_unique<Echo>(multiplayer));
    const engine::NetError error = multiplayer.listen(0, "127.0.0.1");
    if (error != engine::NetError::OK) {
        std::fprintf(stderr, "[echo] cannot listen on 127.0.0.1: %s\n", engine::net_error_name(error));
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(multiplayer.port()));
    std::fflush(stdout);

    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    clock::time_point last = start;
    while (std::chrono::duration<double>(last - start).count() < lifetime) {
        multiplayer.wait(0.05);
        const clock::time_point now = clock::now();
        tree.step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return 0;
}
