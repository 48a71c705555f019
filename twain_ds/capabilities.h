// What the application negotiates: every capability the source offers, its
// allowed values, default and current value, and the image layout.
#pragma once

#include <set>
#include <vector>

#include "containers.h"
#include "protocol.h"

namespace norvela {

// What the scanner can do, as its data source learns it.
struct DeviceFacts {
    std::vector<double> resolutions{75, 100, 150, 200, 300, 400, 600, 1200};
    double dMaxColorDpi = 600;  // highest resolution at 24 bits
    bool bColor = true;
    bool bFeeder = true;
    bool bTwoSided = true;
    bool bOnline = true;
    bool bSeparateXY = false;  // X and Y resolutions are set apart
    std::vector<TW_UINT16> paperSizes{TWSS_USLETTER, TWSS_A4, TWSS_USLEGAL, TWSS_A5, TWSS_JISB5, TWSS_USEXECUTIVE, TWSS_A6};
    double dBedWidth = 8.5, dBedHeight = 11.7;  // inches
};

// A paper size's dimensions in inches; false for sizes the source does not know.
bool PaperInches(TW_UINT16 nSize, double* pWidth, double* pHeight);

struct Frame {
    double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;  // inches
};

// The negotiated values in the source's own units (inches, dpi).
struct Settings {
    int nXferCount = -1;
    TW_UINT16 nXferMech = TWSX_NATIVE;
    TW_UINT16 nPixelType = TWPT_RGB;
    int nBitDepth = 24;
    double dResolution = 150;   // X (across); Y too where the scanner has one
    double dYResolution = 150;  // Y (down), dResolution unless the scanner sets them apart
    TW_UINT16 nUnits = TWUN_INCHES;
    TW_UINT16 nPaperSize = TWSS_USLETTER;
    Frame frame{0, 0, 8.5, 11.0};
    bool bFeeder = false;
    bool bDuplex = false;
    int nBrightness = 0;  // -1000 .. 1000 in steps of 250
    int nContrast = 0;    // 0 .. 1000 in steps of 200
    bool bIndicators = true;
    TW_UINT16 nFileFormat = TWFF_BMP;  // what a file transfer writes
};

struct Result {
    TW_UINT16 nRc = TWRC_SUCCESS;
    TW_UINT16 nCc = TWCC_SUCCESS;
};

class Capabilities {
public:
    explicit Capabilities(DeviceFacts facts);

    // MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT.
    Result Get(TW_UINT16 nCap, TW_UINT16 nMsg, Container* pOut) const;
    Result QuerySupport(TW_UINT16 nCap, TW_INT32* pFlags) const;
    // Whether MSG_SET may hand the capability this container and item
    // type: TWCC_BADVALUE for shapes it does not take.
    Result CheckSet(TW_UINT16 nCap, TW_UINT16 nConType, TW_UINT16 nItemType) const;
    // TWRC_CHECKSTATUS when the value was changed to the nearest one allowed.
    Result Set(TW_UINT16 nCap, TW_UINT16 nItemType, const Item& value);
    Result Reset(TW_UINT16 nCap);
    void ResetAll();

    // The image layout's frame in the current units.
    Frame LayoutFrame() const;
    Result SetLayoutFrame(const Frame& frameInUnits);

    static const std::vector<TW_UINT16>& Supported();

    const Settings& Current() const { return m_now; }
    // What the dialog chose comes back through here.
    void Adopt(const Settings& s) { m_now = s; }
    // Remembered settings for what the application has not set itself in
    // this session; each value is checked as if the application had sent it.
    void Restore(const Settings& remembered);
    const DeviceFacts& Facts() const { return m_facts; }
    Settings Defaults() const;

private:
    double ToUnits(double dInches) const;
    double FromUnits(double dValue) const;
    // Resolutions in the current units: per centimetre there, per inch else.
    double DpiToUnits(double dDpi) const;
    double DpiFromUnits(double dValue) const;
    std::vector<double> Resolutions(int nDepth) const;
    std::vector<TW_UINT16> PixelTypes() const;
    Result SetFrameInches(Frame f);
    Result SetValue(TW_UINT16 nCap, TW_UINT16 nItemType, const Item& value);

    DeviceFacts m_facts;
    Settings m_now;
    std::set<TW_UINT16> m_setByApp;  // capabilities the application has set
};

}  // namespace norvela
