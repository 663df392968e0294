// The progress of a long open or save: nothing for the first half second, then a small
// window with a bar and a Cancel button, while the designer's own window takes no input.
#pragma once

#include <chrono>
#include <string>

#include "components/dzDesignStream.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TDesignerProgress {
public:
    // AText says what runs ("Opening design.json").
    TDesignerProgress(vcl::TForm* AHost, const std::string& AText);
    ~TDesignerProgress();
    TDesignerProgress(const TDesignerProgress&) = delete;
    TDesignerProgress& operator=(const TDesignerProgress&) = delete;

    // A progress function for the design stream that fills the part AFrom to ATo (of
    // 1000) of the bar: one work may be several reads in turn.
    TdzDesignProgress Part(int AFrom, int ATo);
    bool Cancelled() const { return FCancelled; }
    // Whether the window came up (the work took longer than the delay).
    bool Shown() const { return FWindow != nullptr; }

private:
    bool Report(int APosition);
    void ShowWindow();

    vcl::TForm* FHost;
    std::string FText;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastPump;
    vcl::TForm* FWindow = nullptr;
    vcl::TProgressBar* FBar = nullptr;
    bool FCancelled = false;
};
