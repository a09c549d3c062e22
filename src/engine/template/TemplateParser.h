#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/template/Template.h"

namespace engine {

// Reads a template's JSON text into its node tree, checking every component type, field name
// and value as it goes. Each fault is logged with the file and the place (line:column for the
// text, a JSON pointer for a value); any fault makes the whole template fail.
class TemplateParser {
  public:
    TemplateParser(std::string name, std::string origin);
    std::shared_ptr<Template> Parse(std::string_view text);

  private:
    using Json = nlohmann::ordered_json;

    void Error(const std::string& pointer, const std::string& message);
    std::unique_ptr<TemplateNode> ParseNode(const Json& j, const std::string& pointer, bool isRoot);
    void ParseRect(const Json& j, const std::string& pointer, TemplateRect& rect);
    void ParseComponents(const Json& j, const std::string& pointer, TemplateNode& node);
    void ParseOverrides(const Json& j, const std::string& pointer, TemplateNode& node);
    std::shared_ptr<const ComponentType> ParseType(const Json& j, const std::string& pointer);
    void ParseFields(const ComponentType& type, const Json& j, const std::string& pointer,
                     std::vector<TemplateField>& fields);
    bool ParseValue(const ValueSpec& spec, const Json& j, const std::string& pointer, FieldValue& out);
    bool ParseStruct(const ValueSpec& spec, const Json& j, const std::string& pointer, FieldValue& out);
    bool ReadVector(const Json& j, const std::string& pointer, int minCount, int maxCount, Vector3& out,
                    float defaultZ);

    std::string name_;
    std::string origin_;
    int errors_ = 0;
};

// The node at a path below `from` ("" is `from` itself), looking through nested templates.
const TemplateNode* FindTemplateNode(const TemplateNode& from, std::string_view path);
// The name an instance of the node gets.
const std::string& TemplateNodeName(const TemplateNode& node);

}  // namespace engine
