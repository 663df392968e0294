// The design stream: the class registry, the writer and the reader of design
// documents (docs/design-format.md).
//
// The reader works on the text in place, with no tree of it in memory: a first pass
// checks the syntax and finds the format and version, a second checks every object
// against its class's properties, and only a third, which cannot meet a fault of the
// text any more, makes the objects. Memory therefore stays at the text and the objects.
#include "components/dzDesignStream.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <typeindex>

#include "components/dzBaseDragResize.h"
#include "components/dzContainerPanel.h"
#include "components/dzDesignGroup.h"
#include "components/dzDesignRecorder.h"
#include "components/dzGPResizeLine.h"
#include "vcl/Forms.h"

namespace {

constexpr const char* FormatName = "dz-designer";
// Version 1: the example designer's own files (boxes and lines, keys in lower case).
// Version 2: registered classes with the properties they define.
constexpr int FormatVersion = 2;
constexpr int MaxNesting = 64;

// ---------------------------------------------------------------- limits

TdzDesignLimits& Limits() {
    static TdzDesignLimits TheLimits;
    return TheLimits;
}

// ---------------------------------------------------------------- class registry

struct TPropertyInfo {
    std::string Name;
    TdzPropertyKind Kind;
    long long Min, Max;
    std::vector<std::string> Choices;
};

struct TDesignClass {
    std::string Name;
    TdzDesignClassFactory Make;
    // Learnt from an object of the class, the first time they are needed.
    bool Described = false;
    bool TypeKnown = false;
    std::type_index Type = typeid(void);
    std::vector<TPropertyInfo> Properties;
};

// Records what DefineProperties names, without touching any value.
class TDescribingFiler : public TdzPropertyFiler {
public:
    TDescribingFiler() : TdzPropertyFiler(false) {}
    std::vector<TPropertyInfo> Properties;

protected:
    void FileProperty(const TProperty& AProperty, void*) override {
        TPropertyInfo Info{AProperty.Name, AProperty.Kind, AProperty.Min, AProperty.Max, {}};
        for (const char* Choice : AProperty.Choices) Info.Choices.emplace_back(Choice);
        Properties.push_back(std::move(Info));
    }
};

class TRegistry {
public:
    TRegistry() {
        Register("DragResize", [](vcl::TComponent* AOwner) -> TdzBaseDragResize* { return new TdzBaseDragResize(AOwner); },
                 typeid(TdzBaseDragResize));
        Register("Line", [](vcl::TComponent* AOwner) -> TdzBaseDragResize* { return new TdzGPResizeLine(AOwner); },
                 typeid(TdzGPResizeLine));
    }

    void Register(const std::string& AName, TdzDesignClassFactory AMake, std::type_index AType = typeid(void)) {
        auto& Entry = FClasses[AName];
        if (!Entry) Entry = std::make_unique<TDesignClass>();
        if (Entry->TypeKnown) ForgetType(Entry->Type, AName);
        *Entry = TDesignClass();
        Entry->Name = AName;
        Entry->Make = std::move(AMake);
        if (AType != typeid(void)) NoteType(*Entry, AType);
    }

    TDesignClass* Find(std::string_view AName) {
        const auto It = FClasses.find(std::string(AName));
        return It == FClasses.end() ? nullptr : It->second.get();
    }

    // The class of ACtrl's type; classes registered by a factory alone are asked
    // what they make when a type is not known yet.
    TDesignClass* ClassOf(const TdzBaseDragResize* ACtrl) {
        const std::type_index Type = typeid(*ACtrl);
        if (TDesignClass* Found = FindType(Type)) return Found;
        for (auto& [Name, Entry] : FClasses)
            if (!Entry->TypeKnown) Describe(*Entry);
        return FindType(Type);
    }

    // Learns the class's properties (and its type) from an object made for the purpose.
    void Describe(TDesignClass& AClass) {
        if (AClass.Described) return;
        struct TFree {
            void operator()(TdzBaseDragResize* ACtrl) const { vcl::Free(ACtrl); }
        };
        std::unique_ptr<TdzBaseDragResize, TFree> Sample(AClass.Make ? AClass.Make(nullptr) : nullptr);
        if (!Sample) throw EdzDesignError("the class \"" + AClass.Name + "\" makes no object");
        TDescribingFiler Filer;
        Sample->DefineProperties(Filer);
        for (std::size_t I = 0; I < Filer.Properties.size(); ++I) {
            const std::string& Name = Filer.Properties[I].Name;
            if (Name == "class")
                throw EdzDesignError("the class \"" + AClass.Name + "\" names a property \"class\"");
            for (std::size_t J = 0; J < I; ++J)
                if (Filer.Properties[J].Name == Name)
                    throw EdzDesignError("the class \"" + AClass.Name + "\" names the property \"" + Name + "\" twice");
        }
        AClass.Properties = std::move(Filer.Properties);
        AClass.Described = true;
        if (!AClass.TypeKnown) NoteType(AClass, typeid(*Sample));
    }

private:
    void NoteType(TDesignClass& AClass, std::type_index AType) {
        AClass.Type = AType;
        AClass.TypeKnown = true;
        FByType[AType] = AClass.Name;
    }
    void ForgetType(std::type_index AType, const std::string& AName) {
        const auto It = FByType.find(AType);
        if (It != FByType.end() && It->second == AName) FByType.erase(It);
    }
    TDesignClass* FindType(std::type_index AType) {
        const auto It = FByType.find(AType);
        return It == FByType.end() ? nullptr : Find(It->second);
    }

    std::map<std::string, std::unique_ptr<TDesignClass>, std::less<>> FClasses;
    std::map<std::type_index, std::string> FByType;
};

TRegistry& Registry() {
    static TRegistry TheRegistry;
    return TheRegistry;
}

// ---------------------------------------------------------------- colours as text

struct TNamedColor {
    const char* Name;
    vcl::TColor Color;
};
constexpr TNamedColor NamedColors[] = {
    {"clNone", vcl::clNone},
    {"clDefault", vcl::clDefault},
    {"clScrollBar", vcl::clScrollBar},
    {"clBackground", vcl::clBackground},
    {"clWindow", vcl::clWindow},
    {"clWindowText", vcl::clWindowText},
    {"clHighlight", vcl::clHighlight},
    {"clHighlightText", vcl::clHighlightText},
    {"clBtnFace", vcl::clBtnFace},
    {"clBtnShadow", vcl::clBtnShadow},
    {"clGrayText", vcl::clGrayText},
    {"clBtnText", vcl::clBtnText},
    {"clBtnHighlight", vcl::clBtnHighlight},
};

std::string ColorText(vcl::TColor AColor) {
    for (const TNamedColor& Named : NamedColors)
        if (Named.Color == AColor) return Named.Name;
    const std::uint32_t C = std::uint32_t(vcl::ColorToRGB(AColor));
    static const char Digits[] = "0123456789abcdef";
    std::string Text = "#000000";
    const unsigned Parts[3] = {C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF};  // red, green, blue
    for (int I = 0; I < 3; ++I) {
        Text[std::size_t(1 + 2 * I)] = Digits[Parts[I] >> 4];
        Text[std::size_t(2 + 2 * I)] = Digits[Parts[I] & 0xF];
    }
    return Text;
}

bool ColorFromText(std::string_view AText, vcl::TColor& AColor) {
    for (const TNamedColor& Named : NamedColors) {
        if (AText == Named.Name) {
            AColor = Named.Color;
            return true;
        }
    }
    if (AText.size() != 7 || AText[0] != '#') return false;
    unsigned V = 0;
    for (std::size_t I = 1; I < 7; ++I) {
        const char C = AText[I];
        unsigned D;
        if (C >= '0' && C <= '9') D = unsigned(C - '0');
        else if (C >= 'a' && C <= 'f') D = unsigned(C - 'a' + 10);
        else if (C >= 'A' && C <= 'F') D = unsigned(C - 'A' + 10);
        else return false;
        V = V * 16 + D;
    }
    AColor = vcl::RGB(int(V >> 16), int((V >> 8) & 0xFF), int(V & 0xFF));
    return true;
}

// ---------------------------------------------------------------- writing

// The length of the valid UTF-8 sequence at AText[AAt], 0 when there is none.
std::size_t Utf8Sequence(std::string_view AText, std::size_t AAt) {
    const auto Byte = [&](std::size_t I) { return (unsigned char)AText[I]; };
    const unsigned char B = Byte(AAt);
    const std::size_t Left = AText.size() - AAt;
    if (B < 0x80) return 1;
    auto Cont = [&](std::size_t I) { return I < AText.size() && (Byte(I) & 0xC0) == 0x80; };
    if (B >= 0xC2 && B <= 0xDF) return Left >= 2 && Cont(AAt + 1) ? 2 : 0;
    if (B >= 0xE0 && B <= 0xEF) {
        if (Left < 3 || !Cont(AAt + 1) || !Cont(AAt + 2)) return 0;
        const unsigned char B1 = Byte(AAt + 1);
        if (B == 0xE0 && B1 < 0xA0) return 0;   // overlong
        if (B == 0xED && B1 >= 0xA0) return 0;  // a surrogate
        return 3;
    }
    if (B >= 0xF0 && B <= 0xF4) {
        if (Left < 4 || !Cont(AAt + 1) || !Cont(AAt + 2) || !Cont(AAt + 3)) return 0;
        const unsigned char B1 = Byte(AAt + 1);
        if (B == 0xF0 && B1 < 0x90) return 0;   // overlong
        if (B == 0xF4 && B1 >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

void WriteString(std::string& AOut, std::string_view AText) {
    AOut += '"';
    auto Plain = [](unsigned char C) { return C >= 0x20 && C < 0x80 && C != '"' && C != '\\'; };
    for (std::size_t I = 0; I < AText.size();) {
        const unsigned char C = (unsigned char)AText[I];
        if (Plain(C)) {  // the run of characters that stand as they are, at once
            std::size_t End = I + 1;
            while (End < AText.size() && Plain((unsigned char)AText[End])) ++End;
            AOut.append(AText.data() + I, End - I);
            I = End;
            continue;
        }
        switch (C) {
        case '"': AOut += "\\\""; ++I; continue;
        case '\\': AOut += "\\\\"; ++I; continue;
        case '\n': AOut += "\\n"; ++I; continue;
        case '\r': AOut += "\\r"; ++I; continue;
        case '\t': AOut += "\\t"; ++I; continue;
        default: break;
        }
        if (C < 0x20) {
            static const char Digits[] = "0123456789abcdef";
            AOut += "\\u00";
            AOut += Digits[C >> 4];
            AOut += Digits[C & 0xF];
            ++I;
            continue;
        }
        const std::size_t N = Utf8Sequence(AText, I);
        if (N == 0) {
            AOut += "\xEF\xBF\xBD";  // U+FFFD for a byte that is no UTF-8
            ++I;
        } else {
            AOut.append(AText.data() + I, N);
            I += N;
        }
    }
    AOut += '"';
}

template <class T>
void WriteNumber(std::string& AOut, T AValue) {
    char Buffer[40];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AValue);
    AOut.append(Buffer, Result.ptr);
}

// Writes one object's properties as the members that follow "class".
class TWritingFiler : public TdzPropertyFiler {
public:
    // AGeometry false: the geometry (Left, Top, Width, Height) is left out.
    TWritingFiler(std::string& AOut, const std::string& AWhere, bool AGeometry = true)
        : TdzPropertyFiler(false), FOut(AOut), FWhere(AWhere), FGeometry(AGeometry) {}

protected:
    void FileProperty(const TProperty& AProperty, void* AValue) override {
        if (!FGeometry && IsGeometry(AProperty.Name)) return;
        FOut += ", ";
        WriteString(FOut, AProperty.Name);
        FOut += ": ";
        switch (AProperty.Kind) {
        case pkInteger: WriteNumber(FOut, *static_cast<int*>(AValue)); break;
        case pkBoolean: FOut += *static_cast<bool*>(AValue) ? "true" : "false"; break;
        case pkNumber: {
            const double V = *static_cast<double*>(AValue);
            if (!std::isfinite(V))
                throw EdzDesignError(FWhere + ": the property \"" + AProperty.Name + "\" is not a finite number");
            WriteNumber(FOut, V);
            break;
        }
        case pkText: WriteString(FOut, *static_cast<std::string*>(AValue)); break;
        case pkColor: WriteString(FOut, ColorText(*static_cast<vcl::TColor*>(AValue))); break;
        case pkChoice: {
            const int V = *static_cast<int*>(AValue);
            if (V < 0 || std::size_t(V) >= AProperty.Choices.size())
                throw EdzDesignError(FWhere + ": the property \"" + AProperty.Name + "\" has no choice " +
                                     std::to_string(V));
            WriteString(FOut, AProperty.Choices.begin()[V]);
            break;
        }
        }
    }

private:
    static bool IsGeometry(std::string_view AName) {
        return AName == "Left" || AName == "Top" || AName == "Width" || AName == "Height";
    }
    std::string& FOut;
    const std::string& FWhere;
    bool FGeometry;
};

void WriteObject(std::string& AOut, TdzBaseDragResize* ACtrl, const std::string& AWhere, bool AGeometry = true) {
    TDesignClass* Class = Registry().ClassOf(ACtrl);
    if (!Class)
        throw EdzDesignError(AWhere + ": the object \"" + ACtrl->Name() + "\" is of a class that is not registered");
    AOut += "{\"class\": ";
    WriteString(AOut, Class->Name);
    TWritingFiler Filer(AOut, AWhere, AGeometry);
    ACtrl->DefineProperties(Filer);
    AOut += '}';
}

// ---------------------------------------------------------------- reading: the text

// A cursor over the text that knows where it is for error messages.
class TJsonText {
public:
    explicit TJsonText(std::string_view AText) : FBegin(AText.data()), FAt(AText.data()), FEnd(AText.data() + AText.size()) {}

    const char* At() const { return FAt; }
    void Rewind(const char* AAt) { FAt = AAt; }
    bool AtEnd() const { return FAt == FEnd; }

    void SkipSpace() {
        while (FAt < FEnd && (*FAt == ' ' || *FAt == '\n' || *FAt == '\r' || *FAt == '\t')) ++FAt;
    }
    // The next character after white space, '\0' at the end.
    char Peek() {
        SkipSpace();
        return FAt < FEnd ? *FAt : '\0';
    }
    void Expect(char AChar, const char* AWhat) {
        if (Peek() != AChar) SyntaxError(std::string("expected ") + AWhat);
        ++FAt;
    }
    bool Accept(char AChar) {
        if (Peek() != AChar) return false;
        ++FAt;
        return true;
    }

    [[noreturn]] void SyntaxError(const std::string& AWhat) const { SyntaxErrorAt(FAt, AWhat); }
    [[noreturn]] void SyntaxErrorAt(const char* AAt, const std::string& AWhat) const {
        int Line, Column;
        Position(AAt, Line, Column);
        const std::string Found = AAt >= FEnd ? "the text ends" : "";
        throw EdzDesignError("line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " + AWhat +
                                 (Found.empty() ? "" : " (" + Found + ")"),
                             "", Line, Column);
    }
    // A value that is well-formed but wrong, at AAt, known as APath.
    [[noreturn]] void ValueError(const char* AAt, const std::string& APath, const std::string& AWhat) const {
        int Line, Column;
        Position(AAt, Line, Column);
        throw EdzDesignError(APath + " (line " + std::to_string(Line) + ", column " + std::to_string(Column) +
                                 "): " + AWhat,
                             APath, Line, Column);
    }

    // A string, its escapes decoded, into AOut.
    void String(std::string& AOut) {
        AOut.clear();
        if (Peek() != '"') SyntaxError("expected a string");
        ++FAt;
        for (;;) {
            // Copy the plain stretch at once.
            const char* Run = FAt;
            while (FAt < FEnd && (unsigned char)*FAt >= 0x20 && (unsigned char)*FAt < 0x80 && *FAt != '"' && *FAt != '\\')
                ++FAt;
            AOut.append(Run, FAt);
            if (FAt >= FEnd) SyntaxError("a string is not closed");
            const unsigned char C = (unsigned char)*FAt;
            if (C == '"') {
                ++FAt;
                return;
            }
            if (C == '\\') {
                Escape(AOut);
                continue;
            }
            if (C < 0x20) SyntaxError("a control character in a string (write it as an escape)");
            const std::size_t N = Utf8Sequence(std::string_view(FAt, std::size_t(FEnd - FAt)), 0);
            if (N == 0) SyntaxError("a string is not valid UTF-8");
            AOut.append(FAt, N);
            FAt += N;
        }
    }

    // The kinds of value, told by their first character.
    enum TValueKind { vkString, vkNumber, vkObject, vkArray, vkTrue, vkFalse, vkNull };
    TValueKind Kind() {
        switch (Peek()) {
        case '"': return vkString;
        case '{': return vkObject;
        case '[': return vkArray;
        case 't': return vkTrue;
        case 'f': return vkFalse;
        case 'n': return vkNull;
        case '-': case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            return vkNumber;
        case '\0': SyntaxError("expected a value");
        default: SyntaxError("expected a value (a string, number, object, list, true, false or null)");
        }
    }
    static const char* KindName(TValueKind AKind) {
        switch (AKind) {
        case vkString: return "a string";
        case vkNumber: return "a number";
        case vkObject: return "an object";
        case vkArray: return "a list";
        case vkTrue: case vkFalse: return "true or false";
        case vkNull: return "null";
        }
        return "";
    }

    // A number token: its text, and whether it is written as a whole number.
    struct TNumber {
        const char* Begin;
        const char* End;
        bool Whole;
    };
    TNumber Number() {
        SkipSpace();
        TNumber N{FAt, FAt, true};
        if (FAt < FEnd && *FAt == '-') ++FAt;
        if (FAt >= FEnd || !IsDigit(*FAt)) SyntaxError("a number has no digits");
        if (*FAt == '0') {
            ++FAt;
            if (FAt < FEnd && IsDigit(*FAt)) SyntaxError("a number begins with 0");
        } else {
            while (FAt < FEnd && IsDigit(*FAt)) ++FAt;
        }
        if (FAt < FEnd && *FAt == '.') {
            N.Whole = false;
            ++FAt;
            if (FAt >= FEnd || !IsDigit(*FAt)) SyntaxError("a number has no digits after its point");
            while (FAt < FEnd && IsDigit(*FAt)) ++FAt;
        }
        if (FAt < FEnd && (*FAt == 'e' || *FAt == 'E')) {
            N.Whole = false;
            ++FAt;
            if (FAt < FEnd && (*FAt == '+' || *FAt == '-')) ++FAt;
            if (FAt >= FEnd || !IsDigit(*FAt)) SyntaxError("a number has no digits in its exponent");
            while (FAt < FEnd && IsDigit(*FAt)) ++FAt;
        }
        N.End = FAt;
        return N;
    }

    void Literal(const char* AWord) {
        SkipSpace();
        const std::size_t N = std::strlen(AWord);
        if (std::size_t(FEnd - FAt) < N || std::memcmp(FAt, AWord, N) != 0) SyntaxError("expected a value");
        FAt += N;
    }

    // Passes over one value of any shape, checking its syntax; nesting is counted, not
    // recursed, so no depth of brackets can exhaust the stack.
    void SkipValue() {
        std::vector<char> Open;  // '{' or '['
        std::string Scratch;
        for (;;) {
            switch (Kind()) {
            case vkString: String(Scratch); break;
            case vkNumber: Number(); break;
            case vkTrue: Literal("true"); break;
            case vkFalse: Literal("false"); break;
            case vkNull: Literal("null"); break;
            case vkObject:
            case vkArray: {
                const char Bracket = *FAt++;
                if (Open.size() >= MaxNesting) SyntaxError("values are nested more than " + std::to_string(MaxNesting) + " deep");
                Open.push_back(Bracket);
                if (Accept(Bracket == '{' ? '}' : ']')) {
                    Open.pop_back();
                    break;
                }
                if (Bracket == '{') {
                    String(Scratch);
                    Expect(':', "':' after a member's name");
                }
                continue;  // the first value inside
            }
            }
            // After a value: close what ends here, or go on to the next value.
            for (;;) {
                if (Open.empty()) return;
                const char Bracket = Open.back();
                if (Accept(',')) {
                    if (Bracket == '{') {
                        String(Scratch);
                        Expect(':', "':' after a member's name");
                    }
                    break;
                }
                Expect(Bracket == '{' ? '}' : ']', Bracket == '{' ? "',' or '}'" : "',' or ']'");
                Open.pop_back();
            }
        }
    }

private:
    static bool IsDigit(char C) { return C >= '0' && C <= '9'; }

    void Position(const char* AAt, int& ALine, int& AColumn) const {
        ALine = 1;
        const char* LineStart = FBegin;
        for (const char* P = FBegin; P < AAt && P < FEnd; ++P) {
            if (*P == '\n') {
                ++ALine;
                LineStart = P + 1;
            }
        }
        AColumn = int(std::min<std::ptrdiff_t>(AAt - LineStart, INT_MAX - 1)) + 1;
    }

    unsigned Hex4() {
        if (FEnd - FAt < 4) SyntaxError("a \\u escape needs four hex digits");
        unsigned V = 0;
        for (int I = 0; I < 4; ++I) {
            const char C = *FAt++;
            unsigned D;
            if (C >= '0' && C <= '9') D = unsigned(C - '0');
            else if (C >= 'a' && C <= 'f') D = unsigned(C - 'a' + 10);
            else if (C >= 'A' && C <= 'F') D = unsigned(C - 'A' + 10);
            else SyntaxErrorAt(FAt - 1, "a \\u escape needs four hex digits");
            V = V * 16 + D;
        }
        return V;
    }

    void Escape(std::string& AOut) {
        const char* Start = FAt;
        ++FAt;  // the backslash
        if (FAt >= FEnd) SyntaxError("a string is not closed");
        const char C = *FAt++;
        switch (C) {
        case '"': AOut += '"'; return;
        case '\\': AOut += '\\'; return;
        case '/': AOut += '/'; return;
        case 'b': AOut += '\b'; return;
        case 'f': AOut += '\f'; return;
        case 'n': AOut += '\n'; return;
        case 'r': AOut += '\r'; return;
        case 't': AOut += '\t'; return;
        case 'u': break;
        default: SyntaxErrorAt(Start, "an unknown escape in a string");
        }
        unsigned Code = Hex4();
        if (Code >= 0xD800 && Code <= 0xDBFF) {
            if (FEnd - FAt < 2 || FAt[0] != '\\' || FAt[1] != 'u') SyntaxErrorAt(Start, "a \\u escape of half a character");
            FAt += 2;
            const unsigned Low = Hex4();
            if (Low < 0xDC00 || Low > 0xDFFF) SyntaxErrorAt(Start, "a \\u escape of half a character");
            Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
        } else if (Code >= 0xDC00 && Code <= 0xDFFF) {
            SyntaxErrorAt(Start, "a \\u escape of half a character");
        }
        if (Code < 0x80) {
            AOut += char(Code);
        } else if (Code < 0x800) {
            AOut += char(0xC0 | (Code >> 6));
            AOut += char(0x80 | (Code & 0x3F));
        } else if (Code < 0x10000) {
            AOut += char(0xE0 | (Code >> 12));
            AOut += char(0x80 | ((Code >> 6) & 0x3F));
            AOut += char(0x80 | (Code & 0x3F));
        } else {
            AOut += char(0xF0 | (Code >> 18));
            AOut += char(0x80 | ((Code >> 12) & 0x3F));
            AOut += char(0x80 | ((Code >> 6) & 0x3F));
            AOut += char(0x80 | (Code & 0x3F));
        }
    }

    const char* FBegin;
    const char* FAt;
    const char* FEnd;
};

// ---------------------------------------------------------------- reading: objects

// One property's value as read, until it is applied.
struct TValue {
    bool Present = false;
    long long Integer = 0;
    double Number = 0;
    std::string Text;
};

// Applies the values of one object read to it, by the properties' order.
class TReadingFiler : public TdzPropertyFiler {
public:
    TReadingFiler(const TDesignClass& AClass, std::vector<TValue>& AValues)
        : TdzPropertyFiler(true), FClass(AClass), FValues(AValues) {}

protected:
    void FileProperty(const TProperty& AProperty, void* AValue) override {
        // The class names its properties in the same order every time; a name out of
        // that order is looked for.
        std::size_t I = FNext;
        if (I >= FClass.Properties.size() || FClass.Properties[I].Name != AProperty.Name) {
            I = 0;
            while (I < FClass.Properties.size() && FClass.Properties[I].Name != AProperty.Name) ++I;
            if (I == FClass.Properties.size()) return;
        }
        FNext = I + 1;
        const TValue& V = FValues[I];
        if (!V.Present || FClass.Properties[I].Kind != AProperty.Kind) return;
        switch (AProperty.Kind) {
        case pkInteger: *static_cast<int*>(AValue) = int(V.Integer); break;
        case pkBoolean: *static_cast<bool*>(AValue) = V.Integer != 0; break;
        case pkNumber: *static_cast<double*>(AValue) = V.Number; break;
        case pkText: *static_cast<std::string*>(AValue) = V.Text; break;
        case pkColor: *static_cast<vcl::TColor*>(AValue) = vcl::TColor(V.Integer); break;
        case pkChoice: *static_cast<int*>(AValue) = int(V.Integer); break;
        }
    }

private:
    const TDesignClass& FClass;
    std::vector<TValue>& FValues;
    std::size_t FNext = 0;
};

// Version 1's names: its kinds of object and its members.
std::string_view Version1Class(std::string_view AKind) {
    if (AKind == "box") return "Box";
    if (AKind == "line") return "Line";
    return {};
}
std::string_view Version1Property(std::string_view AKey) {
    static const std::pair<const char*, const char*> Names[] = {
        {"left", "Left"},   {"top", "Top"},   {"width", "Width"},         {"height", "Height"},      {"fill", "Fill"},
        {"label", "Label"}, {"pen", "PenColor"}, {"penWidth", "PenWidth"}, {"direction", "Direction"},
    };
    for (const auto& [Old, New] : Names)
        if (AKey == Old) return New;
    return {};
}

std::string Quoted(std::string_view AText) {
    std::string Out;
    WriteString(Out, AText.substr(0, 200));
    return Out;
}

// Reads one object of the text: checks it against its class and keeps its values.
class TObjectReader {
public:
    TObjectReader(TJsonText& AText, int AVersion) : FText(AText), FVersion(AVersion) {}

    // The object that begins here; AClassOf, when given, is the class it must have (or
    // the class to take when it names none). AKnown is the class an earlier reading of
    // the same text found for it, which is not looked for again. Returns its class; its
    // values are Values().
    TDesignClass& Read(const std::string& APath, TDesignClass* AClassOf = nullptr, TDesignClass* AKnown = nullptr) {
        const char* Start = FText.At();
        FText.Expect('{', "'{' to begin an object");
        const char* ClassKey = FVersion == 1 ? "kind" : "class";
        TDesignClass* Class = AKnown;
        if (!Class) {
            Class = FindClass(Start, APath, ClassKey, AClassOf);
            FText.Rewind(Start);
            FText.Expect('{', "'{' to begin an object");
        }
        if (!Class->Described) Registry().Describe(*Class);
        FValues.resize(Class->Properties.size());
        for (TValue& V : FValues) V.Present = false;
        bool ClassSeen = false;
        std::size_t Next = 0;
        if (!FText.Accept('}')) {
            do {
                const char* KeyAt = (FText.SkipSpace(), FText.At());
                FText.String(FKey);
                FText.Expect(':', "':' after a member's name");
                if (FKey == ClassKey) {
                    if (ClassSeen) FText.ValueError(KeyAt, APath + "." + FKey, "the member is given twice");
                    ClassSeen = true;
                    FText.SkipValue();
                    continue;
                }
                std::string_view Name = FKey;
                if (FVersion == 1) {
                    Name = Version1Property(FKey);
                    if (Name.empty())
                        FText.ValueError(KeyAt, APath, "unknown member " + Quoted(FKey) + " of a version 1 object");
                }
                std::size_t I = Next;
                if (I >= Class->Properties.size() || Class->Properties[I].Name != Name) {
                    I = 0;
                    while (I < Class->Properties.size() && Class->Properties[I].Name != Name) ++I;
                    if (I == Class->Properties.size())
                        FText.ValueError(KeyAt, APath, "unknown property " + Quoted(Name) + " of the class \"" +
                                                           Class->Name + "\"");
                }
                Next = I + 1;
                if (FValues[I].Present) FText.ValueError(KeyAt, APath + "." + std::string(Name), "the property is given twice");
                ReadValue(Class->Properties[I], FValues[I], APath, Name);
            } while (FText.Accept(','));
            FText.Expect('}', "',' or '}'");
        }
        return *Class;
    }

    std::vector<TValue>& Values() { return FValues; }

private:
    // The class the object names, found wherever its member stands.
    TDesignClass* FindClass(const char* AStart, const std::string& APath, const char* AClassKey, TDesignClass* AClassOf) {
        const char* ValueAt = nullptr;
        if (!FText.Accept('}')) {
            do {
                FText.String(FKey);
                FText.Expect(':', "':' after a member's name");
                if (FKey == AClassKey && !ValueAt) {
                    ValueAt = (FText.SkipSpace(), FText.At());
                    if (FText.Kind() != TJsonText::vkString)
                        FText.ValueError(ValueAt, APath + "." + AClassKey, "must be the name of a class (a string)");
                    FText.String(FClassName);
                } else {
                    FText.SkipValue();
                }
            } while (FText.Accept(','));
            FText.Expect('}', "',' or '}'");
        }
        if (!ValueAt) {
            if (AClassOf) return AClassOf;
            FText.ValueError(AStart, APath, std::string("has no \"") + AClassKey + "\"");
        }
        std::string_view Name = FClassName;
        if (FVersion == 1) {
            Name = Version1Class(FClassName);
            if (Name.empty())
                FText.ValueError(ValueAt, APath + ".kind", "must be \"box\" or \"line\"; it is " + Quoted(FClassName));
        }
        TDesignClass* Class = Registry().Find(Name);
        if (!Class)
            FText.ValueError(ValueAt, APath + "." + AClassKey, "unknown class " + Quoted(Name) + " (not registered)");
        if (AClassOf && Class != AClassOf)
            FText.ValueError(ValueAt, APath + "." + AClassKey,
                             "the object is of the class \"" + AClassOf->Name + "\", not " + Quoted(Name));
        return Class;
    }

    // The value of the property AName of the object at AObjectPath. The texts of the
    // errors are put together only when one is raised: reading a large design reads
    // many values.
    void ReadValue(const TPropertyInfo& AInfo, TValue& AValue, const std::string& AObjectPath, std::string_view AName) {
        const TJsonText::TValueKind Kind = FText.Kind();
        const char* At = FText.At();
        auto Path = [&] { return AObjectPath + "." + std::string(AName); };
        auto Wrong = [&](const std::string& AWant) {
            FText.ValueError(At, Path(), "must be " + AWant + "; it is " + TJsonText::KindName(Kind));
        };
        switch (AInfo.Kind) {
        case pkInteger: {
            auto Want = [&] {
                return "a whole number from " + std::to_string(AInfo.Min) + " to " + std::to_string(AInfo.Max);
            };
            if (Kind != TJsonText::vkNumber) Wrong(Want());
            const TJsonText::TNumber N = FText.Number();
            const std::string_view Token(N.Begin, std::size_t(N.End - N.Begin));
            long long V = 0;
            const auto Parsed = std::from_chars(N.Begin, N.End, V);
            if (!N.Whole || Parsed.ec != std::errc() || Parsed.ptr != N.End || V < AInfo.Min || V > AInfo.Max)
                FText.ValueError(At, Path(), "must be " + Want() + "; it is " + std::string(Token.substr(0, 40)));
            AValue.Integer = V;
            break;
        }
        case pkBoolean:
            if (Kind != TJsonText::vkTrue && Kind != TJsonText::vkFalse) Wrong("true or false");
            FText.Literal(Kind == TJsonText::vkTrue ? "true" : "false");
            AValue.Integer = Kind == TJsonText::vkTrue;
            break;
        case pkNumber: {
            if (Kind != TJsonText::vkNumber) Wrong("a number");
            const TJsonText::TNumber N = FText.Number();
            double V = 0;
            const auto Parsed = std::from_chars(N.Begin, N.End, V);
            if (Parsed.ec != std::errc() || Parsed.ptr != N.End || !std::isfinite(V))
                FText.ValueError(At, Path(), "is beyond the range of a number: " +
                                                std::string(N.Begin, std::size_t(std::min<std::ptrdiff_t>(N.End - N.Begin, 40))));
            AValue.Number = V;
            break;
        }
        case pkText:
            if (Kind != TJsonText::vkString) Wrong("a string");
            FText.String(AValue.Text);
            break;
        case pkColor: {
            if (Kind != TJsonText::vkString) Wrong("a colour (a string)");
            FText.String(FScratch);
            vcl::TColor Color = 0;
            if (!ColorFromText(FScratch, Color))
                FText.ValueError(At, Path(), "must be a colour written #rrggbb or a system colour's name; it is " +
                                                Quoted(FScratch));
            AValue.Integer = Color;
            break;
        }
        case pkChoice: {
            auto Want = [&] {
                std::string Choices;
                for (const std::string& Choice : AInfo.Choices) Choices += (Choices.empty() ? "" : ", ") + Quoted(Choice);
                return "one of " + Choices;
            };
            if (Kind != TJsonText::vkString) Wrong(Want());
            FText.String(FScratch);
            const auto It = std::find(AInfo.Choices.begin(), AInfo.Choices.end(), FScratch);
            if (It == AInfo.Choices.end()) FText.ValueError(At, Path(), "must be " + Want() + "; it is " + Quoted(FScratch));
            AValue.Integer = It - AInfo.Choices.begin();
            break;
        }
        }
        AValue.Present = true;
    }

    TJsonText& FText;
    int FVersion;
    std::vector<TValue> FValues;
    std::string FKey;
    std::string FClassName;
    std::string FScratch;
};

// Tells a host's progress function how far a work has come, about a thousand times
// over it; remembers a cancel. A default one tells nobody and never cancels.
class TProgress {
public:
    TProgress() = default;
    TProgress(const TdzDesignProgress& AReport, std::size_t ATotal) : FReport(&AReport), FTotal(ATotal) {
        if (!*FReport) FReport = nullptr;
    }
    // False once the host cancelled.
    bool At(std::size_t ADone) {
        if (!FReport || FCancelled) return !FCancelled;
        if (ADone < FNext && ADone < FTotal) return true;
        FNext = ADone + std::max<std::size_t>(1, FTotal / 1000);
        FCancelled = !(*FReport)(std::min(ADone, FTotal), FTotal);
        return !FCancelled;
    }
    bool Cancelled() const { return FCancelled; }

private:
    const TdzDesignProgress* FReport = nullptr;
    std::size_t FTotal = 0;
    std::size_t FNext = 0;
    bool FCancelled = false;
};

// Raised inside the reader when the host cancels; never leaves the unit.
struct TReadCancelled {};

// Frees the objects a reading made unless the reading succeeds.
struct TMadeObjects {
    std::vector<TdzBaseDragResize*> Objects;
    bool Keep = false;
    ~TMadeObjects() {
        if (!Keep) FreeAll();
    }
    void FreeAll() {
        for (auto It = Objects.rbegin(); It != Objects.rend(); ++It) vcl::Free(*It);
        Objects.clear();
    }
};

// The reading of a design document. Check() goes over the whole text and raises the
// first fault; Make() then makes the objects, which no fault of the text can stop.
class TDesignReader {
public:
    explicit TDesignReader(std::string_view AText) : FSource(AText), FText(AText) {}

    // Counts the checking pass over the first half of the text's length and the making
    // pass over the second (the first alone when nothing is to be made).
    void SetProgress(const TdzDesignProgress& AReport, bool AMaking) {
        FProgress = TProgress(AReport, FSource.size() * (AMaking ? 2 : 1));
    }
    void ReportStart() {
        if (!FProgress.At(0)) throw TReadCancelled();
    }
    // The last word before the objects made replace or join the panel's.
    void ReportEnd() {
        if (!FProgress.At(std::size_t(-1))) throw TReadCancelled();
    }

    void Check() {
        if (FSource.size() > DesignLimits().MaxTextBytes)
            throw EdzDesignError("the design is larger than " + std::to_string(DesignLimits().MaxTextBytes) +
                                 " bytes, the most that is read");
        if (FText.SkipSpace(), FText.AtEnd()) throw EdzDesignError("the design is empty");
        ReadHeader();
        Pass(nullptr, nullptr);
        CheckGroups();
    }

    void Make(TdzContainerPanel* APanel, TMadeObjects& AMade) {
        FPanelAlive = vcl::TWeakRef<TdzContainerPanel>(APanel);
        FText.Rewind(FSource.data());
        AMade.Objects.reserve(FObjectCount);
        Pass(APanel, &AMade);
    }

private:
    // The format and version, wherever they stand among the top-level members; the
    // syntax of the whole text is checked on the way.
    void ReadHeader() {
        const char* Start = (FText.SkipSpace(), FText.At());
        if (FText.Peek() != '{') FText.SyntaxError("expected '{': a design is a JSON object");
        FText.Expect('{', "'{'");
        const char* FormatAt = nullptr;
        const char* VersionAt = nullptr;
        std::string Format;
        long long Version = 0;
        std::vector<std::string> Seen;
        std::string Key;
        if (!FText.Accept('}')) {
            do {
                const char* KeyAt = (FText.SkipSpace(), FText.At());
                FText.String(Key);
                FText.Expect(':', "':' after a member's name");
                if (std::find(Seen.begin(), Seen.end(), Key) != Seen.end())
                    FText.ValueError(KeyAt, "$." + Key, "the member is given twice");
                Seen.push_back(Key);
                const char* ValueAt = (FText.SkipSpace(), FText.At());
                if (Key == "format") {
                    if (FText.Kind() != TJsonText::vkString)
                        FText.ValueError(ValueAt, "$.format", "must be a string");
                    FormatAt = ValueAt;
                    FText.String(Format);
                } else if (Key == "version") {
                    if (FText.Kind() != TJsonText::vkNumber)
                        FText.ValueError(ValueAt, "$.version", "must be a whole number from 1 on");
                    VersionAt = ValueAt;
                    const TJsonText::TNumber N = FText.Number();
                    const auto Parsed = std::from_chars(N.Begin, N.End, Version);
                    if (!N.Whole || Parsed.ec != std::errc() || Parsed.ptr != N.End || Version < 1)
                        FText.ValueError(ValueAt, "$.version", "must be a whole number from 1 on");
                } else {
                    FText.SkipValue();
                }
            } while (FText.Accept(','));
            FText.Expect('}', "',' or '}'");
        }
        if (FText.SkipSpace(), !FText.AtEnd()) FText.SyntaxError("text after the end of the design");
        if (!FormatAt || Format != FormatName)
            FText.ValueError(FormatAt ? FormatAt : Start, "$.format",
                             std::string("not a design: \"format\" must be \"") + FormatName + "\"");
        if (!VersionAt) FText.ValueError(Start, "$.version", "the design has no format version (a whole number)");
        if (Version > FormatVersion)
            FText.ValueError(VersionAt, "$.version",
                             "the design has format version " + std::to_string(Version) +
                                 ", newer than this program reads (version " + std::to_string(FormatVersion) +
                                 " and older); it needs a newer version of the program");
        FVersion = int(Version);
    }

    // One pass over the top level: checking (APanel nullptr) or making.
    void Pass(TdzContainerPanel* APanel, TMadeObjects* AMade) {
        FText.Rewind(FSource.data());
        FText.Expect('{', "'{'");
        std::string Key;
        bool HasObjects = false;
        if (!FText.Accept('}')) {
            do {
                const char* KeyAt = (FText.SkipSpace(), FText.At());
                FText.String(Key);
                FText.Expect(':', "':' after a member's name");
                if (Key == "objects") HasObjects = true;
                ReadTopLevelMember(Key, KeyAt, APanel, AMade);
            } while (FText.Accept(','));
            FText.Expect('}', "',' or '}'");
        }
        if (!HasObjects) FText.ValueError(FSource.data(), "$", "the design has no \"objects\"");
    }

    // The members of the document. A new member is checked here in the checking pass
    // (APanel nullptr) and applied in the making pass, once the objects it names exist
    // (AMade->Objects, in the order of "objects").
    void ReadTopLevelMember(const std::string& AKey, const char* AKeyAt, TdzContainerPanel* APanel, TMadeObjects* AMade) {
        if (AKey == "format" || AKey == "version") {
            FText.SkipValue();
        } else if (AKey == "objects") {
            ReadObjects(APanel, AMade);
        } else if (AKey == "groups") {
            if (APanel) FText.SkipValue();  // made once the objects are enrolled
            else ReadGroups();
        } else {
            FText.ValueError(AKeyAt, "$", "unknown member " + Quoted(AKey) + " of a version " +
                                              std::to_string(FVersion) + " design");
        }
    }

    void ReadObjects(TdzContainerPanel* APanel, TMadeObjects* AMade) {
        const char* At = (FText.SkipSpace(), FText.At());
        if (FText.Kind() != TJsonText::vkArray) FText.ValueError(At, "$.objects", "must be a list of objects");
        FText.Expect('[', "'['");
        if (FText.Accept(']')) return;
        TObjectReader Reader(FText, FVersion);
        std::size_t Count = 0;
        const std::size_t MaxObjects = DesignLimits().MaxObjects;
        do {
            const std::string Path = "$.objects[" + std::to_string(Count) + "]";
            const char* ObjectAt = (FText.SkipSpace(), FText.At());
            if (Count >= MaxObjects)
                FText.ValueError(ObjectAt, Path, "the design holds more than " + std::to_string(MaxObjects) +
                                                     " objects, the most that is read");
            if (FText.Kind() != TJsonText::vkObject) FText.ValueError(ObjectAt, Path, "must be an object");
            // The making pass reads what the checking pass did: each object's class is known.
            TDesignClass* Known = AMade && Count < FClasses.size() ? FClasses[Count] : nullptr;
            TDesignClass& Class = Reader.Read(Path, nullptr, Known);
            if (!AMade) FClasses.push_back(&Class);
            if (AMade) {
                // Owned by nobody until the read is through (then by the panel): the
                // objects it replaces stay the last the panel owns, and each of them
                // leaves the panel's components without a long search.
                TdzBaseDragResize* Ctrl = Class.Make(nullptr);
                if (!Ctrl) throw EdzDesignError(Path + ": the class \"" + Class.Name + "\" made no object", Path);
                AMade->Objects.push_back(Ctrl);
                // Parented before its properties are read: handle settings need the
                // handles. It stays at 100 % until the panel enrols it.
                Ctrl->SetParent(APanel);
                TReadingFiler Filer(Class, Reader.Values());
                Ctrl->DefineProperties(Filer);
            }
            ++Count;
            // The host may process messages here; if that freed the panel, the objects
            // made went with it (it owns them).
            const std::size_t Done = std::size_t(FText.At() - FSource.data()) + (AMade ? FSource.size() : 0);
            const bool Going = FProgress.At(Done);
            if (AMade && !FPanelAlive) {
                AMade->Objects.clear();
                throw TReadCancelled();
            }
            if (!Going) throw TReadCancelled();
        } while (FText.Accept(','));
        FText.Expect(']', "',' or ']'");
        FObjectCount = Count;
    }

    // "groups": a list of {"objects": [index, ...], "groups": [index, ...]}, each group
    // after the groups it holds. The indexes are checked once the objects are counted.
    void ReadGroups() {
        const char* At = (FText.SkipSpace(), FText.At());
        if (FText.Kind() != TJsonText::vkArray) FText.ValueError(At, "$.groups", "must be a list of groups");
        FText.Expect('[', "'['");
        if (FText.Accept(']')) return;
        do {
            const std::string Path = "$.groups[" + std::to_string(FGroups.size()) + "]";
            const char* GroupAt = (FText.SkipSpace(), FText.At());
            if (FText.Kind() != TJsonText::vkObject) FText.ValueError(GroupAt, Path, "must be an object");
            FText.Expect('{', "'{'");
            TdzGroupRecord Record;
            std::string Key;
            if (!FText.Accept('}')) {
                do {
                    const char* KeyAt = (FText.SkipSpace(), FText.At());
                    FText.String(Key);
                    FText.Expect(':', "':' after a member's name");
                    if (Key == "objects") ReadIndexes(Path + ".objects", Record.Objects);
                    else if (Key == "groups") ReadIndexes(Path + ".groups", Record.Groups);
                    else FText.ValueError(KeyAt, Path, "unknown member " + Quoted(Key) + " of a group");
                } while (FText.Accept(','));
                FText.Expect('}', "',' or '}'");
            }
            FGroups.push_back(std::move(Record));
            FGroupPaths.push_back({Path, GroupAt});
        } while (FText.Accept(','));
        FText.Expect(']', "',' or ']'");
    }
    void ReadIndexes(const std::string& APath, std::vector<std::size_t>& AIndexes) {
        const char* At = (FText.SkipSpace(), FText.At());
        if (FText.Kind() != TJsonText::vkArray) FText.ValueError(At, APath, "must be a list of indexes");
        FText.Expect('[', "'['");
        if (FText.Accept(']')) return;
        do {
            const char* ValueAt = (FText.SkipSpace(), FText.At());
            std::size_t Index = 0;
            bool Ok = FText.Kind() == TJsonText::vkNumber;
            if (Ok) {
                const TJsonText::TNumber N = FText.Number();
                const auto Parsed = std::from_chars(N.Begin, N.End, Index);
                Ok = N.Whole && Parsed.ec == std::errc() && Parsed.ptr == N.End;
            }
            if (!Ok)
                FText.ValueError(ValueAt, APath + "[" + std::to_string(AIndexes.size()) + "]",
                                 "must be a whole number from 0 on");
            AIndexes.push_back(Index);
        } while (FText.Accept(','));
        FText.Expect(']', "',' or ']'");
    }

public:
    // After the checking pass: every group names objects of the design and groups
    // before it, each at most once in all, and holds two members or more.
    void CheckGroups() {
        std::vector<bool> ObjectTaken(FObjectCount, false), GroupTaken(FGroups.size(), false);
        for (std::size_t G = 0; G < FGroups.size(); ++G) {
            const TdzGroupRecord& R = FGroups[G];
            const auto& [Path, At] = FGroupPaths[G];
            if (R.Objects.size() + R.Groups.size() < 2)
                FText.ValueError(At, Path, "a group holds two members or more");
            for (std::size_t I : R.Objects) {
                if (I >= FObjectCount)
                    FText.ValueError(At, Path + ".objects", "names object " + std::to_string(I) + ", which the design does not hold");
                if (ObjectTaken[I])
                    FText.ValueError(At, Path + ".objects", "object " + std::to_string(I) + " is in two groups");
                ObjectTaken[I] = true;
            }
            for (std::size_t I : R.Groups) {
                if (I >= G)
                    FText.ValueError(At, Path + ".groups", "names group " + std::to_string(I) + ", which does not come before it");
                if (GroupTaken[I])
                    FText.ValueError(At, Path + ".groups", "group " + std::to_string(I) + " is in two groups");
                GroupTaken[I] = true;
            }
        }
    }
    const std::vector<TdzGroupRecord>& Groups() const { return FGroups; }

private:
    std::string_view FSource;
    TJsonText FText;
    TProgress FProgress;
    vcl::TWeakRef<TdzContainerPanel> FPanelAlive;
    int FVersion = FormatVersion;
    std::size_t FObjectCount = 0;
    // The class of each object, in the order of "objects", as the checking pass found it.
    std::vector<TDesignClass*> FClasses;
    std::vector<TdzGroupRecord> FGroups;
    std::vector<std::pair<std::string, const char*>> FGroupPaths;
};

}  // namespace

// ---------------------------------------------------------------- the interface

EdzDesignError::EdzDesignError(const std::string& AMessage, const std::string& APath, int ALine, int AColumn)
    : vcl::Exception(AMessage), FPath(APath), FLine(ALine), FColumn(AColumn) {}

TdzDesignLimits DesignLimits() { return Limits(); }
void SetDesignLimits(const TdzDesignLimits& ALimits) { Limits() = ALimits; }

void RegisterDesignClass(const std::string& AName, TdzDesignClassFactory AMake) {
    Registry().Register(AName, std::move(AMake));
}

std::string DesignClassName(const TdzBaseDragResize* ACtrl) {
    if (!ACtrl) return {};
    const TDesignClass* Class = Registry().ClassOf(ACtrl);
    return Class ? Class->Name : std::string();
}

std::string DesignToText(TdzContainerPanel* APanel, bool ASelectionOnly, const TdzDesignProgress& AProgress) {
    std::string Out = "{\n  \"format\": \"";
    Out += FormatName;
    Out += "\",\n  \"version\": " + std::to_string(FormatVersion) + ",\n  \"objects\": [";
    bool First = true;
    std::vector<TdzBaseDragResize*> Written;
    if (APanel) {
        const TdzCtrlList* List = APanel->CtrlList();
        TProgress Progress(AProgress, std::size_t(List->Count()));
        const vcl::TWeakRef<TdzContainerPanel> Alive(APanel);
        for (int I = 0; I < List->Count(); ++I) {
            // The host may process messages here: the list is read afresh each time.
            if (!Progress.At(std::size_t(I)) || !Alive) return {};
            TdzBaseDragResize* Ctrl = List->Items(I);
            if (ASelectionOnly && !Ctrl->Selected() && !GoesWithSelectedGroup(Ctrl)) continue;
            Out += First ? "\n    " : ",\n    ";
            First = false;
            WriteObject(Out, Ctrl, "object " + std::to_string(I));
            Written.push_back(Ctrl);
        }
        if (!Progress.At(std::size_t(List->Count())) || !Alive) return {};
    }
    Out += First ? "]" : "\n  ]";
    // The groups whose objects are all written, nested ones first.
    const std::vector<TdzGroupRecord> Groups = DesignGroupRecords(APanel, Written);
    if (!Groups.empty()) {
        auto List = [](std::string& AOut, const std::vector<std::size_t>& AIndexes) {
            AOut += "[";
            for (std::size_t I = 0; I < AIndexes.size(); ++I) AOut += (I ? ", " : "") + std::to_string(AIndexes[I]);
            AOut += "]";
        };
        Out += ",\n  \"groups\": [";
        for (std::size_t G = 0; G < Groups.size(); ++G) {
            Out += G ? ",\n    {\"objects\": " : "\n    {\"objects\": ";
            List(Out, Groups[G].Objects);
            Out += ", \"groups\": ";
            List(Out, Groups[G].Groups);
            Out += "}";
        }
        Out += "\n  ]";
    }
    Out += "\n}\n";
    return Out;
}

std::vector<TdzBaseDragResize*> DesignFromText(TdzContainerPanel* APanel, const std::string& AText, bool AAppend,
                                               const TdzDesignProgress& AProgress) {
    TDesignReader Reader(AText);
    Reader.SetProgress(AProgress, APanel != nullptr);
    const vcl::TWeakRef<TdzContainerPanel> PanelAlive(APanel);
    try {
        Reader.ReportStart();
        Reader.Check();
    } catch (const TReadCancelled&) {
        return {};
    }
    if (!APanel || !PanelAlive) return {};
    // With a history attached, an appended design is one step that undo takes back.
    TdzDesignRecorder* const Recorder = AAppend ? DesignRecorderOf(APanel) : nullptr;
    const vcl::TWeakRefBase RecorderAlive = Recorder ? Recorder->AliveToken() : vcl::TWeakRefBase();
    const TdzRecordStep Step(Recorder, "Append");

    // A host that processes messages in its progress function lets the panel enrol the
    // objects as they are made, and each enrolment selects its object alone: a cancel
    // puts back the selection it found.
    struct TSelectionState {
        TdzBaseDragResize* Ctrl;
        bool Selected, Mousethrough;
    };
    std::vector<TSelectionState> Selection;
    if (AProgress)
        for (TdzBaseDragResize* Ctrl : *APanel->CtrlList())
            Selection.push_back({Ctrl, Ctrl->Selected(), Ctrl->Mousethrough()});
    TMadeObjects Made;
    try {
        Reader.Make(APanel, Made);
        Reader.ReportEnd();
    } catch (const TReadCancelled&) {
        Made.FreeAll();
        if (!PanelAlive) return {};
        for (const TSelectionState& S : Selection) {
            if (!PanelAlive || !APanel->CtrlList()->Holds(S.Ctrl)) continue;
            S.Ctrl->SetSelected(S.Selected);
            S.Ctrl->SetMousethrough(S.Mousethrough);
        }
        return {};
    }
    if (!AAppend) {
        std::vector<TdzBaseDragResize*> New = Made.Objects;
        std::sort(New.begin(), New.end());
        // All at once: objects made while the host processed messages stand behind the
        // old ones, which one by one would each shift all of those.
        APanel->CtrlList()->DeleteAllBut(New);
    }
    // The panel owns the objects made from here on, in the design's order (a handler
    // that processed messages meanwhile may have freed some).
    for (TdzBaseDragResize* Ctrl : Made.Objects)
        if (APanel->ContainsControl(Ctrl)) APanel->InsertComponent(Ctrl);
    Made.Keep = true;
    // Each object posted its registration when it was parented; the panel enrols them
    // in that order, which is the design's stacking order. A handler may free the
    // panel meanwhile (and the objects with it): then nothing is left to return.
    vcl::Application->ProcessMessages();
    if (!PanelAlive) return {};

    // The objects made that the list holds now (a handler may have freed some), in list order.
    std::vector<TdzBaseDragResize*> Sorted = Made.Objects;
    std::sort(Sorted.begin(), Sorted.end());
    // The groups, over the objects still listed (in the document's order).
    if (!Reader.Groups().empty()) {
        std::vector<TdzBaseDragResize*> Listed(Made.Objects.size(), nullptr);
        std::vector<TdzBaseDragResize*> InList;
        for (TdzBaseDragResize* Ctrl : *APanel->CtrlList()) InList.push_back(Ctrl);
        std::sort(InList.begin(), InList.end());
        for (std::size_t I = 0; I < Made.Objects.size(); ++I)
            if (std::binary_search(InList.begin(), InList.end(), Made.Objects[I])) Listed[I] = Made.Objects[I];
        // The step keeps the groups as they were: undo takes the new ones away with their
        // objects, and redo makes them again.
        if (Recorder && RecorderAlive.Alive() && DesignRecorderOf(APanel) == Recorder) Recorder->GroupsChanging();
        MakeDesignGroups(APanel, Listed, Reader.Groups());
    }
    std::vector<TdzBaseDragResize*> Result;
    Result.reserve(Made.Objects.size());
    const TdzCtrlList* List = APanel->CtrlList();
    for (int I = 0; I < List->Count(); ++I) {
        TdzBaseDragResize* Ctrl = List->Items(I);
        if (std::binary_search(Sorted.begin(), Sorted.end(), Ctrl)) Result.push_back(Ctrl);
    }

    // An opened design starts with nothing selected; added objects are the selection.
    if (!AAppend) {
        for (TdzBaseDragResize* Ctrl : Result) Ctrl->SetSelected(false);
        return Result;
    }
    for (int I = 0; I < List->Count(); ++I) {
        TdzBaseDragResize* Ctrl = List->Items(I);
        if (!std::binary_search(Sorted.begin(), Sorted.end(), Ctrl)) {
            Ctrl->SetSelected(false);
            Ctrl->SetMousethrough(false);
        }
    }
    // A locked object (a group's, say) stays unselected and takes the clicks itself; the
    // members of a group move with it through the panel even when they are its only
    // free objects.
    const bool Group = std::count_if(Result.begin(), Result.end(),
                                     [](const TdzBaseDragResize* C) { return !C->Locked(); }) > 1;
    for (TdzBaseDragResize* Ctrl : Result) {
        Ctrl->SetSelected(true);
        Ctrl->SetMousethrough(!Ctrl->Locked() && (Group || Ctrl->Group()));
    }
    if (Recorder && RecorderAlive.Alive() && DesignRecorderOf(APanel) == Recorder && !Result.empty())
        Recorder->CtrlsAdded(Result, ("Append " + std::to_string(Result.size()) +
                                      (Result.size() == 1 ? " object" : " objects")).c_str());
    return Result;
}

std::string ObjectPropertiesToText(TdzBaseDragResize* ACtrl) {
    if (!ACtrl) return {};
    std::string Out;
    WriteObject(Out, ACtrl, "the object");
    return Out;
}

std::string ObjectPropertiesBeyondGeometryToText(TdzBaseDragResize* ACtrl) {
    if (!ACtrl) return {};
    std::string Out;
    WriteObject(Out, ACtrl, "the object", false);
    return Out;
}

void ObjectPropertiesFromText(TdzBaseDragResize* ACtrl, const std::string& AText) {
    if (!ACtrl) return;
    TDesignClass* Class = Registry().ClassOf(ACtrl);
    if (!Class)
        throw EdzDesignError("the object \"" + ACtrl->Name() + "\" is of a class that is not registered");
    TJsonText Text(AText);
    if (Text.Kind() != TJsonText::vkObject) Text.SyntaxError("expected '{': an object's properties are a JSON object");
    TObjectReader Reader(Text, FormatVersion);
    Reader.Read("$", Class);
    if (Text.SkipSpace(), !Text.AtEnd()) Text.SyntaxError("text after the end of the object");
    TReadingFiler Filer(*Class, Reader.Values());
    ACtrl->DefineProperties(Filer);
}
