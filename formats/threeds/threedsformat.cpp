/*
 * Fits the 3DS reader, preflight and exporter to the calls made for a row of the table of formats,
 * and tells 3DS content by its first six bytes.
 */
#include "threeds/threedsformat.h"

#include "threeds/threedsexport.h"
#include "threeds/threedsreading.h"

bool readThreeDsModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return readThreeDs(input.stream, model, report);
}

// The returned writer refers to model instead of copying it, so the model must outlive the writer
// and stay unchanged until it has run.
ModelWriter prepareThreeDsWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions&, SaveReport& report)
{
    report.error = threeDsSaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    // Checked just now: the writer does not check again.
    return [&model](std::ostream& out, SaveReport& writeReport) {
        return writeThreeDsModel(model, out) || writeReport.fail("lib3ds cannot write the model");
    };
}

bool isThreeDsContent(const std::string& head, std::uint64_t fileSize)
{
    constexpr unsigned kMainChunk = 0x4D4D;
    constexpr std::uint64_t kChunkHeaderBytes = 6;
    auto byteAt = [&head](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(head[at])); };
    if (head.size() < kChunkHeaderBytes || (byteAt(0) | byteAt(1) << 8) != kMainChunk)
        return false;
    std::uint64_t length = 0;
    // The length is little-endian, so the loop starts at its highest byte: 10 00 00 00 in
    // hexadecimal gives 16.
    for (int i = 3; i >= 0; --i)
        length = length << 8 | byteAt(2 + static_cast<std::size_t>(i));
    return length >= kChunkHeaderBytes && length <= fileSize;
}
