// Decodes what a device or a client delivered and compares it with the test
// page at the region, resolution and mode asked for.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "test_page.h"

namespace escl_check {

struct Image {
    int width = 0, height = 0;
    bool color = false;           // three channels; otherwise grey
    std::vector<uint8_t> pixels;  // 8 bits a sample, rows top-down
    escl_test::Rgb At(int x, int y) const;
};

// False with a reason in pError for data that is not an image of its kind.
bool DecodePng(const std::string& data, Image* pOut, std::string* pError);
bool DecodeJpeg(const std::string& data, Image* pOut, std::string* pError);
// P4 (bitonal, 1 black), P5 and P6 with a maximum of 255, as scanimage
// writes them.
bool ReadPnm(const std::string& data, Image* pOut, std::string* pError);

struct PageMatch {
    escl_test::Region region;
    int dpi;
    escl_test::ColorMode mode;
    int page = 0;
    int brightness = 50;
    int tolerance = 0;  // per channel
    int margin = 1;     // only pixels whose sample lies this far from an edge (1: all)
};

// Empty when the image is the page as asked; otherwise what differs first.
std::string CompareWithPage(const Image& img, const PageMatch& m);

}  // namespace escl_check
