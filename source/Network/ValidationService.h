#pragma once

#include <string>

// The check of names and descriptions before they are sent to the server. Stateless, callable from any thread.
class ValidationService
{
public:
    static ValidationService& get();

    // True when every byte is an ASCII letter or digit, tab, line feed, carriage return, blank or one of
    // ! # & ' ( ) * + , - . / : ; < = > ? @ [ ] _ ` { | } ~ ; an empty text is valid.
    bool isStringValidForServer(std::string const& text) const;

private:
    ValidationService() = default;
};
