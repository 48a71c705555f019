// A scan core's scanner list of any shape (links anywhere among its nodes or
// nowhere, a count that lies) whose entries hold any bytes, terminated or
// not: the rows read must be what a bounded walk finds, each text the field
// up to its first NUL and never beyond it. Then what a chosen row hands on:
// the text for OpenDevice cut into buffers of any size, the remembered
// device's name ended inside its buffer, and the sort order after any clicks.
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "common/host_list.h"
#include "fuzz_input.h"
#include "network/device_entries.h"
#include "network/net_setting_rules.h"

namespace {

void Check(bool b) {
    if (!b) abort();
}

// The field as text: up to the first NUL, or all of it.
std::string Field(const char* p, size_t n) {
    size_t k = 0;
    while (k < n && p[k] != '\0') ++k;
    return std::string(p, k);
}

void CheckRow(const nortw::DeviceRow& row, const ScannerEntry& entry) {
    Check(row.strName == Field(entry.szName, sizeof entry.szName));
    Check(row.strAddress == Field(entry.szAddress, sizeof entry.szAddress));
    Check(row.strText3 == Field(entry.szText2, sizeof entry.szText2));
    Check(&row.Column(0) == &row.strName && &row.Column(1) == &row.strAddress &&
          &row.Column(2) == &row.strText3);
    const std::string& chosen = nortw::ChosenText(row);
    Check(chosen == (row.strAddress.empty() ? row.strName : row.strAddress));
}

// A buffer of exactly n bytes (AddressSanitizer guards both ends).
std::unique_ptr<char[]> Buffer(FuzzInput& in, size_t n) {
    std::unique_ptr<char[]> p(new char[n ? n : 1]);
    in.Bytes(p.get(), n);
    return p;
}

void CheckCopy(FuzzInput& in, const std::string& text) {
    const size_t n = in.U16() % 300;
    std::unique_ptr<char[]> buf = Buffer(in, n);
    const std::string before(buf.get(), n);
    nortw::CopyBounded(buf.get(), n, text);
    if (n == 0) return;
    const size_t nLength = strnlen(buf.get(), n);
    Check(nLength < n);
    // Cut to fit: the text's first bytes up to its own first NUL.
    const std::string cut = text.substr(0, n - 1);
    Check(nLength == strnlen(cut.c_str(), cut.size()) && memcmp(buf.get(), cut.data(), nLength) == 0);
    // What lies after the terminator is the text's or left as it was.
    if (cut.size() + 1 < n)
        Check(memcmp(buf.get() + cut.size() + 1, before.data() + cut.size() + 1, n - cut.size() - 1) == 0);
}

void CheckTerminate(FuzzInput& in) {
    const size_t n = in.U16() % 300;
    const uint32_t nRead = in.U8() < 0xF0 ? in.U16() % 320 : in.U32();
    std::unique_ptr<char[]> buf = Buffer(in, n);
    const std::string before(buf.get(), n);
    nortw::TerminateReadName(buf.get(), n, nRead);
    if (n == 0) return;
    // A text inside the buffer, no longer than the bytes read; every byte
    // but the terminator kept.
    const size_t nLength = strnlen(buf.get(), n);
    Check(nLength < n && nLength <= nRead);
    Check(nLength == strnlen(before.c_str(), nLength));
    size_t nChanged = 0;
    for (size_t i = 0; i < n; ++i) nChanged += buf[i] != before[i];
    Check(nChanged <= 1);
}

void CheckSort(FuzzInput& in) {
    nortw::SortOrder order;
    Check(order.nColumn == 0 && order.bAscending);
    const size_t nClicks = in.U8() % 16;
    for (size_t i = 0; i < nClicks; ++i) {
        const uint8_t pick = in.U8();
        const int nClicked = pick < 0xF0 ? pick % 4 : in.I32();
        const nortw::SortOrder before = order;
        order.Click(nClicked);
        Check(order.nColumn == nClicked);
        Check(order.bAscending == (nClicked == before.nColumn ? !before.bAscending : before.bAscending));
        // Descending reverses every comparison, the extremes included.
        const int nCompared = in.I32();
        const int nApplied = order.Apply(nCompared);
        const int nSign = (nCompared > 0) - (nCompared < 0);
        const int nAppliedSign = (nApplied > 0) - (nApplied < 0);
        Check(nAppliedSign == (order.bAscending ? nSign : -nSign));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // The host's list: node 0 the sentinel, each next link any node or none.
    const size_t nNodes = in.U8() % 24 + 1;
    std::vector<NorListNode<ScannerEntry>> nodes(nNodes);
    for (auto& node : nodes) {
        const uint8_t link = in.U8();
        node.pNext = link == 0xFF ? nullptr : &nodes[link % nNodes];
        node.pPrev = &nodes[in.U8() % nNodes];
        // Mostly short texts that end in their field, sometimes full ones.
        const uint8_t shape = in.U8();
        if (shape < 0xC0) {
            memset(&node.value, 'x', sizeof node.value);
            for (char* pField : {node.value.szName, node.value.szText2, node.value.szAddress}) {
                const size_t nText = in.U8() % 102;
                in.Bytes(pField, nText < 101 ? nText : 101);
                if (nText < 101) pField[nText] = '\0';
            }
        } else {
            in.Bytes(&node.value, sizeof node.value);
        }
    }
    NorList<ScannerEntry> list{};
    list.pHead = in.U8() == 0xFE ? nullptr : &nodes[0];
    // A count that lies, now and then; the walk's own cap (kMaxListElements)
    // is the record fuzzer's, whose lists are cheaper to walk that far.
    list.nSize = in.U8() == 0 ? in.U16() % 2048 : in.U8();

    // The walk the device search and the local dialog make.
    std::vector<nortw::DeviceRow> rows;
    nortw::ListForEach(list,
                       [&rows](const ScannerEntry& entry) { rows.push_back(nortw::ReadDeviceEntry(entry)); });
    std::vector<const ScannerEntry*> expected;
    if (list.pHead) {
        const NorListNode<ScannerEntry>* p = list.pHead->pNext;
        while (expected.size() < list.nSize && expected.size() < nortw::kMaxListElements && p &&
               p != list.pHead) {
            expected.push_back(&p->value);
            p = p->pNext;
        }
    }
    Check(rows.size() == expected.size());
    for (size_t i = 0; i < rows.size(); ++i) CheckRow(rows[i], *expected[i]);

    // The text OK hands on, for a row or a typed address of any bytes.
    const std::string typed = in.Text(255);
    CheckCopy(in, rows.empty() ? typed : nortw::ChosenText(rows[in.U8() % rows.size()]));
    CheckCopy(in, typed);
    CheckTerminate(in);
    CheckSort(in);
    return 0;
}
