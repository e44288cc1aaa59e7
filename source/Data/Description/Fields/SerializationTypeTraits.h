/*
 * Compile-time tests that tell container types apart: each primary template answers false, and a
 * partial specialisation answers true for the matching shape. The match is exact, so a const or
 * reference type gives false.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

// Shape tests by which the scope picks the stored form of a field.
namespace cereal::type_traits
{
    template <typename T>
    struct IsOptional : std::false_type
    {};
    template <typename T>
    struct IsOptional<std::optional<T>> : std::true_type
    {};

    template <typename T>
    struct IsVector : std::false_type
    {};
    template <typename T>
    struct IsVector<std::vector<T>> : std::true_type
    {};

    // A nested vector also satisfies IsVector, so code that treats the two differently has to test
    // this one first.
    template <typename T>
    struct IsNestedVector : std::false_type
    {};
    template <typename T>
    struct IsNestedVector<std::vector<std::vector<T>>> : std::true_type
    {};

    template <typename T>
    struct IsVariant : std::false_type
    {};
    template <typename... T>
    struct IsVariant<std::variant<T...>> : std::true_type
    {};

    template <typename T>
    struct IsRecordMap : std::false_type
    {};
    template <typename T>
    struct IsRecordMap<std::unordered_map<uint32_t, T>> : std::true_type
    {};
}
