#pragma once

enum class JsonSerializationMode
{
    Save,
    Load
};

// The two options of writing a description as JSON.
struct JsonSerializationOptions
{
    // Leaves out scalar fields equal to their defaults, empty arrays of descriptions and empty optional
    // descriptions. Ignored while allAlternatives is set.
    bool omitDefaults = false;
    // The example form handed out as a description of the format: every field, every variant as "oneOf" with
    // all its alternatives in their default state, one default element for an empty array of descriptions and
    // the default record for an empty optional description.
    bool allAlternatives = false;
};
