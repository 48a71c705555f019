// The multicast DNS querier on Winsock: one IPv4 and one IPv6 socket on port
// 5353 in the mDNS groups of every interface that is up, questions sent out
// of each, answers fed to the browse state until the search time is over.

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <memory>
#include <vector>

#include "network_search.h"
#include "win/handles.h"

namespace discovery {

namespace {

constexpr u_short kMdnsPort = 5353;
constexpr size_t kMaxInterfaces = 16;
constexpr int kMaxPacketsPerWake = 256;

struct CloseSocket {
    static SOCKET Empty() { return INVALID_SOCKET; }
    static void Close(SOCKET s) { closesocket(s); }
};
using UniqueSocket = nortw::win::UniqueHandle<SOCKET, CloseSocket>;
using UniqueEvent = nortw::win::UniqueHandle<HANDLE, nortw::win::detail::CloseKernel>;

class WinsockUse {
public:
    WinsockUse() {
        WSADATA data;
        m_bOk = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (m_bOk) WSACleanup();
    }
    bool Ok() const { return m_bOk; }

private:
    bool m_bOk = false;
};

struct Interface {
    DWORD nIndex4 = 0, nIndex6 = 0;
    in_addr addr4{};  // its first IPv4 address; 0 when it has none
};

std::vector<Interface> MulticastInterfaces() {
    std::vector<Interface> found;
    ULONG nSize = 16 * 1024;
    std::unique_ptr<unsigned char[]> buffer;
    ULONG nResult = ERROR_BUFFER_OVERFLOW;
    for (int nTry = 0; nTry < 3 && nResult == ERROR_BUFFER_OVERFLOW; ++nTry) {
        buffer.reset(new (std::nothrow) unsigned char[nSize]);
        if (!buffer) return found;
        nResult = GetAdaptersAddresses(AF_UNSPEC,
                                       GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                       nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()), &nSize);
    }
    if (nResult != NO_ERROR) return found;
    for (auto* p = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()); p && found.size() < kMaxInterfaces;
         p = p->Next) {
        if (p->OperStatus != IfOperStatusUp || (p->Flags & IP_ADAPTER_NO_MULTICAST)) continue;
        Interface i;
        i.nIndex4 = p->IfIndex;
        i.nIndex6 = p->Ipv6IfIndex;
        bool bHas6 = false;
        for (auto* u = p->FirstUnicastAddress; u; u = u->Next) {
            if (!u->Address.lpSockaddr) continue;
            if (u->Address.lpSockaddr->sa_family == AF_INET6) bHas6 = true;
            if (u->Address.lpSockaddr->sa_family == AF_INET && !i.addr4.s_addr)
                i.addr4 = reinterpret_cast<sockaddr_in*>(u->Address.lpSockaddr)->sin_addr;
        }
        // Wine 8 leaves Ipv6IfIndex 0; its interfaces have one index for both.
        if (!i.nIndex6 && bHas6) i.nIndex6 = p->IfIndex;
        found.push_back(i);
    }
    return found;
}

// A socket on port 5353 with SO_REUSEADDR, beside any responder of the
// machine; when the port is taken exclusively, an ephemeral one, to which
// responders answer by unicast (a "one-shot" query).
UniqueSocket OpenSocket(int nFamily) {
    UniqueSocket s(socket(nFamily, SOCK_DGRAM, IPPROTO_UDP));
    if (!s) return s;
    BOOL bOn = TRUE;
    setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&bOn), sizeof bOn);
    // Room for a burst (many devices answering at once, or a flood before
    // the real answer) while the loop is busy: the system drops what does
    // not fit. The system may grant less.
    int nBuffer = 1 << 20;
    setsockopt(s.get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nBuffer), sizeof nBuffer);
    if (nFamily == AF_INET6)
        setsockopt(s.get(), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&bOn), sizeof bOn);
    sockaddr_storage any{};
    int nLen;
    if (nFamily == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&any);
        a->sin_family = AF_INET;
        a->sin_port = htons(kMdnsPort);
        nLen = sizeof(sockaddr_in);
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&any);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(kMdnsPort);
        nLen = sizeof(sockaddr_in6);
    }
    if (bind(s.get(), reinterpret_cast<sockaddr*>(&any), nLen) != 0) {
        reinterpret_cast<sockaddr_in*>(&any)->sin_port = 0;  // same place in both families
        if (bind(s.get(), reinterpret_cast<sockaddr*>(&any), nLen) != 0) s.reset();
    }
    return s;
}

class Querier {
public:
    Querier(HANDLE hCancel, const SearchTimings& timings, Browse* pBrowse)
        : m_hCancel(hCancel), m_timings(timings), m_pBrowse(pBrowse) {}

    bool Run() {
        m_interfaces = MulticastInterfaces();
        m_s4 = OpenSocket(AF_INET);
        m_s6 = OpenSocket(AF_INET6);
        Join();
        HANDLE waits[3];
        DWORD nWaits = 0;
        if (m_hCancel) waits[nWaits++] = m_hCancel;
        const DWORD nFirstSocket = nWaits;
        for (UniqueSocket* s : {&m_s4, &m_s6}) {
            if (!*s) continue;
            UniqueEvent& ev = s == &m_s4 ? m_ev4 : m_ev6;
            ev.reset(WSACreateEvent());
            if (ev && WSAEventSelect(s->get(), ev.get(), FD_READ) == 0) waits[nWaits++] = ev.get();
        }
        const ULONGLONG nStart = GetTickCount64(), nEnd = nStart + m_timings.nTotalMs;
        ULONGLONG nNextQuery = nStart, nFollowUpAt = 0;
        for (;;) {
            const ULONGLONG nNow = GetTickCount64();
            if (nNow >= nEnd) return true;
            if (nNow >= nNextQuery) {
                Send(m_pBrowse->Query());
                nNextQuery = nNow + m_timings.nRequeryMs;
                nFollowUpAt = nNow + m_timings.nFollowUpMs;
            }
            if (nFollowUpAt && nNow >= nFollowUpAt) {
                const std::vector<uint8_t> ask = m_pBrowse->FollowUpQuery();
                if (!ask.empty()) Send(ask);
                nFollowUpAt = 0;
            }
            ULONGLONG nWake = nEnd < nNextQuery ? nEnd : nNextQuery;
            if (nFollowUpAt && nFollowUpAt < nWake) nWake = nFollowUpAt;
            const DWORD nWait = static_cast<DWORD>(nWake - nNow);
            const DWORD r = nWaits ? WaitForMultipleObjects(nWaits, waits, FALSE, nWait) : (Sleep(nWait), WAIT_TIMEOUT);
            if (m_hCancel && r == WAIT_OBJECT_0) return false;
            if (r == WAIT_TIMEOUT) continue;
            if (r == WAIT_FAILED) return !m_hCancel || WaitForSingleObject(m_hCancel, 0) != WAIT_OBJECT_0;
            const DWORD nIndex = r - WAIT_OBJECT_0;
            if (nIndex < nFirstSocket || nIndex >= nWaits) continue;
            const bool bFirst = waits[nIndex] == m_ev4.get();
            WSAResetEvent(waits[nIndex]);
            if (Receive(bFirst ? m_s4.get() : m_s6.get()) && !nFollowUpAt)
                nFollowUpAt = GetTickCount64() + m_timings.nFollowUpMs;
        }
    }

private:
    void Join() {
        const in_addr group4 = {{{224, 0, 0, 251}}};
        for (const Interface& i : m_interfaces) {
            if (m_s4 && i.addr4.s_addr) {
                ip_mreq m{};
                m.imr_multiaddr = group4;
                m.imr_interface = i.addr4;
                setsockopt(m_s4.get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&m), sizeof m);
            }
            if (m_s6 && i.nIndex6) {
                ipv6_mreq m{};
                m.ipv6mr_multiaddr = Group6();
                m.ipv6mr_interface = i.nIndex6;
                setsockopt(m_s6.get(), IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&m),
                           sizeof m);
            }
        }
        const DWORD nHops = 255;
        if (m_s4) setsockopt(m_s4.get(), IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&nHops), sizeof nHops);
        if (m_s6)
            setsockopt(m_s6.get(), IPPROTO_IPV6, IPV6_MULTICAST_HOPS, reinterpret_cast<const char*>(&nHops),
                       sizeof nHops);
    }

    static in6_addr Group6() {
        in6_addr a{};
        a.s6_addr[0] = 0xff;
        a.s6_addr[1] = 0x02;
        a.s6_addr[15] = 0xfb;
        return a;
    }

    // Out of every interface: a multicast goes out of one only.
    void Send(const std::vector<uint8_t>& packet) {
        const char* p = reinterpret_cast<const char*>(packet.data());
        const int n = static_cast<int>(packet.size());
        for (const Interface& i : m_interfaces) {
            if (m_s4 && i.addr4.s_addr) {
                setsockopt(m_s4.get(), IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&i.addr4),
                           sizeof i.addr4);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(kMdnsPort);
                to.sin_addr = {{{224, 0, 0, 251}}};
                sendto(m_s4.get(), p, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
            if (m_s6 && i.nIndex6) {
                const DWORD nIndex = i.nIndex6;
                setsockopt(m_s6.get(), IPPROTO_IPV6, IPV6_MULTICAST_IF, reinterpret_cast<const char*>(&nIndex),
                           sizeof nIndex);
                sockaddr_in6 to{};
                to.sin6_family = AF_INET6;
                to.sin6_port = htons(kMdnsPort);
                to.sin6_addr = Group6();
                to.sin6_scope_id = nIndex;
                sendto(m_s6.get(), p, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            }
        }
    }

    // Reads what is waiting, a bounded number of packets at a time so a
    // flood cannot hold the loop past its deadline or its cancel. True when
    // a packet was taken in.
    bool Receive(SOCKET s) {
        bool bAny = false;
        for (int k = 0; k < kMaxPacketsPerWake; ++k) {
            sockaddr_storage from{};
            int nFromLen = sizeof from;
            // One byte more than a packet may have, so an oversized one is seen as such.
            const int n = recvfrom(s, reinterpret_cast<char*>(m_buffer), sizeof m_buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &nFromLen);
            if (n < 0) {
                if (WSAGetLastError() == WSAEMSGSIZE) continue;
                break;  // WSAEWOULDBLOCK: nothing more now
            }
            Address source;
            u_short nPort = 0;
            if (from.ss_family == AF_INET) {
                const auto* a = reinterpret_cast<const sockaddr_in*>(&from);
                memcpy(source.bytes.data(), &a->sin_addr, 4);
                nPort = ntohs(a->sin_port);
            } else if (from.ss_family == AF_INET6) {
                const auto* a = reinterpret_cast<const sockaddr_in6*>(&from);
                source.bIpv6 = true;
                memcpy(source.bytes.data(), &a->sin6_addr, 16);
                source.nScope = a->sin6_scope_id;
                nPort = ntohs(a->sin6_port);
            }
            // Responses come from port 5353, whether multicast or unicast.
            if (nPort != kMdnsPort || static_cast<size_t>(n) > kMaxMessage) continue;
            if (m_pBrowse->Feed(m_buffer, static_cast<size_t>(n), source)) bAny = true;
        }
        return bAny;
    }

    HANDLE m_hCancel;
    SearchTimings m_timings;
    Browse* m_pBrowse;
    std::vector<Interface> m_interfaces;
    UniqueSocket m_s4, m_s6;
    UniqueEvent m_ev4, m_ev6;
    uint8_t m_buffer[kMaxMessage + 1];
};

}  // namespace

bool QueryMulticast(HANDLE hCancel, const SearchTimings& timings, Browse* pBrowse) {
    WinsockUse winsock;
    if (!winsock.Ok()) return !hCancel || WaitForSingleObject(hCancel, timings.nTotalMs) != WAIT_OBJECT_0;
    auto querier = std::make_unique<Querier>(hCancel, timings, pBrowse);  // its buffer is large for a stack
    return querier->Run();
}

}  // namespace discovery
