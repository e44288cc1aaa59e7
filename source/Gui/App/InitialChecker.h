#pragma once

// Checks the environment before the window opens: the resources folder and a usable GPU.
class InitialChecker
{
public:
    static InitialChecker& get();

    // Throws InitialCheckException without the resources folder, the GPU runtime's error without a GPU.
    void check();
};
