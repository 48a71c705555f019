// vela-demo: a stand-in TWAIN data source for NorTwUI.dll.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include "demo_host.h"
#include "tour.h"

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    demo::Options options;
    std::string error;
    if (!demo::ParseOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "vela-demo: %s\n", error.c_str());
        return 2;
    }
    int rc;
    {
        demo::DemoHost host(options);
        if (!host.Load(&error)) {
            fprintf(stderr, "vela-demo: %s\n", error.c_str());
            return 1;
        }
        // A modal dialog's loop runs inside Show, and so does the network
        // dialog's failure dialog: the tour's thread timer fires in it, so
        // the tour starts first.
        const bool bTourFirst = options.bModal || options.bNetwork;
        if (options.bTour && bTourFirst) demo::StartTour(&host);
        if (!host.Show()) {
            rc = host.ExitCode();
            if (rc == 0 && options.bTour && options.bModal) rc = demo::TourResult();
            return rc;
        }
        if (options.bTour && !bTourFirst) demo::StartTour(&host);
        rc = host.Run();
        if (options.bTour && rc == 0) rc = demo::TourResult();
        if (host.ScansWritten() > 0) printf("vela-demo: last scan %s\n", host.LastScanPath().c_str());
    }
    return rc;
}
