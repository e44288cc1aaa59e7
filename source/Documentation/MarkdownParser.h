#pragma once

#include <string>

#include "Documentation/MarkdownDocument.h"

// GitHub-flavoured markdown without HTML into blocks; never fails.
MarkdownDocument parseMarkdown(std::string const& text);

// The heading anchor of GitHub's rule: letters and digits lower-cased, blanks to "-", other ASCII punctuation dropped.
std::string makeAnchor(std::string const& text);

// The span texts joined without separators.
std::string getSpansText(MarkdownSpans const& spans);
