// What the source's decoding and delivery of a page costs against WIC's
// decode alone of the same document. Ours: the page opened as the source
// opens it and all its rows read in the memory transfer's 64 KiB strips.
// WIC's: the decoder made and the whole frame copied out in its own format
// into a buffer made beforehand. Alternating rounds; medians and their ratio
// are printed, nothing is asserted. Run under Wine:
//   wine page_decode_cost.exe DOCUMENT [ROUNDS]
#include <windows.h>
#include <wincodec.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "page_document.h"

namespace {

double NowMs() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool ReadFile(const char* pszPath, std::vector<uint8_t>* pOut) {
    FILE* f = fopen(pszPath, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) pOut->insert(pOut->end(), buf, buf + n);
    fclose(f);
    return !pOut->empty();
}

// WIC's decode alone: ms, or a negative number when it failed.
double WicDecode(IWICImagingFactory* factory, std::vector<uint8_t>& doc, std::vector<uint8_t>* pPixels) {
    const double t0 = NowMs();
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    bool ok = SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromMemory(doc.data(), static_cast<DWORD>(doc.size()))) &&
              SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame));
    UINT w = 0, h = 0;
    WICPixelFormatGUID format{};
    if (ok) ok = SUCCEEDED(frame->GetSize(&w, &h)) && SUCCEEDED(frame->GetPixelFormat(&format));
    if (ok) {
        const UINT bytes = IsEqualGUID(format, GUID_WICPixelFormat8bppGray) ? 1 : IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ? 3 : 4;
        const UINT stride = (w * bytes + 3) & ~3u;
        pPixels->resize(static_cast<size_t>(stride) * h);
        const WICRect rc{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
        ok = SUCCEEDED(frame->CopyPixels(&rc, stride, static_cast<UINT>(pPixels->size()), pPixels->data()));
    }
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (stream) stream->Release();
    return ok ? NowMs() - t0 : -1;
}

// The source's decode and delivery: ms, or negative when it failed.
double SourceDecode(const std::vector<uint8_t>& doc, int nDepth, std::vector<uint8_t>* pStrip, int* pWidth, int* pHeight) {
    std::vector<uint8_t> copy = doc;  // the source moves the download in
    const double t0 = NowMs();
    std::string why;
    std::unique_ptr<norvela::PageSource> page = escl::OpenPage(std::move(copy), nDepth, 300, escl::PixelAdjustment(), &why);
    if (!page) {
        fprintf(stderr, "page_decode_cost: %s\n", why.c_str());
        return -1;
    }
    const uint32_t stride = norvela::RowBytes(page->Width(), page->Depth());
    const int rows = static_cast<int>(std::max<uint32_t>(1, 65536 / stride));
    pStrip->resize(static_cast<size_t>(stride) * rows);
    for (int y = 0; y < page->Height(); y += rows) {
        const int n = std::min(rows, page->Height() - y);
        if (!page->ReadRows(n, pStrip->data(), stride, &why)) {
            fprintf(stderr, "page_decode_cost: %s\n", why.c_str());
            return -1;
        }
    }
    *pWidth = page->Width();
    *pHeight = page->Height();
    return NowMs() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: page_decode_cost DOCUMENT [ROUNDS]\n");
        return 2;
    }
    std::vector<uint8_t> doc;
    if (!ReadFile(argv[1], &doc)) {
        fprintf(stderr, "page_decode_cost: cannot read %s\n", argv[1]);
        return 1;
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        fprintf(stderr, "page_decode_cost: no WIC\n");
        return 1;
    }
    std::vector<uint8_t> pixels, strip;
    std::vector<double> wic, ours;
    int width = 0, height = 0;
    // A first round of each, not counted: libraries loaded, heaps grown.
    for (int r = -1; r < rounds; ++r) {
        const double a = WicDecode(factory, doc, &pixels);
        const double b = SourceDecode(doc, 24, &strip, &width, &height);
        if (a < 0 || b < 0) return 1;
        if (r < 0) continue;
        wic.push_back(a);
        ours.push_back(b);
    }
    factory->Release();
    const double mw = Median(wic), mo = Median(ours);
    printf("%d x %d page, %u bytes, %d rounds: WIC decode alone %.1f ms, the source's decode and transfer %.1f ms (%.2fx)\n",
           width, height, static_cast<unsigned>(doc.size()), rounds, mw, mo, mo / mw);
    CoUninitialize();
    return 0;
}
