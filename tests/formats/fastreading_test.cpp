// The fast readers against their std::istream references: the same result, model, messages
// and stream position for tricky and damaged input.

#include "readercomparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Binary mode keeps carriage returns as they are on every platform, and the buffer iterators skip
// no whitespace. A path that cannot be opened gives an empty string instead of an error, so
// DamagedFilesReadAlike asserts on the text before it divides by its size.
std::string fixture(const std::string& path)
{
    std::ifstream in(std::string(ORVA_TEST_DATA_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No expected model stands beside an input: the stream reader's answer is the expectation, so a
// new case needs only its text. Several numbers sit at a limit: 3.5e38 is just above the largest
// float, 1e-50 is below the smallest one, and with three vertices "f 1 2 9" and "f 1 2 0" fall
// outside the list on either side.
const std::vector<std::string> kObjInputs = {
    "",
    "\n",
    "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3",
    "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n",
    "v 1 2 3\r\nv 4 5 6\r\nv 7 8 9\r\nvt 0.5 0.5\r\nf 1/1 2/1 3/1\r\n",
    "v +5 -0 1e5\nv inf 0 0\nv 0 0 0\nf 1 2 3\n",
    "v 0x10 1 2\n",
    "v 1.5.5 2 3\n",
    "v 12abc 2 3\n",
    "v 3.5e38 0 0\n",
    "v 1 2\n",
    "vt 0.5\n",
    "vt 1e-50 -1e-50\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3 4\nf -1 -2 -3\nf 1/0/1 2//1 3/x\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 99999999999999999999999 2 3\n",
    "o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no bad/name\nf 3 2 1\no\nf 1 2 3\n",
    "  # comment\n\t!v 1 2 3\n  l 1 2\np 1\nl 2 3\nvn 0 0 1\nvp 1\ns off\ng group\nusemtl x\n",
    "v 1 2 3 extra\nv\t4\v5\f6\nv 7 8 9\nf\t1\t2\t3\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 001/1/ 2/01/9x 3/1x\nf 1/ 2a 0003\nf 1/1/1 2/0 3//\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0000000000000000001 2 3/0000000000000000001\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 9 8\nf 1 2 3 -1 2/7\n",
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/-1 3/-2\nl 1 2\nf 1 2 3 -4\np 1\n",
    "v 1 2 3\0\nv 4 5 6\nv 7 8 9\nf 1 2 3",
    // Face lines that start like the usual form and end otherwise, after some triangles.
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nf +1 +2 +3\nf 1 2 3 # note\nf 1 2 3#note\n"
    "f 1/1 2/1 3/1 \r\nf 1 2 3 4 9\nf 1/1 2/1 3/1 4/2\nf 1 2 3 4.0\nf 1 2 3 4/1/x/\n",
    // Positions whose later numbers are of a form read only by the general extraction.
    "v 0.5 1.234567891 -2\nv 1 2 1e+005\nv -0 .5 3.\nv 1\t2 123456789012\nf 1 2 3 4\n",
    // Line ends of every kind in one text, a carriage return last.
    "v 0 0 0\rv 1 0 0\nv 0 1 0\r\n\r\rvt 0 0\r\n\nf 1/1 2/1 3/1\rf 3 2 1\r",
};

} // namespace

TEST(FastReading, ObjMatchesTheStreamReader)
{
    for (const std::string& input : kObjInputs) {
        SCOPED_TRACE(input);
        // An empty string stands for no difference. EXPECT rather than ASSERT lets the inputs
        // after a failing one run too.
        EXPECT_EQ(readercomparison::objDifference(input), "");
    }
    for (const char* name : {"obj/groups-crlf-colours.obj", "obj/objects-materials-normals.obj",
                             "obj/relative-indices.obj"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readercomparison::objDifference(fixture(name)), "");
    }
}

// The fast reader takes the text in pieces of 64 KiB: lines across their borders, a
// line longer than several pieces, a failure far into the file, and lines ended by carriage
// returns alone.
TEST(FastReading, LargeObjTextMatchesTheStreamReader)
{
    std::string vertices;
    // Stops at the first size of at least 1 << 19 bytes, which is eight pieces. A pair of lines
    // takes 27 bytes at i = 0 and 32 at i = 12345, so the borders of the pieces fall at varying
    // places within the lines. Each round adds one position and one texture coordinate, so the
    // same index is valid for both.
    for (int i = 0; vertices.size() < (1 << 19); ++i)
        vertices += "v " + std::to_string(i) + ".25 -" + std::to_string(i % 97) + " 1e-3\nvt 0.5 0.25\n";
    // The first face names the first four vertices, the second the last three by counting back
    // from the end, so both ends of the lists matter to the result. The last face has no line end
    // of its own.
    const std::string faces = "f 1/1 2/2 3/3 4/4\nf -1/-1 -2/-2 -3/-3";
    // 3 << 18 is 786432 characters, twelve pieces of 64 KiB, so whole pieces contain no line end.
    const std::string longComment = "# " + std::string(3 << 18, 'x') + "\n";
    std::string returnsAlone = vertices + faces;
    // This turns the line end between the two faces as well, so no newline is left in the whole
    // text.
    std::replace(returnsAlone.begin(), returnsAlone.end(), '\n', '\r');
    for (const std::string& input : {vertices + faces, vertices + longComment + faces + "\n",
                                     vertices + "v 1 2\n" + vertices + faces, returnsAlone}) {
        SCOPED_TRACE(input.size());
        EXPECT_EQ(readercomparison::objDifference(input), "");
    }
}

// The KXM reader takes a seekable stream's text into memory and leaves the stream where and
// as the extractions on the stream itself would have.
TEST(FastReading, KxmMatchesTheStreamReader)
{
    const std::string mesh = "MESH body\nTEAMCOLOURS 1\nVERTICES 3\nFACES 1\nVERTEXARRAY\n"
                             "\t0 0 0\n\t1 0 0\n\t0 1 0\nTEXTUREARRAYS 1\nTEXTUREARRAY 0\n\t0 0\n\t1 0\n\t0 1\n"
                             "INDEXARRAY\n\t0 1 2\nFRAMES 0\nCONNECTORS 0\n";
    const std::string header = "KXM\t2\nTEXTURE page-7.png\nMESHES 1\n";
    // Replaces the first occurrence only, and the searched text must occur: otherwise find gives
    // npos and replace throws std::out_of_range. The line end in "\t1 0\n" selects the texture
    // row, since the earlier vertex row goes on with another number. The deduced return type is
    // std::string, so the reference that replace returns is copied before the local text is
    // destroyed.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = header + mesh;
        return text.replace(text.find(from), from.size(), to);
    };
    // Shortened by three characters, the text ends in "CONNECTORS" without its count. 4294967296
    // is 2 to the 32nd and 65536 is one above the largest unsigned 16-bit number. "FRAMES
    // 4000000000" and "CONNECTORS 2" announce more records than the text holds.
    const std::vector<std::string> inputs = {
        "",
        "KXM",
        "KXM 2",
        "KXM +2 TEXTURE a.png MESHES 0",
        "KXM 0x2 TEXTURE a.png MESHES 0\n",
        header + mesh,
        header + mesh + "trailing words",
        (header + mesh).substr(0, (header + mesh).size() - 3),
        edited("TEAMCOLOURS 1", "TEAMCOLOURS 2"),
        edited("TEAMCOLOURS 1", "TEAMCOLOURS -0"),
        edited("VERTICES 3", "VERTICES -3"),
        edited("VERTICES 3", "VERTICES 4294967296"),
        edited("VERTICES 3", "VERTICES 65537"),
        edited("\t1 0 0", "\t+1e5 -0 .5"),
        edited("\t1 0 0", "\tinf nan 1"),
        edited("\t1 0 0", "\t3.5e38 1e-50 1x"),
        edited("\t1 0\n", "\t1.5 -2\r\n"),
        edited("\t0 1 2", "\t0 1 65536"),
        edited("\t0 1 2", "\t0 -1 2"),
        edited("\t0 1 2", "\t00 01 0x2"),
        edited("FRAMES 0", "FRAMES 1\n1 2 3 4 5 6 7 8"),
        edited("FRAMES 0", "FRAMES 4000000000"),
        edited("CONNECTORS 0", "CONNECTORS 1\nc 1 2 3 4 5 6"),
        edited("CONNECTORS 0", "CONNECTORS 2\nc 1 2 3 4 5 6"),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_EQ(readercomparison::kxmDifference(input), "");
    }
}

TEST(FastReading, PieMatchesTheStreamReader)
{
    const std::string header3 = "PIE 3\nTYPE 10200\nTEXTURE 0 page-7.png 0 0\n";
    // These texts break off or go wrong at different depths: within the header, within a
    // connector, at a misspelt keyword, or after a count of 4000000000 that only one point
    // follows. -32769 and 70000 lie outside the signed 16-bit range, as do the polygon indices
    // 32768 and 65536.
    const std::vector<std::string> inputs = {
        "",
        "PIE",
        "PIE 2\nTYPE 0x200\nTEXTURE 0 a.png 256 256\nLEVELS 0\n",
        "PIE 2\nTYPE 0X4200\nTEXTURE 0 a.png 256 256\nLEVELS 0",
        "PIE 2\nTYPE zz\nTEXTURE 0 a.png 256 256\nLEVELS 0\n",
        "PIE 2\nTYPE -200\nTEXTURE 0 a.png 256 256\nLEVELS 0\n",
        "PIE 2\nTYPE 200\nTEXTURE 0 a.png 256 256\nLEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n-32769 70000 +5\n1 2 3\n"
        "POLYGONS 2\n4200 3 0 1 2 4 1 16 16 0 0 16 0 16 16\n0x200 3 0 1 32768 65536 0 -1 0 0 0\n",
        "PIE 2\nTYPE 200\nTEXTURE 0 a.png 256 256\nLEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\n"
        "POLYGONS 1\n200 3 0 1 2 0 0 16 0 16\n",
        header3 + "NORMALMAP 0 n.png\nLEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1e5 -0 .5\n3.5e38 1 2\nPOLYGONS 1\n"
                  "200 3 0 1 2 0 0 1 0 1 1\nCONNECTORS 2\n1 2 3\n4 5",
        header3 + "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 1 1\n"
                  "CONNECTORZ 1\n",
        header3 + "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 1 1\n"
                  "ANIMOBJECT 100 0 1\n0 0 0 0 0 0 0 1000 1000 1000\nANIMOBJECT",
        header3 + "LEVELS 1\nLEVEL 1\nPOINTS 4000000000\n0 0 0\n",
        header3 + "LEVELS 1\r\nLEVEL 1\r\nPOINTS 1\r\n0 0 0\r\nPOLYGONS 1\r\n200 4 0 0 0 0\r\n",
        "EVENT 1 a.pie\n" + header3,
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        // Both models get every input whatever version its first line names, so the readers must
        // also agree on a text of the other version.
        EXPECT_EQ(readercomparison::pieDifference<Pie2Model>(input), "");
        EXPECT_EQ(readercomparison::pieDifference<Pie3Model>(input), "");
    }
}

// Point and polygon records, each on its own line and at the end of the text without its
// line end: the common shape that is read a line at a time, and the near misses that are
// read by extraction.
TEST(FastReading, PieRecordsMatchTheStreamReader)
{
    // 999999999 shows that nine digits always fit a 32-bit int, while ten may not: 2147483647 is
    // the largest value and 2147483648 is one too many. A record with too few or too many numbers
    // shifts what follows: extraction completes "1 2" with the first 0 of the next line.
    const std::vector<std::string> points = {
        "1 2 3",
        "\t-512 +5 -0",
        "007 -0007 +0",
        "999999999 -999999999 1",
        "1234567890 -1234567890 0",
        "2147483647 -2147483648 0",
        "2147483648 0 0",
        "0 -2147483649 0",
        "99999999999999999999 0 0",
        "0x10 1 2",
        "12abc 2 3",
        "1 2 3x",
        "1 2\n3",
        "1 2",
        "1\t2\v3\f",
        "1 2 3\r",
        "- 1 2 3",
        "+-1 2 3",
        "1.5 -.5 2.",
        "1e5 1e 1e+2",
        "3.5e38 -3.5e38 1e-50",
        "nan inf 0",
        "1 2 3 4",
        "1\0 2 3",
    };
    // A plain record holds the flags, the corner count, that many indices and two coordinates per
    // corner, so the one with 16 corners has 16 indices and 32 coordinates. The 4200 records have
    // four more numbers before the coordinates. Neighbouring values such as 32767 and 32768, or
    // 65535 and 65536, lie on either side of a 16-bit limit.
    const std::vector<std::string> polygons = {
        "200 3 0 1 2 0 0 16 0 16 16",
        "4200 3 0 1 2 4 1 16 16 0 0 16 0 16 16",
        "4200 3 0 1 2 4294967295 4294967296 65535 65536 0 0 16 0 16 16",
        "4200 3 0 1 2 -4 +1 -16 016 0 0 16 0 16 16",
        "0x4200 3 0 1 2 4 1 16 16 0 0 16 0 16 16",
        "0X200 3 0 1 2 0 0 16 0 16 16",
        "fffffff 3 0 1 2 0 0 16 0 16 16",
        "FFFFFFFF 3 0 1 2 0 0 16 0 16 16",
        "100000000 3 0 1 2 0 0 16 0 16 16",
        "-200 3 0 1 2 0 0 16 0 16 16",
        "+200 3 0 1 2 0 0 16 0 16 16",
        "200x 3 0 1 2 0 0 16 0 16 16",
        "g200 3 0 1 2 0 0 16 0 16 16",
        "200 -3 0 1 2 0 0 16 0 16 16",
        "200 17 0 1 2 0 0 16 0 16 16",
        "200 16 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 11 11 12 12 13 "
        "13 14 14 15 15",
        "200 0003 32767 -32768 00001 0 0 16 0 16 16",
        "200 3 32768 0 0 0 0 16 0 16 16",
        "200 3 0 -32769 0 0 0 16 0 16 16",
        "200 3 0 1 2 65535 65536 16 0 16 16",
        "200 3 0 1 2 -1 +16 -0 0 16 16",
        "200 3 0 1 2 0 0 16 0 16 16x",
        "200 3 0 1 2 0 0 16 0 16 1.5",
        "200 3 0 1 2 0 0 16\n0 16 16",
        "200 3 0 1 2 0 0 16",
        "200 3 0 1 2 0 0 16 0 16 16 200 3 0 1 2 0 0 16 0 16 16",
        "200\t3\t0\t1\t2\t0\t0\t16\t0\t16\t16\r",
        "200 3 0 1 2 .5 0.25 1e-2 +1 -1 3.5e38",
    };
    for (const std::string& header :
         {std::string("PIE 2\nTYPE 200\nTEXTURE 0 a.png 256 256\n"), std::string("PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\n")}) {
        std::vector<std::string> inputs;
        const std::string level = header + "LEVELS 1\nLEVEL 1\n";
        for (const std::string& point : points) {
            // The sound point and polygon after the tested record reveal a reader that stops at
            // the wrong place, while the next input ends the text right at the record.
            inputs.push_back(level + "POINTS 2\n" + point + "\n0 0 0\nPOLYGONS 1\n200 3 0 1 1 0 0 0 0 0 0\n");
            inputs.push_back(level + "POINTS 1\n" + point);
        }
        for (const std::string& polygon : polygons) {
            inputs.push_back(level + "POINTS 1\n0 0 0\nPOLYGONS 2\n" + polygon + "\n200 3 0 0 0 1 2 3 4 5 6\n");
            inputs.push_back(level + "POINTS 1\n0 0 0\nPOLYGONS 1\n" + polygon);
        }
        // All points on one line, and each input again with its lines ended by carriage
        // returns alone: the line end a record is read up to is found once, not per record.
        inputs.push_back(level + "POINTS 4\n1 2 3 -4 5 6 7.5 8 9 0x1 2 3\nPOLYGONS 1\n200 3 0 1 2 0 0 0 0 0 0\n");
        // The count is taken before the loop because the body appends to the same vector: tested
        // against the growing size, the loop would never end. The 105 inputs of a header become
        // 210. Each text is copied before push_back, which may move the elements.
        for (std::size_t i = 0, count = inputs.size(); i < count; ++i) {
            std::string returns = inputs[i];
            std::replace(returns.begin(), returns.end(), '\n', '\r');
            inputs.push_back(returns);
        }
        for (const std::string& input : inputs) {
            SCOPED_TRACE(input);
            EXPECT_EQ(readercomparison::pieDifference<Pie2Model>(input), "");
            EXPECT_EQ(readercomparison::pieDifference<Pie3Model>(input), "");
        }
    }
}

// Fixtures with random bytes replaced, inserted and removed: whatever the damage, both
// readers of a format agree.
TEST(FastReading, DamagedFilesReadAlike)
{
    const std::string alphabet = "0123456789 \n\r\t-+.eExXabf/#ovtPIELVNS";
    // The fixed seed and the plain remainders give the same damage on every run and platform, as
    // the standard fixes the sequence of mt19937. An added draw or a reordered fixture changes all
    // damage after it.
    std::mt19937 random(1221);
    for (const char* name : {"obj/groups-crlf-colours.obj", "obj/relative-indices.obj", "pie/quad_v2.pie",
                             "pie/events_v2.pie", "pie/events_v3.pie", "pie/tank.pie"}) {
        const std::string original = fixture(name);
        ASSERT_FALSE(original.empty()) << name;
        for (int round = 0; round < 150; ++round) {
            std::string damaged = original;
            // One to four edits: round 3 makes four and round 4 one again. Each round starts from
            // the original, so at most four bytes are lost and a fixture of four bytes or more
            // never leaves a zero divisor below.
            for (int edit = 0; edit < 1 + round % 4; ++edit) {
                const std::size_t at = random() % damaged.size();
                const char c = alphabet[random() % alphabet.size()];
                switch (random() % 3) {
                case 0:
                    damaged[at] = c;
                    break;
                case 1:
                    damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                default:
                    damaged.erase(at, 1);
                }
            }
            SCOPED_TRACE(damaged);
            // ASSERT ends the test at the first disagreement, with the damaged text in the trace.
            ASSERT_EQ(readercomparison::anyDifference(damaged), "");
        }
    }
}
