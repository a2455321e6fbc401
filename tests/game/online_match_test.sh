#!/usr/bin/env bash
# A whole online match as processes: a headless match server and two self-playing clients on loopback,
# each with its own save. Both clients must end on the same result line, the server must close match 1.
set -u
binary="$1"
out="$2"
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.save

VOSTREL_SERVER=1 VOSTREL_QUIT_AFTER=150 VOSTREL_SAVE="$out/server.save" "$binary" >"$out/server.log" 2>&1 &
server=$!
for _ in $(seq 1 300); do
    grep -q "\[net\] listening ws on port 9777" "$out/server.log" && break
    sleep 0.1
done
if ! grep -q "\[net\] listening ws on port 9777" "$out/server.log"; then
    echo "the server never listened:"
    cat "$out/server.log"
    kill -KILL "$server" 2>/dev/null
    exit 1
fi
clients=()
for name in a b; do
    VOSTREL_JOIN=127.0.0.1 VOSTREL_AUTOPLAY=1 VOSTREL_QUIT_AFTER=120 VOSTREL_SAVE="$out/$name.save" \
        "$binary" >"$out/$name.log" 2>&1 &
    clients+=($!)
done
for _ in $(seq 1 1400); do  # the match takes about 75 s
    grep -q "\[net\] match 1 closed" "$out/server.log" && break
    sleep 0.1
done
# A client that draws slowly (a loaded machine renders the arena at a few frames a second) may still be
# replaying the last exchange when the server closes the match: give it time to reach its result line.
for _ in $(seq 1 600); do
    grep -q "\[battle\] result: " "$out/a.log" && grep -q "\[battle\] result: " "$out/b.log" && break
    sleep 0.1
done
kill -TERM "${clients[@]}" "$server" 2>/dev/null
wait
a=$(grep -m1 "\[battle\] result: " "$out/a.log")
b=$(grep -m1 "\[battle\] result: " "$out/b.log")
status=0
if [ -z "$a" ] || [ "$a" != "$b" ]; then
    echo "the clients disagree: '$a' and '$b'"
    status=1
fi
if ! grep -q "\[net\] match 1 closed" "$out/server.log"; then
    echo "the server never closed match 1"
    status=1
fi
if [ "$status" -ne 0 ]; then
    for name in server a b; do echo "---- $name"; tail -40 "$out/$name.log"; done
fi
exit "$status"
