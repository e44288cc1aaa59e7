/*
 * Locates the documentation folder, reads its files as text and turns the table of contents into a
 * flat list of chapters. loadDocumentation hands the text of contents.md to md4c, whose callbacks
 * share one ContentsParser as user data and fill its chapter list during the walk. The order of
 * events matters: a chapter belongs to the last heading closed before its link opens. Chapter
 * files are later found by the file name taken from that link, through the same folder lookup.
 */
#include "Documentation.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <md4c.h>

#include "Base/Resources.h"

namespace
{
    std::filesystem::path getDocumentationFolder()
    {
        // With an error code, a failed lookup yields false instead of an exception and the
        // program's folder is used.
        std::error_code errorCode;
        if (std::filesystem::is_directory(Resources::DocsFolder, errorCode)) {
            return Resources::DocsFolder;
        }
        return Resources::ExecutableFolder / Resources::DocsFolder;
    }

    std::string readFile(std::filesystem::path const& path)
    {
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            return {};
        }
        std::stringstream buffer;
        buffer << stream.rdbuf();
        auto text = buffer.str();
        std::string result;
        result.reserve(text.size());
        // A '\r' is dropped only directly before '\n', so "a\r\nb\rc" becomes "a\nb\rc".
        for (size_t i = 0; i < text.size(); ++i) {
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                result += text[i];
            }
        }
        return result;
    }

    // Walks the block and span events of the table of contents.
    struct ContentsParser
    {
        std::vector<DocumentationChapter> chapters;
        std::string currentPart;

        // Holds a value only between entering and leaving a heading; the text callback uses that
        // to tell heading text from other text.
        std::optional<std::string> headingText;
        int listItemDepth = 0;
        int paragraphsInListItem = 0;
        bool inFirstParagraph = false;
        bool linkFoundInParagraph = false;
        std::optional<DocumentationChapter> link;

        static int enterBlock(MD_BLOCKTYPE type, void* detail, void* userData)
        {
            auto& self = *static_cast<ContentsParser*>(userData);
            if (type == MD_BLOCK_H) {
                self.headingText = std::string();
            } else if (type == MD_BLOCK_LI) {
                ++self.listItemDepth;
                self.paragraphsInListItem = 0;
                self.linkFoundInParagraph = false;
            } else if (type == MD_BLOCK_P && self.listItemDepth > 0) {
                // The post-increment makes this true for the first paragraph of an item and false
                // for later ones.
                self.inFirstParagraph = self.paragraphsInListItem++ == 0;
                self.linkFoundInParagraph = false;
            }
            return 0;
        }

        static int leaveBlock(MD_BLOCKTYPE type, void* detail, void* userData)
        {
            auto& self = *static_cast<ContentsParser*>(userData);
            if (type == MD_BLOCK_H && self.headingText) {
                self.currentPart = *self.headingText;
                self.headingText.reset();
            } else if (type == MD_BLOCK_LI) {
                --self.listItemDepth;
                // A tight list item has no paragraph block; its text counts as the first paragraph.
                self.paragraphsInListItem = 1;
            } else if (type == MD_BLOCK_P) {
                self.inFirstParagraph = false;
            }
            return 0;
        }

        bool inChapterParagraph() const
        {
            // A count of 0 means that no paragraph was opened yet, as in a tight item. In "-
            // [A](a.md), see [B](b.md)" only A becomes a chapter, because leaving its link sets
            // linkFoundInParagraph.
            return listItemDepth > 0 && (inFirstParagraph || paragraphsInListItem == 0) && !linkFoundInParagraph;
        }

        static int enterSpan(MD_SPANTYPE type, void* detail, void* userData)
        {
            auto& self = *static_cast<ContentsParser*>(userData);
            if (type == MD_SPAN_A && self.inChapterParagraph() && !self.link) {
                auto const& href = static_cast<MD_SPAN_A_DETAIL*>(detail)->href;
                // The attribute text comes with a size and need not end in a null character. The
                // title stays empty here and is filled by the text callback until the link closes.
                self.link = DocumentationChapter{.fileName = std::string(href.text, href.size), .title = {}, .part = self.currentPart};
            }
            return 0;
        }

        static int leaveSpan(MD_SPANTYPE type, void* detail, void* userData)
        {
            auto& self = *static_cast<ContentsParser*>(userData);
            if (type == MD_SPAN_A && self.link) {
                self.chapters.emplace_back(*self.link);
                self.link.reset();
                self.linkFoundInParagraph = true;
            }
            return 0;
        }

        static int text(MD_TEXTTYPE type, MD_CHAR const* text, MD_SIZE size, void* userData)
        {
            auto& self = *static_cast<ContentsParser*>(userData);
            if (self.headingText) {
                self.headingText->append(text, size);
            }
            if (self.link) {
                // Appended because link text can arrive in pieces: "[The *cell* types](x.md)"
                // takes several calls to give "The cell types".
                self.link->title.append(text, size);
            }
            return 0;
        }
    };
}

std::vector<DocumentationChapter> loadDocumentation()
{
    auto contents = readDocumentationFile("contents.md");
    if (contents.empty()) {
        return {};
    }
    ContentsParser parser;
    MD_PARSER callbacks{};
    callbacks.flags = MD_DIALECT_COMMONMARK;
    callbacks.enter_block = &ContentsParser::enterBlock;
    callbacks.leave_block = &ContentsParser::leaveBlock;
    callbacks.enter_span = &ContentsParser::enterSpan;
    callbacks.leave_span = &ContentsParser::leaveSpan;
    callbacks.text = &ContentsParser::text;
    md_parse(contents.data(), static_cast<MD_SIZE>(contents.size()), &callbacks, &parser);
    return parser.chapters;
}

std::string readDocumentationFile(std::string const& fileName)
{
    // The char8_t string makes the path read the name as UTF-8, independent of the platform's
    // narrow encoding.
    return readFile(getDocumentationFolder() / std::filesystem::path(std::u8string(fileName.begin(), fileName.end())));
}

std::string readDocumentationChapter(DocumentationChapter const& chapter)
{
    return readDocumentationFile(chapter.fileName);
}
