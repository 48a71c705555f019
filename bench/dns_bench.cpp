// What a packet from the network costs the discovery: reading an
// announcement as avahi sends it (PTR, SRV, TXT, A, AAAA in one packet), and
// feeding the browse state a flood of pointers to new instances, which is
// what a hostile network can send fastest.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "browse.h"
#include "dns_message.h"

namespace {

using namespace discovery;

std::vector<uint8_t> Announcement(const std::string& strInstance) {
    DnsWriter w(0, kFlagResponse | kFlagAuthority);
    DnsRecord ptr;
    ptr.name = NameFromDotted(kServiceUscan);
    ptr.nType = kTypePtr;
    ptr.nTtl = 4500;
    ptr.target = ptr.name;
    ptr.target.insert(ptr.target.begin(), strInstance);
    w.AddRecord(ptr);
    DnsRecord srv;
    srv.name = ptr.target;
    srv.nType = kTypeSrv;
    srv.nTtl = 120;
    srv.nPort = 8080;
    srv.target = NameFromDotted("vela.local");
    srv.section = DnsSection::Additional;
    w.AddRecord(srv);
    DnsRecord txt = srv;
    txt.nType = kTypeTxt;
    txt.txt = {"txtvers=1", "ty=Norvane Vela 3000", "rs=eSCL", "uuid=4509a320-00a0-008f-00b6-002507510eca",
               "pdl=image/jpeg,image/png", "cs=color,grayscale", "is=platen,adf", "duplex=T"};
    w.AddRecord(txt);
    DnsRecord a;
    a.name = srv.target;
    a.nType = kTypeA;
    a.nTtl = 120;
    a.addr = {10, 0, 0, 2};
    a.section = DnsSection::Additional;
    w.AddRecord(a);
    DnsRecord aaaa = a;
    aaaa.nType = kTypeAaaa;
    aaaa.addr = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    w.AddRecord(aaaa);
    return w.Bytes();
}

void BM_ReadAnnouncement(benchmark::State& state) {
    const std::vector<uint8_t> packet = Announcement("Vela 3000");
    DnsMessage msg;
    for (auto _ : state) benchmark::DoNotOptimize(ReadMessage(packet.data(), packet.size(), &msg));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_ReadAnnouncement);

void BM_FeedPointerFlood(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < 1000; ++i) {
        DnsWriter w(0, kFlagResponse);
        DnsRecord ptr;
        ptr.name = NameFromDotted(kServiceUscan);
        ptr.nType = kTypePtr;
        ptr.nTtl = 4500;
        ptr.target = ptr.name;
        ptr.target.insert(ptr.target.begin(), "Flood " + std::to_string(i));
        w.AddRecord(ptr);
        packets.push_back(w.Bytes());
    }
    Address from;
    from.bytes = {10, 0, 0, 9};
    for (auto _ : state) {
        Browse browse;  // full after 64 instances: every further packet evicts one
        for (const auto& p : packets) browse.Feed(p.data(), p.size(), from);
        benchmark::DoNotOptimize(browse.InstanceCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * packets.size()));
}
BENCHMARK(BM_FeedPointerFlood);

}  // namespace
