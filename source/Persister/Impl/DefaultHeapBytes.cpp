/*
 * Works out how much heap a default-constructed record owns by walking its field list and adding
 * up the allocations of the vectors and strings it meets. measureHeapBytes and HeapBytesScope call
 * each other: describe hands the fields of a record to the scope, the scope measures each one, and
 * a field that is itself a record opens a scope of its own. getDefaultHeapBytes keeps the sum per
 * type, and chargeNewRecords adds it to sizeof(T).
 */
#include "DefaultHeapBytes.h"

#include <string>
#include <variant>
#include <vector>

#include "Data/Description/Fields/FieldBoundsWalk.h"

namespace cereal
{
    namespace
    {
        // Declared ahead because the scope's methods call it, while its definition needs the
        // complete scope.
        template <typename T>
        uint64_t measureHeapBytes(T const& value);

        // A scope for the field lists that sums the heap of every field.
        class HeapBytesScope
        {
        public:
            template <typename T>
                requires(!BoundedField<T>)
            void add(SerializationKey const&, T& value, T const&) { _bytes += measureHeapBytes(value); }

            // The bound has no influence on the size; this overload only accepts the extra
            // argument that bounded fields bring.
            template <BoundedField T>
            void add(SerializationKey const&, T& value, T const&, FieldBound const&)
            {
                _bytes += measureHeapBytes(value);
            }

            template <typename T>
            void addDesc(SerializationKey const&, T& value)
            {
                _bytes += measureHeapBytes(value);
            }

            uint64_t getBytes() const { return _bytes; }

        private:
            uint64_t _bytes = 0;
        };

        template <typename T>
        uint64_t measureHeapBytes(T const& value)
        {
            using namespace type_traits;
            if constexpr (IsVector<T>::value) {
                // Capacity counts, not size, since that is what was allocated: capacity 4 with
                // 8-byte elements gives heapChunkBytes(32). Heap owned by the elements is added in
                // the loop.
                uint64_t result = heapChunkBytes(value.capacity() * sizeof(typename T::value_type));
                for (auto const& element : value) {
                    result += measureHeapBytes(element);
                }
                return result;
            } else if constexpr (IsOptional<T>::value) {
                // An optional stores its value inside itself, so only what that value allocates
                // counts.
                return value.has_value() ? measureHeapBytes(*value) : 0;
            } else if constexpr (IsVariant<T>::value) {
                // The reader charges the difference when it makes another alternative (DataEntryForms.h).
                return std::visit([](auto const& held) { return measureHeapBytes(held); }, value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Short strings live inside the string object and cost no heap. Beyond that
                // capacity, the terminating null takes one more byte.
                return value.capacity() > std::string().capacity() ? heapChunkBytes(value.capacity() + 1) : 0;
            } else if constexpr (HasFieldList<T>::value) {
                HeapBytesScope scope;
                // The walk only reads the record; the field lists take it by reference for both directions.
                describe(scope, const_cast<T&>(value));
                return scope.getBytes();
            } else {
                // A new field type that owns resources stops the build here instead of silently
                // counting as zero.
                static_assert(std::is_trivially_destructible_v<T>, "a field type whose heap is not measured");
                return 0;
            }
        }
    }

    template <typename T>
    uint64_t getDefaultHeapBytes()
    {
        // Measured on the first call for each type; later calls return the stored sum.
        static uint64_t const bytes = measureHeapBytes(T{});
        return bytes;
    }

#define KIVO_INSTANTIATE_DEFAULT_HEAP_BYTES(Type) template uint64_t getDefaultHeapBytes<Type>();
    KIVO_FOR_EACH_DESCRIBED_RECORD(KIVO_INSTANTIATE_DEFAULT_HEAP_BYTES)
    KIVO_INSTANTIATE_DEFAULT_HEAP_BYTES(SpawningPointDesc)
    KIVO_INSTANTIATE_DEFAULT_HEAP_BYTES(SpawningPointGenomeDesc)
#undef KIVO_INSTANTIATE_DEFAULT_HEAP_BYTES
}
