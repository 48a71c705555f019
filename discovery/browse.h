// What a DNS-SD browse for eSCL scanners has learnt: the service instances
// of _uscan._tcp and _uscans._tcp, their SRV and TXT data and their hosts'
// addresses, from answers in any order, late or repeated; and the devices
// they make, one per device however many ways it was announced. No
// <windows.h>: the Winsock querier and the system's browse feed it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dns_message.h"

namespace discovery {

// A host's address, or where a packet came from.
struct Address {
    bool bIpv6 = false;
    std::array<uint8_t, 16> bytes{};  // IPv4 in the first 4
    uint32_t nScope = 0;              // IPv6 interface index; 0 when none
    bool operator==(const Address& o) const {
        return bIpv6 == o.bIpv6 && bytes == o.bytes && nScope == o.nScope;
    }
};
std::string AddressText(const Address& a);  // "192.168.1.5", "fe80::1"; no zone

// One scanner found on the network, as the lists show it.
struct FoundDevice {
    std::string strName;   // the instance name, or the model when that is empty
    std::string strModel;  // TXT ty
    std::string strUrl;    // the eSCL base URL: "http://192.168.1.5:8080/eSCL"
    bool bSecure = false;  // announced as _uscans (https)
    std::string strUuid, strNote, strAdminUrl, strPdl, strCs, strIs, strDuplex;
};

// The TXT keys an eSCL announcement carries. A key without '=' is present
// with an empty value; only a key's first appearance counts.
struct EsclTxt {
    bool bHasRs = false;
    std::string strRs, strTy, strNote, strPdl, strCs, strIs, strDuplex, strUuid, strAdminUrl;
};
EsclTxt ReadEsclTxt(const std::vector<std::string>& strings);

// "urn:uuid:{ABC...}" and "abc..." name the same device.
std::string NormalizeUuid(const std::string& s);

// The base URL for a host, port and TXT rs: the path's segments percent-
// encoded where they hold anything but URL-safe characters, "." and ".."
// segments dropped, "eSCL" when rs is absent. Empty when the port is 0.
std::string BaseUrl(bool bSecure, const Address& host, uint16_t nPort, const EsclTxt& txt);

extern const char kServiceUscan[];   // "_uscan._tcp.local"
extern const char kServiceUscans[];  // "_uscans._tcp.local"

class Browse {
public:
    static constexpr size_t kMaxInstances = 64;
    static constexpr size_t kMaxHosts = 64;
    static constexpr size_t kMaxAddressesPerHost = 8;

    // The first query: PTR for both services, with the instances already
    // known as known answers so responders do not repeat them.
    std::vector<uint8_t> Query() const;
    // SRV and TXT for instances that lack them, A and AAAA for hosts without
    // an address; empty when nothing is missing.
    std::vector<uint8_t> FollowUpQuery() const;

    // A packet from the network; anything that is not a well-formed
    // response is dropped. False when it was dropped.
    bool Feed(const uint8_t* pData, size_t nSize, const Address& from);
    // Records from any source (a packet, the system's browse).
    void FeedRecords(const std::vector<DnsRecord>& records, const Address& from);

    // The devices in the order first heard of. A device is one row keyed by
    // its TXT uuid, else by its instance name; of its _uscan and _uscans
    // announcements the secure one is taken when isPinned says its URL's
    // certificate is pinned, or when it is the only one.
    std::vector<FoundDevice> Devices(const std::function<bool(const std::string& strUrl)>& isPinned) const;

    // True once every instance heard of has its SRV, TXT and an address.
    bool Complete() const;
    size_t InstanceCount() const { return m_instances.size(); }

private:
    struct Instance {
        DnsName name;  // <label>.<service>
        bool bSecure = false;
        bool bHaveSrv = false, bHaveTxt = false;
        DnsName host;
        uint16_t nPort = 0;
        EsclTxt txt;
        Address from;  // where its SRV came from: the address when none is announced
        uint64_t nSeq = 0;
    };
    struct Host {
        DnsName name;
        std::vector<Address> addresses;
    };
    Instance* FindInstance(const DnsName& name);
    Instance* AddInstance(const DnsName& name, bool bSecure);
    const Host* FindHost(const DnsName& name) const;
    void OnPtr(const DnsRecord& r);
    void OnSrvOrTxt(const DnsRecord& r, const Address& from);
    void OnAddress(const DnsRecord& r, const Address& from);
    bool HostReferenced(const DnsName& name) const;
    bool Resolved(const Instance& inst, Address* pAddress) const;

    std::vector<Instance> m_instances;
    std::vector<Host> m_hosts;
    uint64_t m_nSeq = 0;
};

}  // namespace discovery
