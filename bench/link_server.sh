#!/bin/sh
# The server end of the web bench's link (bench/web_link_bench.mjs starts
# it, through bench/link_end.sh): nginx as the bench configured it in WORK,
# and tcpdump keeping the headers of every packet through the end's tap in
# WORK/server.pcap, and what `ss -tin` says of its connections every 20 ms
# in WORK/server.ss (each sample after a line "at MS"). It prints "ready"
# and the end's TCP congestion control once both run, and ends them when
# its input closes.
#
#   link_server.sh WORK [ROOT]
#
# With ROOT, nginx is the one of the chroot at ROOT, in which WORK is
# /srv/bench; otherwise it is this machine's.
set -eu
work=$1 root=${2:-}
# As root, tcpdump would give up root for a user of its own, who may not
# write WORK.
tcpdump -i tap0 -n -s 96 -U -Z root -w "$work/server.pcap" 2>"$work/tcpdump.log" &
capture=$!
# The server's connections as its kernel sees them: congestion window,
# pacing rate, the peer's receive window, bytes sent and not yet acked.
while :; do
    echo "at $(date +%s%3N)"
    ss -tin state established '( sport = :443 )' 2>/dev/null || true
    sleep 0.02
done >"$work/server.ss" &
sampler=$!
if [ -n "$root" ]; then
    chroot "$root" /usr/sbin/nginx -p /srv/bench -c /srv/bench/nginx.conf &
    pidfile=$root/srv/bench/nginx.pid
else
    /usr/sbin/nginx -p "$work" -c "$work/nginx.conf" &
    pidfile=$work/nginx.pid
fi
server=$!
stop() { kill "$server" "$capture" "$sampler" 2>/dev/null || true; wait; }
trap stop EXIT
# nginx writes its pid once it listens; tcpdump says when it captures.
tries=0
until [ -s "$pidfile" ] && grep -q listening "$work/tcpdump.log"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null || ! kill -0 "$capture" 2>/dev/null; then
        cat "$work/tcpdump.log" "$(dirname "$pidfile")/error.log" >&2 2>/dev/null || true
        echo "nginx or tcpdump did not start" >&2
        exit 1
    fi
    sleep 0.05
done
echo "ready $(cat /proc/sys/net/ipv4/tcp_congestion_control)"
cat >/dev/null
