#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Names of the folders and files the programs read and write, and the texts that identify the community
// server. Relative paths resolve against the working folder at the time of use.
//
// The files shipped with a program (pictures, manual, demo world, certificates) are read from "resources"
// beside the executable, where the build and an installation put them, so that the program starts from any
// folder; a working folder's "resources" serves when there is none beside the executable. What the graphical
// program writes for the user (its log, the autosave, the local library) lies in the user's data folder, so
// that it does not depend on where the program was started and does not fill that folder.
namespace Resources
{
    // Deployment data: set by whoever operates the community server.
    inline std::string const ServerHost = "api.kivo.example";
    inline std::string const PrivacyPolicyUrl = "https://kivo.example/privacy.html";
    inline std::string const ChatInviteUrl = "https://chat.kivo.example/invite";
    inline std::string const StartupSimulationName = "Startup/Version1";

    // Folder of the running executable; empty if the platform cannot tell it.
    std::filesystem::path getExecutableFolder();
    inline std::filesystem::path const ExecutableFolder = getExecutableFolder();

    inline std::filesystem::path const ResourcesFolderName = "resources";

    // "resources" below the executable's folder when it is a folder there, else the relative name.
    std::filesystem::path findResourcesFolder(std::filesystem::path const& executableFolder);
    inline std::filesystem::path const ResourcesFolder = findResourcesFolder(ExecutableFolder);

    // KIVO_DATA_DIR, else $XDG_DATA_HOME/kivo, else ~/.local/share/kivo; read anew at each call. Throws
    // KivoException when none of the three variables is set.
    std::filesystem::path getUserDataFolder();
    std::filesystem::path getAutosaveFolder();
    std::filesystem::path getAutosaveFile();
    std::filesystem::path getSimulationsFolder();
    // The graphical program's log; kivo-cli writes Resources::LogFilename into the working folder.
    std::filesystem::path getUserLogFile();

    inline std::filesystem::path const ImagesFolder = ResourcesFolder / "images";
    inline std::filesystem::path const DocsFolder = ResourcesFolder / "docs";
    inline std::filesystem::path const DemoWorldFile = ResourcesFolder / "demo" / "demo-world.sim";

    inline std::filesystem::path const LogFilename = "log.txt";
    inline std::filesystem::path const ProfileFilename = "profile.txt";
    inline std::filesystem::path const TraceFilename = "trace.txt";
    inline std::filesystem::path const AutosaveFilename = "autosave.sim";
    inline std::filesystem::path const LogoCoreFile = ImagesFolder / "logoCore.png";
    inline std::filesystem::path const LogoGlowFile = ImagesFolder / "logoGlow.png";
    // 16, 32, 48 and 256 pixels
    inline std::vector<std::filesystem::path> const WindowIconFiles = {
        ImagesFolder / "kivo16.png",
        ImagesFolder / "kivo32.png",
        ImagesFolder / "kivo48.png",
        ImagesFolder / "kivo256.png",
    };
    // Anchored at the executable's folder, not at the working folder.
    inline std::filesystem::path const CaBundleFile = ExecutableFolder / ResourcesFolderName / "ca-bundle.crt";
}
