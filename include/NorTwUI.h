// NorTwUI.dll: the user interface of the Norvane Vela Series TWAIN data
// source. This header is all a data source needs to load and drive it.
//
//   HMODULE h = LoadLibraryA("NorTwUI.dll");
//   auto create  = (PFN_CreateUIInstance)GetProcAddress(h, MAKEINTRESOURCEA(1));
//   auto destroy = (PFN_DestroyUIInstance)GetProcAddress(h, MAKEINTRESOURCEA(2));
//   CTwainGUI* ui = create(false);           // false: local dialog, true: network dialog
//   ui->SetScanCore(core); ui->SetScanSettings(&settings);
//   ui->SetScanCallback(OnScan, data); ui->SetCloseCallback(OnClose, data);
//   ui->ShowUI(FALSE, FALSE, nullptr);
//   ... every message of the loop goes to ui->FilterDialogMessage(&msg) first ...
//   ui->CloseDialog(); destroy(ui);
//
// All calls are made on the thread that runs the message loop.
#pragma once

#include <windows.h>

#include "nortw_record.h"

typedef void (__cdecl* ScanCallback)(DWORD dwUserData, BOOL bPreview);
typedef void (__cdecl* CloseCallback)(DWORD dwUserData);
typedef void (__cdecl* CancelCallback)();

// The host's preview image, read only during SetPreviewImage.
struct PreviewImage {
    DWORD dwReserved[2];
    BITMAPINFOHEADER* pHeader;  // the colour table starts biSize bytes after it
    LONG nWidth;
    LONG nHeight;
    LONG nBitsPerPixel;
    void* pBits;                // bottom-up rows, each padded to 4 bytes
};

// The host's objects, called through their virtual tables. Slots the module
// never calls are placeholders so that every other slot lands where the host
// has it.
struct ScanCore {
    virtual void NORTW_THISCALL Reserved0() = 0;
    virtual bool NORTW_THISCALL EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) = 0;
    virtual bool NORTW_THISCALL OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) = 0;
    virtual void NORTW_THISCALL CloseDevice(ScanDevice* pDevice) = 0;
    virtual void NORTW_THISCALL ReleaseScannerList(NorList<ScannerEntry>* pList) = 0;
protected:
    ~ScanCore() {}
};

struct ScanDevice {
    virtual void NORTW_THISCALL Reserved0() = 0;
    virtual void NORTW_THISCALL Reserved1() = 0;
    virtual void NORTW_THISCALL Reserved2() = 0;
    virtual bool NORTW_THISCALL IsReady() = 0;                                  // 3
    virtual void NORTW_THISCALL Reserved4() = 0;
    virtual bool NORTW_THISCALL GetProfileNames(NorList<char*>* pNames) = 0;      // 5
    virtual void NORTW_THISCALL GetDeviceName(char* pszName, int nSize) = 0;      // 6
    virtual bool NORTW_THISCALL GetPaperSizes(NorList<int32_t>* pCodes, int n) = 0; // 7
    virtual bool NORTW_THISCALL CanScanColor() = 0;                             // 8
    virtual void NORTW_THISCALL GetMaxResolution(int nDepthIndex, int* pDpi) = 0; // 9
    virtual bool NORTW_THISCALL CanScanTwoSided() = 0;                          // 10
    virtual int NORTW_THISCALL GetDeviceFamily() = 0;                           // 11: 1 PRISM
    virtual void NORTW_THISCALL ReleaseProfileNames(NorList<char*>* pNames) = 0;  // 12
    virtual void NORTW_THISCALL ReleasePaperSizes(NorList<int32_t>* pCodes) = 0;  // 13
protected:
    ~ScanDevice() {}
};

// The interface object. Slot 0 is MSVC's scalar deleting destructor: an MSVC
// host sees an ordinary virtual destructor there; other compilers see the
// slot as the method it really is.
class CTwainGUI {
public:
#ifdef _MSC_VER
    virtual ~CTwainGUI() {}
#else
    virtual void* NORTW_THISCALL DeletingDtor(unsigned int nFlags) = 0;
#endif
    virtual BOOL CloseDialog() = 0;                                       // 1
    virtual void SetScanSettings(const ScanSettings* pIn) = 0;            // 2
    virtual void GetScanSettings(ScanSettings* pOut) = 0;                 // 3
    virtual BOOL FilterDialogMessage(MSG* pMsg) = 0;                      // 4
    virtual void SetScanCore(ScanCore* pCore) = 0;                        // 5
    virtual bool ShowUI(BOOL bSuppress, BOOL bModal, void* pParentWnd) = 0; // 6: a CWnd*
    virtual bool UpdateScanStatus(int nStatus, int nValue) = 0;           // 7
    virtual HWND GetWindowHandle() = 0;                                   // 8
    virtual void SetScanCallback(ScanCallback pfn, DWORD dwUserData) = 0; // 9
    virtual void SetCloseCallback(CloseCallback pfn, DWORD dwUserData) = 0; // 10
    virtual void SetCancelCallback(CancelCallback pfn) = 0;               // 11
    virtual void SetPreviewImage(PreviewImage* pImage) = 0;               // 12
protected:
#ifndef _MSC_VER
    ~CTwainGUI() {}
#endif
};

// Exports by ordinal.
typedef CTwainGUI* (__cdecl* PFN_CreateUIInstance)(bool bNetwork);      // 1
typedef void (__cdecl* PFN_DestroyUIInstance)(CTwainGUI* pGui);         // 2
typedef int (__cdecl* PFN_ImportDefaultPreset)(const char* pszSource);  // 3
typedef void (__cdecl* PFN_EmptyExport)();                              // 4, 5, 6

#ifndef NORTW_BUILDING_MODULE
extern "C" {
__declspec(dllimport) CTwainGUI* __cdecl CreateUIInstance(bool bNetwork);
__declspec(dllimport) void __cdecl DestroyUIInstance(CTwainGUI* pGui);
__declspec(dllimport) int __cdecl ImportDefaultPreset(const char* pszSource);
__declspec(dllimport) void __cdecl GetMainDialog();
__declspec(dllimport) void __cdecl GetMfpDiscoveryDialog();
__declspec(dllimport) void __cdecl GetScanDialog();
}
#endif
