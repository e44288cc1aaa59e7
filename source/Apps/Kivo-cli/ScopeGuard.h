#pragma once

#include <functional>
#include <utility>

// Runs its function when it goes out of scope, also while an exception passes.
class ScopeGuard
{
public:
    explicit ScopeGuard(std::function<void()> function)
        : _function(std::move(function))
    {}
    ~ScopeGuard() { _function(); }

    ScopeGuard(ScopeGuard const&) = delete;
    ScopeGuard& operator=(ScopeGuard const&) = delete;

private:
    std::function<void()> _function;
};
