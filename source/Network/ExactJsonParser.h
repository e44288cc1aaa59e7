#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/basic_parser.hpp>
#include <boost/json/value.hpp>
#include <boost/json/value_stack.hpp>

// boost::json::parser, but every number with a fraction or an exponent is the double nearest to its decimal
// text. Boost 1.81 reads such numbers without exact rounding: 100.00000000000001 arrives as 100, and a value
// just beyond a published bound would pass as the bound itself.
// A number beyond the doubles (1e400) has no nearest double: Boost would make it an infinity, written back as null
// and taken as the largest value a field holds. It becomes a NaN that numbers its text among the document's
// out-of-range numbers instead, so that its reader can refuse it in the words the client wrote (JSON has no NaN).
class ExactJsonParser
{
public:
    // The texts of the out-of-range numbers are kept up to this count; later ones are marked without their text.
    static constexpr size_t MaxKeptOutOfRangeTexts = 64;

    // temporaryStorage holds the parser's stack of values while it parses.
    ExactJsonParser(boost::json::storage_ptr temporaryStorage, boost::json::parse_options const& options);

    // Starts a new document whose values are made in valueStorage.
    void reset(boost::json::storage_ptr valueStorage);
    // The whole document in one piece; fails for text after it, as boost::json::parser::write does.
    void write(char const* data, size_t size, boost::json::error_code& errorCode);
    // The document of a write that succeeded.
    boost::json::value release();
    // The texts of the document's numbers beyond the doubles, as given, in their order.
    std::vector<std::string> takeOutOfRangeNumbers();

    // For a double of a parsed document that is no finite number, and so stands for one beyond the doubles: the
    // index of its text, where that was kept.
    static std::optional<size_t> findOutOfRangeText(double value);

private:
    struct Handler
    {
        static constexpr size_t max_object_size = boost::json::object::max_size();
        static constexpr size_t max_array_size = boost::json::array::max_size();
        static constexpr size_t max_key_size = boost::json::string::max_size();
        static constexpr size_t max_string_size = boost::json::string::max_size();

        explicit Handler(boost::json::storage_ptr temporaryStorage);

        bool on_document_begin(boost::json::error_code&) { return true; }
        bool on_document_end(boost::json::error_code&) { return true; }
        bool on_object_begin(boost::json::error_code&) { return true; }
        bool on_object_end(size_t size, boost::json::error_code&);
        bool on_array_begin(boost::json::error_code&) { return true; }
        bool on_array_end(size_t size, boost::json::error_code&);
        bool on_key_part(boost::json::string_view part, size_t, boost::json::error_code&);
        bool on_key(boost::json::string_view part, size_t, boost::json::error_code&);
        bool on_string_part(boost::json::string_view part, size_t, boost::json::error_code&);
        bool on_string(boost::json::string_view part, size_t, boost::json::error_code&);
        bool on_number_part(boost::json::string_view part, boost::json::error_code&);
        bool on_int64(int64_t value, boost::json::string_view, boost::json::error_code&);
        bool on_uint64(uint64_t value, boost::json::string_view, boost::json::error_code&);
        bool on_double(double value, boost::json::string_view part, boost::json::error_code&);
        bool on_bool(bool value, boost::json::error_code&);
        bool on_null(boost::json::error_code&);
        bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
        bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }

        void appendNumberText(boost::json::string_view part);

        boost::json::value_stack stack;
        // The text of the number being read when it comes in parts (the body arrives in one piece, so rarely).
        std::string numberText;
        std::vector<std::string> outOfRangeNumbers;
    };

    boost::json::basic_parser<Handler> _parser;
};
