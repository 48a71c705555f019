// vela-demo: a stand-in TWAIN data source for NorTwUI.dll.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <memory>

#include "box_answerer.h"
#include "demo_host.h"
#include "options.h"
#include "out_folder.h"
#include "tour.h"

int main(int argc, char** argv) {
    demo::Options options;
    std::string error;
    if (!demo::ParseOptions(argc, argv, &options, &error)) {
        fprintf(stderr, "vela-demo: %s\n\n%s", error.c_str(), demo::UsageText());
        return 2;
    }
    if (options.bHelp) {
        fputs(demo::UsageText(), stdout);
        return 0;
    }
    // Refused before anything opens, so no scan is lost at the end.
    if (!demo::PrepareOutFolder(options.strOutDir, &error)) {
        fprintf(stderr, "vela-demo: %s\n", error.c_str());
        return 1;
    }

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    int rc;
    {
        demo::DemoHost host(options);
        if (!host.Load(&error)) {
            fprintf(stderr, "vela-demo: %s\n", error.c_str());
            return 1;
        }
        // The tour starts before ShowUI: a box the module shows while opening
        // the device, and a modal dialog's whole loop, run inside it.
        std::unique_ptr<demo::BoxAnswerer> answerer;
        if (options.bTour) {
            answerer = std::make_unique<demo::BoxAnswerer>([&host](const std::string& line) { host.Log("tour: " + line); });
            demo::StartTour(&host, answerer.get());
        }
        if (!host.Show()) {
            rc = host.ExitCode();
            if (options.bTour) {
                demo::FailTour(answerer->Answered() > 0 ? "the module said \"" + answerer->LastText() + "\""
                                                        : "the module showed no dialog");
            }
            if (rc == 0 && options.bTour) rc = demo::TourResult();
            return rc;
        }
        rc = host.Run();
        if (options.bTour && rc == 0) rc = demo::TourResult();
        if (host.ScansWritten() > 0) printf("vela-demo: last scan %s\n", host.LastScanPath().c_str());
    }
    return rc;
}
