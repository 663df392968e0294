// Saving and opening large designs through the design stream: N boxes with a fill and a
// label, saved to a file and opened onto a fresh panel. Each size runs in a process of
// its own, so that its peak memory is its own.
//
//   bench_design            100,000 boxes, with and without the selection layer
//   bench_design --huge     also 1,000,000 boxes (selection layer on)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "components/dzContainerPanel.h"
#include "components/dzDesignStream.h"
#include "vcl/Forms.h"

namespace {

class TBenchBox : public TdzBaseDragResize {
public:
    using TdzBaseDragResize::TdzBaseDragResize;
    void DefineProperties(TdzPropertyFiler& AFiler) override {
        TdzBaseDragResize::DefineProperties(AFiler);
        AFiler.ColorProperty("Fill", FFill);
        std::string Label = Caption();
        AFiler.Property("Label", Label);
        if (AFiler.Reading()) SetCaption(Label);
    }
    vcl::TColor FFill = vcl::clWhite;
};

double Seconds(std::chrono::steady_clock::time_point AFrom) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AFrom).count();
}

long PeakMiB() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss / 1024;
}

TdzContainerPanel* NewPanel(vcl::TForm* AForm, bool ALayer) {
    auto* Panel = new TdzContainerPanel(AForm);
    Panel->SetParent(AForm);
    Panel->SetBounds(0, 0, 1024, 768);
    Panel->SetSelectionLayer(ALayer);
    return Panel;
}

void Start() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vcl::Application->Initialize();
    RegisterDesignClass<TBenchBox>("Box");
}

// Makes ACount boxes and saves them to APath: prints the save's time, the file's size
// and the peak memory of the design on the surface.
int RunSave(int ACount, bool ALayer, const std::string& APath) {
    Start();
    auto* Form = new vcl::TForm(nullptr);
    Form->SetBounds(0, 0, 1100, 800);
    TdzContainerPanel* Panel = NewPanel(Form, ALayer);
    for (int I = 0; I < ACount; ++I) {
        auto* Box = new TBenchBox(nullptr);
        Box->SetBounds((I % 300) * 12, (I / 300) * 9, 10, 7);
        Box->FFill = vcl::RGB(I & 0xFF, (I >> 8) & 0xFF, 200);
        Box->SetCaption("Box " + std::to_string(I + 1));
        Box->SetParent(Panel);
    }
    vcl::Application->ProcessMessages();
    Panel->DeSelectAllCtrls();
    const auto From = std::chrono::steady_clock::now();
    SaveDesignToFile(Panel, APath);
    const double Save = Seconds(From);
    struct stat Info {};
    stat(APath.c_str(), &Info);
    std::printf("%9d  %-5s  %7.3f  %8.1f  %9ld", ACount, ALayer ? "on" : "off", Save, double(Info.st_size) / (1 << 20),
                PeakMiB());
    std::fflush(stdout);
    vcl::Free(Form);
    return 0;
}

// Opens APath onto a fresh panel, as a program that starts with the file would.
int RunOpen(bool ALayer, const std::string& APath) {
    Start();
    auto* Form = new vcl::TForm(nullptr);
    Form->SetBounds(0, 0, 1100, 800);
    TdzContainerPanel* Panel = NewPanel(Form, ALayer);
    const long Before = PeakMiB();
    // The reading and checking of the text alone, without making anything.
    auto From = std::chrono::steady_clock::now();
    LoadDesignFromFile(nullptr, APath);
    const double Check = Seconds(From);
    From = std::chrono::steady_clock::now();
    const std::size_t Opened = LoadDesignFromFile(Panel, APath).size();
    const double Open = Seconds(From);
    std::printf("  %7.3f  %9ld  %9ld  %7.3f\n", Open, PeakMiB(), Before, Check);
    std::fflush(stdout);
    vcl::Free(Form);
    return Opened > 0 ? 0 : 1;
}

bool RunChild(char* AProgram, const std::vector<std::string>& AArgs) {
    const pid_t Child = fork();
    if (Child == 0) {
        std::vector<char*> Argv{AProgram};
        for (const std::string& A : AArgs) Argv.push_back(const_cast<char*>(A.c_str()));
        Argv.push_back(nullptr);
        execv("/proc/self/exe", Argv.data());
        _exit(127);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--save") == 0) return RunSave(std::atoi(argv[2]), std::atoi(argv[3]) != 0, argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0) return RunOpen(std::atoi(argv[2]) != 0, argv[3]);
    const bool Huge = argc > 1 && std::strcmp(argv[1], "--huge") == 0;
    std::printf("design stream: save (with fsync) and open (read, checked, made, enrolled) N boxes\n");
    std::printf("  objects  layer   save s  file MiB   peak MiB   open s   peak MiB  peak MiB\n");
    std::printf("                                      (saving)            (opening) (empty panel)  check s\n");
    std::fflush(stdout);
    std::vector<std::pair<int, int>> Runs = {{100000, 1}, {100000, 0}};
    if (Huge) Runs.push_back({1000000, 1});
    int Status = 0;
    const std::string Path = "/tmp/dz-bench-design-" + std::to_string(getpid()) + ".json";
    for (const auto& [Count, Layer] : Runs) {
        const bool Ok = RunChild(argv[0], {"--save", std::to_string(Count), std::to_string(Layer), Path}) &&
                        RunChild(argv[0], {"--open", std::to_string(Layer), Path});
        if (!Ok) {
            std::printf("\n%9d  %-5s  failed\n", Count, Layer ? "on" : "off");
            Status = 1;
        }
        unlink(Path.c_str());
    }
    return Status;
}
