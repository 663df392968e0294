// A saved design against the format's JSON Schema (docs/design-format.schema.json),
// with a validator of the part of JSON Schema that the schema uses: type, const, enum,
// minimum, maximum, pattern, required, properties, additionalProperties, items, $ref.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "StreamFixture.h"

using namespace streamtest;
using nlohmann::json;

namespace {

// Checks a JSON value against a schema by walking both together, then uses that to hold saved
// designs to the published format. Validate starts Check at the root; Check resolves references,
// applies each keyword of the schema to the value and calls itself for members and list items,
// with the path growing as it goes down. Faults in the value are collected in FFaults, while a
// schema the validator cannot handle fails the test itself. The test at the end validates a varied
// design and an empty one, then damages the first to show that faults are found.
class TSchemaValidator {
public:
    explicit TSchemaValidator(const json& ARoot) : FRoot(ARoot) {}
    // The faults of AValue, one line each with its JSON path; empty when it is valid.
    std::vector<std::string> Validate(const json& AValue) {
        // Lets one validator check several values in turn without faults of an earlier one showing
        // up again.
        FFaults.clear();
        Check(FRoot, AValue, "$");
        return FFaults;
    }

private:
    // Follows references until a schema without one is reached, so a chain of them must come to an
    // end. "#/$defs/x" loses its "#" and is looked up from the root as the JSON pointer
    // "/$defs/x"; at() throws if nothing is there. Only the target is returned, so keywords beside
    // a "$ref" are not applied.
    const json& Resolve(const json& ASchema) const {
        if (!ASchema.contains("$ref")) return ASchema;
        const std::string Ref = ASchema["$ref"];
        EXPECT_EQ(Ref.rfind("#/", 0), 0u) << "only local references are supported: " << Ref;
        return Resolve(FRoot.at(json::json_pointer(Ref.substr(1))));
    }
    static bool HasType(const json& AValue, const std::string& AType) {
        if (AType == "object") return AValue.is_object();
        if (AType == "array") return AValue.is_array();
        if (AType == "string") return AValue.is_string();
        // Goes by how the parser stored the number: 2 is an integer, 2.0 is floating point and is
        // not.
        if (AType == "integer") return AValue.is_number_integer();
        if (AType == "number") return AValue.is_number();
        if (AType == "boolean") return AValue.is_boolean();
        if (AType == "null") return AValue.is_null();
        ADD_FAILURE() << "unknown type " << AType;
        return false;
    }
    void Fault(const std::string& APath, const std::string& AWhat) { FFaults.push_back(APath + ": " + AWhat); }
    void Check(const json& ASchemaRef, const json& AValue, const std::string& APath) {
        const json& Schema = Resolve(ASchemaRef);
        // Keywords are judged independently, so one value can collect several faults. A keyword
        // that does not concern the value's kind passes it; a wrong kind is for "type" to report.
        for (const auto& [Key, Rule] : Schema.items()) {
            if (Key == "type") {
                if (!HasType(AValue, Rule)) Fault(APath, "is not of type " + Rule.get<std::string>());
            } else if (Key == "const") {
                if (AValue != Rule) Fault(APath, "is not " + Rule.dump());
            } else if (Key == "enum") {
                if (std::find(Rule.begin(), Rule.end(), AValue) == Rule.end()) Fault(APath, "is not one of " + Rule.dump());
            } else if (Key == "minimum") {
                if (AValue.is_number() && AValue < Rule) Fault(APath, "is below " + Rule.dump());
            } else if (Key == "maximum") {
                if (AValue.is_number() && AValue > Rule) Fault(APath, "is above " + Rule.dump());
            } else if (Key == "pattern") {
                // regex_search finds a match anywhere in the string, so a pattern meant for the
                // whole string needs its own ^ and $.
                if (AValue.is_string() && !std::regex_search(AValue.get<std::string>(), std::regex(Rule.get<std::string>())))
                    Fault(APath, "does not match " + Rule.get<std::string>());
            } else if (Key == "required") {
                for (const json& Name : Rule)
                    if (AValue.is_object() && !AValue.contains(Name)) Fault(APath, "has no " + Name.dump());
            } else if (Key == "properties") {
                if (!AValue.is_object()) continue;
                for (const auto& [Name, Sub] : Rule.items())
                    if (AValue.contains(Name)) Check(Sub, AValue[Name], APath + "." + Name);
            } else if (Key == "additionalProperties") {
                // Past this line the rule is taken as false: a member not named in the
                // "properties" of the same schema is a fault.
                if (!AValue.is_object() || Rule == true) continue;
                EXPECT_TRUE(Rule.is_boolean()) << "additionalProperties as a schema is not supported";
                for (const auto& [Name, Sub] : AValue.items())
                    if (!Schema.contains("properties") || !Schema["properties"].contains(Name))
                        Fault(APath, "has the member \"" + Name + "\", which is not allowed");
            } else if (Key == "items") {
                if (!AValue.is_array()) continue;
                for (std::size_t I = 0; I < AValue.size(); ++I)
                    Check(Rule, AValue[I], APath + "[" + std::to_string(I) + "]");
            } else if (Key == "$schema" || Key == "$id" || Key == "$defs" || Key == "title" || Key == "description" ||
                       Key == "$ref") {
            } else {
                // Fails the test when the schema starts to use a keyword that is not handled
                // above; skipped silently, its rule would look checked when it was not.
                ADD_FAILURE() << "the schema uses \"" << Key << "\", which this validator does not know";
            }
        }
    }

    // A reference, not a copy: the schema must outlive the validator, so a temporary must not be
    // passed in.
    const json& FRoot;
    std::vector<std::string> FFaults;
};

json ReadJson(const std::string& APath) {
    std::ifstream In(APath);
    EXPECT_TRUE(In.good()) << APath;
    std::stringstream S;
    S << In.rdbuf();
    return json::parse(S.str());
}

TEST_F(StreamTest, ASavedDesignIsValidByTheFormatsSchema) {
    const json Schema = ReadJson(DZ_SOURCE_DIR "/docs/design-format.schema.json");
    TSchemaValidator Validator(Schema);

    TTestBox* A = AddBox("A", -10, 20, 100, 50, vcl::clBtnFace, "a \"label\"");
    A->SetGrabHandleSize(10);
    TdzGPResizeLine* Line = AddLine("L", 30, 40, 200, 80);
    Line->SetPenWidth(4);
    ObjectPropertiesFromText(Line, R"({"Direction": "up"})");
    auto* Plain = new TdzBaseDragResize(nullptr);
    Plain->SetParent(Panel);
    // Objects are registered with the panel by a posted message; until it is handled, the new
    // object is not in the design.
    vcl::Application->ProcessMessages();
    Panel->SetZoomValue(150);

    const std::vector<std::string> Faults = Validator.Validate(json::parse(DesignToText(Panel)));
    EXPECT_TRUE(Faults.empty()) << ::testing::PrintToString(Faults);
    EXPECT_TRUE(Validator.Validate(json::parse(DesignToText(nullptr))).empty());

    // The validator does find faults.
    json Wrong = json::parse(DesignToText(Panel));
    // Three separate edits, a size below zero, a colour word and a member the format does not
    // have, for the three faults expected below.
    Wrong["objects"][1]["Width"] = -1;
    Wrong["objects"][0]["Fill"] = "red";
    Wrong["extra"] = 1;
    EXPECT_EQ(Validator.Validate(Wrong).size(), 3u) << ::testing::PrintToString(Validator.Validate(Wrong));
}

}  // namespace
