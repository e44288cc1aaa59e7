/*
 * Rewrites the stage texts line by line with regular expressions, in several passes that share
 * their tables. The first pass collects the explicit vertex input locations, the second gathers
 * the uniforms and samplers of all stages, and the last writes each stage anew. Gathering has to
 * be complete before writing starts, because every stage receives the same push-constant block.
 * The position of a stage in the list matters: the first one's inputs and the last one's outputs
 * are treated apart from the other interface variables.
 */
#include "Rendering/Impl/GlslConversion.h"

#include <regex>

namespace
{
    // Each pattern has to match a whole line, so a declaration is recognised only if it starts its
    // line and declares one name: "uniform vec2 size;" matches, "uniform float a, b;" does not and
    // is passed through.
    struct Patterns
    {
        std::regex uniform{R"(^\s*uniform\s+(\w+)\s+(\w+)\s*;.*$)"};
        // The groups are indentation, interpolation qualifier, direction, type, name, array suffix
        // and the rest of the line. A line that starts with its own layout(...) does not match and
        // so keeps its location.
        std::regex interface {
            R"(^(\s*)((?:flat|smooth|noperspective)\s+)?(in|out)\s+(\w+)\s+(\w+)\s*(\[\s*\d*\s*\])?\s*;(.*)$)"
        };
        std::regex version{R"(^\s*#version\s+.*$)"};
        std::regex vertexInput{R"(^\s*layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*in\s.*$)"};
    };

    Patterns const& getPatterns()
    {
        // Compiling regular expressions is costly, so one set is built on first use and shared by
        // later conversions.
        static Patterns const patterns;
        return patterns;
    }

    // Accepts both line endings: "a\r\nb" gives "a" and "b". A final newline yields a last empty
    // line, while an empty text yields no line at all.
    std::vector<std::string> splitLines(std::string_view text)
    {
        std::vector<std::string> result;
        if (text.empty()) {
            return result;
        }
        size_t start = 0;
        while (true) {
            auto end = text.find('\n', start);
            auto line = std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            result.emplace_back(std::move(line));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
        return result;
    }

    bool isSampler(std::string const& type)
    {
        return type.size() >= 7 && type.starts_with("sampler");
    }

    struct SizeAndAlignment
    {
        uint32_t size;
        uint32_t alignment;
    };

    // Size and alignment differ for three-component vectors: a vec3 starts at a multiple of 16 but
    // fills only 12 bytes, so a float may follow directly. The last return fits four-byte scalars
    // such as float, int and bool.
    SizeAndAlignment getSizeAndAlignment(std::string const& type)
    {
        if (type == "vec2" || type == "ivec2") {
            return {8, 8};
        }
        if (type == "vec3" || type == "ivec3") {
            return {12, 16};
        }
        if (type == "vec4" || type == "ivec4") {
            return {16, 16};
        }
        return {4, 4};
    }

    // For value 12 and alignment 16: (12 + 15) / 16 = 1 in integer division, times 16 gives 16.
    // The alignment must not be zero.
    uint32_t roundUp(uint32_t value, uint32_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }

    std::string buildBlockText(std::vector<PushConstantUniform> const& uniforms)
    {
        if (uniforms.empty()) {
            return {};
        }
        std::string result = "layout(push_constant) uniform PushConstants {";
        for (auto const& uniform : uniforms) {
            result += " layout(offset = " + std::to_string(uniform.offset) + ") " + uniform.type + " " + uniform.name + ";";
        }
        return result + " };";
    }
}

VulkanGlsl convertToVulkanGlsl(std::vector<std::string_view> const& stageSources, std::map<std::string, int> const& constants)
{
    auto const& patterns = getPatterns();
    VulkanGlsl result;

    std::vector<std::vector<std::string>> stageLines;
    for (auto const& source : stageSources) {
        stageLines.emplace_back(splitLines(source));
    }

    std::smatch match;
    if (!stageLines.empty()) {
        for (auto const& line : stageLines.front()) {
            if (std::regex_match(line, match, patterns.vertexInput)) {
                result.vertexInputLocations.insert(static_cast<uint32_t>(std::stoul(match[1].str())));
            }
        }
    }

    // The type counts as well as the name: a float uniform listed in the constants still goes into
    // the push-constant block.
    auto isConstant = [&](std::string const& type, std::string const& name) { return (type == "int" || type == "bool") && constants.contains(name); };
    for (auto const& lines : stageLines) {
        for (auto const& line : lines) {
            if (!std::regex_match(line, match, patterns.uniform)) {
                continue;
            }
            auto type = match[1].str();
            auto name = match[2].str();
            if (isConstant(type, name)) {
                continue;
            }
            if (isSampler(type)) {
                // Bindings are numbered by first appearance, and a sampler declared in several
                // stages keeps its first number.
                if (!result.samplerBindings.contains(name)) {
                    auto binding = static_cast<uint32_t>(result.samplerBindings.size());
                    result.samplerBindings.emplace(name, binding);
                }
                continue;
            }
            // A uniform repeated in another stage shares one offset; its first declaration decides
            // the type.
            auto known = std::any_of(result.uniforms.begin(), result.uniforms.end(), [&](auto const& u) { return u.name == name; });
            if (!known) {
                auto [size, alignment] = getSizeAndAlignment(type);
                // For float, vec2, vec3, float the offsets are 0, 8, 16 and 28, and the size grows
                // to 4, 16, 28 and 32.
                auto offset = roundUp(result.pushConstantSize, alignment);
                result.uniforms.push_back({type, name, offset});
                result.pushConstantSize = offset + size;
            }
        }
    }

    auto blockText = buildBlockText(result.uniforms);
    std::map<std::string, uint32_t> locationByName;
    for (size_t stage = 0; stage < stageLines.size(); ++stage) {
        auto isFirst = stage == 0;
        auto isLast = stage + 1 == stageLines.size();
        uint32_t outputCounter = 0;
        std::string output;
        for (auto const& line : stageLines[stage]) {
            if (std::regex_match(line, patterns.version)) {
                // GLSL wants #version ahead of all declarations, and the block has to precede its
                // use, so it goes directly behind. A stage without a #version line receives no
                // block.
                output += "#version 450\n" + blockText + "\n";
            } else if (std::regex_match(line, match, patterns.uniform)) {
                auto type = match[1].str();
                auto name = match[2].str();
                if (isConstant(type, name)) {
                    auto value = constants.at(name);
                    output += "const " + type + " " + name + " = " + (type == "bool" ? std::string(value != 0 ? "true" : "false") : std::to_string(value))
                        + ";\n";
                } else if (isSampler(type)) {
                    output += "layout(set = 0, binding = " + std::to_string(result.samplerBindings.at(name)) + ") uniform " + type + " " + name + ";\n";
                } else {
                    // The uniform now lives in the block; an empty line in its place keeps the
                    // following lines where they were.
                    output += "\n";
                }
            } else if (std::regex_match(line, match, patterns.interface) && !(isFirst && match[3].str() == "in")) {
                auto direction = match[3].str();
                auto name = match[5].str();
                uint32_t location = 0;
                if (isLast && direction == "out") {
                    // The outputs of the last stage are colour attachments, numbered from 0 in
                    // order of declaration and independent of the names in locationByName.
                    location = outputCounter++;
                } else {
                    // An "out vec2 texCoord" that gets location 0 gives 0 to a later "in vec2
                    // texCoord" too. Connected variables must therefore have the same name in both
                    // stages; a new name takes the next free number.
                    auto found = locationByName.find(name);
                    if (found != locationByName.end()) {
                        location = found->second;
                    } else {
                        location = static_cast<uint32_t>(locationByName.size());
                        locationByName.emplace(name, location);
                    }
                }
                output += match[1].str() + "layout(location = " + std::to_string(location) + ") " + match[2].str() + direction + " " + match[4].str() + " "
                    + name + match[6].str() + ";" + match[7].str() + "\n";
            } else {
                output += line + "\n";
            }
        }
        result.sources.emplace_back(std::move(output));
    }
    result.pushConstantSize = roundUp(result.pushConstantSize, 4);
    return result;
}
