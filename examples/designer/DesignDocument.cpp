/*
 * Turns a design into JSON text and back. DesignToJson writes each object's geometry and the
 * members of its kind; DesignFromJson checks the text from the outside in: size, syntax, format
 * name, version, object count, then object by object. The small readers before them fetch one
 * member, check it, and end in Refuse when it does not fit, so the code after a reader can use the
 * value as it is. A design is returned only once its last object has passed.
 */
#include "DesignDocument.h"

#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr const char* FormatName = "dz-designer";

// A TColor holds red in its lowest byte, so RGB(255, 204, 153) is 0x99CCFF and comes out as
// #ffcc99. ColorToRGB first turns a system colour into its actual value. Seven characters and the
// terminating null fill Text exactly.
std::string ColorText(vcl::TColor AColor) {
    const vcl::TColor C = vcl::ColorToRGB(AColor);
    char Text[8];
    std::snprintf(Text, sizeof Text, "#%02x%02x%02x", C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
    return Text;
}

// Never returns, so the readers below need no return value after it. A place and a reason give,
// for instance, object 3: "left" is missing; an empty AWhere leaves the reason alone.
[[noreturn]] void Refuse(const std::string& AWhere, const std::string& AWhat) {
    throw EDesignError(AWhere.empty() ? AWhat : AWhere + ": " + AWhat);
}

// The result refers into AObject, which must outlive its use.
const json& Member(const json& AObject, const char* AName, const std::string& AWhere) {
    const auto It = AObject.find(AName);
    if (It == AObject.end()) Refuse(AWhere, std::string("\"") + AName + "\" is missing");
    return *It;
}

// The range is checked at 64 bits before the narrowing to int, so AMin and AMax must themselves
// fit an int. The parser stores 5 as unsigned and -5 as signed, hence the two comparisons; 5.0 is
// a floating-point number and is refused.
int WholeNumber(const json& AObject, const char* AName, std::int64_t AMin, std::int64_t AMax, const std::string& AWhere) {
    const json& V = Member(AObject, AName, AWhere);
    if (!V.is_number_integer())
        Refuse(AWhere, std::string("\"") + AName + "\" must be a whole number");
    // Unsigned values above the signed range are out of range as well.
    const bool Fits = V.is_number_unsigned()
                          ? V.get<std::uint64_t>() <= std::uint64_t(AMax) && std::int64_t(V.get<std::uint64_t>()) >= AMin
                          : V.get<std::int64_t>() >= AMin && V.get<std::int64_t>() <= AMax;
    if (!Fits)
        Refuse(AWhere, std::string("\"") + AName + "\" must lie between " + std::to_string(AMin) + " and " +
                           std::to_string(AMax));
    return int(V.get<std::int64_t>());
}

const std::string& Text(const json& AObject, const char* AName, const std::string& AWhere) {
    const json& V = Member(AObject, AName, AWhere);
    if (!V.is_string()) Refuse(AWhere, std::string("\"") + AName + "\" must be a text");
    return V.get_ref<const std::string&>();
}

vcl::TColor Color(const json& AObject, const char* AName, const std::string& AWhere) {
    const std::string& S = Text(AObject, AName, AWhere);
    auto Hex = [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); };
    bool Ok = S.size() == 7 && S[0] == '#';
    for (std::size_t I = 1; Ok && I < S.size(); ++I) Ok = Hex(S[I]);
    if (!Ok) Refuse(AWhere, std::string("\"") + AName + "\" must be a colour written #rrggbb");
    // The check of all seven characters has to come first: stoul alone would accept a sign and
    // stop quietly at the first bad digit.
    const unsigned long V = std::stoul(S.substr(1), nullptr, 16);
    return vcl::RGB(int((V >> 16) & 0xFF), int((V >> 8) & 0xFF), int(V & 0xFF));
}

// The parser's message without its "[json.exception...] " prefix.
std::string ParseReason(const json::exception& AError) {
    std::string Message = AError.what();
    if (!Message.empty() && Message.front() == '[') {
        const std::size_t End = Message.find("] ");
        if (End != std::string::npos) Message.erase(0, End + 2);
    }
    return Message;
}

}  // namespace

std::string DesignToJson(const TDesign& ADesign) {
    // Members in a fixed order that reads well: format and version first.
    using ordered = nlohmann::ordered_json;
    ordered Objects = ordered::array();
    for (const TDesignObject& O : ADesign.Objects) {
        ordered J = {{"kind", O.Kind == TDesignObject::Box ? "box" : "line"},
                  {"left", O.Left},
                  {"top", O.Top},
                  {"width", O.Width},
                  {"height", O.Height}};
        // Only the members of the object's kind are written, and DesignFromJson asks for just
        // these.
        if (O.Kind == TDesignObject::Box) {
            J["fill"] = ColorText(O.Fill);
            J["label"] = O.Label;
        } else {
            J["pen"] = ColorText(O.Pen);
            J["penWidth"] = O.PenWidth;
            J["direction"] = O.Rising ? "up" : "down";
        }
        Objects.push_back(std::move(J));
    }
    const ordered Root = {{"format", FormatName}, {"version", DesignLimits::Version}, {"objects", std::move(Objects)}};
    // Labels are kept as typed; anything that is not valid UTF-8 becomes U+FFFD.
    return Root.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

TDesign DesignFromJson(const std::string& AText) {
    if (AText.size() > DesignLimits::MaxFileBytes) Refuse("", "the file is too large to be a design");
    // A blank file is caught here because the parser would report it as a syntax error.
    if (AText.find_first_not_of(" \t\r\n") == std::string::npos) Refuse("", "the file is empty");
    json Root;
    try {
        Root = json::parse(AText);
    } catch (const json::parse_error& E) {
        Refuse("", "it is not a valid design file (" + ParseReason(E) + ")");
    }
    if (!Root.is_object()) Refuse("", "it is not a design file (no JSON object at the top)");
    const auto Format = Root.find("format");
    if (Format == Root.end() || !Format->is_string() || Format->get_ref<const std::string&>() != FormatName)
        Refuse("", "it is not a design file (\"format\" is not \"" + std::string(FormatName) + "\")");
    // Checked before the objects, so that a file of another version is refused for its version and
    // not for some member it lacks.
    const auto Version = Root.find("version");
    if (Version == Root.end() || !Version->is_number_integer())
        Refuse("", "it has no format version");
    if (*Version != DesignLimits::Version)
        Refuse("", "it has format version " + Version->dump() + "; this designer reads version " +
                       std::to_string(DesignLimits::Version));
    const json& Objects = Member(Root, "objects", "");
    if (!Objects.is_array()) Refuse("", "\"objects\" must be a list");
    if (Objects.size() > DesignLimits::MaxObjects)
        Refuse("", "it holds " + std::to_string(Objects.size()) + " objects; at most " +
                       std::to_string(DesignLimits::MaxObjects) + " are allowed");

    TDesign Design;
    Design.Objects.reserve(Objects.size());
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        // Counted from 1 for the message: index 0 is reported as object 1.
        const std::string Where = "object " + std::to_string(I + 1);
        const json& J = Objects[I];
        if (!J.is_object()) Refuse(Where, "must be a JSON object");
        TDesignObject O;
        const std::string& Kind = Text(J, "kind", Where);
        if (Kind == "box") O.Kind = TDesignObject::Box;
        else if (Kind == "line") O.Kind = TDesignObject::Line;
        else Refuse(Where, "\"kind\" must be \"box\" or \"line\"");
        // Coordinates up to 1000000 and extents up to 100000 keep Left + Width at 1100000 or less,
        // well within an int.
        O.Left = WholeNumber(J, "left", -DesignLimits::MaxCoordinate, DesignLimits::MaxCoordinate, Where);
        O.Top = WholeNumber(J, "top", -DesignLimits::MaxCoordinate, DesignLimits::MaxCoordinate, Where);
        O.Width = WholeNumber(J, "width", 1, DesignLimits::MaxExtent, Where);
        O.Height = WholeNumber(J, "height", 1, DesignLimits::MaxExtent, Where);
        if (O.Kind == TDesignObject::Box) {
            O.Fill = Color(J, "fill", Where);
            O.Label = Text(J, "label", Where);
            if (O.Label.size() > DesignLimits::MaxLabelBytes)
                Refuse(Where, "\"label\" is longer than " + std::to_string(DesignLimits::MaxLabelBytes) + " bytes");
        } else {
            O.Pen = Color(J, "pen", Where);
            O.PenWidth = WholeNumber(J, "penWidth", 1, DesignLimits::MaxPenWidth, Where);
            const std::string& Direction = Text(J, "direction", Where);
            // "down" changes nothing, because Rising starts as false.
            if (Direction == "up") O.Rising = true;
            else if (Direction != "down") Refuse(Where, "\"direction\" must be \"down\" or \"up\"");
        }
        Design.Objects.push_back(std::move(O));
    }
    return Design;
}
