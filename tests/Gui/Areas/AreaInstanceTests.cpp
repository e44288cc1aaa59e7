/*
 * An area is reached through the static AreaInstance::get, which throws a KivoException naming the
 * area as long as no implementation is registered.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Gui/Core/AreaInstance.h"

namespace
{
    class _ExampleArea
    {
    public:
        static constexpr char const* AreaName = "example area";

        virtual ~_ExampleArea() = default;
        virtual int answer() const = 0;
    };
    using ExampleArea = AreaInstance<_ExampleArea>;

    class ExampleAreaImpl : public _ExampleArea
    {
    public:
        int answer() const override { return 42; }
    };
}

TEST(AreaInstanceTests, anAreaAnswersThroughItsRegisteredImplementationAndFailsNamedWithoutOne)
{
    try {
        ExampleArea::get();
        FAIL() << "an unregistered area must not be usable";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("The example area is not registered.", exception.what());
    }

    // Lives on the stack, so the registration is withdrawn below before the object goes away; that
    // also shows that a null instance counts as unregistered again.
    ExampleAreaImpl implementation;
    ExampleArea::setInstance(&implementation);
    EXPECT_EQ(42, ExampleArea::get().answer());

    ExampleArea::setInstance(nullptr);
    EXPECT_THROW(ExampleArea::get(), KivoException);
}
