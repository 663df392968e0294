// Draws the side-by-side figures of bench_peer as a PNG: one small chart per job, time
// against the number of objects, both on log scales, one line per side.
//
//   peer_chart OUT.png A.tsv [B.tsv ...]
//
// Each file is what `bench_peer --tsv` writes (side, job, n, ms separated by tabs). A side, job and N found in
// several files is drawn from the first (so Qt Graphics View, measured in every run, is
// one line).
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The map keeps the points in ascending N, so DrawChart can join them from left to right without
// sorting.
struct TSeries {
    std::map<int, double> Points;  // N -> ms
};

// Jobs and Sides keep the order in which names were first read, which the maps would lose by
// sorting. A job's index picks its place in the image and a side's index picks its colour.
struct TFigures {
    std::vector<std::string> Jobs, Sides;
    std::map<std::string, std::map<std::string, TSeries>> ByJob;  // job -> side -> series
};

// Adds one file's rows to what AFigures already holds, so the order of the calls decides which
// figure wins. Only a file that cannot be opened gives false; a row that does not fit is skipped.
bool ReadTable(const char* APath, TFigures& AFigures) {
    QFile File(APath);
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream In(&File);
    In.readLine();  // header
    while (!In.atEnd()) {
        const QStringList Fields = In.readLine().split('\t');
        if (Fields.size() != 4) continue;
        const std::string Side = Fields[0].toStdString(), Job = Fields[1].toStdString();
        const int N = Fields[2].toInt();
        const double Ms = Fields[3].toDouble();
        // Text that is not a number converts to 0 and is dropped here too. Both values must be
        // above zero because the chart takes their logarithms.
        if (N <= 0 || Ms <= 0) continue;
        if (std::find(AFigures.Jobs.begin(), AFigures.Jobs.end(), Job) == AFigures.Jobs.end())
            AFigures.Jobs.push_back(Job);
        if (std::find(AFigures.Sides.begin(), AFigures.Sides.end(), Side) == AFigures.Sides.end())
            AFigures.Sides.push_back(Side);
        // emplace leaves an existing entry alone, where an assignment would let a later file
        // replace it.
        AFigures.ByJob[Job][Side].Points.emplace(N, Ms);  // the first file's figure stays
    }
    return true;
}

// Powers of ten from below ALow to above AHigh.
std::pair<double, double> Decades(double ALow, double AHigh) {
    // Returns exponents, not the powers themselves: 200 to 5000 gives 2 and 4. The upper one is at
    // least one more than the lower, so a single value of 1000 gives 3 and 4 and the scale never
    // divides by zero.
    return {std::floor(std::log10(ALow)), std::max(std::ceil(std::log10(AHigh)), std::floor(std::log10(ALow)) + 1)};
}

// Names starts at exponent -3, hence the shift by 3: exponent 0 reads Names[3], "1". Exponents
// outside the table come out as text such as 1e8.
QString TenTo(int AExponent) {
    static const char* Names[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1k", "10k", "100k", "1M", "10M"};
    return AExponent >= -3 && AExponent <= 7 ? Names[AExponent + 3] : QString("1e%1").arg(AExponent);
}

// Chart lines and legend both index this by the side's place modulo the array's length, so a sixth
// side gets the first colour again.
const QColor kColours[] = {QColor(0, 114, 178), QColor(213, 94, 0), QColor(0, 158, 115), QColor(204, 121, 167),
                           QColor(86, 180, 233)};

// The job must be a key of ByJob, or at() throws; main passes only names from Jobs, which
// ReadTable enters together with their points.
void DrawChart(QPainter& P, const QRect& ABox, const std::string& AJob, const TFigures& AFigures) {
    const auto& Sides = AFigures.ByJob.at(AJob);
    double MinN = 1e18, MaxN = 0, MinMs = 1e18, MaxMs = 0;
    for (const auto& [Side, Series] : Sides)
        for (const auto& [N, Ms] : Series.Points) {
            MinN = std::min(MinN, double(N));
            MaxN = std::max(MaxN, double(N));
            MinMs = std::min(MinMs, Ms);
            MaxMs = std::max(MaxMs, Ms);
        }
    // MaxN is still 0 when no point was seen; the starting values must not reach the logarithms.
    if (MaxN <= 0) return;
    const auto [X0, X1] = Decades(MinN, MaxN);
    const auto [Y0, Y1] = Decades(MinMs, MaxMs);
    // The margins hold the text: time labels on the left, the title above, count labels and the
    // axis name below.
    const QRect Plot = ABox.adjusted(46, 24, -10, -26);
    // Equal ratios take equal distances: with decades 2 to 4, N = 1000 lies halfway across the
    // plot.
    auto Px = [&](double N) { return Plot.left() + (std::log10(N) - X0) / (X1 - X0) * Plot.width(); };
    // Subtracted from the bottom because y grows downwards in the image, while longer times belong
    // higher up.
    auto Py = [&](double Ms) { return Plot.bottom() - (std::log10(Ms) - Y0) / (Y1 - Y0) * Plot.height(); };

    QFont Small = P.font();
    Small.setPixelSize(10);
    QFont Title = P.font();
    Title.setPixelSize(13);
    Title.setBold(true);
    P.setFont(Title);
    P.setPen(Qt::black);
    P.drawText(QRect(ABox.left(), ABox.top() + 2, ABox.width(), 18), Qt::AlignHCenter, QString::fromStdString(AJob));

    P.setFont(Small);
    // Decades returns whole numbers held as doubles, so the casts lose nothing and both ends of
    // the scale get a line.
    for (int E = int(X0); E <= int(X1); ++E) {
        const double X = Px(std::pow(10.0, E));
        P.setPen(QColor(225, 225, 225));
        P.drawLine(QPointF(X, Plot.top()), QPointF(X, Plot.bottom()));
        P.setPen(Qt::darkGray);
        P.drawText(QRectF(X - 20, Plot.bottom() + 3, 40, 12), Qt::AlignHCenter, TenTo(E));
    }
    for (int E = int(Y0); E <= int(Y1); ++E) {
        const double Y = Py(std::pow(10.0, E));
        P.setPen(QColor(225, 225, 225));
        P.drawLine(QPointF(Plot.left(), Y), QPointF(Plot.right(), Y));
        P.setPen(Qt::darkGray);
        P.drawText(QRectF(ABox.left(), Y - 6, 42, 12), Qt::AlignRight | Qt::AlignVCenter, TenTo(E));
    }
    P.setPen(Qt::gray);
    P.drawRect(Plot);
    P.drawText(QRect(Plot.left(), Plot.bottom() + 13, Plot.width(), 12), Qt::AlignHCenter, "objects");
    // The rotation for the upright axis name must not reach the lines drawn afterwards, so the
    // painter's state is put back.
    P.save();
    P.translate(ABox.left() + 8, Plot.center().y());
    P.rotate(-90);
    P.drawText(QRect(-40, -8, 80, 12), Qt::AlignHCenter, "ms");
    P.restore();

    P.setRenderHint(QPainter::Antialiasing, true);
    // Goes by the common list of sides rather than this job's map, so a side missing here does not
    // shift the colours of those after it.
    for (std::size_t I = 0; I < AFigures.Sides.size(); ++I) {
        auto It = Sides.find(AFigures.Sides[I]);
        if (It == Sides.end()) continue;
        const QColor Colour = kColours[I % (sizeof kColours / sizeof kColours[0])];
        QPainterPath Path;
        bool First = true;
        for (const auto& [N, Ms] : It->second.Points) {
            const QPointF Point(Px(N), Py(Ms));
            if (First) Path.moveTo(Point);
            else Path.lineTo(Point);
            First = false;
        }
        P.setPen(QPen(Colour, 2));
        // A brush would fill the area under the line; it is set only afterwards, for the dots.
        P.setBrush(Qt::NoBrush);
        P.drawPath(Path);
        P.setBrush(Colour);
        for (const auto& [N, Ms] : It->second.Points) P.drawEllipse(QPointF(Px(N), Py(Ms)), 2.5, 2.5);
    }
    P.setRenderHint(QPainter::Antialiasing, false);
    // The next chart draws its frame with drawRect, which would fill the plot with the last side's
    // colour if the brush stayed.
    P.setBrush(Qt::NoBrush);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png A.tsv [B.tsv ...]\n", argv[0]);
        return 2;
    }
    // Must come before the application object, which picks its platform when constructed. The
    // offscreen one needs no display; a platform already set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication App(argc, argv);  // fonts
    TFigures Figures;
    for (int I = 2; I < argc; ++I)
        if (!ReadTable(argv[I], Figures)) {
            std::fprintf(stderr, "cannot read %s\n", argv[I]);
            return 1;
        }
    if (Figures.Jobs.empty()) {
        std::fprintf(stderr, "no figures\n");
        return 1;
    }
    constexpr int kCols = 4, kW = 260, kH = 190, kLegend = 34;
    // Rounds up, so that five jobs take (5 + 3) / 4 = 2 rows.
    const int Rows = int(Figures.Jobs.size() + kCols - 1) / kCols;
    QImage Image(kCols * kW, Rows * kH + kLegend, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    // Fills the rows from left to right below the legend strip: job 5 (from 0) is in column 1 of
    // row 1, at x = 260, y = 34 + 190 = 224.
    for (std::size_t I = 0; I < Figures.Jobs.size(); ++I)
        DrawChart(P, QRect(int(I % kCols) * kW, kLegend + int(I / kCols) * kH, kW, kH), Figures.Jobs[I], Figures);
    QFont Legend = P.font();
    Legend.setPixelSize(13);
    P.setFont(Legend);
    int X = 12;
    for (std::size_t I = 0; I < Figures.Sides.size(); ++I) {
        const QColor Colour = kColours[I % (sizeof kColours / sizeof kColours[0])];
        P.fillRect(QRect(X, 12, 22, 4), Colour);
        const QString Text = QString::fromStdString(Figures.Sides[I]);
        P.setPen(Qt::black);
        P.drawText(QPoint(X + 28, 19), Text);
        // The 40 covers the 28 pixels from the swatch's left edge to the text and 12 before the
        // next swatch.
        X += 40 + P.fontMetrics().horizontalAdvance(Text);
    }
    P.setPen(Qt::darkGray);
    P.drawText(QRect(0, 4, Image.width() - 12, 24), Qt::AlignRight | Qt::AlignVCenter,
               "make bench-peer: median ms, log scales");
    // Painting has to be finished before the image is saved.
    P.end();
    if (!Image.save(argv[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
