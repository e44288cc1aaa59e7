/*
 * Answers a call either with the table of contents as compact JSON or with the Markdown of one
 * chapter, depending on whether the call names a chapter. The chapter list is loaded anew in each
 * call, and a requested name is normalized and looked up in that list before a file is read, so
 * the path to read comes from the list and not from the caller. Failures leave as exceptions with
 * a full sentence as text.
 */
#include "McpDocumentationTools.h"

#include <algorithm>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Documentation/DocumentationLoader.h"
#include "Network/McpArguments.h"

#include "McpTextResult.h"
#include "McpToolFactory.h"

McpDocumentationTools& McpDocumentationTools::get()
{
    static McpDocumentationTools instance;
    return instance;
}

std::vector<McpTool> McpDocumentationTools::getTools()
{
    boost::json::object properties;
    properties["chapter"] = McpArguments::createStringProperty("File name of the chapter from the table of contents, e.g. 'cell-types.md'");
    return {McpToolFactory(*this).createToolAnsweredAtOnce(
        "read_documentation",
        "Reads the documentation of KIVO. It explains in detail how creatures live, the cell types, genomes, neural networks, energy and all "
        "simulation parameters. Without a chapter, the table of contents is returned. With a chapter, its text is returned in Markdown. A link "
        "to another chapter such as 'energy.md#the-external-energy-pool' refers to the chapter 'energy.md'.",
        std::move(properties),
        {},
        &McpDocumentationTools::readDocumentation)};
}

McpToolResult McpDocumentationTools::readDocumentation(boost::json::object const& arguments)
{
    auto chapters = loadDocumentation();
    auto chapter = McpArguments::getOptionalString(arguments, "chapter");
    if (!chapter) {
        boost::json::array entries;
        for (auto const& entry : chapters) {
            entries.emplace_back(boost::json::object{{"chapter", entry.file}, {"title", entry.title}, {"part", entry.part}});
        }
        boost::json::object result;
        result["chapters"] = std::move(entries);
        return textResult(McpArguments::toCompactJson(result));
    }

    // Drops the anchor of a link: 'energy.md#the-external-energy-pool' becomes 'energy.md'.
    // Without a '#', find returns npos and substr keeps the whole text.
    auto name = chapter->substr(0, chapter->find('#'));
    // A bare name gets the extension, so 'energy' finds 'energy.md' as well.
    if (name.size() < 3 || !name.ends_with(".md")) {
        name += ".md";
    }
    auto entry = std::find_if(chapters.begin(), chapters.end(), [&](DocumentationChapter const& candidate) { return candidate.file == name; });
    if (entry == chapters.end()) {
        std::vector<std::string> fileNames;
        for (auto const& candidate : chapters) {
            fileNames.emplace_back(candidate.file);
        }
        throw std::invalid_argument("Unknown chapter '" + *chapter + "'. Available chapters: " + StringHelper::joinWithAnd(fileNames) + ".");
    }
    auto text = readDocumentationFile(entry->file);
    // An empty text is the sign of a failed read here, so a listed chapter with an empty file ends
    // in the same error.
    if (text.empty()) {
        throw std::runtime_error("The chapter '" + entry->file + "' could not be read.");
    }
    return textResult(text);
}
