#!/bin/sh
# One end of the web bench's link (bench/web_link.mjs starts it in a
# network namespace of its own): a tap device at ADDRESS/24 with a 1500-byte
# MTU, as an Ethernet or satellite modem has (OMBRIX_LINK_MTU sets another:
# 1480 gives IPv4 the segments of IPv6 over such a link), plugged into a hub of
# vde_switch whose socket folder is SWITCH; then COMMAND. wirefilter joins
# the hubs of two ends, with the link's delay and bandwidth.
#
#   link_end.sh SWITCH ADDRESS PEER COMMAND...
#
# PEER is the other end's address. Each end's hardware address is made from
# its IP address, and the other's is set as known, so that no first packet
# waits a round trip for ARP.
#
# Every connection starts cold: the kernel keeps no figures (round trip,
# slow-start threshold) from the one before. OMBRIX_LINK_CONGESTION sets
# the TCP congestion control of the end, one of those the machine allows a
# namespace (net.ipv4.tcp_allowed_congestion_control); otherwise it is the
# machine's default.
set -eu
switch=$1 address=$2 peer=$3
shift 3
mac() { printf '02:45:00:00:00:%02x' "${1##*.}"; }
ip link set dev lo up
ip tuntap add dev tap0 mode tap
ip link set dev tap0 mtu "${OMBRIX_LINK_MTU:-1500}" address "$(mac "$address")"
ip address add "$address/24" dev tap0
ip link set dev tap0 up
ip neighbour replace "$peer" lladdr "$(mac "$peer")" nud permanent dev tap0
echo 1 >/proc/sys/net/ipv4/tcp_no_metrics_save
if [ -n "${OMBRIX_LINK_CONGESTION:-}" ] &&
    ! echo "$OMBRIX_LINK_CONGESTION" 2>/dev/null >/proc/sys/net/ipv4/tcp_congestion_control; then
    echo "A network namespace here may choose only among: $(cat /proc/sys/net/ipv4/tcp_allowed_congestion_control)," \
        "not $OMBRIX_LINK_CONGESTION (net.ipv4.tcp_allowed_congestion_control)" >&2
    exit 1
fi
# vde_switch reads a console on its standard input, and ends when it closes.
sleep infinity | vde_switch --hub --tap tap0 --sock "$switch" >/dev/null &
until [ -S "$switch/ctl" ]; do sleep 0.05; done
exec "$@"
