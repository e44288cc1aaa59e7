/*
 * Compiles the GLSL text of a single stage to SPIR-V words in memory with glslang. The stage is
 * mapped first, then glslang is initialised, the text parsed, a program of this one stage linked
 * and the code generated from its intermediate form. An unsupported stage, a parse error and a
 * link error all leave by std::runtime_error.
 */
#include "Rendering/Impl/GlslCompilation.h"

#include <memory>
#include <stdexcept>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

namespace
{
    // The cases are the values of single Vulkan stage bits, so a combination such as 1 | 16 = 17
    // ends in the exception.
    EShLanguage toGlslangStage(uint32_t stage)
    {
        switch (stage) {
        case 1:
            return EShLangVertex;
        case 8:
            return EShLangGeometry;
        case 16:
            return EShLangFragment;
        case 32:
            return EShLangCompute;
        default:
            throw std::runtime_error("not implemented");
        }
    }

    void initializeGlslangOnce()
    {
        // A function-local static is initialised once even with concurrent callers, and glslang
        // needs this call before any other use.
        static bool const initialized = glslang::InitializeProcess();
        (void)initialized;
    }
}

std::vector<uint32_t> compileGlslToSpirv(uint32_t stage, std::string const& source)
{
    auto language = toGlslangStage(stage);
    initializeGlslangOnce();

    constexpr auto Messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules);
    auto shader = std::make_unique<glslang::TShader>(language);
    char const* text = source.c_str();
    shader->setStrings(&text, 1);
    shader->setEnvInput(glslang::EShSourceGlsl, language, glslang::EShClientVulkan, 100);
    shader->setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
    shader->setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_5);

    // Rejects every #include, so the source has to be self-contained.
    glslang::TShader::ForbidIncluder includer;
    if (!shader->parse(GetDefaultResources(), 450, ENoProfile, false, false, Messages, includer)) {
        throw std::runtime_error(std::string("Shader compilation failed:\n") + shader->getInfoLog() + "\n" + source);
    }

    auto program = std::make_unique<glslang::TProgram>();
    program->addShader(shader.get());
    if (!program->link(Messages)) {
        // Copies the log before the reset, as the text belongs to the program.
        auto message = std::string("Shader linking failed:\n") + program->getInfoLog();
        program.reset();
        throw std::runtime_error(message);
    }

    std::vector<uint32_t> result;
    glslang::GlslangToSpv(*program->getIntermediate(language), result);
    // glslang requires a program to be destroyed before the shaders added to it, hence this order.
    program.reset();
    shader.reset();
    return result;
}
