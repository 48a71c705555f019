// The DNS message reader on packets as the network sends them, and the
// browse state on what it reads: no crash, no hang, and a message that reads
// writes back into one that reads the same.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "browse.h"
#include "device_rows.h"
#include "dns_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    using namespace discovery;
    DnsMessage msg;
    if (ReadMessage(pData, nSize, &msg) == DnsError::None) {
        DnsWriter w(msg.nId, msg.nFlags);
        for (const DnsQuestion& q : msg.questions) w.AddQuestion(q);
        for (const DnsRecord& r : msg.records) w.AddRecord(r);
        DnsMessage again;
        // Every name read fits the wire, so the writer cuts nothing; only a
        // record of a type kept as a header loses its data.
        if (w.Bytes().size() <= kMaxMessage) {
            if (ReadMessage(w.Bytes().data(), w.Bytes().size(), &again) != DnsError::None) abort();
            if (again.records.size() != msg.records.size() || again.questions.size() != msg.questions.size())
                abort();
            for (size_t i = 0; i < msg.records.size(); ++i)
                if (!SameName(again.records[i].name, msg.records[i].name)) abort();
        }
    }
    Browse browse;
    Address from;
    from.bytes = {10, 0, 0, 2};
    // Twice: a repeated packet changes nothing.
    browse.Feed(pData, nSize, from);
    const size_t nFirst = browse.Devices(nullptr).size();
    browse.Feed(pData, nSize, from);
    if (browse.Devices([](const std::string&) { return true; }).size() != nFirst) abort();
    (void)MergeDevices({{"Configured", "http://10.0.0.2:8080/eSCL"}}, browse.Devices(nullptr));
    (void)browse.Query();
    (void)browse.FollowUpQuery();
    (void)browse.Complete();
    return 0;
}
