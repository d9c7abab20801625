/*
 * Parses the JSON that the d88info fuzzer printed, with exceptions off, then walks it against the
 * parsed d88info schema with a small recursive checker that collects one error line per violation.
 * The schema text is parsed once and kept in a function-local static. Each SchemaCheck holds a
 * reference to it as the root, under whose $defs the $ref names are looked up. A document passes
 * only when it parses, yields no errors, holds as many disks as the image, and holds exactly 12
 * items.
 */
#include "fuzz/json_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/json_schema.h"

namespace {

using Json = nlohmann::json;

// The parts of JSON Schema that d88info.schema.json uses: type, const,
// enum, minimum, maximum, required, properties, additionalProperties false,
// items, oneOf and local $ref, with the keywords beside a $ref. Adds a line
// to `errors` for each violation. The tests validate their documents with a
// full validator; this one is quick enough to run on every input.
class SchemaCheck {
public:
    explicit SchemaCheck(const Json& schema) : root(schema) {}

    // A $ref is followed first, and its errors join those of the keywords beside it. oneOf then
    // decides on its own. A type mismatch stops the check here, since the later keywords assume
    // the type.
    void Check(const Json& value, const Json& schema, const std::string& where,
               std::vector<std::string>& errors) const {
        if (schema.contains("$ref")) {
            const std::string ref = schema["$ref"];
            // Only the name after the last slash is used, so "#/$defs/disk" is looked up as
            // root["$defs"]["disk"].
            Check(value, root["$defs"][ref.substr(ref.rfind('/') + 1)], where, errors);
        }
        if (schema.contains("oneOf")) {
            // Each option is tried against a scratch list, so its errors are never reported; an
            // option matches when it leaves the list empty. Two matching options fail just as none
            // do.
            int matches = 0;
            for (const Json& option : schema["oneOf"]) {
                std::vector<std::string> none;
                Check(value, option, where, none);
                matches += none.empty() ? 1 : 0;
            }
            if (matches != 1) {
                errors.push_back(where + ": matches " + std::to_string(matches) + " of oneOf");
            }
            // Keywords beside a oneOf, other than a $ref, are left unchecked.
            return;
        }
        if (schema.contains("type") && !HasType(value, schema["type"])) {
            errors.push_back(where + ": not of type " + schema["type"].dump());
            return;
        }
        if (schema.contains("const") && value != schema["const"]) {
            errors.push_back(where + ": not " + schema["const"].dump());
        }
        if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(),
                                                 value) == schema["enum"].end()) {
            errors.push_back(where + ": " + value.dump() + " not in the enum");
        }
        // minimum and maximum apply only to numbers and are compared as JSON numbers, so a float
        // value can be checked against an integer bound.
        if (value.is_number()) {
            if (schema.contains("minimum") && value < schema["minimum"]) {
                errors.push_back(where + ": below the minimum");
            }
            if (schema.contains("maximum") && value > schema["maximum"]) {
                errors.push_back(where + ": above the maximum");
            }
        }
        if (value.is_object()) {
            // Looked at in place: a copy of the schema's parts would cost
            // most of each run.
            const auto required = schema.find("required");
            if (required != schema.end()) {
                for (const Json& key : *required) {
                    if (!value.contains(key.get<std::string>())) {
                        errors.push_back(where + ": no " + key.get<std::string>());
                    }
                }
            }
            const auto properties = schema.find("properties");
            const auto additional = schema.find("additionalProperties");
            // Only an explicit false closes the object. A missing additionalProperties, or one
            // given as a schema, lets unknown keys through unchecked.
            const bool closed = additional != schema.end() && *additional == false;
            for (const auto& [key, member] : value.items()) {
                if (properties != schema.end() && properties->contains(key)) {
                    Check(member, (*properties)[key], where + "." + key, errors);
                } else if (closed) {
                    errors.push_back(where + ": unknown field " + key);
                }
            }
        }
        // Every element is checked against the single items schema, with paths growing like
        // $.disks[0].
        if (value.is_array() && schema.contains("items")) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                Check(value[i], schema["items"], where + "[" + std::to_string(i) + "]", errors);
            }
        }
    }

private:
    // A list of types matches when any of its entries does. Only the names tested below are known,
    // and any other name matches nothing.
    static bool HasType(const Json& value, const Json& type) {
        if (type.is_array()) {
            for (const Json& one : type) {
                if (HasType(value, one)) {
                    return true;
                }
            }
            return false;
        }
        const std::string name = type;
        return (name == "object" && value.is_object()) || (name == "array" && value.is_array()) ||
               (name == "string" && value.is_string()) ||
               (name == "integer" && value.is_number_integer()) ||
               (name == "boolean" && value.is_boolean()) || (name == "null" && value.is_null());
    }

    // A reference, so the schema must outlive the checker; the static in JsonHoldsTheReport does.
    const Json& root;
};

}  // namespace

bool JsonHoldsTheReport(const char* json, std::size_t length, std::size_t disks) {
    // With no callback and exceptions off, malformed input gives a discarded value instead of a
    // throw.
    const Json report = Json::parse(json, json + length, nullptr, false);
    if (report.is_discarded()) {
        return false;
    }
    // Parsed on the first call only, then reused for every later input.
    static const Json schema = Json::parse(kD88InfoSchema);
    std::vector<std::string> errors;
    SchemaCheck(schema).Check(report, schema, "$", errors);
    // The counts are checked after the schema, so a report short of a disk or an item fails even
    // when every field in it is valid.
    return errors.empty() && report["disks"].size() == disks && report["items"].size() == 12;
}
