/*
 * Turns glTF accessors into flat arrays of floats or indices. A reader finds the accessor, checks
 * that its shape and component type suit the caller, and then has decode charge the budget, locate
 * the bytes and convert them one component at a time. The budget object is shared by successive
 * reads, so what one accessor takes is gone for the next. Lower helpers report a failure as a
 * sentence fragment beginning with a verb, which the readers complete with the accessor's number.
 */
#include "gltf/gltfaccessors.h"

#include "io/inputlimits.h"

#include <algorithm>
#include <cstring>

namespace {

// Gives 0 for an unknown type. The readers filter the accessor's type before decode runs, and
// decode refuses other sparse index types before it uses their size, so no 0 reaches the division
// by the stride in locate.
std::size_t componentBytes(int type)
{
    switch (type) {
    case kGltfByte:
    case kGltfUnsignedByte:
        return 1;
    case kGltfShort:
    case kGltfUnsignedShort:
        return 2;
    case kGltfUnsignedInt:
    case kGltfFloat:
        return 4;
    default:
        return 0;
    }
}

template <typename T>
T loadAt(const unsigned char* at)
{
    // glTF's buffers are little endian, as every machine ORVA is built for.
    T value;
    // Copied rather than read through a cast pointer, because offsets and strides from the file
    // need not be aligned for T.
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One component as a double: integers as they are, or normalised the way glTF defines it.
double componentAt(const unsigned char* at, int type, bool normalized)
{
    // A double holds each of these types exactly, 32-bit unsigned integers included, so indices
    // pass through unchanged. Signed types have one more negative value than positive: the byte
    // -128 gives -128 / 127, about -1.008, which the max brings back to -1.
    switch (type) {
    case kGltfByte:
        return normalized ? std::max(loadAt<std::int8_t>(at) / 127.0, -1.0) : loadAt<std::int8_t>(at);
    case kGltfUnsignedByte:
        return normalized ? loadAt<std::uint8_t>(at) / 255.0 : loadAt<std::uint8_t>(at);
    case kGltfShort:
        return normalized ? std::max(loadAt<std::int16_t>(at) / 32767.0, -1.0) : loadAt<std::int16_t>(at);
    case kGltfUnsignedShort:
        return normalized ? loadAt<std::uint16_t>(at) / 65535.0 : loadAt<std::uint16_t>(at);
    case kGltfUnsignedInt:
        return loadAt<std::uint32_t>(at);
    default:
        return loadAt<float>(at);
    }
}

// Where count elements of elementBytes each lie in a buffer view, from offset on.
struct ElementSpan {
    // Points into the document's own buffer, so it is of use only while the document keeps that
    // buffer.
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
};

// Finds the first element and the step between elements, and makes sure the last one ends inside
// the view. mayStride is false for sparse data, which is tightly packed whatever the view's
// byteStride says.
bool locate(const GltfDocument& document, int viewIndex, std::size_t offset, std::size_t count,
            std::size_t elementBytes, bool mayStride, ElementSpan& span, std::string& problem)
{
    const unsigned char* viewBytes = nullptr;
    if (!gltfBufferViewBytes(document, viewIndex, viewBytes, problem))
        return false;
    const GltfBufferView& view = document.bufferViews[viewIndex];
    // A byteStride of 0 means that the elements follow one another without gaps.
    span.stride = mayStride && view.byteStride != 0 ? view.byteStride : elementBytes;
    if (span.stride < elementBytes) {
        problem = "has elements of " + std::to_string(elementBytes) + " bytes " + std::to_string(span.stride) +
                  " bytes apart";
        return false;
    }
    // Guarded because count - 1 would wrap round for a count of 0.
    if (count > 0) {
        // Written with subtractions and a division so that huge numbers from the file cannot
        // overflow; each comparison keeps the next subtraction from wrapping. With a view of 100
        // bytes, offset 4, elements of 12 bytes and stride 16, (100 - 4 - 12) / 16 is 5, so 6
        // elements fit: the last covers bytes 84 to 95.
        const bool fits = offset <= view.byteLength && view.byteLength - offset >= elementBytes &&
                          (count - 1) <= (view.byteLength - offset - elementBytes) / span.stride;
        if (!fits) {
            problem = "reaches past the end of buffer view " + std::to_string(viewIndex);
            return false;
        }
    }
    span.first = viewBytes + offset;
    return true;
}

// Every component of the accessor, dense and then with the sparse substitutions, as
// convert(component value) into values.
template <typename T, typename Convert>
bool decode(const GltfDocument& document, const GltfAccessor& accessor, GltfDecodeBudget& budget,
            std::vector<T>& values, std::string& problem, Convert convert)
{
    const std::size_t components = static_cast<std::size_t>(accessor.components);
    const std::size_t bytes = componentBytes(accessor.componentType);
    // Dividing first keeps count * components from overflowing: with 10 left and 3 components, 10
    // / 3 allows 3 elements, which take 9. The budget is charged before values grows, and a
    // failure further down does not give the charge back. components must not be 0 here.
    if (accessor.count > budget.left() / components || !budget.take(accessor.count * components)) {
        problem = "has more elements than ORVA reads from one file";
        return false;
    }
    const std::size_t elementBytes = bytes * components;
    // The zeros are the result for an accessor without a buffer view, and the base that sparse
    // substitutions are laid over.
    values.assign(accessor.count * components, convert(0.0));
    if (accessor.bufferView >= 0) {
        ElementSpan span;
        if (!locate(document, accessor.bufferView, accessor.byteOffset, accessor.count, elementBytes, true, span, problem))
            return false;
        for (std::size_t i = 0; i < accessor.count; ++i) {
            for (std::size_t c = 0; c < components; ++c)
                values[i * components + c] =
                    convert(componentAt(span.first + i * span.stride + c * bytes, accessor.componentType, accessor.normalized));
        }
    }
    if (!accessor.isSparse)
        return true;

    const GltfSparse& sparse = accessor.sparse;
    const std::size_t indexBytes = componentBytes(sparse.indicesComponentType);
    if (sparse.indicesComponentType != kGltfUnsignedByte && sparse.indicesComponentType != kGltfUnsignedShort &&
        sparse.indicesComponentType != kGltfUnsignedInt) {
        problem = "has sparse indices that are not unsigned integers";
        return false;
    }
    // Also bounds the loop below by a count that the budget has already accepted.
    if (sparse.count > accessor.count) {
        problem = "has more sparse elements than elements";
        return false;
    }
    ElementSpan indexSpan;
    ElementSpan valueSpan;
    // The values have the accessor's own component type and size, while the indices have a type of
    // their own.
    if (!locate(document, sparse.indicesView, sparse.indicesOffset, sparse.count, indexBytes, false, indexSpan, problem) ||
        !locate(document, sparse.valuesView, sparse.valuesOffset, sparse.count, elementBytes, false, valueSpan, problem))
        return false;
    for (std::size_t i = 0; i < sparse.count; ++i) {
        // The index comes from the file, so it is compared with the element count before it is
        // used to write into values. Should an index occur twice, the later substitution stays.
        const double target = componentAt(indexSpan.first + i * indexBytes, sparse.indicesComponentType, false);
        if (target >= static_cast<double>(accessor.count)) {
            problem = "has a sparse index past its elements";
            return false;
        }
        const std::size_t element = static_cast<std::size_t>(target);
        for (std::size_t c = 0; c < components; ++c)
            values[element * components + c] = convert(
                componentAt(valueSpan.first + i * elementBytes + c * bytes, accessor.componentType, accessor.normalized));
    }
    return true;
}

// The pointer refers into document.accessors and is not owned by the caller. The message here is
// already a whole sentence, so the readers return it without going through fail.
const GltfAccessor* accessorAt(const GltfDocument& document, int index, std::string& problem)
{
    if (index < 0 || static_cast<std::size_t>(index) >= document.accessors.size()) {
        problem = "accessor " + std::to_string(index) + " is not in the file";
        return nullptr;
    }
    return &document.accessors[index];
}

// Returns false in every case, so that a reader can report and leave in one statement.
bool fail(int index, const std::string& reason, std::string& problem)
{
    problem = "accessor " + std::to_string(index) + " " + reason;
    return false;
}

} // namespace

bool gltfBufferViewBytes(const GltfDocument& document, int viewIndex, const unsigned char*& first, std::string& problem)
{
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= document.bufferViews.size()) {
        problem = "names buffer view " + std::to_string(viewIndex) + ", which the file does not have";
        return false;
    }
    const GltfBufferView& view = document.bufferViews[viewIndex];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= document.buffers.size()) {
        problem = "lies in buffer " + std::to_string(view.buffer) + ", which the file does not have";
        return false;
    }
    const std::vector<unsigned char>& buffer = *document.buffers[view.buffer];
    // The offset is compared first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow and let a bad view pass.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
        problem = "lies in buffer view " + std::to_string(viewIndex) + ", which reaches past the end of its buffer";
        return false;
    }
    first = buffer.data() + view.byteOffset;
    return true;
}

GltfDecodeBudget::GltfDecodeBudget(std::uint64_t inputBytes)
{
    // Turns a budget in bytes into one in components, rounding down.
    m_left = static_cast<std::size_t>(modelMemoryBudget(inputBytes) / kBytesPerComponent);
}

bool GltfDecodeBudget::take(std::size_t count)
{
    if (count > m_left)
        return false;
    m_left -= count;
    return true;
}

bool GltfDecodeBudget::takeBytes(std::uint64_t bytes)
{
    // Rounds up without adding to bytes, which could overflow: 17 bytes cost 17 / 8 = 2 components
    // and one more for the remainder, so 3.
    const std::uint64_t components = bytes / kBytesPerComponent + (bytes % kBytesPerComponent != 0 ? 1 : 0);
    // Compared while still 64 bits wide, so that the cast cannot cut off a large count where
    // std::size_t is narrower.
    return components <= m_left && take(static_cast<std::size_t>(components));
}

bool readGltfFloats(const GltfDocument& document, int index, int components, GltfFloatTypes alsoAllowed,
                    GltfDecodeBudget& budget, std::vector<float>& values, std::string& problem)
{
    const GltfAccessor* accessor = accessorAt(document, index, problem);
    if (!accessor)
        return false;
    if (accessor->components != components)
        return fail(index, "does not hold vectors of " + std::to_string(components) + " components", problem);
    const int type = accessor->componentType;
    const bool isUnsigned = type == kGltfUnsignedByte || type == kGltfUnsignedShort;
    const bool isSigned = type == kGltfByte || type == kGltfShort;
    // Plain floats pass whatever the caller allows, while floats marked normalised and 32-bit
    // unsigned integers are refused. A normalised short, for example, needs normalizedSigned, and
    // the same short without the flag needs integers.
    const bool allowed = (type == kGltfFloat && !accessor->normalized) ||
                         (!accessor->normalized && (isUnsigned || isSigned) && alsoAllowed.integers) ||
                         (accessor->normalized && isUnsigned && alsoAllowed.normalizedUnsigned) ||
                         (accessor->normalized && isSigned && alsoAllowed.normalizedSigned);
    if (!allowed)
        return fail(index, "has a component type ORVA does not read there", problem);
    std::string reason;
    if (!decode(document, *accessor, budget, values, reason, [](double v) { return static_cast<float>(v); }))
        return fail(index, reason, problem);
    return true;
}

bool readGltfIndices(const GltfDocument& document, int index, GltfDecodeBudget& budget,
                     std::vector<std::uint32_t>& indices, std::string& problem)
{
    const GltfAccessor* accessor = accessorAt(document, index, problem);
    if (!accessor)
        return false;
    const int type = accessor->componentType;
    // Normalised values would become fractions between 0 and 1, which are no use as indices.
    if (accessor->components != 1 || accessor->normalized ||
        (type != kGltfUnsignedByte && type != kGltfUnsignedShort && type != kGltfUnsignedInt))
        return fail(index, "does not hold unsigned integer indices", problem);
    std::string reason;
    // The cast loses nothing, since the types let through above are whole numbers of at most 32
    // bits. Whether an index lies within a mesh's vertices is not checked here.
    if (!decode(document, *accessor, budget, indices, reason, [](double v) { return static_cast<std::uint32_t>(v); }))
        return fail(index, reason, problem);
    return true;
}
